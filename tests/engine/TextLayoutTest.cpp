// Line breaking and TTF labels on real fonts, and digit labels from a character map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineState.h"
#include "SystemFonts.h"
#include "stage/FileLookup.h"
#include "stage/Label.h"
#include "stage/Log.h"
#include "stage/Renderer.h"
#include "stage/TextLayout.h"

namespace {

std::string joined(const stage::TextLayoutResult& layout) {
    std::string out;
    for (const stage::TextLine& line : layout.lines) out += "[" + line.text + "]";
    return out;
}

float widthOf(stage::Font& font, const std::string& text) {
    stage::TextLayoutResult one = stage::layoutText(text, font, 0.0f);
    return one.lines.empty() ? 0.0f : one.lines[0].width;
}

class TextLayoutTest : public support::EngineTest {};

TEST_F(TextLayoutTest, BreaksWhereTheUnicodeRulesAllow) {
    auto latin = stage::Font::get(support::kLatin, 24);
    auto cjk = stage::Font::get(support::kCjk, 27);
    ASSERT_TRUE(latin->isLoaded());
    ASSERT_TRUE(cjk->isLoaded());
    struct Case {
        const char* what;
        stage::Font* font;
        const char* text;
        const char* widthOfThis;  // the wrap width is this text's width (null: no wrap)
        const char* expected;
    } cases[] = {
        {"Latin wraps at spaces", latin.get(), "the quick brown fox jumps", "the quick brown",
         "[the quick brown ][fox jumps]"},
        {"spaces hang past the width", latin.get(), "aaa     bbb", "aaa", "[aaa     ][bbb]"},
        {"one pixel short moves the word", latin.get(), "ab cd", "ab c", "[ab ][cd]"},
        {"CJK wraps between characters", cjk.get(), "今日はいい天気ですね", "今日はい", "[今日はい][い天気で][すね]"},
        {"mixed text", cjk.get(), "Hello 世界です", "Hello 世", "[Hello 世][界です]"},
        {"a long word is broken by characters", latin.get(), "abcdefghij", "abcd", "[abcd][efgh][ij]"},
        {"hard breaks are kept", latin.get(), "one\ntwo", nullptr, "[one][two]"},
        {"empty lines between hard breaks", latin.get(), "a\n\nb", nullptr, "[a][][b]"},
        {"CRLF is one break", latin.get(), "a\r\nb", nullptr, "[a][b]"},
        {"hard break and wrap together", latin.get(), "aa bb\ncc", "aa", "[aa ][bb][cc]"},
        {"empty text has no lines", latin.get(), "", "abc", ""},
        {"a character wider than the width still gets a line", latin.get(), "WW", "i", "[W][W]"},
    };
    for (const Case& c : cases) {
        float width = c.widthOfThis ? widthOf(*c.font, c.widthOfThis) : 0.0f;
        if (std::string(c.what) == "one pixel short moves the word") width -= 1.0f;
        std::string actual = joined(stage::layoutText(c.text, *c.font, width));
        EXPECT_EQ(actual, c.expected) << c.what << ": \"" << c.text << "\" at width " << width;
    }
}

TEST_F(TextLayoutTest, JapaneseAndChineseLinesStartAndEndWhereReadersExpect) {
    auto cjk = stage::Font::get(support::kCjk, 27);
    ASSERT_TRUE(cjk->isLoaded());
    const float threeWide = widthOf(*cjk, "あいう");
    // Each of these may not begin a line: "あいうXえ" three wide keeps う with X.
    for (const char* start : {"ぁ", "っ", "ゃ", "ょ", "ァ", "ッ", "ュ", "ヶ", "ー", "々", "ゝ", "、", "。", "，", "．", "・",
                              "：", "；", "！", "？", "」", "』", "）", "］", "｝", "】", "〉", "》", "〕", "”", "｣", "ｯ",
                              "ｰ", ")", "!", "?"}) {
        std::string text = std::string("あいう") + start + "え";
        EXPECT_EQ(joined(stage::layoutText(text, *cjk, threeWide, "ja")), std::string("[あい][う") + start + "え]")
            << start << " began a line";
    }
    // Each of these may not end a line: "あいXうえ" three wide moves X down.
    for (const char* end : {"「", "『", "（", "［", "｛", "【", "〈", "《", "〔", "｢", "("}) {
        std::string text = std::string("あい") + end + "うえ";
        EXPECT_EQ(joined(stage::layoutText(text, *cjk, threeWide, "ja")), std::string("[あい][") + end + "うえ]")
            << end << " ended a line";
    }
    struct Case {
        const char* what;
        const char* text;
        const char* widthOfThis;
        const char* language;
        const char* expected;
    } cases[] = {
        {"Latin then katakana", "Velvetineのストーリー", "Velvetineのスト", "ja", "[Velvetineのス][トーリー]"},
        {"a Latin word before closing punctuation", "今日はOKです。", "今日はOKです", "ja", "[今日はOKで][す。]"},
        {"a quotation kept whole", "彼は「はい」と言った", "彼は「", "ja", "[彼は][「は][い」と][言った]"},
        {"Chinese commas and stops", "你好，世界。", "你好", "zh", "[你][好，][世][界。]"},
        {"only prolonged sound marks", "ーーーーーー", "ーー", "ja", "[ーー][ーー][ーー]"},
        {"only closing brackets", "」」」」", "」」」", "ja", "[」」」][」]"},
        {"only opening brackets", "「「「「", "「「", "ja", "[「「][「「]"},
        {"the rules hold with no language given", "あいうっえ", "あいう", nullptr, "[あい][うっえ]"},
    };
    for (const Case& c : cases) {
        float width = widthOf(*cjk, c.widthOfThis);
        EXPECT_EQ(joined(stage::layoutText(c.text, *cjk, width, c.language)), c.expected) << c.what;
    }
}

TEST_F(TextLayoutTest, LineWidthsFitAndTheWidestIsReported) {
    auto font = stage::Font::get(support::kLatin, 20);
    const std::string text = "Velvetine lays text out on real glyph metrics so that every screen agrees";
    for (float width : {80.0f, 150.0f, 333.0f}) {
        stage::TextLayoutResult layout = stage::layoutText(text, *font, width);
        float widest = 0.0f;
        for (const stage::TextLine& line : layout.lines) {
            EXPECT_LE(line.width, width) << "\"" << line.text << "\" at width " << width;
            EXPECT_FLOAT_EQ(line.width, widthOf(*font, line.text)) << line.text;
            widest = std::max(widest, line.width);
        }
        EXPECT_FLOAT_EQ(layout.width, widest);
    }
}

TEST_F(TextLayoutTest, ATextLaidOutAgainKeepsTheLinesOfItsOwnWidthAndLanguage) {
    // Layouts are kept per font: asked again in any order, each width and
    // language gives what it gave the first time, never another's lines.
    auto cjk = stage::Font::get(support::kCjk, 27);
    const std::string text = "Velvetine lays text out on real glyph metrics「今日は」、ね。";
    const std::vector<std::pair<float, const char*>> asks = {{90.0f, nullptr}, {200.0f, nullptr}, {90.0f, "ja"}};
    std::vector<std::string> first;
    for (const auto& [width, language] : asks) first.push_back(joined(stage::layoutText(text, *cjk, width, language)));
    EXPECT_NE(first[0], first[1]);
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = asks.size(); i-- > 0;)
            EXPECT_EQ(joined(stage::layoutText(text, *cjk, asks[i].first, asks[i].second)), first[i]) << i;
}

