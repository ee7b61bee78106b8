// velvetine-textgen: writes resources/localized_<lang>.json from the text
// sources, or with --check says which committed files differ from them.
#include <cstdio>
#include <filesystem>

#include "TextSources.h"
#include "ToolCommandLine.h"
#include "WholeFile.h"

namespace fs = std::filesystem;

// Works in one of two modes. With --confirm it rewrites confirmation files and returns before a
// language file is touched; otherwise it builds each language in turn and writes the result or,
// with --check, compares it.
int main(int argc, char** argv) {
    CLI::App app{"Builds the language files from the text sources; every mistake is reported as file:line."};
    std::string sources = VELVETINE_SOURCE_DIR "/tools/content";
    std::string out = VELVETINE_SOURCE_DIR "/resources";
    bool check = false;
    std::vector<std::string> languages, confirm;
    app.add_option("--sources", sources, "folder of the text sources (one subfolder per language)")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
    app.add_option("--out", out, "folder the language files are written to (a writer's own copy: --resources DIR)")
        ->capture_default_str();
    app.add_flag("--check", check, "write nothing; exit 1 when a file in --out differs from what the sources make");
    app.add_option("--confirm", confirm,
                   "mark every text of these translations (ja, sh, zh) as translated from the English as it is now")
        ->check(CLI::IsMember({"ja", "sh", "zh"}));
    app.add_option("languages", languages, "language codes (ja, sh, zh, en); all when none")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(textsources::kLanguages), std::end(textsources::kLanguages))));
    // A result of zero or more is the exit code to end with; a negative one means carry on.
    if (const int exit = toolcli::parse(app, argc, argv); exit >= 0) return exit;
    if (!confirm.empty()) {
        const textsources::LanguageTexts english = textsources::buildLanguage(sources, "en");
        for (const std::string& language : confirm) {
            const textsources::LanguageTexts texts = textsources::buildLanguage(sources, language);
            const fs::path file = fs::path(sources) / language / textsources::kConfirmationsFile;
            // The order of the tests matters: replaceWholeFile runs only once both builds are free
            // of errors. The first failure ends the run, so with "ja" and "sh" given, a failure in
            // "sh" leaves the "ja" file already written.
            if (!english.errors.empty() || !texts.errors.empty() ||
                !textsources::replaceWholeFile(file, textsources::confirmationsText(english, texts))) {
                std::fprintf(stderr, "%s: not written (fix the sources' mistakes first)\n", file.string().c_str());
                return 1;
            }
            std::printf("wrote %s\n", file.string().c_str());
        }
        return 0;
    }
    if (languages.empty()) languages.assign(std::begin(textsources::kLanguages), std::end(textsources::kLanguages));

    int errors = 0, stale = 0;
    for (const std::string& language : languages) {
        const textsources::LanguageTexts texts = textsources::buildLanguage(sources, language);
        for (const textsources::SourceError& error : texts.errors) std::fprintf(stderr, "%s\n", describe(error).c_str());
        errors += static_cast<int>(texts.errors.size());
        // The json is empty when there are errors, so going on would replace a language file with
        // nothing or, with --check, report a meaningless difference. The loop still reaches the
        // other languages, so one run reports the mistakes of them all.
        if (!texts.errors.empty()) continue;
        const fs::path target = fs::path(out) / ("localized_" + language + ".json");
        if (check) {
            // Compares byte for byte, so a changed line ending counts as a difference. A missing
            // file reads as empty and is reported too.
            if (textsources::readWholeFile(target) != texts.json) {
                std::printf("%s differs from its sources in %s\n", target.string().c_str(), (fs::path(sources) / language).string().c_str());
                ++stale;
            }
        } else if (!textsources::replaceWholeFile(target, texts.json)) {
            std::fprintf(stderr, "%s: cannot be written\n", target.string().c_str());
            ++errors;
        } else {
            std::printf("wrote %s\n", target.string().c_str());
        }
    }
    if (errors) std::fprintf(stderr, "%d mistake%s in the sources; nothing written for those languages\n", errors, errors == 1 ? "" : "s");
    // The || is evaluated before the ?:, so the counts collapse to one exit code: two differing
    // files and no errors give 1, not 2.
    return errors || stale ? 1 : 0;
}
