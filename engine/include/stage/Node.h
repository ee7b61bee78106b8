#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "stage/Geometry.h"
#include "stage/Ref.h"

namespace stage {

class Action;
class Canvas;  // defined by the rendering side in stage/Canvas.h
class KeyListener;
struct Semantics;  // defined in stage/Semantics.h
class TouchListener;

/// The tag of a node that was never given one.
constexpr int kNoTag = -1;

/// A rotation-free affine map: p -> (p.x * scaleX + translateX, p.y * scaleY + translateY).
struct Transform {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float translateX = 0.0f;
    float translateY = 0.0f;

    /// Maps a point.
    Vec2 apply(Vec2 p) const { return {p.x * scaleX + translateX, p.y * scaleY + translateY}; }
    /// The map that applies `inner` first, then this one (parentToWorld * childToParent).
    Transform operator*(const Transform& inner) const {
        return {scaleX * inner.scaleX, scaleY * inner.scaleY, scaleX * inner.translateX + translateX,
                scaleY * inner.translateY + translateY};
    }
    /// The reverse map; an axis with scale 0 maps every point to 0 on that axis.
    Transform inverse() const;
    /// Maps a rectangle (normalised, so a negative scale still gives a positive size).
    Rect apply(const Rect& r) const;
};

/// What drawing needs of a node, handed down the tree by visit(). Given to
/// draw(), it is the node's own state; handed to a child as its parent state,
/// opacity and colour are what the child inherits (full and white unless the
/// parent cascades them).
struct DrawState {
    /// Node space to world (design units of the running scene).
    Transform toWorld;
    /// Opacity as displayed, 0..255.
    std::uint8_t opacity = 255;
    /// Colour as displayed (its alpha is unused; see opacity).
    Color color;
};

/// A scene-graph node. Children are kept ordered by local z-order, then by the
/// order in which they were added; that is the drawing order (negative z before
/// the node itself, the rest after) and, reversed, the touch order.
///
/// Geometry: `position` is where the anchor point sits in the parent's space;
/// the anchor is a fraction of the content size (0,0 bottom-left, the
/// default; 1,1 top-right). Scale applies about the anchor. No rotation.
///
/// Actions and scheduled callbacks of a node run only while the node is part
/// of the running scene (between onEnter and onExit); before that they wait.
///
/// Create nodes with stage::make<Node>() (see Ref.h).
class Node : public Ref {
public:
    /// An empty node at (0, 0), size 0, anchor (0, 0), scale 1, visible, opaque, white, no tag.
    Node();

    /// Class name for tree dumps and logs; every subclass overrides it.
    virtual const char* className() const { return "Node"; }

    // --- children --------------------------------------------------------
    /// Adds a child (retained) at z-order `z`; ignored with a log line when the
    /// child is null, this node itself, or already has a parent.
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    void addChild(Node* child, int z, const std::string& name);
    /// Removes a child; with `cleanup` its actions and schedules (and those of
    /// its subtree) are stopped. The child is released and may be deleted.
    void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with the tag; false when there is none.
    bool removeChildByTag(int tag, bool cleanup = true);
    /// Removes the first child with the name; false when there is none.
    bool removeChildByName(const std::string& name, bool cleanup = true);
    /// Removes every child, as removeChild does.
    void removeAllChildren(bool cleanup = true);
    /// Removes this node from its parent (nothing when it has none).
    void removeFromParent(bool cleanup = true);
    /// Direct children in drawing order.
    const std::vector<Node*>& children() const { return children_; }
    /// Number of direct children.
    std::size_t childCount() const { return children_.size(); }
    /// First direct child with the tag or name, or null.
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;
    /// The node this one is a child of, or null.
    Node* parent() const { return parent_; }
    /// Index of the first child with z >= 0: children before it draw under this node.
    std::size_t firstChildAboveSelf() const;

    /// Moves the node among its siblings (insertion rank kept among equal z).
    void setLocalZOrder(int z);
    /// The z-order among siblings (0 by default).
    int localZOrder() const { return z_; }