TEST_F(TextLayoutTest, MissingFontsAndGlyphsNeverHang) {
    stage::LogCapture log;
    auto missing = stage::Font::get("fonts/not-there-layout-test.ttf", 20);
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(log.count("not-there-layout-test.ttf"), 1);
    stage::TextLayoutResult layout = stage::layoutText("some words to wrap 日本語", *missing, 60.0f);
    EXPECT_GT(layout.lines.size(), 1u);

    // DejaVu has no CJK glyphs; the text is still measured and broken.
    auto latin = stage::Font::get(support::kLatin, 20);
    EXPECT_FALSE(latin->hasGlyph(0x65E5));
    EXPECT_GE(stage::layoutText("日本語の文章です", *latin, 50.0f).lines.size(), 2u);
    // Broken UTF-8 is shown as replacement characters, not skipped or crashed on.
    EXPECT_EQ(joined(stage::layoutText("a\xff" "b", *latin, 0)), "[a\xEF\xBF\xBD" "b]");

    auto* label = stage::make<stage::Label>("text", "fonts/not-there-layout-test.ttf", 20);
    stage::RefPtr<stage::Label> keep(label);
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(label->lineCount(), 1);
    stage::OffscreenRenderer out(64, 64, 1.0f);
    out.renderTree(*label);  // draws nothing, no crash
}

