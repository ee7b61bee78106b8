#pragma once
#include "stage/Scene.h"

namespace stage {
class Ref;
}  // namespace stage

// The full-screen question whether the ad networks may use personal data:
// title, explanation, question, details and a yes and a no button. An answer
// is stored, handed to the host, and a fresh splash takes over.
class ConsentScene : public stage::Scene {
public:
    // Node names, for finding the parts.
    static constexpr const char* kTitleName = "consentTitle";
    static constexpr const char* kWhyName = "consentWhy";
    static constexpr const char* kAskName = "consentAsk";
    static constexpr const char* kDescName = "consentDesc";
    static constexpr const char* kYesButtonName = "consentYes";
    static constexpr const char* kNoButtonName = "consentNo";

    // A new, initialised form (autoreleased), or null.
    static ConsentScene* create();

    const char* className() const override { return "ConsentScene"; }

    // The handler of both buttons: true for yes, false for no.
    void consentBtnCallback(stage::Ref* sender, bool consent);

protected:
    ConsentScene() = default;
    virtual bool init();

private:
    void createConsentForm();
};