    // --- geometry --------------------------------------------------------
    /// Where the anchor point sits in the parent's space.
    void setPosition(Vec2 position) { position_ = position; }
    /// Same, from two numbers.
    void setPosition(float x, float y) { position_ = {x, y}; }
    /// Changes one coordinate of the position.
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    /// The position in the parent's space.
    Vec2 position() const { return position_; }
    /// The anchor as a fraction of the content size ((0, 0) bottom-left).
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    /// The anchor fraction.
    Vec2 anchorPoint() const { return anchor_; }
    /// Sets both scale factors.
    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    /// Sets each scale factor.
    void setScale(float scaleX, float scaleY) { scaleX_ = scaleX; scaleY_ = scaleY; }
    /// Sets one scale factor.
    void setScaleX(float scale) { scaleX_ = scale; }
    void setScaleY(float scale) { scaleY_ = scale; }
    /// The scale factors (1 by default; negative mirrors).
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// The size of the node's own content in its own space.
    virtual void setContentSize(Size size) {
        size_ = size;
        sizeStale_ = false;
    }
    /// The content size (unscaled).
    Size contentSize() const {
        if (sizeStale_) refreshContentSize();
        return size_;
    }

    /// Node space to the parent's space.
    Transform nodeToParentTransform() const;
    /// Node space to world space (the root of the tree this node is in).
    Transform nodeToWorldTransform() const;
    /// World space to node space.
    Transform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    /// A point in node space (from the bottom-left of the content) to world space.
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
    /// A world point to node space.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
    /// Like the two above, with node points measured from the anchor point.
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    /// The content rectangle in the parent's space.
    Rect boundingBox() const;
    /// The content rectangle in world space.
    Rect worldBoundingBox() const;
    /// True when a world point falls on the content rectangle (edges included).
    bool containsWorldPoint(Vec2 worldPoint) const { return worldBoundingBox().contains(worldPoint); }

    // --- appearance -------------------------------------------------------
    /// A hidden node and its subtree are neither drawn nor touched.
    void setVisible(bool visible) { visible_ = visible; }
    /// The node's own visibility flag.
    bool isVisible() const { return visible_; }
    /// True when this node and all its ancestors are visible.
    bool isVisibleInTree() const;
    /// Opacity 0 (transparent) to 255 (opaque).
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    /// The node's own opacity.
    std::uint8_t opacity() const { return opacity_; }
    /// Opacity multiplied by the displayed opacity of a cascading parent.
    std::uint8_t displayedOpacity() const;
    /// When on, children multiply their opacity by this node's displayed opacity. Off by default.
    void setCascadeOpacity(bool cascade) { cascadeOpacity_ = cascade; }
    /// Whether children inherit this node's opacity.
    bool cascadesOpacity() const { return cascadeOpacity_; }
    /// Tint colour (white draws content as it is); the alpha is ignored.
    virtual void setColor(Color color) { color_ = color; }
    /// The node's own colour.
    Color color() const { return color_; }
    /// Colour multiplied channel by channel by a cascading parent's displayed colour.
    Color displayedColor() const;
    /// When on, children multiply their colour by this node's displayed colour. Off by default.
    void setCascadeColor(bool cascade) { cascadeColor_ = cascade; }
    /// Whether children inherit this node's colour.
    bool cascadesColor() const { return cascadeColor_; }

    /// An integer for finding the node (kNoTag by default).
    void setTag(int tag) { tag_ = tag; }
    /// The tag.
    int tag() const { return tag_; }
    /// A text for finding the node (empty by default).
    void setName(const std::string& name) { name_ = name; }
    /// The name.
    const std::string& name() const { return name_; }

    /// What a screen reader is told of this node (stage/Semantics.h); made on first use.
    Semantics& semantics();
    /// The semantics made so far, or null.
    const Semantics* semanticsIfSet() const { return semantics_.get(); }

    // --- lifecycle --------------------------------------------------------
    // Called when the node joins or leaves a running scene, recursively (children
    // after the node on enter, before it on exit). Overrides must call the base.
    /// The node is now part of the running scene; its actions and schedules resume.
    virtual void onEnter();
    /// The scene transition that brought the node in has finished (or there was none).
    virtual void onEnterTransitionDidFinish();
    /// A transition taking the node's scene away has started.
    virtual void onExitTransitionDidStart();
    /// The node left the running scene; its actions and schedules pause.
    virtual void onExit();
    /// Between onEnter and onExit.
    bool isRunning() const { return running_; }
    /// Stops the actions and schedules of this node and its whole subtree.
    virtual void cleanup();

    // --- actions -----------------------------------------------------------
    /// Starts an action on this node (retained until it finishes or is
    /// stopped) and returns it; it first advances on the next frame step.
    Action* runAction(Action* action);
    /// Stops every action of this node.
    void stopAllActions();
    /// Stops one action (nothing when it is not running here).
    void stopAction(Action* action);
    /// Stops the first running action with the tag.
    void stopActionByTag(int tag);
    /// The first running action with the tag, or null.
    Action* actionByTag(int tag) const;
    /// Number of actions running (or waiting) on this node.
    std::size_t numberOfRunningActions() const;

