#include "stage/Device.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>

#include "stage/HostFacts.h"
#include "stage/Log.h"

namespace stage {
namespace {
// What was set through Device (tests, tools), over the host's facts.
struct DeviceOverrides {
    std::optional<Language> language;
    std::optional<std::string> country;
    std::optional<Platform> platform;
    std::optional<bool> tablet;
    std::optional<float> fontScale;
};

// The environment's locale, read once: the default language and country.
struct EnvironmentLocale {
    Language language = Language::English;
    std::string country;
};

struct CodeEntry {
    const char* code;
    Language language;
};

constexpr CodeEntry kCodes[] = {
    {"en", Language::English},   {"zh", Language::Chinese},    {"sh", Language::ChineseSH},
    {"fr", Language::French},    {"it", Language::Italian},    {"de", Language::German},
    {"es", Language::Spanish},   {"nl", Language::Dutch},      {"ru", Language::Russian},
    {"ko", Language::Korean},    {"ja", Language::Japanese},   {"hu", Language::Hungarian},
    {"pt", Language::Portuguese}, {"ar", Language::Arabic},    {"nb", Language::Norwegian},
    {"pl", Language::Polish},    {"tr", Language::Turkish},    {"uk", Language::Ukrainian},
    {"ro", Language::Romanian},  {"bg", Language::Bulgarian},
    // Other spellings of Norwegian locales; languageCode() gives the first entry.
    {"no", Language::Norwegian}, {"nn", Language::Norwegian},
};

// Reads "ja_JP.UTF-8"-style locale names from the environment.
EnvironmentLocale readEnvironment() {
    EnvironmentLocale locale;
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (!value || std::strlen(value) < 2 || std::strcmp(value, "C") == 0 || std::strncmp(value, "C.", 2) == 0 ||
            std::strcmp(value, "POSIX") == 0)
            continue;
        if (auto language = Device::languageFromCode(value)) locale.language = *language;
        if (value[2] == '_' && std::strlen(value) >= 5) {
            locale.country = {static_cast<char>(std::toupper(static_cast<unsigned char>(value[3]))),
                              static_cast<char>(std::toupper(static_cast<unsigned char>(value[4])))};
        }
        break;
    }
    return locale;
}

DeviceOverrides& overrides() {
    static DeviceOverrides s;
    return s;
}

EnvironmentLocale& environment() {
    static EnvironmentLocale locale = readEnvironment();
    return locale;
}

// A fact from the installed host; when it has none, the default, logged once per fact.
template <typename T>
T hostFact(const char* name, std::optional<T> (HostFacts::*fact)() const, const T& fallback) {
    HostFacts* host = HostFacts::current();
    if (!host) return fallback;
    if (std::optional<T> value = (host->*fact)()) return *value;
    static std::set<std::string> logged;
    if (logged.insert(name).second) log("device: the host gave no %s; using the default", name);
    return fallback;
}
}  // namespace

Language Device::language() {
    if (overrides().language) return *overrides().language;
    return hostFact("language", &HostFacts::language, environment().language);
}
void Device::setLanguage(Language language) { overrides().language = language; }

const char* Device::languageCode(Language language) {
    for (const CodeEntry& entry : kCodes)
        if (entry.language == language) return entry.code;
    return "en";
}

std::optional<Language> Device::languageFromCode(const std::string& code) {
    if (code.size() < 2 || (code.size() > 2 && std::isalpha(static_cast<unsigned char>(code[2])))) return {};
    const std::string prefix{static_cast<char>(std::tolower(static_cast<unsigned char>(code[0]))),
                             static_cast<char>(std::tolower(static_cast<unsigned char>(code[1])))};
    for (const CodeEntry& entry : kCodes)
        if (prefix == entry.code && entry.language != Language::ChineseSH) return entry.language;
    return {};
}

const std::string& Device::country() {
    if (overrides().country) return *overrides().country;
    static std::string answer;
    answer = hostFact("country", &HostFacts::country, environment().country);
    return answer;
}
void Device::setCountry(const std::string& country) { overrides().country = country; }

Platform Device::platform() {
    if (overrides().platform) return *overrides().platform;
    return hostFact("platform", &HostFacts::platform, Platform::Linux);
}
void Device::setPlatform(Platform platform) { overrides().platform = platform; }

bool Device::isTablet() {
    if (overrides().tablet) return *overrides().tablet;
    return hostFact("tablet", &HostFacts::isTablet, false);
}
void Device::setTablet(bool tablet) { overrides().tablet = tablet; }

const std::string& Device::model() {
    static std::string answer;
    answer = hostFact("model", &HostFacts::model, std::string());
    return answer;
}

const std::string& Device::osVersion() {
    static std::string answer;
    answer = hostFact("OS version", &HostFacts::osVersion, std::string());
    return answer;
}

float Device::fontScale() {
    if (overrides().fontScale) return *overrides().fontScale;
    const float scale = hostFact("font scale", &HostFacts::fontScale, 1.0f);
    return scale > 0.0f ? scale : 1.0f;
}
void Device::setFontScale(float scale) { overrides().fontScale = scale; }

void Device::reset() {
    overrides() = DeviceOverrides{};
    environment() = readEnvironment();
}

}  // namespace stage
