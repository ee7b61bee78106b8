/*
 * Stores and reads typed values by turning each one into text and sending it down the path the
 * storage mode selects. In Local mode a value goes to the settings store, enciphered first when
 * the caller asks; loads run the same way backwards and parse the text at the end. A per-key cache
 * of plain text and cipher serves both directions, so repeated saves and loads skip the cipher
 * work. Cloud mode instead collects values in one JSON document, which is sent whole on each save
 * and can be replaced by data arriving from the games service.
 */
#include "services/DataManager.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <utility>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "services/BuildSettings.h"
#include "services/DataEncryptor.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"
#include "stage/plugins/GamesServicePlugin.h"

namespace {
const std::string& cipherKey() { return BuildSettings::getInstance()->cipherKey(); }

// A null C-string key is treated as the empty key rather than crashing.
std::string keyText(const char* key) { return key ? std::string(key) : std::string(); }

// Saved-game data comes from outside; a document nested deeper than this is
// refused so that writing it back out cannot exhaust the stack.
constexpr size_t kMaxCloudDepth = 64;

// Walks the tree with its own stack instead of recursion, so checking a very deep document cannot
// itself exhaust the call stack. The root counts as depth 1 and scalars count too: in [[1]] the
// number sits at depth 3.
bool withinDepth(const rapidjson::Value& root) {
    std::vector<std::pair<const rapidjson::Value*, size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        // Copied out, not referenced, because pop_back() destroys the entry.
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxCloudDepth) return false;
        if (value->IsArray())
            for (const auto& item : value->GetArray()) pending.push_back({&item, depth + 1});
        else if (value->IsObject())
            for (const auto& item : value->GetObject()) pending.push_back({&item.value, depth + 1});
    }
    return true;
}

// The classic locale keeps the decimal point a dot and adds no digit grouping, so the text parses
// back whatever the global locale is. Precision counts significant digits, not decimals.
template <typename T>
std::string formatNumber(T value, int precision) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(precision) << value;
    return out.str();
}

// Standard stream extraction: leading blanks skipped, the leading number taken.
template <typename T>
bool extract(const std::string& text, T& value) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> value;
    // Reaching the end of the text is no failure, so fail() is tested and not good(). "12abc"
    // gives 12; a text with no leading number, or a number too large for the type, fails and the
    // caller returns its failure value.
    return !in.fail();
}
}  // namespace

namespace {
DataManager* gDataManager = nullptr;
}  // namespace

DataManager* DataManager::getInstance() {
    if (gDataManager == nullptr) gDataManager = new DataManager();
    return gDataManager;
}

void DataManager::destroyInstance() {
    delete gDataManager;
    // Without the reset the next getInstance() would hand out the deleted object.
    gDataManager = nullptr;
}

// The store is reached through stage::SettingsStore::instance() on each call
// rather than kept: tests close and reopen it to simulate a restart.
DataManager::DataManager() = default;

void DataManager::setStorageMode(StorageMode mode) { mode_ = mode; }

std::string DataManager::toText(int value) { return std::to_string(value); }
// 12.345678f is stored as "12.34568".
std::string DataManager::toText(float value) { return formatNumber(value, 7); }
std::string DataManager::toText(double value) { return formatNumber(value, 16); }
std::string DataManager::toText(bool value) { return value ? "1" : "0"; }

int DataManager::parseInt(const std::string& text) {
    int value = 0;
    return extract(text, value) ? value : -1;
}

bool DataManager::parseBool(const std::string& text) {
    int value = 0;
    return extract(text, value) ? value != 0 : true;
}

float DataManager::parseFloat(const std::string& text) {
    float value = 0;
    return extract(text, value) ? value : 0.0f;
}

double DataManager::parseDouble(const std::string& text) {
    double value = 0;
    return extract(text, value) ? value : 0.0;
}

void DataManager::saveData(const std::string& key, const std::string& value, bool encrypt) {
    saveDataSwitch(key, value, encrypt);
}

// The encrypt flag matters only to the Local store; the cloud document receives the plain text.
void DataManager::saveDataSwitch(const std::string& key, const std::string& value, bool encrypt) {
    switch (mode_) {
        case StorageMode::Local: saveDataLocal(key, value, encrypt); break;
        case StorageMode::Cloud: saveDataCloud(key, value); break;
        case StorageMode::Database: saveDataDatabase(key, value); break;
        // A mode value outside the enum still saves locally, enciphered whatever the caller
        // passed.
        default: saveDataLocal(key, value, true); break;
    }
}

void DataManager::saveData(const char* key, const char* value, bool encrypt) {
    saveDataSwitch(keyText(key), value ? value : "", encrypt);
}
void DataManager::saveData(const char* key, int value, bool encrypt) { saveDataSwitch(keyText(key), toText(value), encrypt); }
void DataManager::saveData(const char* key, float value, bool encrypt) { saveDataSwitch(keyText(key), toText(value), encrypt); }
void DataManager::saveData(const char* key, double value, bool encrypt) { saveDataSwitch(keyText(key), toText(value), encrypt); }
void DataManager::saveData(const char* key, bool value, bool encrypt) { saveDataSwitch(keyText(key), toText(value), encrypt); }

std::string DataManager::loadData(const std::string& key, const std::string& defaultValue, bool encrypt) {
    return loadDataSwitch(key, defaultValue, encrypt);
}