// Label texts come from language files that may be damaged: no text may stop
// the game at any width, and a noncharacter breaks like any other letter.
TEST_F(TextLayoutTest, DamagedTextsAreLaidOutAtAnyWidth) {
    auto latin = stage::Font::get(support::kLatin, 24);
    auto cjk = stage::Font::get(support::kCjk, 24);
    ASSERT_TRUE(latin->isLoaded());
    ASSERT_TRUE(cjk->isLoaded());
    const std::string ffff = "\xEF\xBF\xBF", fffe = "\xEF\xBF\xBE", fffd = "\xEF\xBF\xBD";
    const std::string longWord(5000, 'w');
    const std::string flagJp = "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5";  // a flag: two regional indicators
    struct Case {
        const char* what;
        std::string text;
        const char* widthOfThis;  // the wrap width is this text's width (null: no wrap)
        std::string expected;
    };
    const Case cases[] = {
        {"U+FFFF inside a word", "ab" + ffff + "cd", nullptr, "[ab" + ffff + "cd]"},
        {"U+FFFF first", ffff + ffff + "ab", nullptr, "[" + ffff + ffff + "ab]"},
        {"U+FFFF last", "ab" + ffff, nullptr, "[ab" + ffff + "]"},
        {"U+FFFF alone", ffff, nullptr, "[" + ffff + "]"},
        {"U+FFFF before a hard break", "a" + ffff + "\nb", nullptr, "[a" + ffff + "][b]"},
        {"U+FFFF before a space that wraps", "ab" + ffff + " cd", "ab\xEF\xBF\xBF", "[ab" + ffff + " ][cd]"},
        {"U+FFFE", "ab" + fffe + "cd", nullptr, "[ab" + fffe + "cd]"},
        {"invalid bytes", "a\xC0\xAF" "b\xFF", nullptr, "[a" + fffd + fffd + "b" + fffd + "]"},
        {"sequence cut off at the end", "ab\xE6\x97", nullptr, "[ab" + fffd + fffd + "]"},
        {"lone surrogate", "a\xED\xA0\x80" "b", nullptr, "[a" + fffd + fffd + fffd + "b]"},
        {"NUL inside", std::string("a\0b", 3), nullptr, std::string("[a\0b]", 5)},
        {"NUL alone", std::string(1, '\0'), nullptr, "[]"},
        {"very long word", longWord, nullptr, "[" + longWord + "]"},
        {"flag after a letter", "a" + flagJp, nullptr, "[a" + flagJp + "]"},
        {"flags after a replaced byte", "\xAF" + flagJp + flagJp, nullptr, "[" + fffd + flagJp + flagJp + "]"},
        {"half a flag after an ideograph", "\xE4\xBB\x8A" + flagJp.substr(0, 4), nullptr,
         "[\xE4\xBB\x8A" + flagJp.substr(0, 4) + "]"},
    };
    for (const Case& c : cases) {
        float wrap = c.widthOfThis ? widthOf(*latin, c.widthOfThis) : 0.0f;
        EXPECT_EQ(joined(stage::layoutText(c.text, *latin, wrap)), c.expected) << c.what << " at width " << wrap;
        if (!c.widthOfThis) {
            // No width, or one that makes no sense, keeps only the hard breaks.
            for (float width : {-1.0f, -1e30f, std::nanf("")})
                EXPECT_EQ(joined(stage::layoutText(c.text, *latin, width)), c.expected) << c.what << " at width " << width;
        }
        // Narrow widths in both fonts and each language's rules: whole characters only,
        // and a line wider than the width holds one character (and the spaces that hang).
        for (stage::Font* font : {latin.get(), cjk.get()})
            for (const char* language : {static_cast<const char*>(nullptr), "en", "ja", "zh"})
                for (float width : {1.0f, 30.0f, 100.0f}) {
                    for (const stage::TextLine& line : stage::layoutText(c.text, *font, width, language).lines) {
                        EXPECT_EQ(stage::sanitizeUtf8(line.text), line.text) << c.what;
                        if (line.width > width) {
                            const std::string shown = line.text.substr(0, line.text.find_last_not_of(' ') + 1);
                            EXPECT_LE(stage::countCharacters(shown), 1u) << c.what << ": \"" << line.text << "\"";
                        }
                    }
                }
    }
    // A long word is cut by characters, however long it is.
    const float three = widthOf(*latin, "www");
    const stage::TextLayoutResult cut = stage::layoutText(longWord, *latin, three);
    ASSERT_EQ(cut.lines.size(), 1667u);
    EXPECT_EQ(cut.lines.front().text, "www");
    EXPECT_EQ(cut.lines.back().text, "ww");
}

