#pragma once
#include <string>
#include <vector>

// Checks a content folder (the run-time resource root: language files at its
// top, pictures and fonts under artworks/) against what the game reads.
namespace storycheck {

struct Problem {
    std::string file;     // relative to the content folder
    std::string key;      // text key, picture name or line; may be empty
    std::string message;  // what was expected and what was found
};

/// Every problem found in the folder; empty when the content is complete.
std::vector<Problem> checkContent(const std::string& folder);

/// The problems of one language file's text (duplicate keys, bad JSON, keys and shapes).
/// Pictures and fonts it names are looked up under folder.
std::vector<Problem> checkLanguageText(const std::string& fileName, const std::string& text, const std::string& folder);

}  // namespace storycheck
