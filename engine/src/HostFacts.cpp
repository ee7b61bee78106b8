/*
 * Keeps the one installed host; installing another destroys it, so pointers from current() must
 * not be kept, and may be null.
 */
#include "stage/HostFacts.h"

namespace stage {
namespace {
std::unique_ptr<HostFacts>& installedHostFacts() {
    static std::unique_ptr<HostFacts> host;
    return host;
}
}  // namespace

HostFacts* HostFacts::current() { return installedHostFacts().get(); }

HostFacts* HostFacts::install(std::unique_ptr<HostFacts> host) {
    installedHostFacts() = std::move(host);
    return installedHostFacts().get();
}

}  // namespace stage
