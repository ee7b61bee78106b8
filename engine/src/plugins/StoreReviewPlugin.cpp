#include "stage/plugins/StoreReviewPlugin.h"

#include "PluginSlot.h"

namespace stage {
namespace {
using Slot = PluginSlot<StoreReviewPlugin, RecordingStoreReviewPlugin>;
}  // namespace

void RecordingStoreReviewPlugin::init() { log_.add("init"); }

void RecordingStoreReviewPlugin::show(bool force) { log_.add("show", {flagText(force)}); }

void RecordingStoreReviewPlugin::userDidSignificantEvent(bool canPrompt) {
    log_.add("userDidSignificantEvent", {flagText(canPrompt)});
}

RecordingStoreReviewPlugin& RecordingStoreReviewPlugin::install() { return Slot::installRecording(); }

StoreReviewPlugin& storeReviewPlugin() { return Slot::get(); }

void installStoreReviewPlugin(std::unique_ptr<StoreReviewPlugin> plugin) { Slot::install(std::move(plugin)); }

RecordingStoreReviewPlugin* recordingStoreReviewPlugin() { return Slot::recording(); }

}  // namespace stage
