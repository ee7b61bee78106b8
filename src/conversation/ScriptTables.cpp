#include "conversation/ScriptTables.h"

#include <cstddef>

namespace conversation {
namespace {

constexpr MailInfo kNone{-1, -1};
constexpr NameRef kNoName{};
constexpr NameRef name(int row, int column) { return {NameSource::Name, row, column}; }
constexpr NameRef talkName(int row, int column) { return {NameSource::TalkName, row, column}; }
constexpr NameRef kFamilyName{NameSource::FamilyName, 0, 0};

const StoryTables kMaleTables{
    {20, 20, 20, 20, 20, 20, 20, 20, 20, 19},
    {-1, 10, -1, -1, -1, 15, -1, -1, -1, 14},
    16,
    18,
    {kNone, MailInfo{3, 0}, kNone, kNone, kNone, MailInfo{3, 0}, kNone, kNone, kNone, MailInfo{2, 1},
     MailInfo{2, 0}, MailInfo{1, 1}},
    {kNoName, talkName(0, 9), kNoName, kNoName, kNoName, talkName(0, 9), kNoName, kNoName, kNoName,
     name(0, 5)},
    name(0, 0),
    name(0, 8),
    {talkName(0, 9), name(0, 5), name(0, 0), name(0, 8)},
};

const StoryTables kFemaleTables{
    {20, 20, 20, 20, 19, 20, 21, 20, 20, 19},
    {-1, -1, -1, 17, 10, -1, 15, 12, 12, 13},
    18,
    -1,
    {kNone, kNone, kNone, MailInfo{3, 0}, MailInfo{3, 1}, kNone, MailInfo{2, 1}, MailInfo{2, 0},
     MailInfo{2, 0}, MailInfo{4, 0}, MailInfo{2, 0}, kNone},
    {kNoName, kNoName, kNoName, name(1, 0), name(1, 9), kNoName, name(1, 9), kFamilyName, name(1, 6),
     name(1, 0)},
    name(1, 0),
    kNoName,
    {name(1, 0), name(1, 9), kFamilyName, name(1, 6)},
};

constexpr MailArray L = MailArray::Lines;
constexpr MailArray R = MailArray::Replies;

// Male player, contacts 1 and 5: three lines, two replies.
constexpr MailCopy kThreeLinesTwoReplies[] = {
    {L, 0, 0}, {L, 1, 1}, {L, 2, 2}, {R, 0, 0}, {R, 1, 1},
};
// Male player, contact 9: the lines of all three mails; the last reply slot repeats reply 3.
constexpr MailCopy kMaleNine[] = {
    {L, 0, 0}, {L, 1, 1}, {L, 2, 2}, {L, 3, 3}, {L, 4, 4},
    {R, 0, 0}, {R, 1, 1}, {R, 2, 2}, {R, 3, 3}, {R, 4, 3},
};
// Female player, contact 3: its only reply goes to slot 1; slot 0 is left alone.
constexpr MailCopy kFemaleThree[] = {
    {L, 0, 0}, {L, 1, 1}, {L, 2, 2}, {R, 1, 0},
};
constexpr MailCopy kFemaleFour[] = {
    {L, 0, 0}, {R, 0, 0}, {L, 1, 1}, {R, 1, 1}, {L, 2, 2}, {R, 2, 2},
};
constexpr MailCopy kFemaleSix[] = {
    {L, 0, 0}, {R, 0, 0}, {L, 1, 1}, {R, 1, 1},
};
// Female player, contacts 7 and 8: two lines, one reply.
constexpr MailCopy kTwoLinesOneReply[] = {
    {L, 0, 0}, {L, 1, 1}, {R, 0, 0},
};
// Female player, contact 9: the lines of both mails; the last reply slot
// repeats reply 3. Reply 4 is never read: the story has four replies, and
// asking for a fifth only to overwrite it logged a missing text at every load.
constexpr MailCopy kFemaleNine[] = {
    {L, 0, 0},
    {L, 1, 1}, {R, 0, 0},
    {L, 2, 2}, {R, 1, 1},
    {L, 3, 3}, {R, 2, 2},
    {L, 4, 4}, {R, 3, 3},
    {L, 5, 5},
    {R, 4, 3},
};

template <std::size_t N>
constexpr MailTextShape shapeOf(const MailCopy (&copies)[N]) {
    return {copies, static_cast<int>(N)};
}

}  // namespace

const StoryTables& storyTables(int playerGender) {
    return playerGender == 0 ? kMaleTables : kFemaleTables;
}

MailTextShape mailTextShape(int playerGender, int contact) {
    if (playerGender != 0) {
        switch (contact) {
            case 3: return shapeOf(kFemaleThree);
            case 4: return shapeOf(kFemaleFour);
            case 6: return shapeOf(kFemaleSix);
            case 7:
            case 8: return shapeOf(kTwoLinesOneReply);
            case 9: return shapeOf(kFemaleNine);
            default: return {};
        }
    }
    switch (contact) {
        case 1:
        case 5: return shapeOf(kThreeLinesTwoReplies);
        case 9: return shapeOf(kMaleNine);
        default: return {};
    }
}

}  // namespace conversation
