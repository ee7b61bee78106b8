/*
 * Reads the text sources of one language, line by line, and builds its language file from them,
 * remembering the source line of each text. Builder first collects screen texts, profile cells and
 * scripts from the sorted files, then assemble completes the contact scripts from the shared arc
 * and writes the JSON. Errors are gathered rather than thrown, so one run reports many, and the
 * JSON is left empty when there is one. The origins recorded on the way let findOrigin lead from a
 * key and index path back to a line. The functions at the end compare a translation with the
 * English by hash, to tell which texts need another look.
 */
#include "TextSources.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "JsonText.h"
#include "conversation/ScriptKeys.h"
#include "conversation/ScriptTables.h"
#include "screens/ScreenTextKeys.h"

namespace textsources {
namespace {

namespace fs = std::filesystem;

// The profile cells a contact section may set, in the order they are written out.
constexpr const char* kProfileCells[] = {"NAME", "TALK_NAME", "FRIEND_NAME", "OLD", "HEIGHT",
                                         "JOB",  "BLOOD",     "STAR",        "INTRO"};
// The position of a tag here is the index of its answer in Message::answers and in the written
// triple: + is 0, - is 1 and = is 2. Reordering the tags would reorder the answers in the language
// file.
constexpr const char kAnswerTags[] = "+-=";
constexpr int kCastCount = 2;  // the "F" cast is row 0, the "M" cast row 1

// A text travels with its source line, so that a text copied from the arc into a contact still
// points to where it was written.
struct Located {
    std::string text;
    SourceLine at;
};

// An answer slot stays empty until its tag is read, which is how a second answer and a missing one
// are told apart from an answer with no text.
struct Message {
    Located question;
    std::array<std::optional<Located>, 3> answers;
};

// What one @arc or @contact section holds. While reading, it has just the section's own lines;
// applyArc later extends a contact's script in place, so checks on the contact's own messages must
// come before that.
struct Script {
    SourceLine header;
    std::vector<Message> messages;
    std::vector<Located> mailLines, mailReplies;
    std::optional<Located> closing;
    std::optional<std::vector<int>> story, mails;  // STORY = N, MAILS = L R
    SourceLine storyAt, mailsAt;
};

struct ScriptId {
    char letter = 0;  // 'F' or 'M'; 0 for the shared arc
    int contact = 0;
    // Orders by letter, then number. The arc's letter 0 sorts first, then the F contacts, then the
    // M ones, and the scripts are written out in that order.
    bool operator<(const ScriptId& other) const {
        return letter != other.letter ? letter < other.letter : contact < other.contact;
    }
};

// Tells whether the text before end closes with a space, and how many bytes it takes. end must be
// at least 1, since the byte before it is read; length is set only when the answer is true.
bool isSpaceAt(const std::string& text, size_t end, size_t* length) {
    // Trailing white space, including the ideographic and no-break spaces a CJK or French editor leaves.
    const unsigned char last = static_cast<unsigned char>(text[end - 1]);
    if (last == ' ' || (last >= '\t' && last <= '\r')) return *length = 1, true;
    // The whole byte sequence is compared because its last byte can also end an ordinary
    // character: "à" is C3 A0 in UTF-8 and must not lose its A0 as if it were a no-break space.
    if (end >= 3 && text.compare(end - 3, 3, "\xE3\x80\x80") == 0) return *length = 3, true;
    if (end >= 2 && text.compare(end - 2, 2, "\xC2\xA0") == 0) return *length = 2, true;
    return false;
}

// Cuts one space character at a time, so a mixed tail of plain and wide spaces goes completely.
std::string trimmedRight(std::string text) {
    size_t length = 0;
    while (!text.empty() && isSpaceAt(text, text.size(), &length)) text.resize(text.size() - length);
    return text;
}

// The right side also loses wide and no-break spaces, the left side only ASCII ones. A line of
// nothing but spaces gives an empty string.
std::string trimmed(const std::string& text) {
    const std::string right = trimmedRight(text);
    const size_t first = right.find_first_not_of(" \t\r\n\v\f");
    return first == std::string::npos ? std::string() : right.substr(first);
}

// One space after the tag or "=" separates; further leading spaces belong to
// the text (texts that follow a name start with one). "\n" is a line break.
std::string textOf(const std::string& raw) {
    // Trimming comes before the line breaks are made, so a "\n" written at the end of a text
    // survives as a real line break. With two spaces after the tag, as in "  Hi", one is dropped
    // and " Hi" remains.
    std::string text = trimmedRight(raw.size() && raw[0] == ' ' ? raw.substr(1) : raw);
    for (size_t at = 0; (at = text.find("\\n", at)) != std::string::npos; ++at) text.replace(at, 2, "\n");
    return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // word is not replaced again and can't loop forever.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// Appends to lines, and returns false only when the file can't be opened; an empty file is a
// success with no lines. Binary mode leaves a CR before the line end on every platform, so it is
// removed by hand.
bool readLines(const fs::path& path, std::vector<std::string>* lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines->push_back(line);
    }
    return true;
}

// Accepts exactly count unsigned numbers separated by white space: "4 2" passes for a count of 2,
// while "4", "4 2 1" and "-4 2" fail. On failure values may hold the numbers read so far, so
// callers should use it only after true.
bool parseInts(const std::string& text, size_t count, std::vector<int>* values) {
    std::istringstream in(text);
    std::string word;
    values->clear();
    while (in >> word) {
        // At most six digits keeps std::stoi from overflowing and throwing.
        if (word.find_first_not_of("0123456789") != std::string::npos || word.size() > 6) return false;
        values->push_back(std::stoi(word));
    }
    return values->size() == count;
}

// Every key the game reads from a language file outside the stories and profiles.
const std::set<std::string>& screenKeys() {
    // Built on the first call and kept, since each screen text line looks its key up here.
    static const std::set<std::string> keys = [] {
        std::set<std::string> all;
        for (const screens::KeyPattern& pattern : screens::kScreenTextKeys)
            for (const std::string& key : screens::expand(pattern)) all.insert(key);
        for (const screens::KeyPattern& pattern : screens::kLocalisedImageNames)
            for (const std::string& key : screens::expand(pattern)) all.insert(key);
        for (const char* key : screens::kFontKeys) all.insert(key);
        for (const char* key : screens::kImageKeys) all.insert(key);
        return all;
    }();
    return keys;
}

// Fonts and pictures are named, not translated.
bool isTranslatedScreenKey(const std::string& key) {
    for (const char* name : screens::kFontKeys)
        if (key == name) return false;
    for (const char* name : screens::kImageKeys)
        if (key == name) return false;
    return true;
}

// Holds the state of one build. The result is moved out at the end, so a Builder serves for a
// single call of build.
class Builder {
public:
    Builder(std::string folder, std::string language) : folder_(std::move(folder)) { texts_.language = std::move(language); }

