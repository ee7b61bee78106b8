#pragma once
#include <optional>

#include "HeadlessApp.h"
#include "stage/Geometry.h"

namespace native_test {

// The game's first-run scene played headless in this process, with the
// build's resources: where its nodes are on a phone's surface of the same
// shape. The phone library keeps its own copy of the game, so this one only
// measures. One at a time, as the headless application.
class HeadlessOpening {
public:
    explicit HeadlessOpening(const support::HeadlessConfig& config);
    ~HeadlessOpening();
    HeadlessOpening(const HeadlessOpening&) = delete;
    HeadlessOpening& operator=(const HeadlessOpening&) = delete;

    support::HeadlessApp& app() { return app_; }
    // The centre of the named node on the surface, in pixels from the top-left; nothing when it is not there.
    std::optional<stage::Vec2> pixelOf(const std::string& name) const;

private:
    support::HeadlessApp app_;
};

}  // namespace native_test
