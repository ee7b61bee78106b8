#pragma once
#include <memory>
#include <string>

#include "stage/Geometry.h"

namespace stage {

/// How the design resolution maps onto the frame.
enum class ResolutionPolicy {
    /// scale = frame width / design width; the whole design width is visible.
    FixedWidth,
    /// scale = frame height / design height; the whole design height is visible.
    FixedHeight,
};

/// The drawing surface: its frame in pixels, the design resolution and the
/// visible and safe areas in design units. Settable by tests and hosts, so every
/// screen shape can be tried without a window.
class View {
public:
    View(std::string title, Size frameSizePixels);

    /// The view the engine draws into; null until a host or the launch creates one.
    static View* current();
    /// Makes `view` the current one (replacing and deleting an older one).
    static View* install(std::unique_ptr<View> view);
    static void uninstall();

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }

    Size frameSize() const { return frame_; }
    void setFrameSize(Size pixels);

    void setDesignResolution(Size design, ResolutionPolicy policy);
    Size designResolution() const { return design_; }
    ResolutionPolicy policy() const { return policy_; }
    /// Pixels per design unit (the same on both axes for both policies).
    float scale() const { return scale_; }

    /// Bottom-left of the visible area in design units; (0, 0) for both policies.
    Vec2 visibleOrigin() const { return {0.0f, 0.0f}; }
    /// The visible area in design units.
    Size visibleSize() const { return visible_; }

    /// The area free of notches and rounded corners, in design units. The whole
    /// visible area unless set.
    Rect safeArea() const;
    void setSafeArea(Rect designUnits);
    void clearSafeArea() { hasSafeArea_ = false; }

    /// A pixel position (top-left origin, y down) to design units (bottom-left origin, y up).
    Vec2 pixelToDesign(Vec2 pixel) const;
    Vec2 designToPixel(Vec2 design) const;

private:
    void recompute();

    std::string title_;
    Size frame_;
    Size design_{640.0f, 960.0f};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
    float scale_ = 1.0f;
    Size visible_;
    Rect safe_;
    bool hasSafeArea_ = false;
};

}  // namespace stage
