#include "stage/Touch.h"

#include "stage/Node.h"

namespace stage {
namespace {
void collect(Node* node, std::vector<TouchListener*>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->children();
    const std::size_t above = node->firstChildAboveSelf();
    for (std::size_t i = children.size(); i > above; --i) collect(children[i - 1], out);
    for (TouchListener* listener : node->touchListeners()) out.push_back(listener);
    for (std::size_t i = above; i > 0; --i) collect(children[i - 1], out);
}

bool deliverable(const TouchListener* listener) {
    return listener->enabled && listener->node() && listener->node()->isRunning();
}
}  // namespace

std::vector<TouchListener*> touchListenersInOrder(Node* root) {
    std::vector<TouchListener*> out;
    if (root) collect(root, out);
    return out;
}

bool TouchDispatcher::dispatch(Node* root, TouchPhase phase, Vec2 point) {
    if (phase == TouchPhase::Began) {
        // Single touch: a new finger ends the old one's story.
        if (!claimers_.empty()) cancelActiveTouch();
        touch_ = Touch{point, point, point};
        // Listeners are retained for the walk: a callback may remove nodes.
        std::vector<RefPtr<TouchListener>> order;
        for (TouchListener* listener : touchListenersInOrder(root)) order.emplace_back(listener);
        for (const auto& listener : order) {
            if (!deliverable(listener) || !listener->onBegan) continue;
            if (!listener->onBegan(touch_)) continue;
            claimers_.push_back(listener);
            if (listener->swallowTouches) break;
        }
        return !claimers_.empty();
    }
    if (claimers_.empty()) return false;
    touch_.previousLocation = touch_.location;
    touch_.location = point;
    std::vector<RefPtr<TouchListener>> holders = claimers_;
    if (phase != TouchPhase::Moved) claimers_.clear();
    for (const auto& listener : holders) {
        if (!deliverable(listener)) continue;
        const auto& callback = phase == TouchPhase::Moved   ? listener->onMoved
                               : phase == TouchPhase::Ended ? listener->onEnded
                                                            : listener->onCancelled;
        if (callback) callback(touch_);
    }
    return true;
}

void TouchDispatcher::cancelActiveTouch() {
    std::vector<RefPtr<TouchListener>> holders;
    holders.swap(claimers_);
    for (const auto& listener : holders)
        if (deliverable(listener) && listener->onCancelled) listener->onCancelled(touch_);
}

}  // namespace stage
