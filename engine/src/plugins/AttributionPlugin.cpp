#include "stage/plugins/AttributionPlugin.h"

#include "PluginSlot.h"

namespace stage {
namespace {
using AttributionSlot = PluginSlot<AttributionPlugin, RecordingAttributionPlugin>;
}  // namespace

// The key is a credential: the log shows that it was set, never its value.
void RecordingAttributionPlugin::setDeveloperKey(const std::string& key) {
    log_.add("setDeveloperKey");
    developerKey_ = key;
}

void RecordingAttributionPlugin::appLaunched() { log_.add("appLaunched"); }

void RecordingAttributionPlugin::enteredBackground() { log_.add("enteredBackground"); }

void RecordingAttributionPlugin::trackEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    std::vector<std::string> args{name};
    for (const auto& [key, value] : values) args.push_back(key + "=" + value);
    log_.add("trackEvent", std::move(args));
    events_.push_back(AttributionEvent{name, values});
}

RecordingAttributionPlugin& RecordingAttributionPlugin::install() { return AttributionSlot::installRecording(); }

AttributionPlugin& attributionPlugin() { return AttributionSlot::get(); }

void installAttributionPlugin(std::unique_ptr<AttributionPlugin> plugin) { AttributionSlot::install(std::move(plugin)); }

RecordingAttributionPlugin* recordingAttributionPlugin() { return AttributionSlot::recording(); }

}  // namespace stage