    LanguageTexts build() {
        // The picture names are needed only in assemble. If their list is missing, that is
        // recorded as an error and reading goes on, so the mistakes in the language's own files
        // are reported in the same run.
        readLocalisedNames();
        const fs::path languageFolder = fs::path(folder_) / texts_.language;
        std::vector<fs::path> files;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(languageFolder, error))
            if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
        // A missing folder sets error and gives no entries, so both cases end here. The result
        // then carries the errors and no JSON.
        if (error || files.empty()) {
            fail({languageFolder.string(), 0}, "no text sources (*.txt) for this language");
            return std::move(texts_);
        }
        // The order of directory entries is unspecified. Sorting makes the order of screen texts,
        // and which of two repeated texts counts as the first, the same on each run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) readFile(file);
        assemble();
        return std::move(texts_);
    }

private:
    enum class Section { None, Screen, Script };

    // Returns nothing, so a void reader can write "return fail(...)" to record the error and give
    // up on the current line while the next lines are still read.
    void fail(SourceLine where, std::string message) { texts_.errors.push_back({std::move(where), std::move(message)}); }

    static std::string lineText(const SourceLine& at) { return "line " + std::to_string(at.line); }
    static std::string placeText(const SourceLine& at, const SourceLine& here) {
        return at.file == here.file ? lineText(at) : at.file + ":" + std::to_string(at.line);
    }

