#pragma once
#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>
#include <string>

// What every tool's command line shares: one parser (CLI11), one exit code for
// a usage error, and one way to name a language.
namespace toolcli {

/// Exit code of a usage error in every tool.
inline constexpr int kUsageError = 2;

/// Parses the command line; -1 when the tool should go on, else the code to
/// exit with (0 after --help, kUsageError after a mistake, which is printed).
inline int parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : kUsageError;
    }
    return -1;
}

/// The languages by the code of their file ("localized_<code>.json"), in the
/// order of the stored choice "mySelectLanguage" (0 ja ... 3 en).
inline constexpr const char* kLanguageCodes[] = {"ja", "sh", "zh", "en"};

/// The value of the stored choice for a language code, or -1 for none.
inline int languageChoice(const std::string& code) {
    for (int i = 0; i < 4; ++i)
        if (code == kLanguageCodes[i]) return i;
    return -1;
}

/// The codes to the values of the stored choice.
inline const std::map<std::string, int>& languageCodes() {
    static const std::map<std::string, int> codes = [] {
        std::map<std::string, int> all;
        for (int i = 0; i < 4; ++i) all[kLanguageCodes[i]] = i;
        return all;
    }();
    return codes;
}

/// --language CODE (ja, sh, zh, en) into `language`, the stored choice's value.
inline CLI::Option* addLanguageOption(CLI::App& app, int* language, const std::string& what) {
    return app.add_option("--language", *language, what + ": ja, sh, zh or en")
        ->transform(CLI::CheckedTransformer(languageCodes(), CLI::ignore_case));
}

}  // namespace toolcli
