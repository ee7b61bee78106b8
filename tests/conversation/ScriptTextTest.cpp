#include <algorithm>
#include <fstream>
#include <vector>

#include "ConversationFixture.h"
#include "conversation/ScriptKeys.h"
#include "stage/Log.h"

namespace {

using Counts = std::array<int32_t, 10>;

struct ConstantCase {
    int gender;
    Counts questionCounts;
    Counts mailAt;
    int mail2At;
    int mail3At;
    std::vector<std::pair<int, int>> mailInfo;
};

const ConstantCase kConstantCases[] = {
    {0,
     {20, 20, 20, 20, 20, 20, 20, 20, 20, 19},
     {-1, 10, -1, -1, -1, 15, -1, -1, -1, 14},
     16,
     18,
     {{-1, -1}, {3, 0}, {-1, -1}, {-1, -1}, {-1, -1}, {3, 0}, {-1, -1}, {-1, -1}, {-1, -1}, {2, 1}, {2, 0},
      {1, 1}}},
    {1,
     {20, 20, 20, 20, 19, 20, 21, 20, 20, 19},
     {-1, -1, -1, 17, 10, -1, 15, 12, 12, 13},
     18,
     -1,
     {{-1, -1}, {-1, -1}, {-1, -1}, {3, 0}, {3, 1}, {-1, -1}, {2, 1}, {2, 0}, {2, 0}, {4, 0}, {2, 0},
      {-1, -1}}},
};

// Entries the contact's mail shape does not write keep what they held ("keep").
struct MailTextCase {
    int gender;
    int contact;
    std::array<const char*, 6> lines;
    std::array<const char*, 5> replies;
};

const MailTextCase kMailTextCases[] = {
    {0, 0, {"keep", "keep", "keep", "keep", "keep", "keep"}, {"keep", "keep", "keep", "keep", "keep"}},
    {0, 1, {"F1-ML0", "F1-ML1", "F1-ML2", "keep", "keep", "keep"}, {"F1-MR0", "F1-MR1", "keep", "keep", "keep"}},
    {0, 5, {"F5-ML0", "F5-ML1", "F5-ML2", "keep", "keep", "keep"}, {"F5-MR0", "F5-MR1", "keep", "keep", "keep"}},
    {0, 9, {"F9-ML0", "F9-ML1", "F9-ML2", "F9-ML3", "F9-ML4", "keep"},
     {"F9-MR0", "F9-MR1", "F9-MR2", "F9-MR3", "F9-MR3"}},
    {1, 3, {"M3-ML0", "M3-ML1", "M3-ML2", "keep", "keep", "keep"}, {"keep", "M3-MR0", "keep", "keep", "keep"}},
    {1, 4, {"M4-ML0", "M4-ML1", "M4-ML2", "keep", "keep", "keep"}, {"M4-MR0", "M4-MR1", "M4-MR2", "keep", "keep"}},
    {1, 6, {"M6-ML0", "M6-ML1", "keep", "keep", "keep", "keep"}, {"M6-MR0", "M6-MR1", "keep", "keep", "keep"}},
    {1, 7, {"M7-ML0", "M7-ML1", "keep", "keep", "keep", "keep"}, {"M7-MR0", "keep", "keep", "keep", "keep"}},
    {1, 8, {"M8-ML0", "M8-ML1", "keep", "keep", "keep", "keep"}, {"M8-MR0", "keep", "keep", "keep", "keep"}},
    {1, 9, {"M9-ML0", "M9-ML1", "M9-ML2", "M9-ML3", "M9-ML4", "M9-ML5"},
     {"M9-MR0", "M9-MR1", "M9-MR2", "M9-MR3", "M9-MR3"}},
};

struct MailDataCase {
    int gender;
    int contact;
    const char* key;
    const char* expected;
};

const MailDataCase kMailDataCases[] = {
    // A contact without a first mail.
    {0, 0, "No", "-1"}, {0, 0, "Mailed", "-1"}, {0, 0, "Qend", "-1"}, {0, 0, "Name", ""}, {0, 0, "Icon", ""},
    {0, 1, "No", "10"}, {0, 1, "Mailed", "3"}, {0, 1, "Qend", "0"},
    {0, 1, "Name", "talk_name-0-9"}, {0, 1, "Icon", "1"},
    {0, 5, "Name", "talk_name-0-9"}, {0, 5, "Icon", "1"},
    {0, 9, "No", "14"}, {0, 9, "No2", "16"}, {0, 9, "No3", "18"},
    {0, 9, "Mailed", "2"}, {0, 9, "Qend", "1"}, {0, 9, "Mailed2", "2"}, {0, 9, "Qend2", "0"},
    {0, 9, "Mailed3", "1"}, {0, 9, "Qend3", "1"},
    {0, 9, "Name", "name-0-5"}, {0, 9, "Icon", "2"},
    {0, 9, "Name2", "name-0-0"}, {0, 9, "Icon2", "3"},
    {0, 9, "Name3", "name-0-8"}, {0, 9, "Icon3", "4"},
    {1, 3, "Name", "name-1-0"}, {1, 3, "Icon", "1"}, {1, 3, "Qend", "0"},
    {1, 4, "Name", "name-1-9"}, {1, 4, "Icon", "2"}, {1, 4, "Qend", "1"},
    {1, 6, "Name", "name-1-9"}, {1, 6, "Icon", "2"}, {1, 6, "Mailed", "2"},
    {1, 7, "Name", "\xE6\xB0\xB4\xE7\x80\xAC"}, {1, 7, "Icon", "3"}, {1, 7, "No", "12"},
    {1, 8, "Name", "name-1-6"}, {1, 8, "Icon", "4"}, {1, 8, "No", "12"},
    {1, 9, "No", "13"}, {1, 9, "No2", "18"}, {1, 9, "No3", "-1"},
    {1, 9, "Name", "name-1-0"}, {1, 9, "Icon", "1"}, {1, 9, "Mailed", "4"}, {1, 9, "Qend", "0"},
    {1, 9, "Name2", "name-1-0"}, {1, 9, "Icon2", "1"},
    {1, 9, "Name3", ""}, {1, 9, "Icon3", ""}, {1, 9, "Mailed3", "-1"},
    // Keys are matched exactly.
    {0, 9, "name", ""}, {0, 9, "No4", ""}, {0, 9, "", ""},
};

}  // namespace

