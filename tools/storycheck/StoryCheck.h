#pragma once
#include <string>
#include <utility>
#include <vector>

// Checks a content folder (the run-time resource root: language files at its
// top, pictures and fonts under artworks/) against what the game reads.
namespace storycheck {

struct Problem {
    std::string file;     // relative to the content folder
    std::string key;      // text key, picture name or line; may be empty
    std::string message;  // what was expected and what was found
    std::vector<int> at;  // the index path of the text under key, where one is meant
    std::string source;   // "file:line" of the text source it was written at, when known

    Problem(std::string file, std::string key, std::string message, std::vector<int> at = {}, std::string source = {})
        : file(std::move(file)), key(std::move(key)), message(std::move(message)), at(std::move(at)),
          source(std::move(source)) {}
};

/// Every problem found in the folder; empty when the content is complete. With
/// `sourcesFolder` (tools/content) the language files are built from the text
/// sources instead of read from the folder, and each problem names its source line.
std::vector<Problem> checkContent(const std::string& folder, const std::string& sourcesFolder = {});

/// A translated text whose English changed since its translation was confirmed.
struct StaleText {
    std::string language;
    std::string key;     // "GIFT_TAG", "NAME[0,3]"
    std::string source;  // "file:line" of the translation
    std::string english;
    bool neverConfirmed = false;
};

/// How much one contact's story holds in one language: its messages, answers and mail.
struct TextCount {
    std::string language;
    std::string contact;  // script letter and number, "F0"
    int words = 0;        // runs of text between spaces
    int characters = 0;   // every character but spaces
};

struct ContentReport {
    std::vector<Problem> problems;
    std::vector<StaleText> stale;  // only from the text sources
    std::vector<TextCount> counts;
};

/// The problems, and the stale translations and the counts, of a content folder.
ContentReport checkContentReport(const std::string& folder, const std::string& sourcesFolder = {});

/// The whole report as JSON: {"problems": [...], "staleTranslations": [...], "counts": [...]}.
std::string reportJson(const ContentReport& report);

/// One problem as a line: "source:line: key: what" or "file: key: what".
std::string describe(const Problem& problem);

/// The problems of one language file's text (duplicate keys, bad JSON, keys and shapes).
/// Pictures and fonts it names are looked up under folder.
std::vector<Problem> checkLanguageText(const std::string& fileName, const std::string& text, const std::string& folder);

}  // namespace storycheck
