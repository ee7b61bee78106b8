#pragma once
// The screen states the gallery shows, each built from stored values on a
// running headless engine: no taps are replayed.
#include <functional>
#include <string>
#include <vector>

namespace gallery {

struct State {
    const char* name;
    /// Builds the state on a started engine whose store already holds the
    /// language choice (0 ja, 1 sh, 2 zh, 3 en).
    std::function<void(int language)> build;
};

const std::vector<State>& states();

}  // namespace gallery
