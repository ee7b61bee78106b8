#pragma once
#include <optional>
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

/// Facts about the device. Each is, in this order: what was set here (tests),
/// what the installed host says (HostFacts), or a default, logged once when a
/// host is installed and does not know the fact. The language and country
/// default to the environment's locale (LANG / LC_ALL), else English and none.
class Device {
public:
    static Language language();
    static void setLanguage(Language language);
    /// ISO 639-1 code of a language ("en", "zh", "sh", "ja", ...).
    static const char* languageCode(Language language);
    /// The language of an ISO 639-1 code or a locale name ("zh", "ja_JP", "nb-NO"),
    /// any case; nothing for a language the engine does not tell apart. "sh" is
    /// never a device's: the Chinese variant is told apart by the country.
    static std::optional<Language> languageFromCode(const std::string& code);
    /// Upper-case ISO 3166 country code, such as "JP" or "CN"; may be empty.
    static const std::string& country();
    static void setCountry(const std::string& country);
    static Platform platform();
    static void setPlatform(Platform platform);
    static bool isTablet();
    static void setTablet(bool tablet);
    /// The model name and OS version as the platform spells them; empty when unknown.
    static const std::string& model();
    static const std::string& osVersion();
    /// The player's text size setting, 1 by default.
    static float fontScale();
    static void setFontScale(float scale);
    /// Forgets what was set here: back to the host's facts and the environment.
    static void reset();
};

}  // namespace stage
