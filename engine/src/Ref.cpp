#include "stage/Ref.h"

#include <algorithm>

#include "stage/Log.h"

namespace stage {
namespace {
std::vector<Ref*>& pending() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

void Ref::release() {
    if (references_ <= 0) {
        log("stage: release of an object with no references left (ignored)");
        return;
    }
    if (--references_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) {
    if (object) pending().push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing can destroy objects whose destructors autorelease more; keep
    // going until nothing is left.
    while (!pending().empty()) {
        std::vector<Ref*> batch;
        batch.swap(pending());
        for (Ref* object : batch) object->release();
    }
}

std::size_t AutoreleasePool::pendingCount() { return pending().size(); }

bool AutoreleasePool::contains(const Ref* object) {
    const auto& objects = pending();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

}  // namespace stage