    void readLocalisedNames() {
        const fs::path path = fs::path(folder_) / "localised_resources.txt";
        std::vector<std::string> lines;
        if (!readLines(path, &lines)) {
            fail({path.string(), 0}, "missing; it lists the pictures each language maps to its folder");
            return;
        }
        // The trimmed test comes first and guarantees that line[0] exists. The names keep the
        // order of the list, which becomes their order in the language file.
        for (const std::string& line : lines)
            if (!trimmed(line).empty() && line[0] != '#') localisedNames_.push_back(trimmed(line));
    }

    void readFile(const fs::path& path) {
        std::vector<std::string> lines;
        if (!readLines(path, &lines)) {
            fail({path.string(), 0}, "cannot be read");
            return;
        }
        // A section ends with its file. Without this reset, lines before the first header of the
        // next file would be added to the last section of the one before.
        section_ = Section::None;
        script_ = nullptr;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            // Comments need their # in the first column; after a space it is part of an ordinary
            // line. Skipped lines still count, so the numbers reported match the file.
            if (trimmed(line).empty() || line[0] == '#') continue;
            readLine(line, {path.string(), static_cast<int>(i + 1)});
        }
    }

    void readLine(const std::string& line, const SourceLine& at) {
        if (line[0] == '@') return readHeader(line, at);
        if (section_ == Section::Screen) return readScreenText(line, at);
        if (section_ == Section::Script) return readScriptLine(line, at);
        fail(at, "text outside a section (start one with @screen, @arc or @contact F|M NUMBER)");
    }

    // Reads the header word by word. The attempts to read one word more are there to fail: if one
    // succeeds, the line has too much on it.
    void readHeader(const std::string& line, const SourceLine& at) {
        std::istringstream words(line);
        std::string word, letter, number, extra;
        words >> word;
        if (word == "@screen") {
            if (words >> extra) return fail(at, "@screen takes nothing after it");
            section_ = Section::Screen;
        } else if (word == "@resources") {
            words >> extra;
            std::string more;
            if (words >> more) return fail(at, "@resources takes one picture folder prefix (or none)");
            // The setting holds for the whole language, so a second @resources is refused even in
            // another file. Unlike the other headers it opens no section: lines after it still
            // belong to the section before.
            if (resourcesAt_) return fail(at, "@resources again; " + placeText(*resourcesAt_, at) + " set it already");
            resourcesAt_ = at;
            resourcePrefix_ = extra;
        } else if (word == "@arc") {
            if (words >> extra) return fail(at, "@arc takes nothing after it");
            openScript({0, 0}, at, "@arc");
        } else if (word == "@contact") {
            words >> letter >> number;
            // NUMBER must be a single digit below kContactCount. This check is what lets the
            // contact number index the profile rows later without a further test.
            const bool numberOk = number.size() == 1 && number[0] >= '0' &&
                                  number[0] < static_cast<char>('0' + conversation::kContactCount);
            if ((letter != "F" && letter != "M") || !numberOk || (words >> extra))
                return fail(at, "expected @contact F|M NUMBER with NUMBER 0 to " +
                                    std::to_string(conversation::kContactCount - 1) + ", got \"" + trimmed(line) + "\"");
            openScript({letter[0], number[0] - '0'}, at, trimmed(line));
        } else {
            fail(at, "unknown section \"" + word + "\" (@screen, @resources, @arc, @contact)");
        }
    }

