#include "stage/plugins/AttributionPlugin.h"

namespace stage {
namespace {
std::unique_ptr<AttributionPlugin>& current() {
    static std::unique_ptr<AttributionPlugin> plugin = std::make_unique<RecordingAttributionPlugin>();
    return plugin;
}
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

RecordingAttributionPlugin& RecordingAttributionPlugin::install() {
    auto plugin = std::make_unique<RecordingAttributionPlugin>();
    RecordingAttributionPlugin& result = *plugin;
    installAttributionPlugin(std::move(plugin));
    return result;
}

AttributionPlugin& attributionPlugin() { return *current(); }

void installAttributionPlugin(std::unique_ptr<AttributionPlugin> plugin) {
    current() = plugin ? std::move(plugin) : std::make_unique<RecordingAttributionPlugin>();
}

RecordingAttributionPlugin* recordingAttributionPlugin() {
    return dynamic_cast<RecordingAttributionPlugin*>(current().get());
}

}  // namespace stage
