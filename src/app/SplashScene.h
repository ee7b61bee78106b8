#pragma once
#include "stage/Scene.h"

// The empty first scene. It asks for notice permission, lets the consent form
// run first where one is needed, and after 3 seconds hands over to the
// first-run form or the main scene.
class SplashScene : public stage::Scene {
public:
    // Seconds the splash stays up.
    static constexpr float kDelay = 3.0f;
    // Length of the fade to the next scene.
    static constexpr float kFadeDuration = 0.3f;
    // Tag of the delay-then-leave sequence.
    static constexpr int kLeaveActionTag = 1;

    // A new, initialised splash (autoreleased), or null.
    static SplashScene* create();

    const char* className() const override { return "SplashScene"; }
    void onEnter() override;
    void onExit() override;

    // Replaces the running scene by the first-run form with a fade.
    static void gotoOpening();
    // Replaces the running scene by the main scene on the friend tab with a fade.
    static void gotoTitle();

protected:
    SplashScene() = default;
    virtual bool init();

private:
    static bool isFirstRun();
    static void requestNoticePermission();
    static bool needsConsentForm();
    // Pushes the consent form; false when it could not be built.
    static bool showConsentForm();
    static void requestCrossPromotion();
};
