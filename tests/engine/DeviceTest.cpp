#include "stage/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using stage::Device;
using stage::Language;

// Sets the locale variables for one case and restores them afterwards.
class LocaleScope {
public:
    LocaleScope(const char* all, const char* messages, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kNames[i]);
            had_[i] = old != nullptr;
            if (old) old_[i] = old;
        }
        set(0, all);
        set(1, messages);
        set(2, lang);
        Device::reset();
    }
    ~LocaleScope() {
        for (int i = 0; i < 3; ++i) set(i, had_[i] ? old_[i].c_str() : nullptr);
        Device::reset();
    }

private:
    static void set(int i, const char* value) {
        if (value)
            ::setenv(kNames[i], value, 1);
        else
            ::unsetenv(kNames[i]);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    bool had_[3] = {};
    std::string old_[3];
};

TEST(Device, LanguageAndCountryComeFromTheLocaleVariables) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        Language language;
        const char* country;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese, "JP"},
        {nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese, "CN"},
        {nullptr, nullptr, "zh_TW.UTF-8", Language::Chinese, "TW"},
        {nullptr, nullptr, "en_US", Language::English, "US"},
        {nullptr, nullptr, "fr", Language::French, ""},
        {nullptr, nullptr, "pt_br.utf8", Language::Portuguese, "BR"},
        {nullptr, nullptr, "de_DE@euro", Language::German, "DE"},
        {nullptr, nullptr, "nb_NO.UTF-8", Language::Norwegian, "NO"},
        {nullptr, nullptr, "nn_NO.UTF-8", Language::Norwegian, "NO"},
        {nullptr, nullptr, "no_NO", Language::Norwegian, "NO"},
        {nullptr, nullptr, "sv_SE.UTF-8", Language::English, "SE"},  // not a language we tell apart
        {nullptr, nullptr, "C.UTF-8", Language::English, ""},
        {nullptr, nullptr, "POSIX", Language::English, ""},
        {nullptr, nullptr, nullptr, Language::English, ""},
        {nullptr, nullptr, "x", Language::English, ""},
        {"de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8", Language::German, "DE"},
        {nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8", Language::French, "FR"},
        {"", "", "ko_KR.UTF-8", Language::Korean, "KR"},
        {"C", nullptr, "ru_RU.UTF-8", Language::Russian, "RU"},
        {nullptr, nullptr, "ja_J", Language::Japanese, ""},
    };
    for (const Case& c : cases) {
        LocaleScope scope(c.all, c.messages, c.lang);
        std::string label = std::string("LC_ALL=") + (c.all ? c.all : "(unset)") +
                            " LC_MESSAGES=" + (c.messages ? c.messages : "(unset)") +
                            " LANG=" + (c.lang ? c.lang : "(unset)");
        EXPECT_EQ(Device::language(), c.language) << label << ": got " << Device::languageCode(Device::language());
        EXPECT_EQ(Device::country(), c.country) << label;
    }
}

TEST(Device, LanguageCodes) {
    struct Case {
        Language language;
        const char* code;
    };
    const Case cases[] = {{Language::English, "en"},   {Language::Chinese, "zh"},  {Language::ChineseSH, "sh"},
                          {Language::Japanese, "ja"},  {Language::Korean, "ko"},   {Language::Norwegian, "nb"},
                          {Language::Bulgarian, "bg"}, {Language::Ukrainian, "uk"}};
    for (const Case& c : cases)
        EXPECT_STREQ(Device::languageCode(c.language), c.code) << "language " << static_cast<int>(c.language);
}

TEST(Device, SetFactsHoldUntilReset) {
    LocaleScope scope(nullptr, nullptr, "en_US.UTF-8");
    Device::setLanguage(Language::ChineseSH);
    Device::setCountry("CN");
    Device::setPlatform(stage::Platform::Android);
    Device::setTablet(true);
    EXPECT_EQ(Device::language(), Language::ChineseSH);
    EXPECT_EQ(Device::country(), "CN");
    EXPECT_EQ(Device::platform(), stage::Platform::Android);
    EXPECT_TRUE(Device::isTablet());
    Device::reset();
    EXPECT_EQ(Device::language(), Language::English);
    EXPECT_EQ(Device::country(), "US");
    EXPECT_EQ(Device::platform(), stage::Platform::Linux);
    EXPECT_FALSE(Device::isTablet());
}

}  // namespace
