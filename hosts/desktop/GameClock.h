#pragma once
#include <functional>
#include <string>

#include "HostOptions.h"

// The game clock as the host drives it. A script run (and every off-screen
// run) moves the clock with the frames, 1/60 s each, so a script gives the
// same result at every --time-scale; a person playing in the window gets real
// time, --time-scale times faster. Either way a tester can move it on at once:
// the clock then jumps ahead in steps of a few seconds with one frame after
// each, the way time passes while the app is in the background.
namespace desktop {

/// Game seconds of one frame of a frame-driven run.
constexpr double kFrameSeconds = 1.0 / 60.0;
/// The size of one jump of a clock step.
constexpr double kClockStepSeconds = 5.0;

/// One frame of the game (the host's frame, drawn or not).
using FrameRunner = std::function<void()>;

/// Sets the time zone and the clock's start (--start-time, else now); with
/// `frameDriven` the clock then only moves with the frames, else it runs in
/// real time at `options.timeScale`.
void startGameClock(const HostOptions& options, bool frameDriven);

/// Moves the clock on, a step and a frame at a time, until `reached` holds
/// (checked before each step) or `bound` seconds have passed; true when reached.
bool moveClockUntil(const std::function<bool()>& reached, double bound, const FrameRunner& frame);
/// Moves the clock on by `seconds` in the same steps.
void moveClock(double seconds, const FrameRunner& frame);

/// The game's local date and time, "2026-12-24 21:03".
std::string gameTimeText();

/// The window title: the game's time, the clock's speed when it is not 1,
/// and a warning while progress is not being saved.
std::string windowTitle(double timeScale, bool savesChanges);

}  // namespace desktop
