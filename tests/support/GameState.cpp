#include "GameState.h"

#include "app/Game.h"
#include "conversation/dialogManager.h"
#include "monetisation/AdsManager.h"
#include "monetisation/CommonFunction.h"
#include "monetisation/ConsentManager.h"
#include "monetisation/QUILP.h"
#include "services/AudioManager.h"
#include "services/BuildSettings.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "services/NotificationManager.h"
#include "services/SaveWatch.h"
#include "services/TimeManager.h"
#include "stage/Director.h"
#include "stage/HttpClient.h"
#include "stage/Ref.h"

namespace support {

void resetGameState() {
    stage::Director::instance().reset();
    stage::AutoreleasePool::drain();
    stage::HttpClient::instance().shutdown();

    Game::destroyInstance();
    AdsManager::destroyInstance();
    QUILP::destroyInstance();
    ConsentManager::destroyInstance();
    TimeManager::destroyInstance();
    NotificationManager::destroyInstance();
    SaveWatch::destroyInstance();
    AudioManager::destroyInstance();
    LocaleManager::destroyInstance();
    dialogManager::destroyInstance();

    DataManager::destroyInstance();
    BuildSettings::destroyInstance();
    CommonFunction::destroyInstance();
}

}  // namespace support