TEST_F(ConversationTest, ConstantTablesFollowThePlayerGender) {
    for (const ConstantCase& c : kConstantCases) {
        SCOPED_TRACE(::testing::Message() << "gender " << c.gender);
        setGender(c.gender);
        messageManager& m = build(3);
        EXPECT_EQ(m.questionCounts, c.questionCounts);
        EXPECT_EQ(m.mailAt, c.mailAt);
        EXPECT_EQ(m.mail2At, c.mail2At);
        EXPECT_EQ(m.mail3At, c.mail3At);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(m.mailInfo[i].mailed, c.mailInfo[i].first) << "mail entry " << i;
            EXPECT_EQ(m.mailInfo[i].qend, c.mailInfo[i].second) << "mail entry " << i;
        }
    }
}

TEST_F(ConversationTest, ProfileTablesComeFromThePlayersGenderRow) {
    for (int gender : {0, 1}) {
        setGender(gender);
        messageManager& m = build(4);
        for (int c = 0; c < 10; ++c) {
            const std::string cell = "-" + std::to_string(gender) + "-" + std::to_string(c);
            EXPECT_EQ(m.profileNames[c], "name" + cell);
            EXPECT_EQ(m.profileAges[c], "old" + cell);
            EXPECT_EQ(m.profileHeights[c], "height" + cell);
            EXPECT_EQ(m.profileJobs[c], "job" + cell);
            EXPECT_EQ(m.profileBloods[c], "blood" + cell);
            EXPECT_EQ(m.profileStars[c], "star" + cell);
            EXPECT_EQ(m.profileIntros[c], "intro" + cell);
        }
    }
}