    void openScript(ScriptId id, const SourceLine& at, const std::string& header) {
        auto found = scripts_.find(id);
        if (found != scripts_.end()) {
            // Reading on into the first keeps later lines from reporting again what this one said.
            fail(at, header + " again; " + placeText(found->second.header, at) +
                         " began it, and a second section would replace the writer's text");
            section_ = Section::None;
            script_ = nullptr;
            return;
        }
        section_ = Section::Script;
        scriptId_ = id;
        // script_ points into a std::map, whose elements stay where they are when others are
        // added, so it remains valid while the section is read.
        script_ = &scripts_[id];
        script_->header = at;
    }

    void readScreenText(const std::string& line, const SourceLine& at) {
        // Only the first = separates, so the text itself may contain more of them.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return fail(at, "expected KEY = text");
        const std::string key = trimmed(line.substr(0, equals));
        if (!screenKeys().count(key)) return fail(at, "\"" + key + "\" is not a text the game reads");
        // The search covers the files read before too. screen_ is a list rather than a map so that
        // the texts are written in the order of the sources.
        for (const auto& [known, text] : screen_)
            if (known == key) return fail(at, key + " again; " + placeText(text.at, at) + " set it already");
        screen_.push_back({key, {textOf(line.substr(equals + 1)), at}});
    }

    void readScriptLine(const std::string& line, const SourceLine& at) {
        if (!script_) return;  // a repeated section, already reported
        Script& script = *script_;
        const size_t space = line.find(' ');
        // A line without a space is all tag and has an empty rest, so a bare "Q" makes a message
        // with empty text.
        const std::string tag = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (tag == "Q") {
            // textOf drops one leading space, and the separator is already gone, so a space is put
            // back first. For "Q  Hi", rest is " Hi", textOf gets "  Hi" and the message keeps its
            // one intended space. The mail lines and answers do the same.
            script.messages.push_back({{textOf(" " + rest), at}, {}});
        } else if (tag == "ML" || tag == "MR") {
            (tag == "ML" ? script.mailLines : script.mailReplies).push_back({textOf(" " + rest), at});
        } else if (tag.size() == 1 && std::string(kAnswerTags).find(tag[0]) != std::string::npos) {
            if (script.messages.empty()) return fail(at, "an answer needs a message (Q) before it");
            Message& message = script.messages.back();
            // An answer belongs to the latest Q above it, and its tag picks the slot. The three
            // answers may therefore come in any order.
            std::optional<Located>& slot = message.answers[std::string(kAnswerTags).find(tag[0])];
            if (slot)
                return fail(at, "a second " + tag + " answer for the message of " + placeText(message.question.at, at) +
                                    " (" + placeText(slot->at, at) + " has the first)");
            slot = Located{textOf(" " + rest), at};
        } else {
            readScriptSetting(line, at);
        }
    }

    // Takes the lines that are no message, mail or answer. Each setting may be given once per
    // section; a repeat is reported and the first value stays.
    void readScriptSetting(const std::string& line, const SourceLine& at) {
        Script& script = *script_;
        const size_t equals = line.find('=');
        const std::string key = trimmed(line.substr(0, equals));
        if (equals == std::string::npos)
            return fail(at, "expected Q, +, -, =, ML, MR, CLOSING, STORY, MAILS or a profile cell (KEY = text)");
        const std::string value = line.substr(equals + 1);
        const bool arc = scriptId_.letter == 0;
        if (key == "CLOSING") {
            if (script.closing) return fail(at, "CLOSING again; " + placeText(script.closing->at, at) + " set it already");
            script.closing = Located{textOf(value), at};
        } else if (key == "STORY" || key == "MAILS") {
            if (arc) return fail(at, key + " belongs in a @contact section");
            std::optional<std::vector<int>>& setting = key == "STORY" ? script.story : script.mails;
            SourceLine& settingAt = key == "STORY" ? script.storyAt : script.mailsAt;
            if (setting) return fail(at, key + " again; " + placeText(settingAt, at) + " set it already");
            // The numbers go into a local first, so a malformed value leaves the setting unset
            // instead of half filled.
            std::vector<int> numbers;
            if (!parseInts(value, key == "STORY" ? 1 : 2, &numbers))
                return fail(at, key == "STORY" ? "expected STORY = N, the number of messages"
                                               : "expected MAILS = L R, the numbers of mail lines and replies");
            setting = numbers;
            settingAt = at;
        } else {
            const auto* cell = std::find_if(std::begin(kProfileCells), std::end(kProfileCells),
                                            [&](const char* name) { return key == name; });
            if (cell == std::end(kProfileCells))
                return fail(at, "\"" + key + "\" is not a profile cell (NAME, TALK_NAME, FRIEND_NAME, OLD, HEIGHT, "
                                              "JOB, BLOOD, STAR, INTRO)");
            if (arc) return fail(at, key + " belongs in a @contact section, not the shared @arc");
            // The table is kept by key, then cast row, then contact, the same shape as it has in
            // the language file.
            auto& row = profiles_[key][scriptId_.letter == 'F' ? 0 : 1];
            std::optional<Located>& slot = row[static_cast<size_t>(scriptId_.contact)];
            if (slot) return fail(at, key + " again; " + placeText(slot->at, at) + " set it already");
            slot = Located{textOf(value), at};
        }
    }

