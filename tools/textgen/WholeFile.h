#pragma once
#include <filesystem>
#include <string>

// Files the text tools read and write whole: the language files and their
// sources, read by the generator and the live preview.
namespace textsources {

/// The file's bytes; empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

/// Writes `text` beside the file and renames it over the old one, so a
/// reader (the game watching the folder) never sees half a file. False when
/// it could not be written or renamed; the old file is then as it was.
bool replaceWholeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace textsources
