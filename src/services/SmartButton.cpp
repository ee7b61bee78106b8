#include "services/SmartButton.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "stage/Image.h"
#include "stage/Log.h"

namespace {
const char* const kTimerKey = "SmartButton.longPressTimer";
const char* const kLongPressKey = "SmartButton.longPress";

// A coordinate cut to a whole number. A float beyond int's range (or NaN) has
// none, so it is brought inside first; the map's edges clamp it anyway.
int truncated(float value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f));
}
}  // namespace

SmartButton* SmartButton::create() {
    auto* button = new (std::nothrow) SmartButton();
    if (!button) return nullptr;
    button->autorelease();
    return button;
}

SmartButton* SmartButton::create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disableImage, ImageSource) {
    SmartButton* button = create();
    if (!button) return nullptr;
    // A missing picture leaves an empty button that still takes its callbacks.
    button->loadImages(normalImage, selectedImage, disableImage);
    return button;
}

void SmartButton::setChildrenScale(float scale) {
    for (stage::Node* child : children()) {
        child->stopAllActions();
        child->setScale(scale);
    }
}

void SmartButton::stopLongPress() {
    unschedule(kTimerKey);
    unschedule(kLongPressKey);
}

void SmartButton::onPressStateChangedToPressed() {
    Button::onPressStateChangedToPressed();
    setChildrenScale(1.0f + zoomScale());
    longPressRemainingTime = longPressTriggerTime;
    schedule(kTimerKey, [this](float dt) { longPressTimer(dt); });
}

void SmartButton::onPressStateChangedToNormal() {
    Button::onPressStateChangedToNormal();
    setChildrenScale(1.0f);
    stopLongPress();
}

void SmartButton::onPressStateChangedToDisabled() {
    Button::onPressStateChangedToDisabled();
    setChildrenScale(1.0f);
    stopLongPress();
}

void SmartButton::longPressTimer(float dt) {
    if (longPressRemainingTime > 0.0f) {
        longPressRemainingTime -= dt;
        return;
    }
    stage::RefPtr<SmartButton> keep(this);  // a listener may remove the button
    if (longPressOnceListener) longPressOnceListener(this);
    unschedule(kTimerKey);
    // Released from inside the listener: the press is over, nothing more to run.
    if (state() == stage::ButtonState::Pressed) schedule(kLongPressKey, [this](float step) { longPress(step); });
}

void SmartButton::longPress(float) {
    if (!longPressListener) return;
    stage::RefPtr<SmartButton> keep(this);
    longPressListener(this);
}

void SmartButton::setPressIgnoreTransparent(bool ignore) {
    ignoreTransparent = ignore;
    if (ignore) loadNormalTransparentInfo();
}

void SmartButton::fillAlphaMap(const stage::Image& image, int x, int y, int width, int height) {
    alphaMap.clear();
    alphaMapWidth = std::max(0, width);
    alphaMapHeight = std::max(0, height);
    alphaMap.assign(static_cast<std::size_t>(alphaMapWidth) * alphaMapHeight, 0);
    for (int row = 0; row < alphaMapHeight; ++row)
        for (int col = 0; col < alphaMapWidth; ++col)
            // Only the red byte decides; alpha is not consulted.
            alphaMap[static_cast<std::size_t>(row) * alphaMapWidth + col] = image.pixel(x + col, y + row).r == 0 ? 1 : 0;
}

void SmartButton::loadNormalTransparentInfo() {
    stage::Sprite* normal = normalImage();
    stage::Image* image = normal ? normal->image() : nullptr;
    if (!image) {
        alphaMap.clear();
        alphaMapWidth = alphaMapHeight = 0;
        return;
    }
    // The decoded copy behind the texture holds the same pixels; the texture is not touched.
    stage::Rect frame = normal->frame();
    fillAlphaMap(*image, static_cast<int>(frame.origin.x), static_cast<int>(frame.origin.y),
                 static_cast<int>(frame.size.width), static_cast<int>(frame.size.height));
}

void SmartButton::loadNormalTransparentInfoFromFile() {
    stage::Sprite* normal = normalImage();
    std::string file = normal ? normal->file() : std::string();
    stage::RefPtr<stage::Image> image = file.empty() ? nullptr : stage::Image::fromFile(file);
    if (!image) {
        stage::log("SmartButton: no normal image file to read transparency from");
        alphaMap.clear();
        alphaMapWidth = alphaMapHeight = 0;
        return;
    }
    fillAlphaMap(*image, 0, 0, image->width(), image->height());
}

uint8_t SmartButton::sample(stage::Vec2 point) const {
    float height = normalImage() ? normalImage()->contentSize().height : 0.0f;
    int c = truncated(point.x);
    int col = c >= 1 ? std::min(c, alphaMapWidth) - 1 : 0;
    int r = truncated(height - point.y);
    int row = r >= 1 ? std::min(r, alphaMapHeight) - 1 : 0;
    return alphaMap[static_cast<std::size_t>(row) * alphaMapWidth + col];
}

bool SmartButton::isTransparentAtPoint(stage::Vec2 point) const {
    if (alphaMapWidth <= 0 || alphaMapHeight <= 0) return false;
    return sample(point) == 1;
}

bool SmartButton::hitTest(stage::Vec2 worldPoint, stage::Vec2* nodePoint) const {
    stage::Vec2 local;
    bool inside = Button::hitTest(worldPoint, &local);
    if (nodePoint) *nodePoint = local;
    if (!ignoreTransparent || !inside) return inside;
    const stage::Sprite* normal = normalImage();
    if (!normal) return inside;
    stage::Vec2 imagePoint = normal->nodeToParentTransform().inverse().apply(local);
    return !isTransparentAtPoint(imagePoint);
}