TEST_F(ConversationTest, ScriptOfTheContactInTheContactsLetter) {
    struct Case {
        int gender, contact;
        const char* prefix;
    };
    for (const Case& c : {Case{0, 1, "F1"}, Case{0, 9, "F9"}, Case{1, 0, "M0"}, Case{1, 9, "M9"}}) {
        SCOPED_TRACE(c.prefix);
        setGender(c.gender);
        messageManager& m = build(c.contact);
        const int n = m.questionCounts[c.contact];
        for (int l = 0; l < n; ++l) EXPECT_EQ(m.getQ(l), std::string(c.prefix) + "-Q" + std::to_string(l));
        for (int q = 0; q + 1 < n; ++q) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(m.answers[q][k], std::string(c.prefix) + "-A" + std::to_string(q) + "." + std::to_string(k));
            }
        }
        // The closing message has no answers, and nothing past the story is loaded.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(m.answers[n - 1][k], "");
        EXPECT_EQ(m.getQ(n), "");
        EXPECT_EQ(m.getQ(-1), "");
        EXPECT_EQ(m.getQ(21), "");
    }
}

TEST_F(ConversationTest, MailTextsFollowEachContactsShape) {
    for (const MailTextCase& c : kMailTextCases) {
        SCOPED_TRACE(::testing::Message() << "gender " << c.gender << ", contact " << c.contact);
        setGender(c.gender);
        messageManager& m = build(c.contact);
        m.mailLines.fill("keep");
        m.mailReplies.fill("keep");
        m.setString(c.contact);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(m.getMQ(i), c.lines[i]) << "line " << i;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(m.getMA(i), c.replies[i]) << "reply " << i;
        EXPECT_EQ(m.getMQ(6), "");
        EXPECT_EQ(m.getMA(-1), "");
    }
}

TEST_F(ConversationTest, FemaleContactThreeLeavesReplyZeroEmpty) {
    setGender(1);
    EXPECT_EQ(build(3).getMA(0), "");
}

TEST_F(ConversationTest, MailDataAndIconCodes) {
    for (const MailDataCase& c : kMailDataCases) {
        setGender(c.gender);
        build(c.contact);
        EXPECT_EQ(manager->getMData(c.key), c.expected)
            << "gender " << c.gender << ", contact " << c.contact << ", key \"" << c.key << "\"";
    }
}

TEST_F(ConversationTest, MissingScriptTextsFallBackToTheirKeysAndStillPlay) {
    setGender(0);
    messageManager& m = build(2);  // the test files have no script for contact 2
    EXPECT_EQ(m.getQ(0), "QUESTION_F_2");
    EXPECT_EQ(m.getQ(19), "QUESTION_F_2");
    EXPECT_EQ(m.answers[18][2], "ANSWER_F_2");

    ASSERT_EQ(advanceToDelivery(), 0);
    EXPECT_TRUE(m.messageReady());
    EXPECT_EQ(m.getQ(), "QUESTION_F_2");
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(m.getA(slot), "ANSWER_F_2");
    m.playerAnswer(0);
    EXPECT_GT(advanceToDelivery(), 0);
    EXPECT_EQ(m.questionNumber, 1);
    EXPECT_TRUE(m.messageReady());
}

TEST_F(ConversationTest, AnswersBySlotAndChosenAnswersByMessage) {
    setGender(0);
    messageManager& m = build(1);
    ASSERT_EQ(advanceToDelivery(), 0);
    m.answerOrder = {2, 0, 1};
    EXPECT_EQ(m.getA(0), "F1-A0.2");
    EXPECT_EQ(m.getA(1), "F1-A0.0");
    EXPECT_EQ(m.getA(2), "F1-A0.1");
    // Before message 0 is answered its chosen answer reads as answer 0.
    EXPECT_EQ(m.getA(3), "F1-A0.0");

    EXPECT_EQ(m.playerAnswer(0), 0);  // slot 0 shows the neutral answer
    EXPECT_EQ(m.getA(3), "F1-A0.2");
    EXPECT_EQ(m.getA(4), "F1-A1.0");
    EXPECT_EQ(m.getA(-1), "");
    EXPECT_EQ(m.getA(3 + 21), "");

    // A damaged stored answer index reads as answer 0 instead of past the table.
    saveText("anwser_M_1_0", "7");
    EXPECT_EQ(m.getA(3), "F1-A0.0");
}

