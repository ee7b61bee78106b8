#pragma once
#include <string>

#include <gtest/gtest.h>

namespace support {

/// Epoch second the clock is fixed at by a clean engine: 2026-01-01 00:00:00 UTC.
constexpr double kDefaultEpoch = 1767225600.0;

/// A fresh engine for the length of a test: the director holds no scene, no
/// callbacks or actions, the application and settings store are gone, file
/// lookup has no search paths and a new empty temporary writable folder, the
/// clock stands at kDefaultEpoch, the device is English/Linux/phone, a 640x960
/// view with a 640x960 fixed-width design is installed, the random generator is
/// seeded with 1. The destructor clears it all again and deletes the folder.
class CleanEngine {
public:
    CleanEngine();
    ~CleanEngine();
    CleanEngine(const CleanEngine&) = delete;
    CleanEngine& operator=(const CleanEngine&) = delete;

    /// The temporary writable folder, ending in '/'.
    const std::string& writablePath() const { return writablePath_; }

private:
    std::string writablePath_;
};

/// Drops everything the engine holds between tests (what CleanEngine does
/// first, without the folder).
void resetEngineState();

/// A test fixture with a clean engine. TearDown already drops every scene, so
/// nodes that point into the fixture's own members go while those still live;
/// a fixture that overrides TearDown calls this one.
class EngineTest : public ::testing::Test {
protected:
    void TearDown() override;
    CleanEngine engine_;
};

}  // namespace support
