#include "StoryCheck.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <tinyxml2.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "ArtManifest.h"
#include "LanguageFileText.h"
#include "TextSources.h"
#include "conversation/ScriptKeys.h"
#include "conversation/ScriptTables.h"
#include "screens/ScreenTextKeys.h"
#include "stage/Image.h"
#include "stage/Log.h"
#include "stage/TextLayout.h"

namespace storycheck {
namespace {

namespace fs = std::filesystem;
using Json = rapidjson::Value;

constexpr const char* kManifest = "art-manifest.txt";
constexpr const char* kArtFolder = "artworks";
constexpr const char* kIdleIncomeFile = "Vidiradu/vidiradu.xml";

bool readFile(const fs::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

// Where the game finds a resource name: the "artworks" search path first, then the root.
fs::path resolve(const std::string& folder, const std::string& name) {
    if (name.empty()) return {};
    const fs::path art = fs::path(folder) / kArtFolder / name;
    if (fs::is_regular_file(art)) return art;
    const fs::path root = fs::path(folder) / name;
    if (fs::is_regular_file(root)) return root;
    return {};
}

bool startsWith(const std::string& text, const char* prefix, size_t length) { return text.compare(0, length, prefix, length) == 0; }

std::uint32_t bigEndian(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint32_t crc32(const std::string& bytes, size_t from, size_t length) {
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < from + length; ++i) c = table[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// A PNG the game would refuse or fail to decode: a size over the loader's
// bound, a chunk cut short or changed (its check sum), no end chunk. Walking
// the chunks finds a cut or damaged file without inflating every picture.
std::string pngProblem(const std::string& bytes) {
    if (bytes.size() < 33 || bytes.compare(12, 4, "IHDR") != 0) return "cannot be shown (no picture header)";
    const std::uint32_t width = bigEndian(bytes, 16), height = bigEndian(bytes, 20);
    const std::uint32_t bound = stage::Image::kMaxSideFromFile;
    if (width == 0 || height == 0 || width > bound || height > bound)
        return "cannot be shown (" + std::to_string(width) + "x" + std::to_string(height) + " is more than " +
               std::to_string(bound) + " a side)";
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = bigEndian(bytes, at);
        if (length > bytes.size() - at - 12) return "cannot be shown (cut short)";
        if (crc32(bytes, at + 4, length + 4) != bigEndian(bytes, at + 8 + length))
            return "cannot be shown (damaged " + bytes.substr(at + 4, 4) + " chunk)";
        if (bytes.compare(at + 4, 4, "IEND") == 0) return {};
        at += 12 + length;
    }
    return "cannot be shown (cut short)";
}

// A picture the game's own loader refuses or cannot decode (cut short, too
// large, damaged); empty when it would be shown.
std::string pictureProblem(const fs::path& path, bool png) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (png) return pngProblem(bytes);
    stage::LogCapture reason;
    stage::RefPtr<stage::Image> image =
        stage::Image::fromBytes(bytes.data(), bytes.size(), path.filename().string(), stage::Image::kMaxSideFromFile);
    if (image) return {};
    return "cannot be shown (" + reason.text().substr(0, reason.text().find('\n')) + ")";
}

// A picture or font file whose first bytes say what it is, and a picture the game can show.
std::string formatProblem(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    const std::string start(head, static_cast<size_t>(in.gcount()));
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png" && !startsWith(start, "\x89PNG\r\n\x1a\n", 8)) return "is not a PNG file";
    if ((extension == ".jpg" || extension == ".jpeg") && !startsWith(start, "\xFF\xD8\xFF", 3)) return "is not a JPEG file";
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") return pictureProblem(path, extension == ".png");
    if (extension == ".ttf" || extension == ".ttc" || extension == ".otf") {
        if (!startsWith(start, "\x00\x01\x00\x00", 4) && !startsWith(start, "true", 4) && !startsWith(start, "OTTO", 4) &&
            !startsWith(start, "ttcf", 4))
            return "is not a font file";
    }
    return {};
}

std::string describe(const Json& value) {
    if (value.IsString()) return value.GetStringLength() == 0 ? "an empty text" : "a text";
    if (value.IsArray()) return "an array of " + std::to_string(value.Size());
    if (value.IsObject()) return "an object";
    if (value.IsNumber()) return "a number";
    if (value.IsBool()) return "a boolean";
    return "null";
}

std::string expectedShape(const std::vector<int>& lengths, size_t from) {
    if (from == lengths.size()) return "a non-empty text";
    std::string shape = "an array of " + std::to_string(lengths[from]);
    for (size_t i = from + 1; i < lengths.size(); ++i) shape += " arrays of " + std::to_string(lengths[i]);
    return shape + (from + 1 == lengths.size() ? " texts" : " texts");
}

std::string joined(const std::vector<int>& at) {
    std::string text;
    for (size_t i = 0; i < at.size(); ++i) text += (i ? "," : "") + std::to_string(at[i]);
    return text;
}

// The first place where value differs from the shape, or the empty text; `at`
// is left at the index path of that place.
std::string shapeProblem(const Json& value, const std::vector<int>& lengths, size_t depth, std::vector<int>* at) {
    const std::string where = at->empty() ? "" : " at index " + joined(*at);
    if (depth == lengths.size()) {
        if (value.IsString() && value.GetStringLength() > 0) return {};
        return "expected a non-empty text" + where + ", found " + describe(value);
    }
    if (!value.IsArray() || value.Size() < static_cast<rapidjson::SizeType>(lengths[depth]))
        return "expected " + expectedShape(lengths, depth) + where + ", found " + describe(value);
    for (int i = 0; i < lengths[depth]; ++i) {
        at->push_back(i);
        std::string problem = shapeProblem(value[static_cast<rapidjson::SizeType>(i)], lengths, depth + 1, at);
        if (!problem.empty()) return problem;
        at->pop_back();
    }
    return {};
}

// A story longer than its length: the game closes the story at its length,
// on a message that then waits for an answer nobody can give, and the
// messages after it never show.
std::string overlongStory(const std::string& key, const Json& value, int length, std::vector<int>* at) {
    const bool questions = key.compare(0, 9, "QUESTION_") == 0;
    const bool answers = key.compare(0, 7, "ANSWER_") == 0;
    if ((!questions && !answers) || !value.IsArray() || value.Size() <= static_cast<rapidjson::SizeType>(length))
        return {};
    at->assign(1, length);
    if (questions)
        return "has " + std::to_string(value.Size()) + " messages, but this contact's story is " +
               std::to_string(length) + " long: message " + std::to_string(length) +
               " closes it and the messages after it never show";
    return "has " + std::to_string(value.Size()) + " answer sets for a story of " + std::to_string(length + 1) +
           " messages; the ones from index " + std::to_string(length) + " on are never offered";
}

// SAX handler that remembers the keys of every open object and reports repeats.
class DuplicateFinder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DuplicateFinder> {
public:
    std::vector<std::string> duplicates;

    bool StartObject() {
        open_.push_back({true, {}});
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        open_.pop_back();
        return true;
    }
    bool StartArray() {
        open_.push_back({false, {}});
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        open_.pop_back();
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        std::string key(text, length);
        if (!open_.back().keys.insert(key).second) duplicates.push_back(open_.size() == 1 ? key : key + " (nested)");
        return true;
    }
    bool Default() { return true; }

private:
    struct Level {
        bool object;
        std::set<std::string> keys;
    };
    std::vector<Level> open_;
};

const Json* member(const rapidjson::Document& document, const std::string& key) {
    auto found = document.FindMember(key.c_str());
    return found == document.MemberEnd() ? nullptr : &found->value;
}

std::string nameText(const rapidjson::Document& document, const conversation::NameRef& ref) {
    using conversation::NameSource;
    if (ref.source == NameSource::FamilyName) return conversation::kBuiltInFamilyName;
    if (ref.source == NameSource::None) return {};
    const Json* table = member(document, ref.source == NameSource::TalkName ? conversation::kTalkNameKey : conversation::kNameKey);
    if (!table || !table->IsArray() || table->Size() <= static_cast<rapidjson::SizeType>(ref.row)) return {};
    const Json& row = (*table)[static_cast<rapidjson::SizeType>(ref.row)];
    if (!row.IsArray() || row.Size() <= static_cast<rapidjson::SizeType>(ref.column)) return {};
    const Json& cell = row[static_cast<rapidjson::SizeType>(ref.column)];
    return cell.IsString() ? cell.GetString() : std::string();
}

void checkFileReference(const std::string& file, const std::string& key, const std::string& name,
                        const std::string& folder, const char* what, std::vector<Problem>* problems) {
    const fs::path found = resolve(folder, name);
    if (found.empty()) {
        problems->push_back({file, key, std::string("names the ") + what + " \"" + name + "\", which is not in the content"});
        return;
    }
    const std::string format = formatProblem(found);
    if (!format.empty()) problems->push_back({file, key, "\"" + name + "\" " + format});
}

void checkShapes(const std::string& file, const rapidjson::Document& document, const std::string& folder,
                 std::vector<Problem>* problems) {
    std::set<std::string> checked;
    auto expect = [&](const std::string& key, const std::vector<int>& lengths) {
        if (!checked.insert(key).second) return;
        const Json* value = member(document, key);
        if (!value) {
            problems->push_back({file, key, "missing; expected " + expectedShape(lengths, 0)});
            return;
        }
        std::vector<int> at;
        std::string problem = shapeProblem(*value, lengths, 0, &at);
        if (problem.empty() && !lengths.empty()) problem = overlongStory(key, *value, lengths[0], &at);
        if (!problem.empty()) problems->push_back({file, key, problem, at, {}});
    };
    for (int gender = 0; gender < 2; ++gender)
        for (const conversation::ScriptKeyShape& shape : conversation::scriptKeyShapes(gender))
            expect(shape.key, shape.lengths);
    for (const screens::KeyPattern& pattern : screens::kScreenTextKeys)
        for (const std::string& key : screens::expand(pattern)) expect(key, {});
    for (const char* key : screens::kScreenTableKeys) expect(key, {2, conversation::kContactCount});

    // Fonts and pictures named by texts must exist; a picture name without a
    // text of its own loads as itself.
    for (const char* key : screens::kFontKeys) {
        const Json* value = member(document, key);
        if (!value || !value->IsString()) {
            problems->push_back({file, key, "missing; expected the name of a font file"});
            continue;
        }
        checkFileReference(file, key, value->GetString(), folder, "font", problems);
    }
    for (const char* key : screens::kImageKeys) {
        const Json* value = member(document, key);
        if (!value || !value->IsString()) {
            problems->push_back({file, key, "missing; expected the name of a picture"});
            continue;
        }
        checkFileReference(file, key, value->GetString(), folder, "picture", problems);
    }
    for (const screens::KeyPattern& pattern : screens::kLocalisedImageNames)
        for (const std::string& name : screens::expand(pattern)) {
            const Json* value = member(document, name);
            if (value && !value->IsString()) {
                problems->push_back({file, name, "expected the name of a picture, found " + describe(*value)});
                continue;
            }
            checkFileReference(file, name, value ? value->GetString() : name, folder, "picture", problems);
        }

    // Mail sender pictures are chosen by comparing names; two equal names would
    // give the wrong sender's picture.
    for (int gender = 0; gender < 2; ++gender) {
        const auto& icons = conversation::storyTables(gender).iconNames;
        for (size_t i = 0; i < icons.size(); ++i)
            for (size_t j = i + 1; j < icons.size(); ++j) {
                const std::string a = nameText(document, icons[i]);
                if (!a.empty() && a == nameText(document, icons[j]))
                    problems->push_back({file, "NAME",
                                         "the mail senders " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                                             " of player gender " + std::to_string(gender) + " share the name \"" + a +
                                             "\"; their pictures could not be told apart"});
            }
    }
}

// Timeline bubbles are chosen by the number of lines of their text: every
// message and answer needs the bubble picture of its line count.
constexpr int kBubbleFontSize = 27;
constexpr float kBubbleTextWidth = 340.0f;

void checkBubbles(const std::string& file, const rapidjson::Document& document, const std::string& folder,
                  std::vector<Problem>* problems) {
    const Json* fontName = member(document, "TEXT_FILE");
    if (!fontName || !fontName->IsString() || resolve(folder, fontName->GetString()).empty()) return;  // reported above
    std::shared_ptr<stage::Font> font = stage::Font::get(resolve(folder, fontName->GetString()).string(), kBubbleFontSize);
    if (!font->isLoaded()) {
        problems->push_back({file, "TEXT_FILE", "the font could not be opened, so bubble sizes were not checked"});
        return;
    }
    // The language code decides the line-breaking rules ("localized_ja.json" gives "ja").
    std::string language = file.substr(10, 2);
    if (language == "sh") language = "zh";
    auto needBubble = [&](const std::string& key, const std::vector<int>& at, const Json& text, const char* pattern) {
        if (!text.IsString() || text.GetStringLength() == 0) return;
        const auto lines = stage::layoutText(text.GetString(), *font, kBubbleTextWidth, language.c_str()).lines.size();
        char picture[64];
        std::snprintf(picture, sizeof picture, pattern, static_cast<int>(lines));
        if (resolve(folder, picture).empty())
            problems->push_back({file, key,
                                 "the text at index " + joined(at) + " takes " + std::to_string(lines) +
                                     " lines, but there is no " + picture + " for it",
                                 at, {}});
    };
    for (int gender = 0; gender < 2; ++gender)
        for (int contact = 0; contact < conversation::kContactCount; ++contact) {
            const std::string questions = conversation::scriptKey(conversation::kQuestionKey, gender, contact);
            if (const Json* list = member(document, questions); list && list->IsArray())
                for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
                    needBubble(questions, {static_cast<int>(i)}, (*list)[i], "TL/tl_fukidashi_%d.png");
            const std::string answers = conversation::scriptKey(conversation::kAnswerKey, gender, contact);
            if (const Json* list = member(document, answers); list && list->IsArray())
                for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
                    const Json& triple = (*list)[i];
                    if (!triple.IsArray()) continue;
                    for (rapidjson::SizeType k = 0; k < triple.Size(); ++k)
                        needBubble(answers, {static_cast<int>(i), static_cast<int>(k)}, triple[k],
                                   "TL/tl_fukidashi_player_%d.png");
                }
        }
}

// The chooser draws each answer on its button in "TEXT_FILE" at 20 points, in
// an area 50 units narrower than the button picture and 70 high; a longer
// answer runs into the button above or below. The chooser is laid out in design
// units and never scaled, and the design width only grows on wide screens, so
// the area is the same on the narrowest phone and the widest tablet.
constexpr float kAnswerFontSize = 20.0f;
constexpr float kAnswerAreaInset = 50.0f;
constexpr float kAnswerAreaHeight = 70.0f;
constexpr const char* kAnswerButton = "TL/TL_massage_ques.jpg";

void checkAnswerFit(const std::string& file, const rapidjson::Document& document, const std::string& folder,
                    std::vector<Problem>* problems) {
    const Json* fontName = member(document, "TEXT_FILE");
    const fs::path fontPath = fontName && fontName->IsString() ? resolve(folder, fontName->GetString()) : fs::path();
    const fs::path buttonPath = resolve(folder, kAnswerButton);
    if (fontPath.empty() || buttonPath.empty()) return;  // reported with the fonts and pictures
    std::shared_ptr<stage::Font> font = stage::Font::get(fontPath.string(), static_cast<int>(kAnswerFontSize));
    std::string bytes;
    if (!readFile(buttonPath, &bytes)) return;
    stage::RefPtr<stage::Image> button =
        stage::Image::fromBytes(bytes.data(), bytes.size(), kAnswerButton, stage::Image::kMaxSideFromFile);
    if (!font->isLoaded() || !button) return;
    const float width = std::max(0.0f, static_cast<float>(button->width()) - kAnswerAreaInset);
    std::string language = file.substr(10, 2);
    if (language == "sh") language = "zh";
    for (int gender = 0; gender < 2; ++gender)
        for (int contact = 0; contact < conversation::kContactCount; ++contact) {
            const std::string key = conversation::scriptKey(conversation::kAnswerKey, gender, contact);
            const Json* list = member(document, key);
            if (!list || !list->IsArray()) continue;
            for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
                const Json& triple = (*list)[i];
                if (!triple.IsArray()) continue;
                for (rapidjson::SizeType k = 0; k < triple.Size(); ++k) {
                    if (!triple[k].IsString()) continue;
                    const size_t lines = stage::layoutText(triple[k].GetString(), *font, width, language.c_str()).lines.size();
                    const float height = static_cast<float>(lines) * static_cast<float>(font->lineHeight());
                    if (height <= kAnswerAreaHeight + 0.5f) continue;
                    const std::vector<int> at = {static_cast<int>(i), static_cast<int>(k)};
                    char size[96];
                    std::snprintf(size, sizeof size, "%zu lines, %.0f units high, in the chooser's %.0f x %.0f area", lines,
                                  height, width, kAnswerAreaHeight);
                    problems->push_back({file, key,
                                         "the answer at index " + joined(at) + " does not fit its button: " + size +
                                             "; it runs into the next answer",
                                         at, {}});
                }
            }
        }
}

// Labels have no font fallback: a character the named font lacks shows as a
// box. Every text may be drawn with any of the language's fonts; the built-in
// family name appears as a mail sender in body text.
struct PlacedText {
    std::string key;
    std::vector<int> at;
    std::string text;
};

void collectTexts(const Json& value, const std::string& key, std::vector<int>* at, std::vector<PlacedText>* out) {
    if (value.IsString()) {
        out->push_back({key, *at, value.GetString()});
    } else if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            at->push_back(static_cast<int>(i));
            collectTexts(value[i], key, at, out);
            at->pop_back();
        }
    }
}

