#include "stage/Node.h"

#include <algorithm>
#include <cmath>

#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Key.h"
#include "stage/Log.h"
#include "stage/Semantics.h"
#include "stage/Touch.h"

namespace stage {
namespace {
std::uint64_t nextArrival = 0;
const char* const kUpdateKey = "stage.update";

std::uint8_t multiplyChannel(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

Color multiplyColor(Color a, Color b) {
    return {multiplyChannel(a.r, b.r), multiplyChannel(a.g, b.g), multiplyChannel(a.b, b.b), 255};
}

// Lifecycle calls may add or remove children of the node being walked, so
// they walk a retained copy.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

Transform Transform::inverse() const {
    Transform out;
    out.scaleX = scaleX == 0.0f ? 0.0f : 1.0f / scaleX;
    out.scaleY = scaleY == 0.0f ? 0.0f : 1.0f / scaleY;
    out.translateX = scaleX == 0.0f ? 0.0f : -translateX / scaleX;
    out.translateY = scaleY == 0.0f ? 0.0f : -translateY / scaleY;
    return out;
}

Rect Transform::apply(const Rect& r) const {
    Vec2 a = apply(r.origin);
    Vec2 b = apply(Vec2{r.maxX(), r.maxY()});
    float minX = std::min(a.x, b.x), minY = std::min(a.y, b.y);
    return {minX, minY, std::max(a.x, b.x) - minX, std::max(a.y, b.y) - minY};
}

Node::Node() : arrival_(nextArrival++) {}

Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    Director& director = Director::instance();
    if (hasTimers_) director.scheduler().unscheduleAll(this);
    if (hasActions_) director.actionManager().removeAll(this);
    for (TouchListener* listener : touchListeners_) {
        listener->node_ = nullptr;
        listener->release();
    }
    for (KeyListener* listener : keyListeners_) {
        listener->node_ = nullptr;
        listener->release();
    }
}

// --- children ----------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int z) {
    if (!child) {
        log("stage: addChild with a null child (ignored)");
        return;
    }
    if (child == this) {
        log("stage: addChild of a node to itself (ignored)");
        return;
    }
    if (child->parent_) {
        log("stage: addChild of a node that already has a parent (ignored)");
        return;
    }
    for (Node* up = parent_; up; up = up->parent_) {
        if (up == child) {
            log("stage: addChild would make a cycle (ignored)");
            return;
        }
    }
    child->retain();
    child->arrival_ = nextArrival++;
    insertChild(child, z);
    child->parent_ = this;
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int z, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    // Children stay sorted by (z, arrival), so the place is found by bisection;
    // the common case, a child that goes last, costs no search and no move.
    auto before = [](const Node* a, const Node* b) {
        return a->z_ < b->z_ || (a->z_ == b->z_ && a->arrival_ < b->arrival_);
    };
    if (children_.empty() || before(children_.back(), child)) {
        children_.push_back(child);
        return;
    }
    children_.insert(std::upper_bound(children_.begin(), children_.end(), child, before), child);
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    if (!parent_) {
        z_ = z;
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_->insertChild(this, z);
}

std::size_t Node::firstChildAboveSelf() const {
    std::size_t i = 0;
    while (i < children_.size() && children_[i]->z_ < 0) ++i;
    return i;
}

void Node::detachChild(std::size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit hooks may have changed the children; find the child again.
    if (index >= children_.size() || children_[index] != child.get()) {
        auto it = std::find(children_.begin(), children_.end(), child.get());
        if (it == children_.end()) return;
        index = static_cast<std::size_t>(it - children_.begin());
    }
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    // Searched from the back: a rebuild removes its newest children first.
    auto found = std::find(children_.rbegin(), children_.rend(), child);
    if (found == children_.rend()) return;
    detachChild(static_cast<std::size_t>(children_.rend() - found - 1), cleanup);
}

bool Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = childByTag(tag);
    if (!child) return false;
    removeChild(child, cleanup);
    return true;
}

bool Node::removeChildByName(const std::string& name, bool cleanup) {
    Node* child = childByName(name);
    if (!child) return false;
    removeChild(child, cleanup);
    return true;
}

void Node::removeAllChildren(bool cleanup) {
    // From the last child back, so each removal finds its child at once and
    // moves nothing: removing n children costs n steps, not n squared.
    std::vector<RefPtr<Node>> gone = snapshot(children_);
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) removeChild(*it, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

// --- geometry ----------------------------------------------------------------

Transform Node::nodeToParentTransform() const {
    const Size size = contentSize();
    return {scaleX_, scaleY_, position_.x - anchor_.x * size.width * scaleX_,
            position_.y - anchor_.y * size.height * scaleY_};
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    for (const Node* up = parent_; up; up = up->parent_) t = up->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    const Size size = contentSize();
    return convertToWorldSpace(nodePoint + Vec2{anchor_.x * size.width, anchor_.y * size.height});
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    const Size size = contentSize();
    return convertToNodeSpace(worldPoint) - Vec2{anchor_.x * size.width, anchor_.y * size.height};
}

Rect Node::boundingBox() const { return nodeToParentTransform().apply(Rect{{0, 0}, contentSize()}); }

Rect Node::worldBoundingBox() const { return nodeToWorldTransform().apply(Rect{{0, 0}, contentSize()}); }

void Node::refreshContentSize() const {
    sizeStale_ = false;
    size_ = measureContentSize();
}

// --- appearance ----------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

std::uint8_t Node::displayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) return multiplyChannel(opacity_, parent_->displayedOpacity());
    return opacity_;
}

