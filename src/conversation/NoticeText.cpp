#include "conversation/NoticeText.h"

#include "conversation/ScriptKeys.h"
#include "services/LocaleManager.h"

namespace conversation {

std::string firstMessageNotice(int playerGender, int contact) {
    LocaleManager* locale = LocaleManager::getInstance();
    return locale->getString(kTalkNameKey, {playerGender, contact}, std::string()) + " : " +
           locale->getString(scriptKey(kQuestionKey, playerGender, contact), {0}, std::string());
}

}  // namespace conversation
