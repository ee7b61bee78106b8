#pragma once
#include <functional>

#include "stage/Ref.h"

namespace stage {

class Node;

/// Keys the engine reports (the desktop host maps Escape to Back).
enum class Key { Back, Menu };

/// Key callbacks of a node; attach with Node::addKeyListener. Every listener of
/// a running node hears every key (top-most node first). Empty handlers are fine.
class KeyListener : public Ref {
public:
    /// The back key (Android back button).
    std::function<void()> onBackKey;
    /// Any key, including Back (called after onBackKey).
    std::function<void(Key)> onKeyReleased;
    /// A disabled listener hears nothing.
    bool enabled = true;

    /// The node it is attached to (null when detached).
    Node* node() const { return node_; }

private:
    friend class Node;
    Node* node_ = nullptr;
};

}  // namespace stage
