#pragma once
#include <ctime>
#include <functional>
#include <string>

// The folder of stored data, as a tester handles it.
namespace desktop {

/// Moves everything in `folder` into a new subfolder named "reset-YYYYMMDD-HHMMSS"
/// (from `when`, local time), so that the game starts as a fresh install and
/// the old data can still be looked at or put back. Earlier reset folders stay
/// where they are. Returns the new subfolder (empty when there was nothing to
/// move); `error` is set when something could not be moved. Stopped at any
/// moment, the store is whole in one of the two folders. `afterStep` runs
/// after each link, rename and removal (a test stops the reset there).
std::string setDataAside(const std::string& folder, std::time_t when, std::string* error,
                         const std::function<void()>& afterStep = {});

/// The deciphered text of one stored key ("(not enciphered)" values as stored);
/// false when the key is not stored.
bool storedValue(const std::string& key, std::string* plain);

/// Every key of the settings store with its deciphered value, one
/// "key = value" line each, sorted by key; values that are not enciphered are
/// shown as stored and marked.
std::string storeListing();

}  // namespace desktop
