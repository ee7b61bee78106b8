#pragma once
#include <functional>
#include <utility>

#include "stage/Scene.h"

namespace stage {
class Ref;
}  // namespace stage

// The full-screen question whether the ad networks may use personal data:
// title, explanation, question, details and a yes and a no button. An answer
// is stored, handed to the host, and the scene the launch named takes over
// (a fresh splash).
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
    // Makes the scene that replaces the form after an answer (autoreleased, or null).
    void setNextScene(std::function<stage::Scene*()> next) { next_ = std::move(next); }

protected:
    ConsentScene() = default;
    virtual bool init();

private:
    void createConsentForm();

    std::function<stage::Scene*()> next_;
};