Color Node::displayedColor() const {
    if (parent_ && parent_->cascadeColor_) return multiplyColor(color_, parent_->displayedColor());
    return {color_.r, color_.g, color_.b, 255};
}

// --- lifecycle -----------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    resume();
    for (const RefPtr<Node>& child : snapshot(children_))
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    for (const RefPtr<Node>& child : snapshot(children_))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    transitionFinished_ = false;
    for (const RefPtr<Node>& child : snapshot(children_))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    for (const RefPtr<Node>& child : snapshot(children_))
        if (child->parent_ == this && child->running_) child->onExit();
    pause();
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (const RefPtr<Node>& child : snapshot(children_)) child->cleanup();
}

// --- actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("stage: runAction with a null action (ignored)");
        return nullptr;
    }
    hasActions_ = true;
    Director::instance().actionManager().add(action, this, paused_);
    return action;
}

void Node::stopAllActions() {
    if (hasActions_) Director::instance().actionManager().removeAll(this);
}

void Node::stopAction(Action* action) { Director::instance().actionManager().remove(action, this); }

void Node::stopActionByTag(int tag) { Director::instance().actionManager().removeByTag(tag, this); }

Action* Node::actionByTag(int tag) const { return Director::instance().actionManager().byTag(tag, this); }

std::size_t Node::numberOfRunningActions() const { return Director::instance().actionManager().count(this); }

// --- scheduling ----------------------------------------------------------------

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval, unsigned runs,
                    float delay) {
    Scheduler& scheduler = Director::instance().scheduler();
    hasTimers_ = true;
    if (paused_) scheduler.pauseTarget(this);
    scheduler.schedule(this, key, std::move(callback), interval, runs, delay);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay) {
    schedule(key, std::move(callback), 0.0f, 1, delay);
}

void Node::unschedule(const std::string& key) { Director::instance().scheduler().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().scheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
    schedule(kUpdateKey, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

void Node::unscheduleAll() {
    if (hasTimers_) Director::instance().scheduler().unscheduleAll(this);
}

void Node::update(float) {}

// Most nodes never run an action or a timer; they leave the managers alone,
// so building and clearing a screen of them touches nothing but the nodes.
void Node::pause() {
    paused_ = true;
    Director& director = Director::instance();
    if (hasTimers_) director.scheduler().pauseTarget(this);
    if (hasActions_) director.actionManager().pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    Director& director = Director::instance();
    if (hasTimers_) director.scheduler().resumeTarget(this);
    if (hasActions_) director.actionManager().resumeTarget(this);
}

// --- input ---------------------------------------------------------------------

template <class Listener>
void Node::attachListener(std::vector<Listener*>& listeners, Listener* listener, const char* operation) {
    if (!listener || listener->node_) {
        log("stage: %s with a null or already attached listener (ignored)", operation);
        return;
    }
    listener->retain();
    listener->node_ = this;
    listeners.push_back(listener);
}

template <class Listener>
void Node::detachListener(std::vector<Listener*>& listeners, Listener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it == listeners.end()) return;
    listeners.erase(it);
    listener->node_ = nullptr;
    listener->release();
}

void Node::addTouchListener(TouchListener* listener) { attachListener(touchListeners_, listener, "addTouchListener"); }

void Node::removeTouchListener(TouchListener* listener) { detachListener(touchListeners_, listener); }

void Node::removeAllTouchListeners() {
    while (!touchListeners_.empty()) removeTouchListener(touchListeners_.back());
}

void Node::addKeyListener(KeyListener* listener) { attachListener(keyListeners_, listener, "addKeyListener"); }

void Node::removeKeyListener(KeyListener* listener) { detachListener(keyListeners_, listener); }

// --- drawing -------------------------------------------------------------------

void Node::draw(Canvas&, const DrawState&) {}

DrawState Node::stateUnder(const DrawState& parent) const {
    DrawState state;
    state.toWorld = parent.toWorld * nodeToParentTransform();
    state.opacity = multiplyChannel(opacity_, parent.opacity);
    state.color = multiplyColor(color_, parent.color);
    return state;
}

void Node::visit(Canvas& canvas, const DrawState& parent) {
    if (!visible_) return;
    DrawState mine = stateUnder(parent);
    // Children inherit opacity and colour only from a cascading node.
    DrawState forChildren = mine;
    if (!cascadeOpacity_) forChildren.opacity = 255;
    if (!cascadeColor_) forChildren.color = Color();
    std::size_t above = firstChildAboveSelf();
    for (std::size_t i = 0; i < above; ++i) children_[i]->visit(canvas, forChildren);
    draw(canvas, mine);
    for (std::size_t i = above; i < children_.size(); ++i) children_[i]->visit(canvas, forChildren);
}

void Node::setDisplayImage(const std::string&) {}

std::string Node::displayImage() const { return {}; }

}  // namespace stage
