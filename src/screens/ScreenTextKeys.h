#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The text keys the screens read from the language files, and the picture and
// font names they look up as text keys first (an unmapped name loads as itself,
// so a language may swap a picture). The story-check tool reads these tables;
// the conversation's own keys are in conversation/ScriptKeys.h.
namespace screens {

// A key with an optional printf field filled with every number from first to
// last; last < first means the key has no field.
struct KeyPattern {
    const char* pattern;
    int first = 0;
    int last = -1;
};

/// Plain texts: each key holds one string.
inline constexpr KeyPattern kScreenTextKeys[] = {
    // Profile card and its dialogs.
    {"AGE_TAG"}, {"HEIGHT_TAG"}, {"JOB_TAG"}, {"RELATIONSHIP_TAG"}, {"BLOOD_TAG"}, {"STAR_TAG"},
    {"START_DATE_TAG"}, {"SECRET_NUM_TAG"}, {"COLLECTION_TAG"}, {"GAME_TIME_TAG"},
    {"SEX_CH_TAG"}, {"DATA_CONTINUE_TAG"}, {"RETRY_TAG"}, {"YES_TAG"}, {"NO_TAG"},
    // Sharing.
    {"URL_SHARE_ANDROID"}, {"TEXT_SHARE_DESC_%d", 1, 4}, {"TEXT_SHARE_DESC_end"}, {"TEXT_SHARE_HASHTAG"},
    {"TEXT_APP_NAME"}, {"LINK_FB"},
    // Conversation screen, endings, recovery video and review prompt.
    {"RECEIVE_MSG"}, {"CHECK_TAG"}, {"BAD_END_M_MSG"}, {"BAD_END_F_MSG"}, {"RETRY_M_MSG"}, {"RETRY_F_MSG"},
    {"GET_GIFT_MSG"}, {"CONGRAT_M_MSG"}, {"CONGRAT_F_MSG"}, {"CONFIRM_TAG"}, {"LEAVE_TAG"},
    {"LOSING_TAG"}, {"LOSING_MSG"}, {"PLAY_TAG"}, {"NOPLAY_TAG"},
    {"REVIEW_MSG_%d", 1, 3}, {"EMAIL_MSG"}, {"TEXT_HELP_MAIL_ENTER_CONTENT"},
    // Main scene tabs and double speed.
    {"FRIEND_TAG"}, {"TALK_TAG"}, {"TALK_TAG_2"}, {"GIFT_TAG"}, {"OTHER_TAG"}, {"PROFILE_TAG"}, {"NATIVE_AD_TAG"},
    {"2XSPEED_MSG"}, {"2XSPEED_TAG"}, {"2XSPEED_SUCCESS_TAG"}, {"OK"}, {"TEXT_VIDEO_PLAYBACK_FAILED"}, {"TEXT_NOTICE"},
    // Shown on the main scene and the conversation screen while saves fail.
    {"SAVE_FAILED_MSG"},
    // First-run form.
    {"OPENING_NAME_MSG"}, {"OPENING_MSG"}, {"GENDER_TXT_F"}, {"GENDER_TXT_M"}, {"SEX_WARNING"}, {"NAME_WARNING"},
    // Re-engagement notices.
    {"TEXT_NOTIFICATION_DAY_1_%d", 1, 3}, {"TEXT_NOTIFICATION_DAY_2_%d", 1, 3}, {"TEXT_NOTIFICATION_DAY_3_%d", 1, 3},
    // What a screen reader says of pictures and of rows, bubbles and the heart meter ("%d" is a number).
    {"READER_UNREAD"}, {"READER_YOU"}, {"READER_READ"}, {"READER_AFFECTION"}, {"READER_BACK"}, {"READER_REPLY"},
    {"READER_START"}, {"READER_CLOSE"}, {"READER_PROFILE"}, {"READER_SHARE"}, {"READER_RETRY"},
    {"READER_REVIEW"}, {"READER_WRITE_TO_US"}, {"READER_WATCH_VIDEO"}, {"READER_NO_ADS"}, {"READER_NO_ADS_DOUBLE_SPEED"},
    // Consent form.
    {"TEXT_CONSENT_WHY"}, {"TEXT_CONSENT_ASK"}, {"TEXT_CONSENT_DESC"}, {"TEXT_CONSENT_YES"}, {"TEXT_CONSENT_NO"},
};

/// Tables of texts by player gender and contact number, like the profile keys.
inline constexpr const char* kScreenTableKeys[] = {"FRIEND_NAME"};

/// Keys whose text names a font file, and keys whose text names a picture.
inline constexpr const char* kFontKeys[] = {"TEXT_FILE", "TEXT_FILE_B", "FONTS_SMART_TEXT"};
inline constexpr const char* kImageKeys[] = {"IMAGE_SHARE"};

/// Pictures loaded through a text lookup of their own name.
inline constexpr KeyPattern kLocalisedImageNames[] = {
    {"TL/TL_massage_off.png"}, {"TL/TL_massage_on.png"}, {"TL/TL_massage_footer.png"},
    {"TL/txt_Already_read.png"}, {"TL/btn_tl_movie.png"},
    {"mail/mail_header_M_%d.png", 1, 4}, {"mail/mail_header_F_%d.png", 1, 4},
    {"profile/btn_profile_off.png"}, {"profile/btn_profile_on.png"},
    {"profile/btn_switch2_off.png"}, {"profile/btn_switch2_on.png"},
    {"profile/btn_twitter_off.png"}, {"profile/btn_twitter_on.png"},
    {"profile/btn_retry_off.png"}, {"profile/btn_retry_on.png"},
    {"review/btn_valuation_yes_on.png"}, {"review/btn_valuation_yes_off.png"},
    {"review/btn_valuation_no_on.png"}, {"review/btn_valuation_no_off.png"},
    {"review/btn_valuation_on.png"}, {"review/btn_valuation_off.png"},
    {"review/btn_valuation_info_on.png"}, {"review/btn_valuation_info_off.png"},
    {"footer/btn_footer_friend_off.png"}, {"footer/btn_footer_friend_on.png"},
    {"footer/btn_footer_talk_off.png"}, {"footer/btn_footer_talk_on.png"},
    {"footer/btn_footer_present_off.png"}, {"footer/btn_footer_present_on.png"},
    {"footer/btn_footer_other_off.png"}, {"footer/btn_footer_other_on.png"},
    {"opening/velvetine_rogo.png"}, {"opening/btn_top_on.png"}, {"opening/btn_top_off.png"},
    {"other/btn_other_twitter.jpg"}, {"other/btn_other_review.jpg"}, {"other/btn_other_mail.jpg"},
    {"other/btn_other_moreApp.png"}, {"other/btn_other_FB.jpg"}, {"other/list_border_other.png"},
    {"other/txt_other_language.png"}, {"other/frame_velvetine.png"},
};

/// Every key a pattern stands for.
inline std::vector<std::string> expand(const KeyPattern& key) {
    if (key.last < key.first) return {key.pattern};
    std::vector<std::string> keys;
    for (int i = key.first; i <= key.last; ++i) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, key.pattern, i);
        keys.emplace_back(buffer);
    }
    return keys;
}

}  // namespace screens