TEST_F(TextLayoutTest, LabelSizesFollowTheBoxSpacingAndOverflow) {
    auto* label = stage::make<stage::Label>("one two three four five six", support::kLatin, 20, stage::Size(90, 40));
    stage::RefPtr<stage::Label> keep(label);
    float base = label->lineHeight();
    ASSERT_GT(base, 20.0f);
    int lines = label->lineCount();
    ASSERT_GE(lines, 3);
    EXPECT_EQ(label->contentSize(), stage::Size(90, 40));  // the box, even when the text is taller
    EXPECT_FLOAT_EQ(label->renderedSize().height, lines * base);

    label->setLineHeight(label->lineHeight() + 10);
    label->setLineSpacing(-5);
    EXPECT_EQ(label->lineCount(), lines);
    EXPECT_FLOAT_EQ(label->renderedSize().height, lines * (base + 10) + (lines - 1) * -5.0f);

    label->setOverflow(stage::TextOverflow::ResizeHeight);
    EXPECT_EQ(label->contentSize(), stage::Size(90, label->renderedSize().height));
    label->setOverflow(stage::TextOverflow::Clamp);
    EXPECT_EQ(label->contentSize(), stage::Size(90, 40));

    auto* free = stage::make<stage::Label>("short", support::kLatin, 20);
    stage::RefPtr<stage::Label> keepFree(free);
    EXPECT_EQ(free->lineCount(), 1);
    EXPECT_EQ(free->contentSize(), free->renderedSize());
    free->setMaxLineWidth(1);
    EXPECT_EQ(free->lineCount(), 5);  // one character a line
    free->setString("");
    EXPECT_EQ(free->lineCount(), 0);
    EXPECT_EQ(free->contentSize(), stage::Size(0, 0));
}

TEST_F(TextLayoutTest, LabelIsLaidOutOncePerChangeOfWhatBreaksItsLines) {
    // Set up as the conversation timeline does, then measured and drawn: one layout.
    const std::uint64_t before = stage::Label::layoutCount();
    auto* label = stage::make<stage::Label>("one two three four five six", support::kLatin, 20, stage::Size(90, 1000));
    stage::RefPtr<stage::Label> keep(label);
    label->setLineHeight(label->lineHeight() + 10);
    label->setLineSpacing(-5);
    const int lines = label->lineCount();
    label->setDimensions({90, lines * 30.0f});
    label->setAlignment(stage::TextHAlign::Left, stage::TextVAlign::Center);
    label->setOverflow(stage::TextOverflow::Clamp);
    label->setMaxLineWidth(50);  // the box width still wins
    label->setString("one two three four five six");
    label->setAnchorPoint({0, 0});
    EXPECT_EQ(label->contentSize(), stage::Size(90, lines * 30.0f));
    stage::OffscreenRenderer out(100, 200, 1.0f);
    out.renderTree(*label);
    EXPECT_EQ(stage::Label::layoutCount() - before, 1u);

    struct Change {
        const char* what;
        std::function<void()> apply;
        std::uint64_t layouts;
    } changes[] = {
        {"new text", [&] { label->setString("seven eight"); }, 1},
        {"font size", [&] { label->setFontSize(24); }, 1},
        {"font file", [&] { label->setFontFile(support::kCjk); }, 1},
        {"box width", [&] { label->setDimensions({120, 100}); }, 1},
        {"language", [&] { label->setLanguage("ja"); }, 1},
        {"box height only", [&] { label->setDimensions({120, 60}); }, 0},
        {"line height and spacing", [&] { label->setLineHeight(40), label->setLineSpacing(2); }, 0},
        {"the same text again", [&] { label->setString("seven eight"); }, 0},
        {"two changes before a look", [&] { label->setString("nine"), label->setFontSize(30); }, 1},
    };
    for (const Change& c : changes) {
        const std::uint64_t start = stage::Label::layoutCount();
        c.apply();
        label->contentSize();
        label->lineCount();
        out.renderTree(*label);
        EXPECT_EQ(stage::Label::layoutCount() - start, c.layouts) << c.what;
    }
}

