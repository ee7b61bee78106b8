/*
 * Fills the device facts from the options first and from the system where they are silent.
 */
#include "DesktopHostFacts.h"

#include <sys/utsname.h>

#include "stage/Device.h"

namespace desktop {

stage::HostFactValues hostFacts(const HostOptions& options) {
    stage::HostFactValues facts;
    // Asked before any host is installed, the device answers from the environment.
    facts.language = options.language.value_or(stage::Device::language());
    facts.country = options.country.value_or(stage::Device::country());
    facts.platform = stage::Platform::Linux;
    facts.tablet = options.tablet;
    utsname system{};
    // When the call fails, model and system version keep their defaults; otherwise the version
    // reads as name, space, release, such as "Linux 6.1.0".
    if (uname(&system) == 0) {
        facts.model = system.machine;
        facts.osVersion = std::string(system.sysname) + " " + system.release;
    }
    facts.surface = stage::SurfaceAttributes{};
    facts.fontScale = 1.0f;
    return facts;
}

}  // namespace desktop
