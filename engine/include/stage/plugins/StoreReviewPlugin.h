#pragma once
#include <memory>
#include <string>

#include "stage/plugins/PluginCall.h"

namespace stage {

/// What the store-review plug-in reports back. Called on the main thread;
/// every operation does nothing unless overridden.
class StoreReviewPluginListener {
public:
    virtual ~StoreReviewPluginListener() = default;
    /// The rating prompt is on screen.
    virtual void onDisplayAlert() {}
    /// The player declined to rate.
    virtual void onDeclineToRate() {}
    /// The player chose to rate.
    virtual void onRate() {}
    /// The player asked to be reminded later.
    virtual void onRemindLater() {}
};

/// The store-review plug-in: the rating prompt and its significant-event
/// counter. One is installed at a time; the default is a RecordingStoreReviewPlugin.
class StoreReviewPlugin {
public:
    virtual ~StoreReviewPlugin() = default;
    /// Starts the plug-in.
    virtual void init() = 0;
    /// Shows the rating prompt; force shows it even when the plug-in's own rules would not.
    virtual void show(bool force) = 0;
    /// Counts a significant event; canPrompt lets the plug-in show its prompt now if due.
    virtual void userDidSignificantEvent(bool canPrompt) = 0;

    /// The listener that receives outcomes (not owned; may be null).
    void setListener(StoreReviewPluginListener* listener) { listener_ = listener; }
    StoreReviewPluginListener* listener() const { return listener_; }

private:
    StoreReviewPluginListener* listener_ = nullptr;
};

/// A store-review plug-in that records every request, for tests and the desktop.
class RecordingStoreReviewPlugin : public StoreReviewPlugin {
public:
    void init() override;
    void show(bool force) override;
    void userDidSignificantEvent(bool canPrompt) override;

    /// The requests received so far, in order.
    const CallLog& recorded() const { return log_; }
    CallLog& recorded() { return log_; }

    /// Installs a fresh recording plug-in (keeping the current listener) and returns it.
    static RecordingStoreReviewPlugin& install();

private:
    CallLog log_;
};

/// The installed store-review plug-in (a RecordingStoreReviewPlugin until another is installed).
StoreReviewPlugin& storeReviewPlugin();
/// Installs a plug-in; null installs a fresh recording one. The current listener moves over.
void installStoreReviewPlugin(std::unique_ptr<StoreReviewPlugin> plugin);
/// The installed plug-in when it is a recording one, else null.
RecordingStoreReviewPlugin* recordingStoreReviewPlugin();

}  // namespace stage
