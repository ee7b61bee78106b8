#pragma once
#include <functional>
#include <string>
#include <vector>

#include "stage/Node.h"
#include "stage/Touch.h"

namespace stage {

enum class ScrollDirection { Vertical, Horizontal };

/// A clipped window onto a larger inner container that a drag moves. The
/// content size is the view's size; the inner container is at least as large.
/// Inner position (0, 0) puts the container's bottom-left on the view's
/// bottom-left: for a vertical view that is "scrolled to the bottom"; the
/// top is at (0, view height - inner height). Without bounce the container
/// never leaves that range. Anchor (0, 0).
///
/// addChild on a ScrollView adds to the inner container (as timeline code
/// expects); use innerContainer() to be explicit.
class ScrollView : public Node {
public:
    ScrollView();
    const char* className() const override { return "ScrollView"; }

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection direction() const { return direction_; }

    /// The view size; the inner container grows to it when smaller.
    void setContentSize(Size size) override;
    /// The inner container's size (at least the view's). A vertical view keeps its top row in view.
    void setInnerContainerSize(Size size);
    Size innerContainerSize() const;
    Node* innerContainer() const { return inner_.get(); }
    /// Moves the inner container (clamped to the scroll range unless bouncing).
    void setInnerContainerPosition(Vec2 position);
    Vec2 innerContainerPosition() const;
    /// Same as the inner container's position.
    Vec2 contentOffset() const { return innerContainerPosition(); }
    void setContentOffset(Vec2 offset) { setInnerContainerPosition(offset); }

    // Children go into the inner container.
    void addChild(Node* child) { inner_->addChild(child); }
    void addChild(Node* child, int z) { inner_->addChild(child, z); }
    void addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); }
    void addChild(Node* child, int z, const std::string& name) { inner_->addChild(child, z, name); }
    /// Removes everything from the inner container.
    void removeAllItems() { inner_->removeAllChildren(); }

    /// With bounce on, a drag may pull past the ends; the container springs back on release.
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    /// Whether the view's touches stop at it (true unless set).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    /// A disabled view does not scroll.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;

    /// Moves at once to an end.
    void jumpToBottom();
    void jumpToTop();
    /// Moves to an end over `seconds` (0: at once), easing out.
    void scrollToBottom(float seconds);
    void scrollToTop(float seconds);
    /// True while a finger drags the container.
    bool isDragging() const { return dragging_; }
    /// The lowest and highest allowed inner position on the scrolling axis.
    float minOffset() const;
    float maxOffset() const { return 0.0f; }

    /// Called whenever the inner container moves.
    void setScrollListener(std::function<void(ScrollView*)> listener) { onScroll_ = std::move(listener); }

    // A widget inside the view that claimed a touch hands it on here, so a
    // drag that starts on a button still scrolls.
    /// The touch began on a child widget.
    void childTouchBegan(const Touch& touch);
    /// True once the touch has become a drag of the view (the child should let go).
    bool childTouchMoved(const Touch& touch);
    void childTouchEnded(const Touch& touch);

    /// Draws the children clipped to the view.
    void visit(Canvas& canvas, const DrawState& parent) override;

protected:
    /// A drag ended (the finger left); the default springs back into range.
    virtual void endDrag(const Touch& touch);
    void beginTouch(const Touch& touch);
    void moveTouch(const Touch& touch);
    /// Animates the inner position to `target` over `seconds`.
    void animateTo(Vec2 target, float seconds);
    float axis(Vec2 v) const { return direction_ == ScrollDirection::Vertical ? v.y : v.x; }
    Vec2 clamped(Vec2 position) const;

private:
    RefPtr<Node> inner_;
    RefPtr<TouchListener> listener_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounce_ = false;
    bool dragging_ = false;
    Vec2 touchStart_;
    Vec2 innerAtStart_;
    std::function<void(ScrollView*)> onScroll_;
};

/// Pages side by side, one view wide each; a drag past a quarter of the width
/// turns to the neighbour page. Anchor (0, 0).
class PageView : public ScrollView {
public:
    PageView();
    const char* className() const override { return "PageView"; }

    /// Appends a page (its content size becomes the view's size).
    void addPage(Node* page);
    void removeAllPages();
    std::size_t pageCount() const { return pages_.size(); }
    Node* page(std::size_t index) const { return index < pages_.size() ? pages_[index] : nullptr; }
    /// The page in view (0 with no pages).
    int currentPageIndex() const { return current_; }
    /// Shows a page at once (clamped); no turn event.
    void setCurrentPageIndex(int index);
    /// Turns to a page over `seconds`; a turn event when the index changes.
    void scrollToPage(int index, float seconds = 0.3f);
    /// Called with the new index after a turn.
    void setPageTurnListener(std::function<void(PageView*, int)> listener) { onTurn_ = std::move(listener); }

    void setContentSize(Size size) override;

protected:
    void endDrag(const Touch& touch) override;

private:
    void layoutPages();
    std::vector<Node*> pages_;
    int current_ = 0;
    std::function<void(PageView*, int)> onTurn_;
};

}  // namespace stage
