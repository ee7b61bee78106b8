#pragma once
#include <string>

// What a screen reader says of the parts of a screen whose meaning is spread
// over several nodes (a row's name, badge and preview; a bubble's sender,
// time and text). The words come from the language files.
namespace reader {

/// A language file's text with its "%d" replaced by the number (the text is
/// never used as a format, so a stray field in a file cannot misread memory).
std::string withNumber(const std::string& key, int number);

/// "Hana, 1 unread: Hi!", or "Hana: Hi!" with nothing unread; the name alone without a preview.
std::string talkRow(const std::string& name, int unread, const std::string& preview);
/// "Hana, 20:01: Hi!"
std::string contactMessage(const std::string& name, const std::string& time, const std::string& text);
/// "You, read, 20:01: Hello", or without "read" until the contact has read it.
std::string playerAnswer(bool read, const std::string& time, const std::string& text);
/// "affection 60 percent"
std::string affection(int percent);

}  // namespace reader