void checkGlyphs(const std::string& file, const rapidjson::Document& document, const std::string& folder,
                 std::vector<Problem>* problems) {
    std::vector<PlacedText> texts;
    std::vector<int> path;
    for (const auto& member : document.GetObject()) collectTexts(member.value, member.name.GetString(), &path, &texts);
    for (const char* fontKey : screens::kFontKeys) {
        const Json* fontName = member(document, fontKey);
        if (!fontName || !fontName->IsString() || resolve(folder, fontName->GetString()).empty()) continue;
        std::shared_ptr<stage::Font> font = stage::Font::get(resolve(folder, fontName->GetString()).string(), 20);
        if (!font->isLoaded()) {
            problems->push_back({file, fontKey, "the font could not be opened"});
            continue;
        }
        std::vector<PlacedText> drawn = texts;
        if (std::string(fontKey) == "TEXT_FILE") drawn.push_back({"the built-in family name", {}, conversation::kBuiltInFamilyName});
        std::set<std::uint32_t> reported;
        for (const auto& [key, textAt, text] : drawn) {
            const std::string clean = stage::sanitizeUtf8(text);
            for (size_t at = 0; at < clean.size();) {
                size_t length = 1;
                const std::uint32_t c = stage::decodeUtf8(clean, at, length);
                at += length;
                if (c < 0x20 || font->hasGlyph(c) || !reported.insert(c).second) continue;
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                problems->push_back({file, key,
                                     std::string("uses ") + code + " (\"" + clean.substr(at - length, length) +
                                         "\"), which the font " + fontName->GetString() + " of " + fontKey +
                                         " does not have",
                                     textAt, {}});
            }
        }
    }
}

