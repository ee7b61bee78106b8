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

/// The languages by the code of their file ("localized_<code>.json"), to the
/// value of the stored choice "mySelectLanguage".
inline const std::map<std::string, int>& languageCodes() {
    static const std::map<std::string, int> codes = {{"ja", 0}, {"sh", 1}, {"zh", 2}, {"en", 3}};
    return codes;
}

/// --language CODE (ja, sh, zh, en) into `language`, the stored choice's value.
inline CLI::Option* addLanguageOption(CLI::App& app, int* language, const std::string& what) {
    return app.add_option("--language", *language, what + ": ja, sh, zh or en")
        ->transform(CLI::CheckedTransformer(languageCodes(), CLI::ignore_case));
}

}  // namespace toolcli
