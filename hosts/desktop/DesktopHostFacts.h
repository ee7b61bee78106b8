#pragma once
#include "HostOptions.h"
#include "stage/HostFacts.h"

namespace desktop {

/// The device facts of a desktop run: the language and country of the options,
/// else of the environment's locale; platform Linux; the tablet switch; this
/// machine's system name and release; the game's own surface; font scale 1.
stage::HostFactValues hostFacts(const HostOptions& options);

}  // namespace desktop