TEST_F(TextLayoutTest, ChangesAfterTheFirstDrawAreWhatTheNextDrawShows) {
    // A label drawn, changed and drawn again with nothing asked of it in
    // between must look like one made with the new setting.
    struct Change {
        const char* what;
        std::function<void(stage::Label&)> apply;
    } changes[] = {
        {"text", [](stage::Label& l) { l.setString("MW MW MW MW"); }},
        {"font size", [](stage::Label& l) { l.setFontSize(14); }},
        {"box", [](stage::Label& l) { l.setDimensions({60, 70}); }},
        {"line height", [](stage::Label& l) { l.setLineHeight(30); }},
    };
    auto draw = [](stage::Label& label) {
        auto out = std::make_unique<stage::OffscreenRenderer>(160, 80, 1.0f);
        out->renderTree(label);
        return out;
    };
    auto made = [] {
        auto* label = stage::make<stage::Label>("WWW WWW WWW", support::kLatin, 20, stage::Size(150, 70));
        label->setAnchorPoint({0, 0});
        return stage::RefPtr<stage::Label>(label);
    };
    for (const Change& c : changes) {
        stage::RefPtr<stage::Label> changed = made();
        draw(*changed);
        c.apply(*changed);
        auto after = draw(*changed);
        stage::RefPtr<stage::Label> fresh = made();
        c.apply(*fresh);
        auto expected = draw(*fresh);
        EXPECT_EQ(changed->contentSize(), fresh->contentSize()) << c.what;
        int differing = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 160; ++x)
                if (!(after->pixel(x, y) == expected->pixel(x, y))) ++differing;
        EXPECT_EQ(differing, 0) << c.what;
        auto unchanged = draw(*made());
        int fromOld = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 160; ++x)
                if (!(after->pixel(x, y) == unchanged->pixel(x, y))) ++fromOld;
        EXPECT_GT(fromOld, 0) << c.what << " made no visible difference; the case shows nothing";
    }
}

TEST_F(TextLayoutTest, ClampDrawsOnlyTheLinesThatFit) {
    auto* label = stage::make<stage::Label>("MMM\nMMM\nMMM", support::kLatin, 20, stage::Size(100, 0));
    stage::RefPtr<stage::Label> keep(label);
    float line = label->lineHeight();
    label->setDimensions({100, line * 2 + 1});
    label->setAnchorPoint({0, 0});
    auto inkRows = [&](stage::TextOverflow overflow) {
        label->setOverflow(overflow);
        stage::OffscreenRenderer out(100, 120, 1.0f);
        label->setPosition(0, 120 - label->contentSize().height);
        out.renderTree(*label);
        int lowest = -1;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 100; ++x)
                if (out.pixel(x, y).r > 128) lowest = y;
        return lowest;
    };
    EXPECT_LT(inkRows(stage::TextOverflow::Clamp), static_cast<int>(line * 2) + 1);
    EXPECT_GT(inkRows(stage::TextOverflow::None), static_cast<int>(line * 2) + 1);  // the third line runs past the box
}

TEST_F(TextLayoutTest, CharactersPerLineOfAConversationBubble) {
    // The conversation screen counts how many "あ" fit a 340-wide 27-point box.
    auto* label = stage::make<stage::Label>("", support::kCjk, 27, stage::Size(340, 157));
    stage::RefPtr<stage::Label> keep(label);
    std::string text;
    int fitted = 0;
    while (fitted < 100) {
        text += "あ";
        label->setString(text);
        if (label->lineCount() == 2) break;
        ++fitted;
    }
    auto font = stage::Font::get(support::kCjk, 27);
    EXPECT_EQ(fitted, static_cast<int>(340 / font->advance(0x3042)));
    EXPECT_EQ(label->lines()[1].text, "あ");
}

