#include "stage/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "stage/Canvas.h"

namespace stage {
namespace {
// A finger has to move this far (design units) before a press becomes a drag.
constexpr float kDragThreshold = 12.0f;
constexpr float kSpringBackSeconds = 0.2f;
const char* const kScrollKey = "stage.scroll";
}  // namespace

ScrollView::ScrollView() : inner_(make<Node>()) {
    Node::addChild(inner_.get());
    listener_ = make<TouchListener>();
    listener_->swallowTouches = true;
    listener_->onBegan = [this](const Touch& t) {
        if (!isVisibleInTree() || !containsWorldPoint(t.location)) return false;
        beginTouch(t);
        return true;
    };
    listener_->onMoved = [this](const Touch& t) { moveTouch(t); };
    listener_->onEnded = [this](const Touch& t) {
        if (dragging_) endDrag(t);
        dragging_ = false;
    };
    listener_->onCancelled = listener_->onEnded;
    addTouchListener(listener_.get());
}

void ScrollView::setContentSize(Size size) {
    Node::setContentSize(size);
    setInnerContainerSize(inner_->contentSize());
}

void ScrollView::setInnerContainerSize(Size size) {
    Size view = contentSize();
    Size old = inner_->contentSize();
    size.width = std::max(size.width, view.width);
    size.height = std::max(size.height, view.height);
    inner_->setContentSize(size);
    // A vertical list keeps the same row at the top of the view when it grows.
    Vec2 p = inner_->position();
    if (direction_ == ScrollDirection::Vertical) p.y -= size.height - old.height;
    setInnerContainerPosition(p);
}

Size ScrollView::innerContainerSize() const { return inner_->contentSize(); }

float ScrollView::minOffset() const {
    Size view = contentSize(), inner = inner_->contentSize();
    return direction_ == ScrollDirection::Vertical ? view.height - inner.height : view.width - inner.width;
}

Vec2 ScrollView::clamped(Vec2 p) const {
    if (direction_ == ScrollDirection::Vertical) {
        p.x = 0.0f;
        p.y = std::clamp(p.y, minOffset(), 0.0f);
    } else {
        p.y = 0.0f;
        p.x = std::clamp(p.x, minOffset(), 0.0f);
    }
    return p;
}

void ScrollView::setInnerContainerPosition(Vec2 position) {
    Vec2 p = bounce_ && dragging_ ? position : clamped(position);
    if (p == inner_->position()) return;
    inner_->setPosition(p);
    if (onScroll_) onScroll_(this);
}

Vec2 ScrollView::innerContainerPosition() const { return inner_->position(); }

void ScrollView::setSwallowTouches(bool swallow) { listener_->swallowTouches = swallow; }
bool ScrollView::isSwallowTouches() const { return listener_->swallowTouches; }
void ScrollView::setTouchEnabled(bool enabled) { listener_->enabled = enabled; }
bool ScrollView::isTouchEnabled() const { return listener_->enabled; }

void ScrollView::jumpToBottom() {
    unschedule(kScrollKey);
    setInnerContainerPosition(direction_ == ScrollDirection::Vertical ? Vec2(0, 0) : Vec2(minOffset(), 0));
}

void ScrollView::jumpToTop() {
    unschedule(kScrollKey);
    setInnerContainerPosition(direction_ == ScrollDirection::Vertical ? Vec2(0, minOffset()) : Vec2(0, 0));
}

void ScrollView::scrollToBottom(float seconds) {
    animateTo(direction_ == ScrollDirection::Vertical ? Vec2(0, 0) : Vec2(minOffset(), 0), seconds);
}

void ScrollView::scrollToTop(float seconds) {
    animateTo(direction_ == ScrollDirection::Vertical ? Vec2(0, minOffset()) : Vec2(0, 0), seconds);
}

void ScrollView::animateTo(Vec2 target, float seconds) {
    unschedule(kScrollKey);
    if (seconds <= 0.0f) {
        setInnerContainerPosition(target);
        return;
    }
    Vec2 from = inner_->position();
    auto elapsed = std::make_shared<float>(0.0f);
    schedule(kScrollKey, [this, from, target, seconds, elapsed](float dt) {
        *elapsed += dt;
        float t = std::min(1.0f, *elapsed / seconds);
        float eased = 1.0f - (1.0f - t) * (1.0f - t);
        inner_->setPosition(from + (target - from) * eased);
        if (onScroll_) onScroll_(this);
        if (t >= 1.0f) unschedule(kScrollKey);
    });
}

void ScrollView::beginTouch(const Touch& touch) {
    unschedule(kScrollKey);
    touchStart_ = touch.location;
    innerAtStart_ = inner_->position();
    dragging_ = false;
}

void ScrollView::moveTouch(const Touch& touch) {
    if (!listener_->enabled) return;
    float moved = axis(touch.location - touchStart_);
    if (!dragging_) {
        if (std::fabs(moved) < kDragThreshold) return;
        dragging_ = true;
    }
    Vec2 target = innerAtStart_;
    if (direction_ == ScrollDirection::Vertical) target.y += moved;
    else target.x += moved;
    if (bounce_) {
        // Past an end the container follows the finger at half speed.
        Vec2 inside = clamped(target);
        target = inside + (target - inside) * 0.5f;
    }
    setInnerContainerPosition(target);
}

void ScrollView::endDrag(const Touch&) {
    Vec2 inside = clamped(inner_->position());
    dragging_ = false;
    if (inside != inner_->position()) animateTo(inside, kSpringBackSeconds);
}

void ScrollView::childTouchBegan(const Touch& touch) {
    if (listener_->enabled) beginTouch(touch);
}

bool ScrollView::childTouchMoved(const Touch& touch) {
    moveTouch(touch);
    return dragging_;
}

void ScrollView::childTouchEnded(const Touch& touch) {
    if (dragging_) endDrag(touch);
    dragging_ = false;
}

void ScrollView::visit(Canvas& canvas, const DrawState& parent) {
    if (!isVisible()) return;
    DrawState mine = stateUnder(parent);
    Size size = contentSize();
    canvas.pushClip(mine.toWorld.apply(Rect(0, 0, size.width, size.height)));
    Node::visit(canvas, parent);
    canvas.popClip();
}

PageView::PageView() {
    setDirection(ScrollDirection::Horizontal);
    setBounceEnabled(true);
}

void PageView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    layoutPages();
}