TEST_F(ConversationTest, LanguageChangeReloadsEveryTextAndKeepsProgress) {
    setGender(0);
    messageManager& m = build(9);
    ASSERT_EQ(advanceToDelivery(), 0);
    answerWith(0);
    const int question = m.questionNumber;
    const int motion = m.motion;

    saveInt("mySelectLanguage", 3);
    LocaleManager::getInstance()->changeLanguage();
    m.changeLanguage();

    EXPECT_EQ(m.getQ(0), "en:F9-Q0");
    EXPECT_EQ(m.getA(3), "en:F9-A0.0");
    EXPECT_EQ(m.getMQ(4), "en:F9-ML4");
    EXPECT_EQ(m.getMA(4), "en:F9-MR3");
    EXPECT_EQ(m.profileNames[3], "en:name-0-3");
    EXPECT_EQ(m.getMData("Name3"), "en:name-0-8");
    EXPECT_EQ(m.getMData("Icon"), "2");
    EXPECT_EQ(m.getMData("Icon2"), "3");
    EXPECT_EQ(m.getMData("Icon3"), "4");
    EXPECT_EQ(m.questionNumber, question);
    EXPECT_EQ(m.motion, motion);
}

TEST(ScriptKeys, ShapesMatchTheStoryTables) {
    struct Case {
        int gender;
        const char* key;
        std::vector<int> lengths;
    };
    const Case cases[] = {
        {0, "NAME", {2, 10}},          {1, "INTRO", {2, 10}},        {0, "TALK_NAME", {2, 10}},
        {0, "RECEIVE_MSG", {}},        {0, "QUESTION_F_0", {20}},    {0, "ANSWER_F_9", {18, 3}},
        {1, "QUESTION_M_6", {21}},     {1, "ANSWER_M_4", {18, 3}},   {0, "SPQUESTION_F_1", {3}},
        {0, "SPANSWER_F_1", {2}},      {0, "SPQUESTION_F_9", {5}},   {0, "SPANSWER_F_9", {4}},
        {1, "SPANSWER_M_3", {1}},      {1, "SPQUESTION_M_9", {6}},   {1, "SPANSWER_M_9", {4}},
        {1, "SPANSWER_M_6", {2}},      {1, "SPQUESTION_M_7", {2}},
    };
    for (const Case& c : cases) {
        bool found = false;
        for (const conversation::ScriptKeyShape& shape : conversation::scriptKeyShapes(c.gender)) {
            if (shape.key != c.key) continue;
            found = true;
            EXPECT_EQ(shape.lengths, c.lengths) << "gender " << c.gender << ", key " << c.key;
        }
        EXPECT_TRUE(found) << "gender " << c.gender << ", key " << c.key;
    }
    for (int gender : {0, 1}) {
        int mailKeys = 0;
        for (const auto& shape : conversation::scriptKeyShapes(gender)) mailKeys += shape.key.rfind("SP", 0) == 0;
        EXPECT_EQ(mailKeys, gender == 0 ? 6 : 12) << "gender " << gender;
    }
}

namespace {

std::string nestedTexts(const std::vector<int>& lengths, size_t level, const std::string& stem) {
    if (level == lengths.size()) return "\"" + stem + "\"";
    std::string out = "[";
    for (int i = 0; i < lengths[level]; ++i) {
        out += (i ? ", " : "") + nestedTexts(lengths, level + 1, stem + "/" + std::to_string(i));
    }
    return out + "]";
}

}  // namespace