    // A cell that was never set gives an empty string, so a placeholder for it disappears from the
    // text.
    std::string profileText(const char* key, ScriptId id) {
        const std::optional<Located>& cell = profiles_[key][id.letter == 'F' ? 0 : 1][static_cast<size_t>(id.contact)];
        return cell ? cell->text : std::string();
    }

    // A contact's STORY takes its own first messages, then the arc's, then a
    // closing; MAILS takes the arc's first mail lines and replies.
    void applyArc(ScriptId id, Script& script, const Script* arc) {
        // Only texts taken from the arc get their {name} and {job} filled in; the contact's own
        // messages and CLOSING stay as written. fill works on a copy, so the arc keeps its
        // placeholders for the next contact.
        const std::string name = profileText("TALK_NAME", id), job = profileText("JOB", id);
        auto fill = [&](Located text) {
            text.text = replaced(replaced(text.text, "{name}", name), "{job}", job);
            return text;
        };
        if (script.story) {
            const int length = (*script.story)[0];
            const int arcLength = arc ? static_cast<int>(arc->messages.size()) : 0;
            // Two is the least that leaves room for a message and a closing. The upper bound also
            // keeps the arc's own closing, which has no answers, from being copied as an ordinary
            // message: the loop below stops at index length - 2.
            if (!arc || length < 2 || length > arcLength)
                return fail(script.storyAt, "STORY = " + std::to_string(length) + " needs an @arc of at least " +
                                                std::to_string(std::max(length, 2)) + " messages (it has " +
                                                std::to_string(arcLength) + ")");
            // One place must stay free for the closing, so a contact may have at most STORY - 1
            // messages of its own.
            if (static_cast<int>(script.messages.size()) >= length)
                return fail(script.storyAt, "the contact has " + std::to_string(script.messages.size()) +
                                                " messages of its own, more than STORY = " + std::to_string(length) +
                                                " keeps");
            // The contact's own messages stand in for the arc's at the same positions. With STORY
            // = 5 and two of its own, arc messages 2 and 3 are added and the closing becomes the
            // fifth.
            for (size_t m = script.messages.size(); m + 1 < static_cast<size_t>(length); ++m) {
                Message message = arc->messages[m];
                message.question = fill(message.question);
                for (auto& answer : message.answers)
                    if (answer) answer = fill(*answer);
                script.messages.push_back(message);
            }
            // Without a CLOSING, the arc's last message closes the story, whatever its length.
            const Located closing = script.closing ? *script.closing : fill(arc->messages.back().question);
            script.messages.push_back({closing, {}});
        } else if (script.closing) {
            fail(script.closing->at, "CLOSING needs STORY = N (the contact's own last Q is its closing message)");
        }
        if (script.mails) {
            const int lines = (*script.mails)[0], replies = (*script.mails)[1];
            // Checked before the copying, which indexes the arc's lists without a test. Zero is
            // allowed for either number.
            if (!arc || lines > static_cast<int>(arc->mailLines.size()) ||
                replies > static_cast<int>(arc->mailReplies.size()))
                return fail(script.mailsAt, "MAILS asks for more than the @arc holds (" +
                                                std::to_string(arc ? arc->mailLines.size() : 0) + " lines, " +
                                                std::to_string(arc ? arc->mailReplies.size() : 0) + " replies)");
            // MAILS replaces the contact's own mail rather than adding to it.
            script.mailLines.clear();
            script.mailReplies.clear();
            for (int i = 0; i < lines; ++i) script.mailLines.push_back(fill(arc->mailLines[static_cast<size_t>(i)]));
            for (int i = 0; i < replies; ++i) script.mailReplies.push_back(fill(arc->mailReplies[static_cast<size_t>(i)]));
        }
    }

