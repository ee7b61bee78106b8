#include "stage/plugins/StoreReviewPlugin.h"

namespace stage {
namespace {
std::unique_ptr<StoreReviewPlugin>& current() {
    static std::unique_ptr<StoreReviewPlugin> plugin = std::make_unique<RecordingStoreReviewPlugin>();
    return plugin;
}
}  // namespace

void RecordingStoreReviewPlugin::init() { log_.add("init"); }

void RecordingStoreReviewPlugin::show(bool force) { log_.add("show", {flagText(force)}); }

void RecordingStoreReviewPlugin::userDidSignificantEvent(bool canPrompt) {
    log_.add("userDidSignificantEvent", {flagText(canPrompt)});
}

RecordingStoreReviewPlugin& RecordingStoreReviewPlugin::install() {
    auto plugin = std::make_unique<RecordingStoreReviewPlugin>();
    RecordingStoreReviewPlugin& result = *plugin;
    installStoreReviewPlugin(std::move(plugin));
    return result;
}

StoreReviewPlugin& storeReviewPlugin() { return *current(); }

void installStoreReviewPlugin(std::unique_ptr<StoreReviewPlugin> plugin) {
    if (!plugin) plugin = std::make_unique<RecordingStoreReviewPlugin>();
    plugin->setListener(current()->listener());
    current() = std::move(plugin);
}

RecordingStoreReviewPlugin* recordingStoreReviewPlugin() {
    return dynamic_cast<RecordingStoreReviewPlugin*>(current().get());
}

}  // namespace stage