void checkManifest(const std::string& folder, std::vector<Problem>* problems) {
    std::string text;
    if (!readFile(fs::path(folder) / kManifest, &text)) {
        problems->push_back({kManifest, "", "missing; expected the placeholder-art manifest"});
        return;
    }
    const art::Manifest manifest = art::parseManifest(text);
    for (const art::ManifestProblem& problem : manifest.problems)
        problems->push_back({kManifest, "line " + std::to_string(problem.line), problem.message});
    for (const art::ImageEntry& image : manifest.images) {
        const fs::path path = fs::path(folder) / kArtFolder / image.name;
        if (!fs::is_regular_file(path)) {
            problems->push_back({kManifest, image.name, "missing picture (line " + std::to_string(image.line) + ")"});
            continue;
        }
        const std::string format = formatProblem(path);
        if (!format.empty()) problems->push_back({kManifest, image.name, format});
    }
}

void checkIdleIncome(const std::string& folder, std::vector<Problem>* problems) {
    const std::string file = std::string(kArtFolder) + "/" + kIdleIncomeFile;
    std::string text;
    if (!readFile(fs::path(folder) / file, &text)) {
        problems->push_back({file, "", "missing; expected the idle-income parameters"});
        return;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        problems->push_back({file, "", std::string("not valid XML: ") + document.ErrorStr()});
        return;
    }
    if (!document.FirstChildElement("data")) problems->push_back({file, "data", "missing; expected the root element"});
}

