#pragma once
#include <optional>
#include <string>

#include "HostOptions.h"
#include "stage/Renderer.h"

// Which drawing back end the host draws with, and the one log line that says
// so and why. The window and the off-screen run each try OpenGL ES their own
// way (an SDL context of the window, EGL surfaceless); the rule is shared.
namespace desktop {

/// How trying OpenGL ES went: the context's version and renderer when it was
/// made, else the reason it could not be.
struct GlesAttempt {
    bool made = false;
    std::string detail;
};

struct RendererChoice {
    stage::RendererKind kind = stage::RendererKind::Software;
    /// Warn when gles was asked for and could not be had, info otherwise.
    LogLevel level = LogLevel::Info;
    std::string line;
};

/// The back end for `asked` (unset: gles when it can be had, software
/// otherwise). `attempt` is how trying gles went; it is not looked at, and
/// need not be made, when software was asked for.
RendererChoice chooseRenderer(std::optional<stage::RendererKind> asked, const GlesAttempt& attempt);

/// Tries the off-screen context unless software was asked for, and chooses.
RendererChoice chooseOffscreenRenderer(std::optional<stage::RendererKind> asked);

}  // namespace desktop
