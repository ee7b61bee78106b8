#include "stage/plugins/StoreReviewPlugin.h"

#include "PluginSlot.h"

namespace stage {
namespace {
using StoreReviewSlot = PluginSlot<StoreReviewPlugin, RecordingStoreReviewPlugin>;
}  // namespace

void RecordingStoreReviewPlugin::init() { log_.add("init"); }

void RecordingStoreReviewPlugin::show(bool force) { log_.add("show", {flagText(force)}); }

void RecordingStoreReviewPlugin::userDidSignificantEvent(bool canPrompt) {
    log_.add("userDidSignificantEvent", {flagText(canPrompt)});
}

RecordingStoreReviewPlugin& RecordingStoreReviewPlugin::install() { return StoreReviewSlot::installRecording(); }

StoreReviewPlugin& storeReviewPlugin() { return StoreReviewSlot::get(); }

void installStoreReviewPlugin(std::unique_ptr<StoreReviewPlugin> plugin) { StoreReviewSlot::install(std::move(plugin)); }

RecordingStoreReviewPlugin* recordingStoreReviewPlugin() { return StoreReviewSlot::recording(); }

}  // namespace stage