    void origin(const std::string& key, const std::vector<int>& at, const SourceLine& line) {
        texts_.origins[originKey(key, at)] = line;
    }

    // Makes the value and records its source line in one step, so a text placed through here can
    // be traced back.
    JsonValue located(const std::string& key, const std::vector<int>& at, const Located& text) {
        origin(key, at, text.at);
        return JsonValue::of(text.text);
    }

    // Runs once all files are read, because the arc may stand in a later file than the contacts
    // that use it. The order of the steps is the order of the keys in the language file: screen
    // texts, pictures, profiles, scripts.
    void assemble() {
        std::vector<std::pair<std::string, JsonValue>> out;
        for (const auto& [key, text] : screen_) {
            out.emplace_back(key, located(key, {}, text));
            if (isTranslatedScreenKey(key)) texts_.translatable[key] = text.text;
        }
        // Each listed picture gets the prefix in front of its name and points to the @resources
        // line. Without that line no picture names are written.
        if (resourcesAt_)
            for (const std::string& name : localisedNames_)
                out.emplace_back(name, located(name, {}, {resourcePrefix_ + name, *resourcesAt_}));
        for (const char* key : kProfileCells) {
            JsonValue table = JsonValue::array();
            for (int row = 0; row < kCastCount; ++row) {
                JsonValue cells = JsonValue::array();
                for (int contact = 0; contact < conversation::kContactCount; ++contact) {
                    // The tables are written at full size, with an empty string for a cell nobody
                    // set, so that row and contact numbers keep their meaning. An empty filler
                    // gets no origin and is not counted as translatable.
                    const std::optional<Located>& cell = profiles_[key][static_cast<size_t>(row)][static_cast<size_t>(contact)];
                    cells.items.push_back(cell ? located(key, {row, contact}, *cell) : JsonValue::of(""));
                    if (cell) texts_.translatable[originKey(key, {row, contact})] = cell->text;
                }
                table.items.push_back(cells);
            }
            out.emplace_back(key, table);
        }

        const auto arcFound = scripts_.find({0, 0});
        const Script* arc = arcFound == scripts_.end() ? nullptr : &arcFound->second;
        // Messages taken from the arc are checked once, where the arc is written.
        if (arc) checkAnswers(arc->messages, true, "the @arc");
        for (auto& [id, script] : scripts_) {
            if (id.letter == 0) continue;
            const std::string who = std::string("@contact ") + id.letter + " " + std::to_string(id.contact);
            // Must come before applyArc. With a STORY the contact's own messages are all followed
            // by others and need answers, while without one the last is the closing; afterwards,
            // the added closing would be reported as lacking its answers.
            checkAnswers(script.messages, !script.story, who);
            applyArc(id, script, arc);
            addScript(id, script, &out);
        }
        for (const auto& [key, value] : out)
            if (std::count_if(out.begin(), out.end(), [&](const auto& member) { return member.first == key; }) > 1)
                fail(texts_.origins[originKey(key)], key + " is made twice (a screen text and a picture name)");
        // One error anywhere withholds the whole file, so a caller never gets a language file with
        // gaps in it.
        if (texts_.errors.empty()) texts_.json = writeLanguageFile(out);
    }

