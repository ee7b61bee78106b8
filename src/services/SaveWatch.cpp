#include "services/SaveWatch.h"

#include "monetisation/CommonFunction.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"

SaveWatch* SaveWatch::getInstance() { return SingleInstance<SaveWatch>::get(); }

void SaveWatch::destroyInstance() { SingleInstance<SaveWatch>::destroy(); }

namespace {

// A store in memory (tools, tests) saves nothing by design; only a file that
// cannot be written means progress is being lost.
bool storeFailing(const stage::SettingsStore& store) { return !store.filePath().empty() && !store.savesChanges(); }

}  // namespace

void SaveWatch::update() {
    stage::SettingsStore& store = stage::SettingsStore::instance();
    if (failing_ && --framesToRetry_ <= 0) {
        framesToRetry_ = kRetryFrames;
        store.flush();
    }
    const bool now = storeFailing(store);
    if (now == failing_) return;
    failing_ = now;
    framesToRetry_ = kRetryFrames;
    stage::log(now ? "SaveWatch: progress is not being saved; the player is told"
                   : "SaveWatch: progress is being saved again");
    CommonFunction::getInstance()->setSavesFailing(now);
}
