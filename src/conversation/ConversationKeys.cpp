#include "conversation/ConversationKeys.h"

#include <cstdio>

namespace conversation::keys {

std::string contactKey(const char* pattern, const char* letter, int contact) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, letter, contact);
    return buffer;
}

std::string messageKey(const char* pattern, const char* letter, int contact, int question) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, letter, contact, question);
    return buffer;
}

std::string genderKey(const char* pattern, const char* letter) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, letter);
    return buffer;
}

ContactKeys::ContactKeys(const char* letter, int contact)
    : questionNumber(contactKey(kQuestionNumber, letter, contact)),
      motion(contactKey(kMotion, letter, contact)),
      isAnswered(contactKey(kIsAnswered, letter, contact)),
      messageReady(contactKey(kMessageReady, letter, contact)),
      mailFlag(contactKey(kMailFlag, letter, contact)),
      isEnd(contactKey(kIsEnd, letter, contact)),
      randomWait(contactKey(kRandomWait, letter, contact)),
      randomReadWait(contactKey(kRandomReadWait, letter, contact)),
      waitHalved(contactKey(kWaitHalved, letter, contact)),
      lastAnswerTime(contactKey(kLastAnswerTime, letter, contact)),
      readed(contactKey(kReaded, letter, contact)),
      mailReaded(contactKey(kMailReaded, letter, contact)),
      giftSee(contactKey(kGiftSee, letter, contact)),
      notiText(contactKey(kNotiText, letter, contact)),
      mailFlag2(genderKey(kMailFlag2, letter)),
      mailReaded2(genderKey(kMailReaded2, letter)) {}

}  // namespace conversation::keys