void PageView::addPage(Node* page) {
    if (!page) return;
    pages_.push_back(page);
    innerContainer()->addChild(page);
    layoutPages();
}

void PageView::removeAllPages() {
    pages_.clear();
    innerContainer()->removeAllChildren();
    current_ = 0;
    layoutPages();
}

void PageView::layoutPages() {
    Size view = contentSize();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setAnchorPoint({0, 0});
        pages_[i]->setContentSize(view);
        pages_[i]->setPosition(view.width * static_cast<float>(i), 0);
    }
    setInnerContainerSize(Size(view.width * static_cast<float>(std::max<std::size_t>(1, pages_.size())), view.height));
    setCurrentPageIndex(current_);
}

void PageView::setCurrentPageIndex(int index) {
    int last = std::max(0, static_cast<int>(pages_.size()) - 1);
    current_ = std::clamp(index, 0, last);
    animateTo(Vec2(-contentSize().width * static_cast<float>(current_), 0), 0.0f);
}

void PageView::scrollToPage(int index, float seconds) {
    int last = std::max(0, static_cast<int>(pages_.size()) - 1);
    index = std::clamp(index, 0, last);
    bool turned = index != current_;
    current_ = index;
    animateTo(Vec2(-contentSize().width * static_cast<float>(current_), 0), seconds);
    if (turned && onTurn_) onTurn_(this, current_);
}

void PageView::endDrag(const Touch& touch) {
    float moved = touch.location.x - touch.startLocation.x;
    float width = contentSize().width;
    int target = current_;
    if (moved < -width * 0.25f) target = current_ + 1;
    else if (moved > width * 0.25f) target = current_ - 1;
    ScrollView::endDrag(touch);
    scrollToPage(target);
}

}  // namespace stage
