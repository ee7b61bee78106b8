#pragma once
#include <cstdint>

// The double-speed period of a grant, in seconds since the grant: shared by
// the main scene and the tools that play stories at double speed.
namespace doublespeed {

/// Active while the time since the grant is at most this.
constexpr int64_t kPeriodLast = 299;
/// The offer comes back once the time since the grant is over this.
constexpr int64_t kOfferAfter = 419;

}  // namespace doublespeed