// A JSON file the game reads whole: it must parse and repeat no key. Absent is
// fine, the game has defaults for it.
void checkOptionalJson(const std::string& folder, const std::string& file, std::vector<Problem>* problems) {
    std::string text;
    if (!readFile(fs::path(folder) / file, &text)) return;
    DuplicateFinder finder;
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.c_str());
    const rapidjson::ParseResult parsed = reader.Parse<rapidjson::kParseIterativeFlag>(stream, finder);
    if (parsed.IsError()) {
        problems->push_back({file, "", jsonError(text, parsed)});
        return;
    }
    for (const std::string& key : finder.duplicates)
        problems->push_back({file, key, "appears twice; only one of them would be read"});
}

std::string describeLine(const textsources::SourceLine& line) {
    return line.line > 0 ? line.file + ":" + std::to_string(line.line) : line.file;
}

// A line of a shared story becomes a text of every contact that takes it; its
// problem is reported once, at that line, with the number of texts it makes.
void mergeSharedLines(std::vector<Problem>* problems) {
    std::vector<Problem> merged;
    std::vector<int> copies;
    auto withoutKey = [](const Problem& problem) {
        std::string text = problem.message;
        // Other keys made from the line differ only in the key and index named in the message.
        const size_t at = text.find(" at index ");
        return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find(' ', at + 10));
    };
    for (Problem& problem : *problems) {
        size_t same = merged.size();
        if (!problem.source.empty())
            for (size_t i = 0; i < merged.size(); ++i)
                if (merged[i].source == problem.source && withoutKey(merged[i]) == withoutKey(problem)) same = i;
        if (same == merged.size()) {
            merged.push_back(std::move(problem));
            copies.push_back(0);
        } else {
            ++copies[same];
        }
    }
    for (size_t i = 0; i < merged.size(); ++i)
        if (copies[i])
            merged[i].message += " (and the same in " + std::to_string(copies[i]) + " more texts made from this line)";
    *problems = std::move(merged);
}

