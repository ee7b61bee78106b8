#include "OffscreenOutput.h"

#include "HostLog.h"

namespace desktop {

OffscreenOutput::OffscreenOutput(std::optional<stage::RendererKind> asked, stage::Size frame)
    : asked_(asked), width_(static_cast<int>(frame.width)), height_(static_cast<int>(frame.height)) {
    stage::setSceneCapture([this](int width, int height, const std::string& path) {
        if (width == width_ && height == height_) return savePng(path);
        choose();
        stage::OffscreenRenderer other(width, height);
        other.renderScene();
        return other.isReady() && other.savePng(path);
    });
}

OffscreenOutput::~OffscreenOutput() { stage::setSceneCapture({}); }

void OffscreenOutput::choose() {
    if (chosen_) return;
    chosen_ = true;
    const RendererChoice choice = chooseOffscreenRenderer(asked_);
    stage::setOffscreenRendererKind(choice.kind);
    hostLine(choice.level, choice.line);
}

bool OffscreenOutput::draw() {
    choose();
    if (!output_) output_ = std::make_unique<stage::OffscreenRenderer>(width_, height_);
    if (!output_->isReady()) return false;
    output_->renderScene();
    return true;
}

bool OffscreenOutput::savePng(const std::string& file) { return draw() && output_->savePng(file); }

}  // namespace desktop
