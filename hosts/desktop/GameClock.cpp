#include "GameClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/AppDelegate.h"
#include "stage/Clock.h"

namespace desktop {

void startGameClock(const HostOptions& options, bool frameDriven) {
    double start = stage::Clock::nowPrecise();
    if (options.startTime) {
        const StartTime& t = *options.startTime;
        if (!t.zone.empty()) {
            setenv("TZ", t.zone.c_str(), 1);
            tzset();
        }
        std::tm local{};
        local.tm_year = t.year - 1900;
        local.tm_mon = t.month - 1;
        local.tm_mday = t.day;
        local.tm_hour = t.hour;
        local.tm_min = t.minute;
        local.tm_sec = t.second;
        local.tm_isdst = -1;
        start = static_cast<double>(stage::Clock::fromLocal(local));
    }
    stage::Clock::setFixed(start);
    if (!frameDriven) stage::Clock::useScaled(options.timeScale);
}

bool moveClockUntil(const std::function<bool()>& reached, double bound, const FrameRunner& frame) {
    double moved = 0;
    while (!reached()) {
        if (moved >= bound) return false;
        const double step = std::min(kClockStepSeconds, bound - moved);
        stage::Clock::advance(step);
        frame();
        moved += step;
    }
    return true;
}

void moveClock(double seconds, const FrameRunner& frame) {
    moveClockUntil([] { return false; }, seconds, frame);
}

std::string gameTimeText() {
    const std::tm local = stage::Clock::localNow();
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string windowTitle(double timeScale, bool savesChanges) {
    std::string title = std::string(AppDelegate::kWindowTitle) + " - " + gameTimeText();
    if (timeScale != 1.0) {
        char scale[40];
        std::snprintf(scale, sizeof scale, " - clock x%g", timeScale);
        title += scale;
    }
    if (!savesChanges) title += " - progress is not being saved";
    return title;
}

}  // namespace desktop