void addCounts(const Json& value, TextCount* count) {
    if (value.IsArray()) {
        for (const Json& element : value.GetArray()) addCounts(element, count);
        return;
    }
    if (!value.IsString()) return;
    const std::string text = stage::sanitizeUtf8(value.GetString());
    bool inWord = false;
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        const std::uint32_t c = stage::decodeUtf8(text, at, length);
        at += length;
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == 0x3000;
        if (!space) ++count->characters;
        if (!space && !inWord) ++count->words;
        inWord = !space;
    }
}

// Words and characters of each contact's messages, answers and mail.
void countTexts(const std::string& language, const std::string& text, std::vector<TextCount>* counts) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (!document.IsObject()) return;
    for (int gender = 0; gender < 2; ++gender)
        for (int contact = 0; contact < conversation::kContactCount; ++contact) {
            TextCount count;
            count.language = language;
            count.contact = conversation::scriptKey("%s%d", gender, contact);
            for (const char* pattern : {conversation::kQuestionKey, conversation::kAnswerKey, conversation::kMailLinesKey,
                                        conversation::kMailRepliesKey})
                if (const Json* value = member(document, conversation::scriptKey(pattern, gender, contact)))
                    addCounts(*value, &count);
            counts->push_back(count);
        }
}

}  // namespace

