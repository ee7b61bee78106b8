#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "stage/Node.h"

namespace stage {

// Looking into a node tree from outside: for scripted play-throughs, tests and
// the few game parts that must find a node they did not make. Every search is
// depth first in drawing order, the root included; a null root finds nothing.

/// The first node named `name`; null when none.
Node* findByName(Node* root, const std::string& name);
/// The first node tagged `tag`; null when none.
Node* findByTag(Node* root, int tag);
/// Follows direct children by tag: {1, 3} is the root's child tagged 1, then
/// that node's child tagged 3. Null as soon as a step is missing; an empty
/// path is the root.
Node* findByTagPath(Node* root, std::initializer_list<int> tags);
/// Every node for which `match` is true.
std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& match);

/// The tree under `root` as text, one node a line, two spaces of indent a level:
///   ClassName "name" tag=3 z=0 pos=(320,480) size=(640,960) text="Hello" [hidden]
/// The name is left out when empty, the tag when unset, the text when the node
/// is no label, [hidden] when the node is visible. Empty for a null root.
std::string dumpTree(const Node* root);

}  // namespace stage