    // --- scheduling ----------------------------------------------------------
    /// Runs forever, or this many times.
    static constexpr unsigned kForever = std::numeric_limits<unsigned>::max();
    /// Calls `callback(elapsed)` under `key` (replacing an older callback of
    /// the same key): first when `delay` (or, with no delay, `interval`) has
    /// passed, then every `interval` seconds (0: every frame), `runs` times in all.
    void schedule(const std::string& key, std::function<void(float)> callback, float interval = 0.0f,
                  unsigned runs = kForever, float delay = 0.0f);
    /// Calls `callback` once, `delay` seconds from now.
    void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay);
    /// Drops the callback under `key`.
    void unschedule(const std::string& key);
    /// True while a callback is scheduled under `key`.
    bool isScheduled(const std::string& key) const;
    /// Calls update(dt) every frame.
    void scheduleUpdate();
    /// Stops the update(dt) calls.
    void unscheduleUpdate();
    /// Stops every schedule of this node (update included).
    void unscheduleAll();
    /// The per-frame hook of scheduleUpdate().
    virtual void update(float dt);
    /// Pauses or resumes this node's actions and schedules (not its children's).
    void pause();
    void resume();

    // --- input -----------------------------------------------------------------
    /// Attaches a touch listener (retained); it receives touches while the node
    /// is visible in the running scene. See Touch.h.
    void addTouchListener(TouchListener* listener);
    /// Detaches and releases a touch listener.
    void removeTouchListener(TouchListener* listener);
    /// Detaches every touch listener.
    void removeAllTouchListeners();
    /// Attached touch listeners in the order they were added.
    const std::vector<TouchListener*>& touchListeners() const { return touchListeners_; }
    /// Attaches a key listener (retained); it hears keys while the node is running.
    void addKeyListener(KeyListener* listener);
    /// Detaches and releases a key listener.
    void removeKeyListener(KeyListener* listener);
    /// Attached key listeners in the order they were added.
    const std::vector<KeyListener*>& keyListeners() const { return keyListeners_; }

    // --- drawing -----------------------------------------------------------------
    /// Draws this node alone (not its children). Nothing by default.
    virtual void draw(Canvas& canvas, const DrawState& state);
    /// Draws the visible subtree in order: children with z < 0, the node,
    /// then the rest. `parent` is the parent's state (identity for a root).
    /// Nodes that clip or draw other trees override it.
    virtual void visit(Canvas& canvas, const DrawState& parent);
    /// This node's own state under a parent state (transform composed,
    /// opacity and colour multiplied by what the parent hands down).
    DrawState stateUnder(const DrawState& parent) const;

    /// Shows an image by name; the hook of frame animations. Nothing by default.
    virtual void setDisplayImage(const std::string& image);
    /// The image shown, as set by setDisplayImage; empty by default.
    virtual std::string displayImage() const;

protected:
    ~Node() override;

    /// For a node whose size comes from work worth doing once per change (text
    /// layout): the next read of the content size, by anyone, first asks
    /// measureContentSize() for it.
    void markContentSizeStale() { sizeStale_ = true; }
    /// The current content size of a node that marked it stale.
    virtual Size measureContentSize() const { return size_; }

private:
    void refreshContentSize() const;
    void insertChild(Node* child, int z);
    void detachChild(std::size_t index, bool cleanup);
    // Touch and key listeners are attached and detached the same way.
    template <class Listener>
    void attachListener(std::vector<Listener*>& listeners, Listener* listener, const char* operation);
    template <class Listener>
    void detachListener(std::vector<Listener*>& listeners, Listener* listener);

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int z_ = 0;
    std::uint64_t arrival_ = 0;
    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    mutable Size size_;
    mutable bool sizeStale_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool paused_ = true;  // not running, or pause() called
    bool hasTimers_ = false;   // has scheduled a callback since it was made
    bool hasActions_ = false;  // has run an action since it was made
    bool transitionFinished_ = false;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    std::uint8_t opacity_ = 255;
    Color color_;
    int tag_ = kNoTag;
    std::string name_;
    std::vector<TouchListener*> touchListeners_;
    std::vector<KeyListener*> keyListeners_;
    std::unique_ptr<Semantics> semantics_;
};

}  // namespace stage