std::string DataManager::loadDataSwitch(const std::string& key, const std::string& defaultValue, bool encrypt) {
    // In the other modes a load hands back the caller's default without touching the store.
    if (mode_ != StorageMode::Local) return defaultValue;
    return loadDataLocal(key, defaultValue, encrypt);
}

std::string DataManager::loadData(const char* key, const char* defaultValue, bool encrypt) {
    return loadDataSwitch(keyText(key), defaultValue ? defaultValue : "", encrypt);
}
// The default makes the round trip as text: for a missing key, 5 becomes "5", comes back from the
// store unchanged and is parsed to 5.
int DataManager::loadData(const char* key, int defaultValue, bool encrypt) {
    return parseInt(loadDataSwitch(keyText(key), toText(defaultValue), encrypt));
}
float DataManager::loadData(const char* key, float defaultValue, bool encrypt) {
    return parseFloat(loadDataSwitch(keyText(key), toText(defaultValue), encrypt));
}
double DataManager::loadData(const char* key, double defaultValue, bool encrypt) {
    return parseDouble(loadDataSwitch(keyText(key), toText(defaultValue), encrypt));
}
bool DataManager::loadData(const char* key, bool defaultValue, bool encrypt) {
    return parseBool(loadDataSwitch(keyText(key), toText(defaultValue), encrypt));
}

const std::string& DataManager::enciphered(const std::string& key, const std::string& value) {
    CipherPair& pair = ciphers_[key];
    // The key is compared because loading other settings can change it and make the kept cipher
    // stale. An empty cipher marks a pair not filled yet; without that test a new pair's empty
    // plain text would already match an empty value.
    if (pair.plain != value || pair.cipher.empty() || pair.cipherKey != cipherKey()) {
        pair.cipherKey = cipherKey();
        pair.plain = value;
        pair.cipher = DataEncryptor::getInstance()->encrypt(value, pair.cipherKey);
    }
    return pair.cipher;
}

// Shares its pairs with enciphered(), so loading a value just saved finds its cipher and skips
// deciphering. A failed decipher is kept as empty text and not retried for the same stored text.
// The returned reference points into the cache, and a later call for the same key can overwrite
// it.
const std::string& DataManager::deciphered(const std::string& key, const std::string& stored) {
    CipherPair& pair = ciphers_[key];
    if (pair.cipher != stored || pair.cipher.empty() || pair.cipherKey != cipherKey()) {
        pair.cipherKey = cipherKey();
        pair.cipher = stored;
        pair.plain = DataEncryptor::getInstance()->decrypt(stored, pair.cipherKey);
    }
    return pair.plain;
}

void DataManager::saveDataLocal(const std::string& key, const std::string& value, bool encrypt) {
    stage::SettingsStore& store = stage::SettingsStore::instance();
    store.setString(key, encrypt ? enciphered(key, value) : value);
    store.flush();
}

std::string DataManager::loadDataLocal(const std::string& key, const std::string& defaultValue, bool encrypt) {
    std::string stored = stage::SettingsStore::instance().getString(key, defaultValue);
    // The store hands back the default itself for an absent key: nothing to decipher.
    if (!encrypt || stored == defaultValue) return stored;
    return deciphered(key, stored);
}

void DataManager::saveDataCloud(const std::string& key, const std::string& value) {
    // A new document is null and a loaded one may have an array or scalar at its root; member
    // lookup and insertion need an object.
    if (!cloud_.IsObject()) cloud_.SetObject();
    auto& allocator = cloud_.GetAllocator();
    // Passing the allocator copies the bytes into the document, which outlives the caller's
    // string. The lookup below only borrows the key, so a new member's name is copied as well.
    rapidjson::Value text(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator);
    auto member = cloud_.FindMember(rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size())));
    if (member != cloud_.MemberEnd()) {
        member->value = std::move(text);
    } else {
        rapidjson::Value name(key.data(), static_cast<rapidjson::SizeType>(key.size()), allocator);
        cloud_.AddMember(name, text, allocator);
    }
    // Each save sends all members, not just the changed one: starting empty, saving a=1 and then
    // b=2 sends {"a":"1","b":"2"} the second time.
    const std::string document = cloudDocumentText();
    stage::gamesServicePlugin().saveGameData("TestCloud", document.data(), document.size());
}

std::string DataManager::loadDataCloud(const std::string&, const std::string&) { return {}; }
void DataManager::saveDataDatabase(const std::string&, const std::string&) {}
std::string DataManager::loadDataDatabase(const std::string&, const std::string&) { return {}; }

void DataManager::onLoadGameData(const std::string& data) {
    rapidjson::Document parsed;
    // Parsing into a separate document leaves cloud_ untouched on failure, and the iterative flag
    // keeps the parser from recursing on deep input before withinDepth() can judge it.
    parsed.Parse<rapidjson::kParseIterativeFlag>(data.data(), data.size());
    if (parsed.HasParseError()) {
        stage::log("DataManager: saved game data is not valid JSON, keeping the cloud document");
        return;
    }
    if (!withinDepth(parsed)) {
        stage::log("DataManager: saved game data is nested too deeply, keeping the cloud document");
        return;
    }
    // Swap exchanges the allocators along with the values, so the new tree's memory stays alive
    // when parsed is destroyed.
    cloud_.Swap(parsed);
}

void DataManager::onSaveGameData(bool) {}

std::string DataManager::cloudDocumentText() const {
    // A document never filled gives empty text rather than the JSON word null.
    if (cloud_.IsNull()) return {};
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    cloud_.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}