std::vector<Problem> checkLanguageText(const std::string& fileName, const std::string& text, const std::string& folder) {
    std::vector<Problem> problems;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        problems.push_back({fileName, "", kByteOrderMarkProblem});
        return problems;
    }
    DuplicateFinder finder;
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.c_str());
    const rapidjson::ParseResult parsed = reader.Parse<rapidjson::kParseIterativeFlag>(stream, finder);
    if (parsed.IsError()) {
        problems.push_back({fileName, "", jsonError(text, parsed)});
        return problems;
    }
    for (const std::string& key : finder.duplicates)
        problems.push_back({fileName, key, "appears twice; the game would read only the first"});

    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (!document.IsObject()) {
        problems.push_back({fileName, "", "expected an object at the top, found " + describe(document)});
        return problems;
    }
    checkShapes(fileName, document, folder, &problems);
    checkBubbles(fileName, document, folder, &problems);
    checkAnswerFit(fileName, document, folder, &problems);
    checkGlyphs(fileName, document, folder, &problems);
    return problems;
}

std::vector<Problem> checkContent(const std::string& folder, const std::string& sourcesFolder) {
    return checkContentReport(folder, sourcesFolder).problems;
}

ContentReport checkContentReport(const std::string& folder, const std::string& sourcesFolder) {
    ContentReport report;
    std::vector<Problem>& problems = report.problems;
    if (!fs::is_directory(folder)) {
        problems.push_back({folder, "", "is not a folder", {}, {}});
        return report;
    }
    textsources::LanguageTexts english;
    if (!sourcesFolder.empty()) english = textsources::buildLanguage(sourcesFolder, "en");
    for (const char* language : textsources::kLanguages) {
        const std::string file = std::string("localized_") + language + ".json";
        std::string text;
        textsources::LanguageTexts built;
        if (!sourcesFolder.empty()) {
            built = textsources::buildLanguage(sourcesFolder, language);
            for (const textsources::SourceError& error : built.errors)
                problems.push_back({"", "", error.message, {}, describeLine(error.where)});
            if (!built.errors.empty()) continue;
            text = built.json;
        } else if (!readFile(fs::path(folder) / file, &text)) {
            problems.push_back({file, "", "missing; expected one language file per language", {}, {}});
            continue;
        }
        std::vector<Problem> found = checkLanguageText(file, text, folder);
        for (Problem& problem : found)
            if (const textsources::SourceLine* line = textsources::findOrigin(built, problem.key, problem.at))
                problem.source = describeLine(*line);
        mergeSharedLines(&found);
        problems.insert(problems.end(), found.begin(), found.end());
        countTexts(language, text, &report.counts);
        if (!sourcesFolder.empty() && std::string(language) != "en" && english.errors.empty())
            for (const textsources::StaleTranslation& stale : textsources::staleTranslations(sourcesFolder, english, built))
                report.stale.push_back({language, stale.key, describeLine(stale.where), stale.english, stale.neverConfirmed});
    }
    checkManifest(folder, &problems);
    checkIdleIncome(folder, &problems);
    checkOptionalJson(folder, "config/settings.json", &problems);
    checkOptionalJson(folder, std::string(kArtFolder) + "/audio/audio.json", &problems);
    return report;
}

