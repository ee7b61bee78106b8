#include "Chart.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>

#include "services/LocaleManager.h"
#include "stage/FileLookup.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/Ref.h"
#include "stage/Renderer.h"

namespace playtest {
namespace {

// Layout in pixels (one design unit each), y up as the engine draws.
constexpr float kWidth = 1180;
constexpr float kHeaderHeight = 104;
constexpr float kRowHeight = 44;
constexpr float kFooterHeight = 16;
constexpr float kNameLeft = 12;
constexpr float kBarLeft = 250;
constexpr float kBarWidth = 200;
constexpr float kTimeLeft = 500;
constexpr float kTimeWidth = 660;
// The time axis: logarithmic from one minute to the first tick past the
// longest time (a day at least).
const double kTimeFrom = std::log10(60.0);
constexpr int64_t kDaySeconds = 86400;
const std::pair<int64_t, const char*> kTicks[] = {{60, "1m"},          {600, "10m"},        {3600, "1h"},
                                                 {6 * 3600, "6h"},     {kDaySeconds, "1d"}, {7 * kDaySeconds, "1w"},
                                                 {30 * kDaySeconds, "30d"}, {365 * kDaySeconds, "1y"}};

const stage::Color kBackground(252, 250, 247);
const stage::Color kInk(40, 40, 48);
const stage::Color kGrid(222, 218, 212);
const stage::Color kGood(76, 160, 96);
const stage::Color kBad(205, 82, 82);
const stage::Color kStuck(150, 150, 150);
const stage::Color kHabitColors[kHabitCount] = {
    stage::Color(52, 110, 190), stage::Color(230, 140, 40), stage::Color(140, 80, 170), stage::Color(40, 150, 150)};

int64_t axisEnd(const Report& report) {
    int64_t longest = kDaySeconds;
    for (const StoryReport& story : report.stories) {
        for (const TimeFigures& t : story.time) longest = std::max(longest, t.count ? t.max : 0);
    }
    for (const auto& tick : kTicks) {
        if (tick.first >= longest) return tick.first;
    }
    return std::end(kTicks)[-1].first;
}

// A font the content ships for its texts, else the Latin system font.
std::string chartFont() {
    const std::string named = LocaleManager::getInstance()->getResourceName("TEXT_FILE");
    if (named != "TEXT_FILE" && stage::FileLookup::exists(named)) return named;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

class ChartBuilder {
public:
    ChartBuilder(stage::Node& root, std::string font, int64_t axisEnd)
        : root_(root), font_(std::move(font)), timeTo_(std::log10(static_cast<double>(axisEnd))) {}

    float timeX(int64_t seconds) const {
        const double at = std::log10(std::max<double>(static_cast<double>(seconds), 60.0));
        return kTimeLeft + static_cast<float>((std::min(at, timeTo_) - kTimeFrom) / (timeTo_ - kTimeFrom)) * kTimeWidth;
    }
    bool onAxis(int64_t seconds) const { return std::log10(static_cast<double>(seconds)) <= timeTo_ + 1e-9; }

    void box(float x, float y, float width, float height, stage::Color color) {
        if (width <= 0 || height <= 0) return;
        auto* layer = stage::make<stage::ColorLayer>(color, width, height);
        layer->setPosition(x, y);
        root_.addChild(layer);
    }

    // Text with its left edge (or its centre) at x, its middle at y.
    void text(const std::string& words, float x, float y, float size, stage::Color color, bool centred = false) {
        auto* label = stage::make<stage::Label>(words, font_, size);
        label->setAnchorPoint({centred ? 0.5f : 0.0f, 0.5f});
        label->setPosition(x, y);
        label->setColor(color);
        root_.addChild(label, 1);
    }

private:
    stage::Node& root_;
    std::string font_;
    double timeTo_;
};

std::string shareText(int part, int whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", whole > 0 ? 100.0 * part / whole : 0.0);
    return text;
}

void drawHeader(ChartBuilder& chart, const Report& report, float height) {
    const Options& o = report.options;
    char title[160];
    std::snprintf(title, sizeof title, "velvetine-playtest: %d players a story, seed %u, strategy %s%s", o.players,
                  o.seed, strategyName(o.strategy), o.doubleSpeed ? ", double speed" : "");
    chart.text(title, kNameLeft, height - 22, 18, kInk);
    const float legendY = height - 52;
    chart.box(kBarLeft, legendY - 7, 14, 14, kGood);
    chart.text("good", kBarLeft + 20, legendY, 14, kInk);
    chart.box(kBarLeft + 70, legendY - 7, 14, 14, kBad);
    chart.text("bad", kBarLeft + 90, legendY, 14, kInk);
    chart.box(kBarLeft + 130, legendY - 7, 14, 14, kStuck);
    chart.text("stuck", kBarLeft + 150, legendY, 14, kInk);
    float x = kTimeLeft;
    for (Habit habit : o.habits) {
        chart.box(x, legendY - 7, 14, 14, kHabitColors[static_cast<int>(habit)]);
        chart.text(habitName(habit), x + 20, legendY, 14, kInk);
        x += 110;
    }
    chart.text("time to the ending: box p25-p75, line at the median, whiskers min-max", kTimeLeft, height - 78, 13,
               kInk);
    const float gridTop = height - kHeaderHeight;
    for (const auto& [seconds, name] : kTicks) {
        if (!chart.onAxis(seconds)) break;
        const float at = chart.timeX(seconds);
        chart.box(at, kFooterHeight, 1, gridTop - kFooterHeight, kGrid);
        chart.text(name, at, gridTop + 10, 12, kInk, true);
    }
}

void drawRow(ChartBuilder& chart, const Report& report, const StoryReport& s, float top) {
    const float middle = top - kRowHeight / 2;
    chart.text(std::string(genderName(s.gender)) + " " + std::to_string(s.contact) + "  " + s.name, kNameLeft, middle,
               15, kInk);
    chart.box(kBarLeft, top - kRowHeight + 6, kBarWidth + kTimeWidth + (kTimeLeft - kBarLeft - kBarWidth), 1, kGrid);

    const float barY = middle - 9;
    const float goodWidth = s.players ? kBarWidth * s.good / s.players : 0;
    const float badWidth = s.players ? kBarWidth * s.bad / s.players : 0;
    chart.box(kBarLeft, barY, goodWidth, 18, kGood);
    chart.box(kBarLeft + goodWidth, barY, badWidth, 18, kBad);
    chart.box(kBarLeft + goodWidth + badWidth, barY, kBarWidth - goodWidth - badWidth, 18, kStuck);
    chart.text(shareText(s.good, s.players), kBarLeft + kBarWidth + 6, middle, 12, kGood);

    const int lanes = static_cast<int>(report.options.habits.size());
    const float laneHeight = (kRowHeight - 10) / static_cast<float>(lanes);
    for (int lane = 0; lane < lanes; ++lane) {
        const int h = static_cast<int>(report.options.habits[lane]);
        const TimeFigures& t = s.time[h];
        if (t.count == 0) continue;
        const float y = top - 4 - laneHeight * (lane + 1);
        const float centre = y + laneHeight / 2;
        chart.box(chart.timeX(t.min), centre - 1, chart.timeX(t.max) - chart.timeX(t.min) + 1, 2, kHabitColors[h]);
        chart.box(chart.timeX(t.p25), y + 1, std::max(2.0f, chart.timeX(t.p75) - chart.timeX(t.p25)), laneHeight - 2,
                  kHabitColors[h]);
        chart.box(chart.timeX(t.median) - 1, y, 3, laneHeight, kInk);
    }
}

}  // namespace

bool drawChart(const Report& report, const std::string& pngPath) {
    const float height = kHeaderHeight + kRowHeight * static_cast<float>(report.stories.size()) + kFooterHeight;
    stage::OffscreenRenderer renderer(static_cast<int>(kWidth), static_cast<int>(height), 1.0f);
    if (!renderer.isReady()) return false;
    auto* root = stage::make<stage::Node>();
    root->retain();
    {
        ChartBuilder chart(*root, chartFont(), axisEnd(report));
        drawHeader(chart, report, height);
        float top = height - kHeaderHeight;
        for (const StoryReport& story : report.stories) {
            drawRow(chart, report, story, top);
            top -= kRowHeight;
        }
    }
    renderer.renderTree(*root, kBackground);
    const bool saved = renderer.savePng(pngPath);
    root->release();
    // No director runs frames here to drain the nodes' autoreleases.
    stage::AutoreleasePool::drain();
    return saved;
}

}  // namespace playtest
