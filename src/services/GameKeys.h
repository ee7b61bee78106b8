#pragma once
#include <cstdint>
#include <string>

// The stored keys the whole game shares, each with its type and the value a
// missing key reads as. The keys of one conversation are in
// conversation/ConversationKeys.h.
// Every value goes through DataManager enciphered; code reads and writes a key
// through load() and save() below (or the reader named beside it), never by
// spelling the key again. Stored files depend on these exact spellings.
namespace gamekeys {

template <typename T>
struct Key {
    const char* name;
    T fallback;
};
using TextKey = Key<const char*>;

// The player, written by the opening scene.
inline constexpr Key<bool> kFirstTime{"isFirstTime", true};
inline constexpr TextKey kPlayerName{"myname", ""};
// 0 selects the player keys marked M, 1 those marked F.
inline constexpr Key<int> kGender{"gender", 1};
// 0 Japanese, 1 Chinese "sh", 2 Chinese "zh", 3 English; -1 not chosen yet.
inline constexpr Key<int> kLanguage{"mySelectLanguage", -1};
// The first-run date "%04d/%02d/%02d", for the player's card.
inline constexpr TextKey kStartDate{"startDate", "00"};
// Unix seconds of the first run as decimal text: read through firstPlayTime().
inline constexpr TextKey kFirstPlayTime{"FirstPlayTime", ""};

// Progress.
inline constexpr Key<int> kContactCount{"_contectNum", 1};
// 1 asks the conversation screen for the review prompt; 2 once it was shown.
inline constexpr Key<int> kReviewSee{"reviewSee", 0};
// The sequel promotion, shown once per player gender.
inline constexpr Key<bool> kSequelShownMale{"SHOW_NEXT_CHAPTER_MALE_FLAG", false};
inline constexpr Key<bool> kSequelShownFemale{"SHOW_NEXT_CHAPTER_FEMALE_FLAG", false};
// The highest count of ended stories (both genders) reported to the attribution service.
inline constexpr Key<int> kSentTrackingCount{"SENT_TRACKING_MESSAGE", 0};
// Unix seconds of the last double-speed grant as decimal text; "0" never.
inline constexpr TextKey kLastVideoTime{"lastVideoTime", "0"};

// Purchases. The ad manager holds the removal for the running game; this key
// is what it starts from.
inline constexpr Key<bool> kRemoveAds{"KEY_IAP_REMOVE_ADS", false};
inline constexpr Key<bool> kNewbiePack{"KEY_IAP_NEWBIE_PACK", false};

// The player's notice switch.
inline constexpr Key<bool> kNoticesOn{"isPushUpOn", true};

bool load(const Key<bool>& key);
int load(const Key<int>& key);
std::string load(const TextKey& key);
void save(const Key<bool>& key, bool value);
void save(const Key<int>& key, int value);
void save(const TextKey& key, const std::string& value);

/// A stored time of Unix seconds as decimal text: the number when the whole
/// text is one, else `fallback` (and `*unreadable` gets the text when it is
/// not empty, so a caller that reads every frame can log it once).
int64_t loadSeconds(const TextKey& key, int64_t fallback, std::string* unreadable = nullptr);
/// "FirstPlayTime": `now` when missing or unreadable, so no contact unlocks
/// at once and no play time has passed.
int64_t firstPlayTime(int64_t now, std::string* unreadable = nullptr);
/// Stores Unix seconds as decimal text.
void saveSeconds(const TextKey& key, int64_t seconds);

}  // namespace gamekeys
