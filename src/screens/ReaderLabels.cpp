/*
 * Joins localised words with names, times and numbers into single sentences for a screen reader;
 * the label functions share withNumber for counts and spokenTime for clock times.
 */
#include "screens/ReaderLabels.h"

#include "services/LocaleManager.h"

namespace reader {
namespace {

// "20 : 01" as shown is read "20:01".
std::string spokenTime(std::string time) {
    // Searching from the start again also catches a match formed by the last replacement, and the
    // loop ends because each pass shortens the text by two characters.
    for (std::size_t at = time.find(" : "); at != std::string::npos; at = time.find(" : ")) time.replace(at, 3, ":");
    return time;
}

}  // namespace

std::string withNumber(const std::string& key, int number) {
    std::string text = localText(key);
    const std::size_t field = text.find("%d");
    // A text without the field still speaks its number, added at the end: "affection" with 60
    // gives "affection 60".
    if (field == std::string::npos) return text + " " + std::to_string(number);
    return text.replace(field, 2, std::to_string(number));
}

std::string talkRow(const std::string& name, int unread, const std::string& preview) {
    std::string label = name;
    if (unread > 0) label += ", " + withNumber("READER_UNREAD", unread);
    if (!preview.empty()) label += ": " + preview;
    return label;
}

std::string contactMessage(const std::string& name, const std::string& time, const std::string& text) {
    return name + ", " + spokenTime(time) + ": " + text;
}

std::string playerAnswer(bool read, const std::string& time, const std::string& text) {
    std::string label = localText("READER_YOU");
    if (read) label += ", " + localText("READER_READ");
    return label + ", " + spokenTime(time) + ": " + text;
}

std::string affection(int percent) { return withNumber("READER_AFFECTION", percent); }

}  // namespace reader
