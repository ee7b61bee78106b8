#pragma once
// Tests look into node trees through the engine's node-tree helpers, under
// the support names they have always used.
#include "stage/NodeTree.h"

namespace support {
using stage::dumpTree;
using stage::findAll;
using stage::findByName;
using stage::findByTag;
using stage::findByTagPath;
}  // namespace support
