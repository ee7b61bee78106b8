#pragma once
#include <cstdint>

#include "stage/Application.h"
#include "stage/Geometry.h"
#include "stage/View.h"

// The application object the native entry installs: launch configuration,
// the first scene, and what happens when the app leaves and comes back.
class AppDelegate : public stage::Application {
public:
    // The window title and the design resolution every layout is made for.
    static constexpr const char* kWindowTitle = "Velvetine";
    // The name hosts give the engine for the default data folder and temporary files.
    static constexpr const char* kApplicationName = "velvetine";
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 960.0f;

    AppDelegate() = default;

    stage::SurfaceAttributes surfaceAttributes() const override;
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    // Fixed width on tall portrait and squat landscape frames, fixed height otherwise.
    static stage::ResolutionPolicy resolutionPolicyFor(stage::Size frame);

    // One return to the foreground: counted only while the host session flag
    // is off; every third counted return (never the first) asks for an
    // interstitial unless ads are removed, and logs "showInterstitial" either way.
    void countForegroundReturn(bool sessionActive);

    int32_t appLaunchCount() const { return _appLaunchCount; }

protected:
    // Seams to the host and the ad manager, so the return count can be driven in tests.
    virtual bool hostAppSession();
    virtual void setHostAppSession(bool session);
    virtual bool adsRemoved();
    virtual void requestInterstitial();

    // Service steps of the background and foreground sequences, in their order.
    virtual void pauseTimeService();
    virtual void pauseAudio();
    virtual void pauseAds();
    virtual void scheduleBackgroundNotices();
    virtual void saveIdleIncomeTime();
    virtual void checkpointStore();
    virtual void resumeTimeService();
    virtual bool adIsInterrupting();
    virtual void resumeAudio();
    virtual void cancelAllNotices();
    virtual void resumeAds();

private:
    int32_t _appLaunchCount = 0;
};
