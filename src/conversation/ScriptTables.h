#pragma once
#include <array>
#include <cstdint>

// The fixed shape of every story: how long it is, when its mails come, who
// sends them and which entries of the script's mail arrays each contact uses.
// Everything here depends on the player's gender only (0 male, 1 female).
namespace conversation {

constexpr int kContactCount = 10;
constexpr int kMaxQuestions = 21;
constexpr int kAnswerCount = 3;
constexpr int kMailLineCount = 6;
constexpr int kMailReplyCount = 5;
// Entries 0..9 describe the contacts' first mails, 10 the second, 11 the third.
constexpr int kMailEntryCount = 12;
constexpr int kSecondMailEntry = 10;
constexpr int kThirdMailEntry = 11;
// The one contact with a second (and, for a male player, a third) mail.
constexpr int kMultiMailContact = 9;

// Sender name of the female player's contact 7: a fixed text of our own, used
// both as the sender name and in the icon comparison, so any language matches.
inline constexpr const char kBuiltInFamilyName[] = "\xE6\xB0\xB4\xE7\x80\xAC";  // 水瀬

struct MailInfo {
    int mailed = -1;  // lines from the sender
    int qend = -1;    // 1: the player's reply closes the mail
};

// Where a name text comes from: a cell of "NAME" or "TALK_NAME", or the
// built-in family name. None gives the empty text.
enum class NameSource : uint8_t { None, Name, TalkName, FamilyName };
struct NameRef {
    NameSource source = NameSource::None;
    int row = 0;
    int column = 0;
};

struct StoryTables {
    std::array<int, kContactCount> questionCounts;
    std::array<int, kContactCount> mailAt;
    int mail2At;
    int mail3At;  // -1 for a female player: the third mail exists only for a male one
    std::array<MailInfo, kMailEntryCount> mailInfo;
    std::array<NameRef, kContactCount> senderNames;
    NameRef sender2Name;
    NameRef sender3Name;
    // A sender name equal to entry i gives the icon code i + 1; first match wins.
    std::array<NameRef, 4> iconNames;
};

// One copy from a script mail array into the same kind of mail table: lines
// from SPQUESTION into `mailLines`, replies from SPANSWER into `mailReplies`.
enum class MailArray : uint8_t { Lines, Replies };
struct MailCopy {
    MailArray array;
    int targetIndex;
    int sourceIndex;
};

struct MailTextShape {
    const MailCopy* copies = nullptr;
    int count = 0;
};

/// The constant tables for a player gender; any gender other than 0 reads as female,
/// matching the letters below.
const StoryTables& storyTables(int playerGender);

/// The copies that load one contact's mail texts, in lookup order; empty for
/// contacts without mail.
MailTextShape mailTextShape(int playerGender, int contact);

/// "M" for a male player (gender 0), "F" otherwise: the letter of stored keys.
inline const char* playerLetter(int playerGender) { return playerGender == 0 ? "M" : "F"; }
/// The contacts' letter, the other one: the letter of script text keys.
inline const char* scriptLetter(int playerGender) { return playerGender == 0 ? "F" : "M"; }

}  // namespace conversation
