#pragma once
#include <functional>
#include <string>
#include <vector>

#include "stage/Node.h"

namespace support {

/// First node (the root included, depth first, drawing order) with the name; null when none.
stage::Node* findByName(stage::Node* root, const std::string& name);
/// First node with the tag; null when none.
stage::Node* findByTag(stage::Node* root, int tag);
/// Every node for which `match` is true, depth first in drawing order.
std::vector<stage::Node*> findAll(stage::Node* root, const std::function<bool(stage::Node*)>& match);

/// The tree under `root` as text, one node a line, two spaces of indent per level:
///   ClassName "name" tag=3 z=0 pos=(320,480) size=(640,960) [hidden]
/// The name part is left out when empty, tag when unset, [hidden] when visible.
std::string dumpTree(const stage::Node* root);

}  // namespace support
