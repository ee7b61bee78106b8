#pragma once
// The screen states the gallery shows, each built from stored values on a
// running headless engine with a set clock: no taps are replayed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace support {
class HeadlessApp;
}

namespace gallery {

struct State {
    const char* name;
    /// Builds the state on a started engine whose store already holds the
    /// language choice (0 ja, 1 sh, 2 zh, 3 en) and runs it until it is
    /// settled. What it returns is kept until the state has been drawn.
    std::function<std::shared_ptr<void>(support::HeadlessApp& app, int language)> build;
};

const std::vector<State>& states();

}  // namespace gallery
