#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage/plugins/PluginCall.h"

namespace stage {

/// The install-attribution plug-in: it is given the developer key and told of
/// launches, backgrounding and named events. It reports nothing back.
class AttributionPlugin {
public:
    virtual ~AttributionPlugin() = default;
    /// Sets the developer key; the key is a credential and is never logged.
    virtual void setDeveloperKey(const std::string& key) = 0;
    /// Reports that the app launched or came back to the foreground.
    virtual void appLaunched() = 0;
    /// Reports that the app went to the background.
    virtual void enteredBackground() = 0;
    /// Reports a named event with text values.
    virtual void trackEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

/// One event an attribution plug-in received.
struct AttributionEvent {
    std::string name;
    std::map<std::string, std::string> values;

    bool operator==(const AttributionEvent& other) const { return name == other.name && values == other.values; }
};

/// An attribution plug-in that records every request, for tests and the
/// desktop. Events are also in the call log, one "key=value" argument each in
/// key order; the developer key is kept in memory only.
class RecordingAttributionPlugin : public AttributionPlugin {
public:
    void setDeveloperKey(const std::string& key) override;
    void appLaunched() override;
    void enteredBackground() override;
    void trackEvent(const std::string& name, const std::map<std::string, std::string>& values) override;

    /// The requests received so far, in order.
    const CallLog& recorded() const { return log_; }
    CallLog& recorded() { return log_; }
    /// The events received so far, in order.
    const std::vector<AttributionEvent>& events() const { return events_; }
    /// The last developer key set, empty when none.
    const std::string& developerKey() const { return developerKey_; }

    /// Installs a fresh recording plug-in and returns it.
    static RecordingAttributionPlugin& install();

private:
    CallLog log_;
    std::vector<AttributionEvent> events_;
    std::string developerKey_;
};

/// The installed attribution plug-in (a RecordingAttributionPlugin until another is installed).
AttributionPlugin& attributionPlugin();
/// Installs a plug-in; null installs a fresh recording one.
void installAttributionPlugin(std::unique_ptr<AttributionPlugin> plugin);
/// The installed plug-in when it is a recording one, else null.
RecordingAttributionPlugin* recordingAttributionPlugin();

}  // namespace stage