// Where the drawn text has ink, in output pixels: {left, right} of columns with any bright pixel.
std::pair<int, int> inkColumns(const stage::OffscreenRenderer& out, int width, int height) {
    int left = width, right = -1;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (out.pixel(x, y).r > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST_F(TextLayoutTest, AlignmentPlacesTheInk) {
    auto font = stage::Font::get(support::kLatin, 20);
    float w = widthOf(*font, "MMM");
    struct Case {
        stage::TextHAlign align;
        float expectedCentre;
    } cases[] = {{stage::TextHAlign::Left, w / 2}, {stage::TextHAlign::Center, 100}, {stage::TextHAlign::Right, 200 - w / 2}};
    for (const Case& c : cases) {
        auto* label = stage::make<stage::Label>("MMM", support::kLatin, 20, stage::Size(200, 40), c.align, stage::TextVAlign::Center);
        stage::RefPtr<stage::Label> keep(label);
        label->setAnchorPoint({0, 0});
        stage::OffscreenRenderer out(200, 40, 1.0f);
        out.renderTree(*label);
        auto [left, right] = inkColumns(out, 200, 40);
        float centre = (left + right) / 2.0f;
        EXPECT_NEAR(centre, c.expectedCentre, 3) << "alignment " << static_cast<int>(c.align) << " ink " << left
                                                 << ".." << right;
        if (c.align == stage::TextHAlign::Left) {
            EXPECT_LE(left, 3);
        }
    }
}

TEST_F(TextLayoutTest, SameLinesHeadlessAndOnScreenAtAnyScale) {
    struct Case {
        const char* font;
        const char* text;
    } cases[] = {{support::kLatin, "Messages keep falling due while the app is closed"},
                 {support::kCjk, "アプリを閉じている間もメッセージは届きます"}};
    for (const Case& c : cases) {
        auto* label = stage::make<stage::Label>(c.text, c.font, 27, stage::Size(340, 0));
        stage::RefPtr<stage::Label> keep(label);
        label->setAnchorPoint({0, 0});
        std::vector<stage::TextLine> headless = label->lines();
        ASSERT_GE(headless.size(), 2u) << c.text;
        for (float scale : {1.0f, 1.6875f}) {
            int w = static_cast<int>(400 * scale), h = static_cast<int>(label->contentSize().height * scale) + 4;
            stage::OffscreenRenderer out(w, h, scale);
            out.renderTree(*label);
            ASSERT_EQ(label->lines().size(), headless.size());
            for (std::size_t i = 0; i < headless.size(); ++i) EXPECT_EQ(label->lines()[i].text, headless[i].text);
            // The ink of the widest line ends where the layout says, at every scale.
            auto [left, right] = inkColumns(out, w, h);
            EXPECT_NEAR(right / scale, label->renderedSize().width, 4.0f) << c.text << " at scale " << scale;
            EXPECT_LE(left / scale, 4.0f);
        }
    }
}

TEST_F(TextLayoutTest, CharMapLabelDrawsGlyphsFromTheMap) {
    stage::FileLookup::addSearchPath(VELVETINE_TEST_DATA_DIR "/engine");
    auto* digits = stage::make<stage::CharMapLabel>("305", "digits_17x26.png", 17, 26, '0');
    stage::RefPtr<stage::CharMapLabel> keep(digits);
    EXPECT_EQ(digits->contentSize(), stage::Size(51, 26));
    digits->setAnchorPoint({0, 0});
    stage::OffscreenRenderer out(51, 26, 1.0f);
    out.renderTree(*digits);
    // Glyph k of the map has red 20k + 20.
    EXPECT_EQ(out.pixel(8, 13).r, 80);
    EXPECT_EQ(out.pixel(17 + 8, 13).r, 20);
    EXPECT_EQ(out.pixel(34 + 8, 13).r, 120);
    digits->setString("12");
    EXPECT_EQ(digits->contentSize(), stage::Size(34, 26));
    digits->setString("x");  // outside the map: keeps its place, draws nothing
    out.renderTree(*digits, stage::Color(7, 7, 7));
    EXPECT_EQ(out.pixel(8, 13), stage::Color(7, 7, 7));
}

}  // namespace
