#pragma once
#include <map>
#include <string>
#include <vector>

// The text sources are the one place a writer edits: plain text files in
// tools/content/<language>/ that become the language files the game reads.
// The format is described in tools/content/README.md. The builder reports
// every mistake at the file and line where it was made, and remembers for
// every text of the language file the line it came from, so later checks
// can point the writer at the source instead of the generated JSON.
namespace textsources {

/// The languages of the game, by their file code ("localized_<code>.json").
inline constexpr const char* kLanguages[] = {"ja", "sh", "zh", "en"};

/// A line of a source file; the path is the folder given to the builder joined with the file's own.
struct SourceLine {
    std::string file;
    int line = 0;
};

struct SourceError {
    SourceLine where;
    std::string message;
};

/// One language built from its sources.
struct LanguageTexts {
    std::string language;
    /// The language file exactly as committed under resources/; empty when there are errors.
    std::string json;
    /// Where each text came from, by originKey(): "KEY", "KEY[3]", "KEY[3,1]".
    std::map<std::string, SourceLine> origins;
    /// The texts one language translates from another, by originKey(): screen
    /// texts and profile cells (not font, picture or story texts, which each
    /// language writes for itself).
    std::map<std::string, std::string> translatable;
    std::vector<SourceError> errors;
};

/// Builds `language` from `sourcesFolder/<language>/*.txt` (in name order) and
/// `sourcesFolder/localised_resources.txt`. Never throws; every mistake is an error.
LanguageTexts buildLanguage(const std::string& sourcesFolder, const std::string& language);

/// The name of a text in `origins`: the key, then the index path in brackets when there is one.
std::string originKey(const std::string& key, const std::vector<int>& at = {});

/// The source line of the text at `at` under `key`, or of the nearest enclosing
/// array or key that has one; null when the text did not come from the sources.
const SourceLine* findOrigin(const LanguageTexts& texts, const std::string& key, const std::vector<int>& at);

/// Each translation keeps, in `<language>/english.sums`, a hash of the English
/// text it was confirmed against: "KEY HASH" a line.
inline constexpr const char kConfirmationsFile[] = "english.sums";

/// A translated text whose English has changed since its translation was
/// confirmed, or that was never confirmed.
struct StaleTranslation {
    std::string key;  // originKey()
    SourceLine where;
    std::string english;  // the English text now
    bool neverConfirmed = false;
};

/// A short stable hash of a text (8 hexadecimal digits).
std::string textHash(const std::string& text);

/// The texts of `translation` whose English source changed since they were
/// confirmed, by the confirmations file of its language in `sourcesFolder`.
std::vector<StaleTranslation> staleTranslations(const std::string& sourcesFolder, const LanguageTexts& english,
                                                const LanguageTexts& translation);

/// The confirmations file that marks every text of `translation` as
/// translated from the English as it is now.
std::string confirmationsText(const LanguageTexts& english, const LanguageTexts& translation);

/// "file:line: message", the form editors and terminals jump to.
std::string describe(const SourceError& error);

}  // namespace textsources
