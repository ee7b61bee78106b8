#pragma once
#include <string>

// The stored keys of a conversation, all in one place. Every value goes
// through DataManager enciphered. Patterns take the player letter ("M" for a
// male player, "F" for a female one), then the contact number and, for keys
// kept per message, the question number. Stored files depend on these exact
// spellings, odd ones included.
namespace conversation::keys {

inline constexpr const char kQuestionNumber[] = "QuestionNumber_%s_%d";
inline constexpr const char kMotion[] = "motion_%s_%d";
inline constexpr const char kIsAnswered[] = "isAnswered_%s_%d";
inline constexpr const char kMessageReady[] = "MessageReady_%s_%d";
inline constexpr const char kMailFlag[] = "mailFlag_%s_%d";
inline constexpr const char kIsEnd[] = "isEnd_%s_%d";
inline constexpr const char kRandomWait[] = "randomWait_%s_%d";
inline constexpr const char kRandomReadWait[] = "randomReadWait_%s_%d";
// True when the stored waits were drawn during double speed, so already halved.
inline constexpr const char kWaitHalved[] = "waitHalved_%s_%d";
inline constexpr const char kLastAnswerTime[] = "lastAnswerTime_%s_%d";
inline constexpr const char kReaded[] = "Readed_%s_%d";
inline constexpr const char kMailReaded[] = "mailReaded_%s_%d";
inline constexpr const char kGiftSee[] = "giftSee_%s_%d";
inline constexpr const char kNotiText[] = "NotiText_%s_%d";
// Per message.
inline constexpr const char kAnswerTime[] = "anwserTime_%s_%d_%d";
inline constexpr const char kAnswer[] = "anwser_%s_%d_%d";
inline constexpr const char kQuestionTime[] = "QusetionTime_%s_%d_%d";
// Contact 9's second and third mail, per player gender; the third exists for a male player only.
inline constexpr const char kMailFlag2[] = "mailFlag2_%s";
inline constexpr const char kMailReaded2[] = "mailReaded2_%s";
inline constexpr const char kMailFlag3[] = "mailFlag3_M";
inline constexpr const char kMailReaded3[] = "mailReaded3_M";
// Written by the opening scene: the local time of the first run as a 14-digit stamp.
inline constexpr const char kStartTime[] = "startTime";

// Defaults where a missing key means something.
inline constexpr const char kNeverAnswered[] = "0";
inline constexpr const char kAnswerTimeForDisplay[] = "200010001200";
inline constexpr const char kQuestionTimeDefault[] = "200010011200";

/// A per-contact pattern filled in.
std::string contactKey(const char* pattern, const char* letter, int contact);
/// A per-message pattern filled in.
std::string messageKey(const char* pattern, const char* letter, int contact, int question);
/// A per-gender pattern filled in.
std::string genderKey(const char* pattern, const char* letter);

// The per-contact keys of one conversation, formatted once: the clock reads
// some of them every frame.
struct ContactKeys {
    ContactKeys() = default;
    ContactKeys(const char* letter, int contact);

    std::string questionNumber, motion, isAnswered, messageReady, mailFlag, isEnd, randomWait, randomReadWait,
        waitHalved, lastAnswerTime, readed, mailReaded, giftSee, notiText, mailFlag2, mailReaded2;
};

}  // namespace conversation::keys
