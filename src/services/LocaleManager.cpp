#include "services/LocaleManager.h"

#include "monetisation/CommonFunction.h"
#include "services/GameKeys.h"
#include "services/LanguageIndex.h"
#include "stage/Device.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"

namespace {
constexpr const char* kJapaneseFile = "localized_ja.json";

// The one place that asks for the country code that tells the Chinese variants
// apart: the Java host's answer; without a host (desktop) the engine's device country.
std::string deviceCountryCode() {
    std::string country = CommonFunction::getInstance()->getCountryCode();
    return country.empty() ? stage::Device::country() : country;
}

bool isMainlandCountry(const std::string& country) {
    return country.find("CN") != std::string::npos || country.find("SG") != std::string::npos ||
           country.find("MY") != std::string::npos;
}

int storedChoice() { return gamekeys::load(gamekeys::kLanguage); }

std::string textOf(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

// The string at an index path into nested arrays; null when the path is empty,
// leaves the arrays or ends on something other than a string. Walked
// iteratively: a deep path cannot exhaust the stack.
const rapidjson::Value* elementAt(const rapidjson::Value& value, const std::vector<int>& indices) {
    if (indices.empty()) return nullptr;
    const rapidjson::Value* current = &value;
    for (int index : indices) {
        if (!current->IsArray() || static_cast<unsigned>(index) >= current->Size()) return nullptr;
        current = &(*current)[static_cast<unsigned>(index)];
    }
    return current->IsString() ? current : nullptr;
}
}  // namespace

LocaleManager* LocaleManager::getInstance() { return SingleInstance<LocaleManager>::get(); }

void LocaleManager::destroyInstance() { SingleInstance<LocaleManager>::destroy(); }

LocaleManager::LocaleManager() { loadFile(fileForChoice(storedChoice(), true)); }

std::string LocaleManager::fileForChoice(int choice, bool askDevice) {
    if (choice == -1 && askDevice) {
        stage::Language language = stage::Device::language();
        // The engine may already have told the mainland variant apart.
        if (language == stage::Language::ChineseSH) return "localized_sh.json";
        if (language == stage::Language::Chinese)
            return isMainlandCountry(deviceCountryCode()) ? "localized_sh.json" : "localized_zh.json";
        return kJapaneseFile;
    }
    switch (choice) {
        case languages::kChineseSH: return "localized_sh.json";
        case languages::kChineseZH: return "localized_zh.json";
        case languages::kEnglish: return "localized_en.json";
        default: return kJapaneseFile;
    }
}

void LocaleManager::changeLanguage() {
    index_.clear();
    document_.SetNull();
    loadFile(fileForChoice(storedChoice(), false));
}

void LocaleManager::loadFile(const std::string& fileName) {
    missingLogged_.clear();
    std::string chosen = stage::FileLookup::exists(fileName) ? fileName : std::string(kJapaneseFile);
    loadedFile_ = chosen;
    std::optional<std::string> text = stage::FileLookup::readText(chosen);
    if (!text) {
        stage::log("LocaleManager: %s not found, texts show their keys", chosen.c_str());
        index_.clear();
        document_.SetNull();
        return;
    }
    if (!loadFromText(*text)) stage::log("LocaleManager: %s is not valid JSON, texts show their keys", chosen.c_str());
}

bool LocaleManager::loadFromText(const std::string& text) {
    index_.clear();
    missingLogged_.clear();
    // rapidjson skips a byte-order mark by itself; language files must not carry one.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        document_.SetNull();
        return false;
    }
    rapidjson::Document parsed;
    parsed.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (parsed.HasParseError()) {
        document_.SetNull();
        return false;
    }
    document_.Swap(parsed);
    indexKeys();
    return true;
}

void LocaleManager::indexKeys() {
    index_.clear();
    if (!document_.IsObject()) return;
    index_.reserve(document_.MemberCount());
    // The names live in the document's own storage, which stays put until the
    // next load clears the index with it. A repeated key keeps its first value,
    // as a scan from the top would find it.
    for (auto member = document_.MemberBegin(); member != document_.MemberEnd(); ++member)
        index_.emplace(std::string_view(member->name.GetString(), member->name.GetStringLength()), &member->value);
}

const rapidjson::Value* LocaleManager::find(const std::string& key) const {
    auto found = index_.find(std::string_view(key));
    return found == index_.end() ? nullptr : found->second;
}

std::string LocaleManager::getString(const std::string& key, const std::string& defaultValue) {
    const rapidjson::Value* value = find(key);
    if (!value || !value->IsString()) return fallbackFor(key, {}, defaultValue);
    return textOf(*value);
}

std::string LocaleManager::getString(const std::string& key, const std::vector<int>& indices,
                                     const std::string& defaultValue) {
    const rapidjson::Value* value = find(key);
    if (value && value->IsString()) return textOf(*value);
    const rapidjson::Value* element = value && value->IsArray() ? elementAt(*value, indices) : nullptr;
    if (!element) return fallbackFor(key, indices, defaultValue);
    return textOf(*element);
}

std::string LocaleManager::getStringFromArray(const rapidjson::Value& value, const std::vector<int>& indices,
                                              const std::string& fallback) {
    const rapidjson::Value* element = elementAt(value, indices);
    return element ? textOf(*element) : fallback;
}

std::string LocaleManager::getResourceName(const std::string& name) const {
    // Unmapped names are the common case here, not a missing text: nothing is logged.
    const rapidjson::Value* value = find(name);
    return value && value->IsString() ? textOf(*value) : name;
}

std::string LocaleManager::fallbackFor(const std::string& key, const std::vector<int>& indices,
                                       const std::string& defaultValue) {
    if (!defaultValue.empty()) return defaultValue;
    // A file that did not load was logged as a whole already.
    if (key.empty() || !document_.IsObject()) return key;
    std::string shown = key;
    for (int index : indices) shown += "[" + std::to_string(index) + "]";
    // Texts are asked for on every rebuild: once per key is enough.
    if (missingLogged_.insert(shown).second)
        stage::log("LocaleManager: no text for %s in %s, the key is shown", shown.c_str(), loadedFile_.c_str());
    return key;
}
