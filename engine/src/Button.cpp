#include "stage/Button.h"

#include "stage/ScrollView.h"

namespace stage {

Button::Button() : normal_(make<Sprite>()) {
    setAnchorPoint({0.5f, 0.5f});
    listener_ = make<TouchListener>();
    listener_->swallowTouches = true;
    listener_->onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    listener_->onMoved = [this](const Touch& t) { onTouchMoved(t); };
    listener_->onEnded = [this](const Touch& t) { onTouchEnded(t); };
    listener_->onCancelled = [this](const Touch& t) { onTouchCancelled(t); };
    addTouchListener(listener_.get());
}

Button::Button(const std::string& normal, const std::string& pressed, const std::string& disabled) : Button() {
    loadImages(normal, pressed, disabled);
}

Button::~Button() {
    // The listener outlives nothing it points at.
    listener_->onBegan = nullptr;
    listener_->onMoved = nullptr;
    listener_->onEnded = nullptr;
    listener_->onCancelled = nullptr;
}

bool Button::loadImages(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    bool ok = loadNormalImage(normal);
    loadPressedImage(pressed);
    loadDisabledImage(disabled);
    return ok;
}

bool Button::loadNormalImage(const std::string& file) {
    bool ok = normal_->setImage(file);
    if (sizeFromImage_) Node::setContentSize(normal_->tapSize());
    placeParts();
    return ok;
}

bool Button::loadPressedImage(const std::string& file) {
    if (file.empty()) {
        pressed_ = nullptr;
        return false;
    }
    pressed_ = make<Sprite>(file);
    placeParts();
    return pressed_->image() != nullptr;
}

bool Button::loadDisabledImage(const std::string& file) {
    if (file.empty()) {
        disabled_ = nullptr;
        return false;
    }
    disabled_ = make<Sprite>(file);
    placeParts();
    return disabled_->image() != nullptr;
}

void Button::setContentSize(Size size) {
    sizeFromImage_ = false;
    Node::setContentSize(size);
    placeParts();
}

Label* Button::titleLabel() {
    if (!title_) {
        title_ = make<Label>();
        placeParts();
    }
    return title_.get();
}

void Button::setSwallowTouches(bool swallow) { listener_->swallowTouches = swallow; }

bool Button::isSwallowTouches() const { return listener_->swallowTouches; }

void Button::setTitleText(const std::string& text) { titleLabel()->setString(text); }

std::string Button::titleText() const { return title_ ? title_->string() : std::string(); }

void Button::setTitleFont(const std::string& file, float size) {
    titleLabel()->setFontFile(file);
    title_->setFontSize(size);
}

void Button::setTitleColor(Color color) { titleLabel()->setTextColor(color); }

void Button::placeParts() {
    Vec2 centre(contentSize().width * 0.5f, contentSize().height * 0.5f);
    for (Node* part : {static_cast<Node*>(normal_.get()), static_cast<Node*>(pressed_.get()),
                       static_cast<Node*>(disabled_.get()), static_cast<Node*>(title_.get())})
        if (part) part->setPosition(centre);
}

void Button::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    setState(enabled ? ButtonState::Normal : ButtonState::Disabled);
}

void Button::setState(ButtonState state) {
    if (state == state_) return;
    state_ = state;
    switch (state) {
        case ButtonState::Normal: onPressStateChangedToNormal(); break;
        case ButtonState::Pressed: onPressStateChangedToPressed(); break;
        case ButtonState::Disabled: onPressStateChangedToDisabled(); break;
    }
}

bool Button::hitTest(Vec2 worldPoint, Vec2* nodePoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    if (nodePoint) *nodePoint = local;
    Size size = contentSize();
    return Rect(0, 0, size.width, size.height).contains(local);
}

ScrollView* Button::scrollParent() const {
    for (Node* node = parent(); node; node = node->parent())
        if (auto* view = dynamic_cast<ScrollView*>(node)) return view;
    return nullptr;
}

bool Button::onTouchBegan(const Touch& touch) {
    if (!enabled_ || !isVisibleInTree() || !hitTest(touch.location)) return false;
    scrollOwner_ = scrollParent();
    // A button scrolled out of its view cannot be touched through the clip.
    if (scrollOwner_ && !scrollOwner_->containsWorldPoint(touch.location)) {
        scrollOwner_ = nullptr;
        return false;
    }
    handedToScroll_ = false;
    setState(ButtonState::Pressed);
    if (scrollOwner_) scrollOwner_->childTouchBegan(touch);
    return true;
}

void Button::onTouchMoved(const Touch& touch) {
    if (handedToScroll_) {
        if (scrollOwner_) scrollOwner_->childTouchMoved(touch);
        return;
    }
    if (scrollOwner_ && scrollOwner_->childTouchMoved(touch)) {
        handedToScroll_ = true;
        if (enabled_) setState(ButtonState::Normal);
        return;
    }
    if (enabled_) setState(hitTest(touch.location) ? ButtonState::Pressed : ButtonState::Normal);
}

void Button::onTouchEnded(const Touch& touch) {
    RefPtr<Button> keep(this);  // the click may remove the button
    if (scrollOwner_) scrollOwner_->childTouchEnded(touch);
    scrollOwner_ = nullptr;
    bool wasPressed = state_ == ButtonState::Pressed;
    if (!enabled_) return;
    setState(ButtonState::Normal);
    if (!handedToScroll_ && wasPressed && click_) click_(this);
}

void Button::onTouchCancelled(const Touch& touch) {
    if (scrollOwner_) scrollOwner_->childTouchEnded(touch);
    scrollOwner_ = nullptr;
    if (enabled_) setState(ButtonState::Normal);
}

void Button::draw(Canvas& canvas, const DrawState& state) {
    Sprite* shown = normal_.get();
    bool zoom = false;
    if (state_ == ButtonState::Disabled && disabled_ && disabled_->image()) {
        shown = disabled_.get();
    } else if (state_ == ButtonState::Pressed) {
        if (pressed_ && pressed_->image()) {
            shown = pressed_.get();
            zoom = pressedImageZooms_;
        } else {
            zoom = true;
        }
    }
    float scale = zoom ? 1.0f + zoomScale_ : 1.0f;
    shown->setScale(scale);
    shown->visit(canvas, state);
    if (title_) {
        title_->setScale(scale);
        title_->visit(canvas, state);
    }
}

}  // namespace stage
