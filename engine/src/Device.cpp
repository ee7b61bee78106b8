#include "stage/Device.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace stage {
namespace {
struct DeviceState {
    Language language = Language::English;
    std::string country;
    Platform platform = Platform::Linux;
    bool tablet = false;
    bool loaded = false;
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
void loadFromEnvironment(DeviceState& s) {
    s.loaded = true;
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (!value || std::strlen(value) < 2 || std::strcmp(value, "C") == 0 || std::strncmp(value, "C.", 2) == 0 ||
            std::strcmp(value, "POSIX") == 0)
            continue;
        std::string code{static_cast<char>(std::tolower(static_cast<unsigned char>(value[0]))),
                         static_cast<char>(std::tolower(static_cast<unsigned char>(value[1])))};
        for (const CodeEntry& entry : kCodes)
            if (code == entry.code && entry.language != Language::ChineseSH) s.language = entry.language;
        if (value[2] == '_' && std::strlen(value) >= 5) {
            s.country = {static_cast<char>(std::toupper(static_cast<unsigned char>(value[3]))),
                         static_cast<char>(std::toupper(static_cast<unsigned char>(value[4])))};
        }
        return;
    }
}

DeviceState& deviceState() {
    static DeviceState s;
    if (!s.loaded) loadFromEnvironment(s);
    return s;
}
}  // namespace

Language Device::language() { return deviceState().language; }
void Device::setLanguage(Language language) { deviceState().language = language; }

const char* Device::languageCode(Language language) {
    for (const CodeEntry& entry : kCodes)
        if (entry.language == language) return entry.code;
    return "en";
}

const std::string& Device::country() { return deviceState().country; }
void Device::setCountry(const std::string& country) { deviceState().country = country; }
Platform Device::platform() { return deviceState().platform; }
void Device::setPlatform(Platform platform) { deviceState().platform = platform; }
bool Device::isTablet() { return deviceState().tablet; }
void Device::setTablet(bool tablet) { deviceState().tablet = tablet; }

void Device::reset() {
    DeviceState& s = deviceState();
    s = DeviceState{};
    loadFromEnvironment(s);
}

}  // namespace stage