    // Every message but the closing one has all three answers; the closing one has none.
    void checkAnswers(const std::vector<Message>& messages, bool endsWithClosing, const std::string& who) {
        for (size_t m = 0; m < messages.size(); ++m) {
            const Message& message = messages[m];
            // With three messages and endsWithClosing set, messages 0 and 1 need three answers
            // each and message 2 must have none. An empty list passes without an error.
            const bool closing = endsWithClosing && m + 1 == messages.size();
            for (size_t k = 0; k < 3; ++k) {
                if (closing && message.answers[k])
                    fail(message.answers[k]->at, "the closing message of " + who + " takes no answers");
                if (!closing && !message.answers[k])
                    fail(message.question.at,
                         "the message of " + who + " lacks its " + std::string(1, kAnswerTags[k]) + " answer");
            }
        }
    }

    void addScript(ScriptId id, const Script& script, std::vector<std::pair<std::string, JsonValue>>* out) {
        const int gender = id.letter == 'F' ? 0 : 1;  // the "F" cast writes to the male player
        const std::string questions = conversation::scriptKey(conversation::kQuestionKey, gender, id.contact);
        const std::string answers = conversation::scriptKey(conversation::kAnswerKey, gender, id.contact);
        // The whole list gets an origin too, for a problem that concerns no single text, such as
        // its length. It is the STORY line when that decided the length, otherwise the section's
        // header.
        origin(questions, {}, script.story ? script.storyAt : script.header);
        origin(answers, {}, script.story ? script.storyAt : script.header);
        JsonValue questionList = JsonValue::array(), answerList = JsonValue::array();
        for (size_t m = 0; m < script.messages.size(); ++m) {
            const Message& message = script.messages[m];
            const int index = static_cast<int>(m);
            questionList.items.push_back(located(questions, {index}, message.question));
            // The answer list is therefore one shorter than the question list: five messages give
            // five questions and four triples.
            if (m + 1 == script.messages.size()) break;  // the closing message has no answers
            JsonValue triple = JsonValue::array();
            // A triple as a whole points to its question; the answers in it have lines of their
            // own.
            origin(answers, {index}, message.question.at);
            for (int k = 0; k < 3; ++k) {
                const std::optional<Located>& answer = message.answers[static_cast<size_t>(k)];
                // The empty text keeps the later answers at their index. checkAnswers has already
                // reported the gap, so this filler doesn't reach a written file.
                triple.items.push_back(answer ? located(answers, {index, k}, *answer) : JsonValue::of(""));
            }
            answerList.items.push_back(triple);
        }
        out->emplace_back(questions, questionList);
        out->emplace_back(answers, answerList);
        auto addMail = [&](const char* pattern, const std::vector<Located>& lines) {
            // A contact without mail gets no key at all rather than an empty list.
            if (lines.empty()) return;
            const std::string key = conversation::scriptKey(pattern, gender, id.contact);
            origin(key, {}, script.mails ? script.mailsAt : lines.front().at);
            JsonValue list = JsonValue::array();
            for (size_t i = 0; i < lines.size(); ++i) list.items.push_back(located(key, {static_cast<int>(i)}, lines[i]));
            out->emplace_back(key, list);
        };
        addMail(conversation::kMailLinesKey, script.mailLines);
        addMail(conversation::kMailRepliesKey, script.mailReplies);
    }

    std::string folder_;
    LanguageTexts texts_;
    std::vector<std::string> localisedNames_;
    std::vector<std::pair<std::string, Located>> screen_;
    std::optional<SourceLine> resourcesAt_;
    std::string resourcePrefix_;
    std::map<std::string, std::array<std::array<std::optional<Located>, conversation::kContactCount>, kCastCount>>
        profiles_;
    std::map<ScriptId, Script> scripts_;
    Section section_ = Section::None;
    ScriptId scriptId_;
    // Set while a script section is being read and null otherwise; it points into scripts_ and
    // owns nothing.
    Script* script_ = nullptr;
};

}  // namespace

