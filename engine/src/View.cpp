#include "stage/View.h"

namespace stage {
namespace {
std::unique_ptr<View>& currentView() {
    static std::unique_ptr<View> view;
    return view;
}
}  // namespace

View::View(std::string title, Size frameSizePixels) : title_(std::move(title)), frame_(frameSizePixels) {
    design_ = frame_;
    recompute();
}

View* View::current() { return currentView().get(); }

View* View::install(std::unique_ptr<View> view) {
    currentView() = std::move(view);
    return currentView().get();
}

void View::uninstall() { currentView().reset(); }

void View::setFrameSize(Size pixels) {
    frame_ = pixels;
    recompute();
}

void View::setDesignResolution(Size design, ResolutionPolicy policy) {
    design_ = design;
    policy_ = policy;
    recompute();
}

void View::recompute() {
    if (design_.width <= 0.0f || design_.height <= 0.0f || frame_.width <= 0.0f || frame_.height <= 0.0f) {
        scale_ = 1.0f;
        visible_ = design_;
        return;
    }
    if (policy_ == ResolutionPolicy::FixedWidth) {
        scale_ = frame_.width / design_.width;
        visible_ = {design_.width, frame_.height / scale_};
    } else {
        scale_ = frame_.height / design_.height;
        visible_ = {frame_.width / scale_, design_.height};
    }
}

Rect View::safeArea() const {
    if (hasSafeArea_) return safe_;
    return {visibleOrigin(), visible_};
}

void View::setSafeArea(Rect designUnits) {
    safe_ = designUnits;
    hasSafeArea_ = true;
}

Vec2 View::pixelToDesign(Vec2 pixel) const {
    return {pixel.x / scale_, (frame_.height - pixel.y) / scale_};
}

Vec2 View::designToPixel(Vec2 design) const {
    return {design.x * scale_, frame_.height - design.y * scale_};
}

}  // namespace stage
