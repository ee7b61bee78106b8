#pragma once
#include <string>

namespace stage {

/// The device languages the engine tells apart. ChineseSH is the second Chinese
/// variant, told apart from Chinese by the country; it sits between Chinese and French.
enum class Language {
    English = 0,
    Chinese,
    ChineseSH,
    French,
    Italian,
    German,
    Spanish,
    Dutch,
    Russian,
    Korean,
    Japanese,
    Hungarian,
    Portuguese,
    Arabic,
    Norwegian,
    Polish,
    Turkish,
    Ukrainian,
    Romanian,
    Bulgarian,
};

enum class Platform { Linux, Android, IOS };

/// Facts about the device. Desktop reads them from the environment; tests and the
/// desktop host set them.
class Device {
public:
    static Language language();
    static void setLanguage(Language language);
    /// ISO 639-1 code of a language ("en", "zh", "sh", "ja", ...).
    static const char* languageCode(Language language);
    /// Upper-case ISO 3166 country code, such as "JP" or "CN"; may be empty.
    static const std::string& country();
    static void setCountry(const std::string& country);
    static Platform platform();
    static void setPlatform(Platform platform);
    static bool isTablet();
    static void setTablet(bool tablet);
    /// Back to what the environment says (LANG / LC_ALL on desktop).
    static void reset();
};

}  // namespace stage