LanguageTexts buildLanguage(const std::string& sourcesFolder, const std::string& language) {
    return Builder(sourcesFolder, language).build();
}

// NAME with the path 0, 3 becomes "NAME[0,3]", and an empty path leaves the key alone. The same
// names are stored in the confirmations file, which is split at spaces, so they must hold none,
// and a change of form would make the stored ones unknown.
std::string originKey(const std::string& key, const std::vector<int>& at) {
    if (at.empty()) return key;
    std::string name = key + "[";
    for (size_t i = 0; i < at.size(); ++i) name += (i ? "," : "") + std::to_string(at[i]);
    return name + "]";
}

// Tries the full path, then ever shorter ones: for a path of 4, 1 the entries key[4,1], key[4] and
// key. A text without a line of its own thus gets that of the list around it. The pointer leads
// into texts and is valid only as long as texts is; it is null when even the key is unknown.
const SourceLine* findOrigin(const LanguageTexts& texts, const std::string& key, const std::vector<int>& at) {
    for (size_t depth = at.size() + 1; depth-- > 0;) {
        const auto found = texts.origins.find(originKey(key, std::vector<int>(at.begin(), at.begin() + static_cast<long>(depth))));
        if (found != texts.origins.end()) return &found->second;
    }
    return nullptr;
}

std::string textHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
    // give another hash on such platforms. The multiplication wraps at 32 bits, as the hash
    // intends.
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
    return digits;
}

// A translation is stale when the hash stored for its key differs from that of the present
// English, or when none is stored. Only screen texts and profile cells are compared, since
// assemble puts nothing else among the translatable texts.
std::vector<StaleTranslation> staleTranslations(const std::string& sourcesFolder, const LanguageTexts& english,
                                                const LanguageTexts& translation) {
    std::map<std::string, std::string> confirmed;
    std::vector<std::string> lines;
    // The result is ignored on purpose: without a confirmations file the map stays empty and each
    // text that has an English counterpart is reported as never confirmed.
    readLines(fs::path(sourcesFolder) / translation.language / kConfirmationsFile, &lines);
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string key, hash;
        // A line without both a key and a hash is skipped. If a key comes twice, the later line
        // counts.
        if (!line.empty() && line[0] != '#' && (words >> key >> hash)) confirmed[key] = hash;
    }
    std::vector<StaleTranslation> stale;
    for (const auto& [key, text] : translation.translatable) {
        const auto source = english.translatable.find(key);
        // With no English text under the key there is nothing to compare it with, so it is not
        // reported.
        if (source == english.translatable.end()) continue;
        const auto hash = confirmed.find(key);
        if (hash != confirmed.end() && hash->second == textHash(source->second)) continue;
        const auto where = translation.origins.find(key);
        stale.push_back({key, where == translation.origins.end() ? SourceLine{} : where->second, source->second,
                         hash == confirmed.end()});
    }
    return stale;
}

// Stores the hash of the English as it is now for each translated text that has one, so writing
// this to the confirmations file confirms them all at once. The first line starts with #, which
// staleTranslations skips.
std::string confirmationsText(const LanguageTexts& english, const LanguageTexts& translation) {
    std::string text = "# The English each " + translation.language +
                       " text was translated from, as a hash: velvetine-textgen --confirm " + translation.language +
                       " writes it.\n";
    for (const auto& [key, value] : translation.translatable) {
        const auto source = english.translatable.find(key);
        if (source != english.translatable.end()) text += key + " " + textHash(source->second) + "\n";
    }
    return text;
}

std::string describe(const SourceError& error) {
    if (error.where.line <= 0) return error.where.file + ": " + error.message;
    return error.where.file + ":" + std::to_string(error.where.line) + ": " + error.message;
}

}  // namespace textsources
