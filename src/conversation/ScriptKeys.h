#pragma once
#include <string>
#include <vector>

// The text keys the conversation engine reads from the language files and the
// shape it expects under each. The engine and the story-check tool both use
// this one table, so a story that passes the check is one the engine can play.
namespace conversation {

// Profile tables: indexed by the player's gender, then the contact number.
inline constexpr const char* kProfileKeys[] = {"NAME", "OLD", "HEIGHT", "JOB", "BLOOD", "STAR", "INTRO"};
inline constexpr const char kNameKey[] = "NAME";
inline constexpr const char kTalkNameKey[] = "TALK_NAME";
// Script keys: the script letter (the contacts' gender letter), then the contact number.
inline constexpr const char kQuestionKey[] = "QUESTION_%s_%d";
inline constexpr const char kAnswerKey[] = "ANSWER_%s_%d";
inline constexpr const char kMailLinesKey[] = "SPQUESTION_%s_%d";
inline constexpr const char kMailRepliesKey[] = "SPANSWER_%s_%d";
// Follows the sender name in a mail announcement.
inline constexpr const char kReceiveMessageKey[] = "RECEIVE_MSG";

// A key and the nested array lengths read under it, outermost first: {} is a
// plain text, {20} an array of 20 texts, {19, 3} 19 arrays of 3 texts. The
// lengths are what the engine reads; longer arrays are fine.
struct ScriptKeyShape {
    std::string key;
    std::vector<int> lengths;
};

/// A script key pattern filled with the script letter of the player gender and a contact number.
std::string scriptKey(const char* pattern, int playerGender, int contact);

/// Every key the engine reads for one player gender, with its expected shape.
std::vector<ScriptKeyShape> scriptKeyShapes(int playerGender);

}  // namespace conversation
