#include "ContrastCheck.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

#include "stage/Label.h"
#include "stage/Renderer.h"
#include "stage/Semantics.h"
#include "stage/View.h"

namespace gallery {
namespace {

// A pixel the texts changed by more than this in a channel carries ink.
constexpr int kInkDifference = 24;
// The share of a text's ink pixels, worst first, whose contrast decides.
constexpr double kWorstShare = 0.1;

double channelLuminance(std::uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(stage::Color c) {
    return 0.2126 * channelLuminance(c.r) + 0.7152 * channelLuminance(c.g) + 0.0722 * channelLuminance(c.b);
}

struct Frame {
    int width = 0, height = 0;
    std::vector<stage::Color> pixels;
    stage::Color at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Frame drawn(stage::OffscreenRenderer& renderer) {
    renderer.renderScene(stage::Color(0, 0, 0));
    Frame frame;
    SDL_Surface* surface = renderer.surface();
    if (!surface) return frame;
    frame.width = surface->w;
    frame.height = surface->h;
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
    // The output is RGBA32 (bytes R, G, B, A): read row by row, not a call a pixel.
    for (int y = 0; y < frame.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < frame.width; ++x, row += 4)
            frame.pixels[static_cast<std::size_t>(y) * frame.width + x] = stage::Color(row[0], row[1], row[2], row[3]);
    }
    return frame;
}

// The shown texts in drawing order; a modal cover (a dialog's dimmed backdrop)
// leaves out those drawn before it, which the player is not meant to read then.
void collectTexts(stage::Node* node, std::vector<stage::Label*>* texts) {
    if (!node->isVisible()) return;
    const stage::Semantics* semantics = node->semanticsIfSet();
    if (semantics && semantics->modal) texts->clear();
    if (auto* label = dynamic_cast<stage::Label*>(node))
        if (!label->string().empty() && label->displayedOpacity() > 0) texts->push_back(label);
    for (stage::Node* child : node->children()) collectTexts(child, texts);
}

stage::Color blend(stage::Color text, stage::Color under, double alpha) {
    auto mix = [&](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(alpha * a + (1.0 - alpha) * b));
    };
    return {mix(text.r, under.r), mix(text.g, under.g), mix(text.b, under.b)};
}

// A pixel the text changed lies between the background and the text's colour
// (glyph edges are partly covered); one that does not was changed by
// something else drawn with or over the text, which is not the text's ink.
bool fromText(stage::Color drawn, stage::Color under, stage::Color text) {
    const int channels[3][3] = {{drawn.r, under.r, text.r}, {drawn.g, under.g, text.g}, {drawn.b, under.b, text.b}};
    for (const auto& c : channels) {
        const int low = std::min(c[1], c[2]) - kInkDifference, high = std::max(c[1], c[2]) + kInkDifference;
        if (c[0] < low || c[0] > high) return false;
    }
    return true;
}

std::string hex(stage::Color c) {
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", c.r, c.g, c.b);
    return out;
}

}  // namespace

double contrastRatio(stage::Color a, stage::Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<Finding> checkContrast(stage::Node* root, stage::OffscreenRenderer& renderer) {
    std::vector<Finding> findings;
    const stage::View* view = stage::View::current();
    if (!root || !view || !renderer.isReady()) return findings;
    std::vector<stage::Label*> texts;
    collectTexts(root, &texts);
    if (texts.empty()) return findings;
    const Frame with = drawn(renderer);
    for (stage::Label* label : texts) label->setVisible(false);
    const Frame without = drawn(renderer);
    for (stage::Label* label : texts) label->setVisible(true);
    if (with.pixels.empty() || with.pixels.size() != without.pixels.size()) return findings;

    for (const stage::Label* label : texts) {
        const stage::Rect box = label->worldBoundingBox();
        const stage::Vec2 topLeft = view->designToPixel({box.minX(), box.maxY()});
        const stage::Vec2 bottomRight = view->designToPixel({box.maxX(), box.minY()});
        const int x0 = std::max(0, static_cast<int>(std::floor(topLeft.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(topLeft.y)));
        const int x1 = std::min(with.width, static_cast<int>(std::ceil(bottomRight.x)));
        const int y1 = std::min(with.height, static_cast<int>(std::ceil(bottomRight.y)));
        const stage::Color colour = label->displayedColor();
        const double alpha = label->displayedOpacity() / 255.0;
        std::vector<std::pair<double, stage::Color>> ink;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const stage::Color a = with.at(x, y), b = without.at(x, y);
                const int difference = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (difference <= kInkDifference) continue;
                const stage::Color text = blend(colour, b, alpha);
                if (!fromText(a, b, text)) continue;
                ink.emplace_back(contrastRatio(text, b), b);
            }
        }
        if (ink.empty()) continue;
        const std::size_t worst = static_cast<std::size_t>(kWorstShare * static_cast<double>(ink.size()));
        std::nth_element(ink.begin(), ink.begin() + static_cast<std::ptrdiff_t>(worst), ink.end(),
                         [](const auto& p, const auto& q) { return p.first < q.first; });
        const auto& [ratio, under] = ink[worst];
        if (ratio >= kMinimumContrast) continue;
        char detail[96];
        std::snprintf(detail, sizeof detail, "contrast %.1f:1, text %s over %s", ratio, hex(colour).c_str(),
                      hex(under).c_str());
        findings.push_back({FindingKind::LowContrast, nodePath(label), box, box, detail});
    }
    return findings;
}

}  // namespace gallery
