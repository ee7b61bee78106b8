#pragma once
#include <cstdint>
#include <string>

#include "stage/Layer.h"
#include "stage/Scene.h"

class AdsManager;

namespace stage {
class Button;
class EditBox;
class Label;
class Ref;
class Sprite;
}  // namespace stage

// The first-run form. The player picks a language, then types a name, picks a
// gender icon and confirms; confirming stores the player and the start of
// play and slides the main scene in.
class OpeningScene : public stage::Layer {
public:
    // Node names, for finding the parts.
    static constexpr const char* kLanguageNodeName = "languageNode";
    static constexpr const char* kOpeningNodeName = "openingNode";
    // "language0" to "language3".
    static constexpr const char* kLanguageButtonPrefix = "language";
    static constexpr const char* kConfirmButtonName = "confirmBtn";
    static constexpr const char* kGenderFButtonName = "genderF";
    static constexpr const char* kGenderMButtonName = "genderM";
    static constexpr const char* kNameBoxName = "nameBox";
    static constexpr const char* kWarningLabelName = "warningLabel";
    static constexpr const char* kLogoName = "logo";
    static constexpr const char* kCaptionFName = "genderCaptionF";
    static constexpr const char* kCaptionMName = "genderCaptionM";
    static constexpr const char* kMessageName = "openingMessage";
    // Longest name, in characters.
    static constexpr int kNameLength = 8;
    // The slide to the main scene.
    static constexpr float kSlideDuration = 0.15f;

    // A scene holding a fresh OpeningScene; null when it cannot be built.
    static stage::Scene* scene();
    // A new, initialised layer (autoreleased), or null.
    static OpeningScene* create();

    const char* className() const override { return "OpeningScene"; }

    // The language picker: a background and four language buttons.
    void setupLanguageNode();
    // Stores the language (0 Japanese, 1 "sh", 2 "zh", 3 English), reloads the
    // texts, swaps the picker for the form and stores the notice texts.
    void languageBtnCallback(stage::Ref* ref, int index);
    // The name-and-gender form.
    void setupOpeningNode();
    // 0 for the icon marked F, 1 for the one marked M.
    void genderCallback(stage::Ref* ref, int value);
    // Warns about a missing gender or name; otherwise stores the player and leaves.
    void confirmBtnCallback(stage::Ref* ref);
    // Stores every contact's first-message notice text for both player genders.
    void saveNotiData();

    void update(float dt) override;

    int32_t getGenderChoice() const { return genderChoice; }
    const std::string& getPlayerName() const { return playerName; }
    stage::Node* getLanguageNode() const { return languageNode; }
    stage::Node* getOpeningNode() const { return openingNode; }
    stage::EditBox* getNameBox() const { return nameBox; }
    stage::Sprite* getIconF() const { return iconF; }
    stage::Sprite* getIconM() const { return iconM; }
    stage::Label* getWarningLabel() const { return warningLabel; }

protected:
    OpeningScene() = default;
    // Builds the picker; false leaves the layer unusable.
    virtual bool init();

private:
    // Raw pointers into the node tree, which owns them.
    AdsManager* ads = nullptr;
    stage::Node* openingNode = nullptr;
    stage::Node* languageNode = nullptr;
    stage::EditBox* nameBox = nullptr;
    stage::Sprite* iconF = nullptr;
    stage::Sprite* iconM = nullptr;
    stage::Label* warningLabel = nullptr;
    int32_t genderChoice = -1;
    std::string playerName;
};
