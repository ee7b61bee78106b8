#include "stage/HostFacts.h"

namespace stage {
namespace {
std::unique_ptr<HostFacts>& installedHost() {
    static std::unique_ptr<HostFacts> host;
    return host;
}
}  // namespace

HostFacts* HostFacts::current() { return installedHost().get(); }

HostFacts* HostFacts::install(std::unique_ptr<HostFacts> host) {
    installedHost() = std::move(host);
    return installedHost().get();
}

}  // namespace stage
