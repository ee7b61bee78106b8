#pragma once
#include <functional>
#include <string>

#include "stage/Label.h"
#include "stage/Node.h"
#include "stage/Sprite.h"
#include "stage/Touch.h"

namespace stage {

class ScrollView;

/// What a button shows.
enum class ButtonState { Normal, Pressed, Disabled };

/// A push button: three state images, an optional title, a zoom while
/// pressed, and a click callback on a release inside. The content size is the
/// normal image's size (a fingertip's when that image failed to load) until
/// set; anchor (0.5, 0.5). The state images and title are the
/// button's own parts, not children, so children added by callers are left to
/// them. Inside a ScrollView, a touch that turns into a drag scrolls the view
/// and releases the button without a click.
class Button : public Node {
public:
    using ClickListener = std::function<void(Ref* sender)>;

    Button();
    /// Empty names leave that state without an image (it then shows the normal one).
    explicit Button(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    const char* className() const override { return "Button"; }

    /// Replaces the three images; false when the normal one could not be loaded.
    bool loadImages(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    bool loadNormalImage(const std::string& file);
    bool loadPressedImage(const std::string& file);
    bool loadDisabledImage(const std::string& file);
    /// The image sprites (the normal one always exists, maybe empty; the others may be null).
    Sprite* normalImage() const { return normal_.get(); }
    Sprite* pressedImage() const { return pressed_.get(); }
    Sprite* disabledImage() const { return disabled_.get(); }

    /// The title, centred on the button, made on first use.
    Label* titleLabel();
    void setTitleText(const std::string& text);
    std::string titleText() const;
    void setTitleFont(const std::string& file, float size);
    void setTitleColor(Color color);

    /// The image grows by this fraction while pressed (0.1 unless set).
    void setZoomScale(float zoom) { zoomScale_ = zoom; }
    float zoomScale() const { return zoomScale_; }
    /// With it on, the pressed image also zooms; without a pressed image the normal one always does.
    void setPressedImageZooms(bool enabled) { pressedImageZooms_ = enabled; }
    bool pressedImageZooms() const { return pressedImageZooms_; }

    /// A disabled button ignores touches and shows its disabled image.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// True while a touch holds the button down.
    bool isHighlighted() const { return state_ == ButtonState::Pressed; }
    ButtonState state() const { return state_; }

    /// Called with the button on a release inside it.
    void setClickListener(ClickListener listener) { click_ = std::move(listener); }
    /// Whether a touch the button takes stops there (true unless set); with
    /// false the listeners below it hear the touch too.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;

    /// The rectangle test: does a world point fall on the content rectangle?
    /// `nodePoint`, when given, receives the point in node space.
    virtual bool hitTest(Vec2 worldPoint, Vec2* nodePoint = nullptr) const;

    void draw(Canvas& canvas, const DrawState& state) override;
    void setContentSize(Size size) override;

protected:
    ~Button() override;
    /// State hooks; each runs after the state has changed. Overrides call the base first.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    /// The touch handlers behind the button's listener.
    virtual bool onTouchBegan(const Touch& touch);
    virtual void onTouchMoved(const Touch& touch);
    virtual void onTouchEnded(const Touch& touch);
    virtual void onTouchCancelled(const Touch& touch);

private:
    void setState(ButtonState state);
    void placeParts();
    ScrollView* scrollParent() const;

    RefPtr<Sprite> normal_;
    RefPtr<Sprite> pressed_;
    RefPtr<Sprite> disabled_;
    RefPtr<Label> title_;
    RefPtr<TouchListener> listener_;
    ClickListener click_;
    ButtonState state_ = ButtonState::Normal;
    bool enabled_ = true;
    bool pressedImageZooms_ = false;
    float zoomScale_ = 0.1f;
    bool sizeFromImage_ = true;
    bool handedToScroll_ = false;
    ScrollView* scrollOwner_ = nullptr;
};

}  // namespace stage
