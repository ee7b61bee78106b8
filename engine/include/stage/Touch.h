#pragma once
#include <functional>
#include <vector>

#include "stage/Geometry.h"
#include "stage/Ref.h"

namespace stage {

class Node;

/// Where a touch is in its life.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// One finger (or the mouse) in design units of the running scene.
struct Touch {
    /// Where the touch is now.
    Vec2 location;
    /// Where it was at the previous event.
    Vec2 previousLocation;
    /// Where it began.
    Vec2 startLocation;
};

/// Callbacks for one node's touches (single touch). Attach with
/// Node::addTouchListener. A Began goes to every listener in scene-graph order
/// (top-most drawn first) until one that claims the touch (onBegan returns
/// true) swallows it; Moved, Ended and Cancelled go only to the listeners that
/// claimed it. The listener does its own hit test (Node::containsWorldPoint).
/// The node owns its listeners: callbacks should capture the node as a raw
/// pointer, since a RefPtr captured there would keep the node alive forever.
class TouchListener : public Ref {
public:
    /// Returns true to claim the touch. Empty: never claims.
    std::function<bool(const Touch&)> onBegan;
    /// The claimed touch moved.
    std::function<void(const Touch&)> onMoved;
    /// The claimed touch lifted.
    std::function<void(const Touch&)> onEnded;
    /// The claimed touch was taken away (a transition, a new touch).
    std::function<void(const Touch&)> onCancelled;
    /// When true, a claimed Began goes to no listener after this one.
    bool swallowTouches = false;
    /// A disabled listener hears nothing.
    bool enabled = true;

    /// The node it is attached to (null when detached).
    Node* node() const { return node_; }

private:
    friend class Node;
    Node* node_ = nullptr;
};

/// Hands touches to the listeners of the running scene.
class TouchDispatcher {
public:
    /// Delivers one event; returns true when some listener claimed or holds the touch.
    bool dispatch(Node* root, TouchPhase phase, Vec2 point);
    /// Sends Cancelled to every listener holding the current touch and forgets it.
    void cancelActiveTouch();
    /// True between a claimed Began and its Ended or Cancelled.
    bool hasActiveTouch() const { return !claimers_.empty(); }

private:
    std::vector<RefPtr<TouchListener>> claimers_;
    Touch touch_;
};

/// Listeners of a node in the order a Began reaches them, for the tree under
/// `root`: reverse drawing order, invisible subtrees skipped.
std::vector<TouchListener*> touchListenersInOrder(Node* root);

}  // namespace stage
