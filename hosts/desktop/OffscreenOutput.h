#pragma once
#include <memory>
#include <optional>
#include <string>

#include "RendererChoice.h"
#include "stage/Geometry.h"
#include "stage/Renderer.h"

// The off-screen run's pictures: one output of the frame's size for all of
// them, the game's own screen captures included, so the GPU's program and its
// copies of the pictures are made once. The back end is chosen, and the choice
// said once on the log, when the first picture is drawn: a run that draws
// nothing never loads the OpenGL ES driver (some 60 ms of CPU).
namespace desktop {

class OffscreenOutput {
public:
    /// `asked` as --renderer says. Screen captures go through it while it lives.
    OffscreenOutput(std::optional<stage::RendererKind> asked, stage::Size frame);
    ~OffscreenOutput();
    OffscreenOutput(const OffscreenOutput&) = delete;
    OffscreenOutput& operator=(const OffscreenOutput&) = delete;

    /// Draws the running scene; false when no output could be made.
    bool draw();
    /// Draws the running scene and writes it as PNG; false (logged) on failure.
    bool savePng(const std::string& file);

private:
    void choose();

    std::optional<stage::RendererKind> asked_;
    int width_;
    int height_;
    bool chosen_ = false;
    std::unique_ptr<stage::OffscreenRenderer> output_;
};

}  // namespace desktop
