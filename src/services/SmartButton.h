#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stage/Button.h"

// The button of every screen: the engine's button plus children that follow
// the press zoom, a long press (once after a trigger time, then every frame),
// and an optional hit test that ignores transparent pixels of the normal image.
class SmartButton : public stage::Button {
public:
    // What the state image names are. The engine keeps no separate store of
    // sprite frames: frame names are looked up as files like the rest.
    enum class ImageSource { File, FrameName };
    using LongPressListener = std::function<void(stage::Ref* sender)>;

    // Autoreleased; null when set-up fails.
    static SmartButton* create();
    static SmartButton* create(const std::string& normalImage, const std::string& selectedImage = "",
                               const std::string& disableImage = "",
                               ImageSource source = ImageSource::File);

    const char* className() const override { return "SmartButton"; }

    // Used by the next press.
    void setLongPressTriggerTime(float seconds) { longPressTriggerTime = seconds; }
    float getLongPressTriggerTime() const { return longPressTriggerTime; }
    float getLongPressRemainingTime() const { return longPressRemainingTime; }
    // Every frame after the long press fired, until the press ends.
    void addLongPressEventListener(LongPressListener listener) { longPressListener = std::move(listener); }
    // Once, when the long press fires.
    void addLongPressEventOnceListener(LongPressListener listener) { longPressOnceListener = std::move(listener); }

    // Switching on builds the alpha map from the normal image as drawn.
    void setPressIgnoreTransparent(bool ignore);
    bool isPressIgnoreTransparent() const { return ignoreTransparent; }
    void loadNormalTransparentInfo();
    void loadNormalTransparentInfoFromFile();
    // The map's byte for a point in the normal image's local space (1 transparent);
    // false for an empty map.
    bool isTransparentAtPoint(stage::Vec2 point) const;
    int32_t getAlphaMapWidth() const { return alphaMapWidth; }
    int32_t getAlphaMapHeight() const { return alphaMapHeight; }

    // The rectangle test, then (with the switch on) the alpha map.
    bool hitTest(stage::Vec2 worldPoint, stage::Vec2* nodePoint = nullptr) const override;

    // Per-frame steps before and after the long press fires.
    void longPressTimer(float dt);
    void longPress(float dt);

protected:
    SmartButton() = default;
    ~SmartButton() override = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    void setChildrenScale(float scale);
    void stopLongPress();
    void fillAlphaMap(const stage::Image& image, int x, int y, int width, int height);
    uint8_t sample(stage::Vec2 point) const;

    float longPressTriggerTime = 1.0f;
    float longPressRemainingTime = 1.0f;
    LongPressListener longPressListener;
    LongPressListener longPressOnceListener;
    bool ignoreTransparent = false;
    int32_t alphaMapWidth = 0;
    int32_t alphaMapHeight = 0;
    std::vector<uint8_t> alphaMap;
};