std::string reportJson(const ContentReport& report) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> json(buffer);
    auto text = [&](const char* name, const std::string& value) {
        json.Key(name);
        json.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    json.StartObject();
    json.Key("problems");
    json.StartArray();
    for (const Problem& problem : report.problems) {
        json.StartObject();
        text("file", problem.file);
        text("key", problem.key);
        json.Key("at");
        json.StartArray();
        for (int index : problem.at) json.Int(index);
        json.EndArray();
        text("source", problem.source);
        text("message", problem.message);
        json.EndObject();
    }
    json.EndArray();
    json.Key("staleTranslations");
    json.StartArray();
    for (const StaleText& stale : report.stale) {
        json.StartObject();
        text("language", stale.language);
        text("key", stale.key);
        text("source", stale.source);
        text("english", stale.english);
        json.Key("neverConfirmed");
        json.Bool(stale.neverConfirmed);
        json.EndObject();
    }
    json.EndArray();
    json.Key("counts");
    json.StartArray();
    for (const TextCount& count : report.counts) {
        json.StartObject();
        text("language", count.language);
        text("contact", count.contact);
        json.Key("words");
        json.Int(count.words);
        json.Key("characters");
        json.Int(count.characters);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return std::string(buffer.GetString()) + "\n";
}

std::string describe(const Problem& problem) {
    std::string line = problem.source.empty() ? problem.file
                       : problem.file.empty()  ? problem.source
                                               : problem.source + ": " + problem.file;
    if (!problem.key.empty()) line += ": " + problem.key;
    return line + ": " + problem.message;
}

}  // namespace storycheck