// The story check holds a story to the table of script keys; the engine must
// read nothing outside it. A file with exactly those shapes leaves no text at
// its key, for every contact of both genders.
TEST_F(ConversationTest, EngineReadsOnlyWithinTheScriptKeyTable) {
    const std::filesystem::path dir = folder() / "shapes";
    std::filesystem::create_directories(dir);
    std::string json = "{";
    std::vector<std::string> written;
    for (int gender : {0, 1}) {
        for (const conversation::ScriptKeyShape& shape : conversation::scriptKeyShapes(gender)) {
            if (std::find(written.begin(), written.end(), shape.key) != written.end()) continue;
            json += (written.empty() ? "\n\"" : ",\n\"") + shape.key + "\": ";
            json += nestedTexts(shape.lengths, 0, shape.key);
            written.push_back(shape.key);
        }
    }
    std::ofstream(dir / "localized_ja.json") << json << "\n}\n";
    stage::FileLookup::setSearchPaths({dir.string()});
    LocaleManager::destroyInstance();

    // Nothing is missing from such a file, so nothing may be logged missing.
    stage::LogCapture log;
    for (int gender : {0, 1}) {
        setGender(gender);
        const char* letter = gender == 0 ? "F" : "M";
        for (int contact = 0; contact < 10; ++contact) {
            SCOPED_TRACE(::testing::Message() << "gender " << gender << ", contact " << contact);
            messageManager& m = build(contact);
            m.mailLines.fill("keep");
            m.mailReplies.fill("keep");
            m.setString(contact);
            const std::string c = std::to_string(contact);
            const int n = m.questionCounts[contact];
            for (int l = 0; l < n; ++l) {
                EXPECT_EQ(m.getQ(l), std::string("QUESTION_") + letter + "_" + c + "/" + std::to_string(l));
            }
            for (int q = 0; q + 1 < n; ++q) {
                for (const std::string& answer : m.answers[q]) EXPECT_NE(answer.find('/'), std::string::npos) << answer;
            }
            for (int i = 0; i < 10; ++i) {
                for (const std::string* text : {&m.profileNames[i], &m.profileAges[i], &m.profileHeights[i],
                                                &m.profileJobs[i], &m.profileBloods[i], &m.profileStars[i],
                                                &m.profileIntros[i]}) {
                    EXPECT_NE(text->find('/'), std::string::npos) << *text;
                }
            }
            int mailTexts = 0;
            for (const std::string& text : m.mailLines) {
                if (text == "keep") continue;
                ++mailTexts;
                EXPECT_NE(text.find('/'), std::string::npos) << text;
            }
            for (const std::string& text : m.mailReplies) {
                if (text == "keep") continue;
                ++mailTexts;
                EXPECT_NE(text.find('/'), std::string::npos) << text;
            }
            EXPECT_EQ(mailTexts > 0, m.mailAt[contact] >= 0);
            for (const char* key : {"Name", "Name2", "Name3"}) {
                const std::string name = m.getMData(key);
                const bool looked = name.find('/') != std::string::npos;
                EXPECT_TRUE(name.empty() || looked || name == conversation::kBuiltInFamilyName) << key << " = " << name;
            }
        }
    }
    EXPECT_EQ(log.count("no text for"), 0) << log.text();

    // A reply really missing from the file is still reported, once however often it is loaded.
    const std::string replies = nestedTexts({4}, 0, "SPANSWER_M_9");
    json.replace(json.find(replies), replies.size(), nestedTexts({3}, 0, "SPANSWER_M_9"));
    std::ofstream(dir / "localized_ja.json") << json << "\n}\n";
    LocaleManager::destroyInstance();
    setGender(1);
    messageManager& m = build(9);
    m.setString(9);
    EXPECT_EQ(m.getMA(3), "SPANSWER_M_9");
    EXPECT_EQ(log.count("no text for SPANSWER_M_9[3]"), 1) << log.text();
    EXPECT_EQ(log.count("no text for"), 1) << log.text();
}
