#include "RendererChoice.h"

namespace desktop {

RendererChoice chooseRenderer(std::optional<stage::RendererKind> asked, const GlesAttempt& attempt) {
    RendererChoice choice;
    if (asked == stage::RendererKind::Software) {
        choice.line = "drawing with software (--renderer software)";
        return choice;
    }
    if (attempt.made) {
        choice.kind = stage::RendererKind::Gles;
        choice.line = std::string("drawing with gles (") +
                      (asked ? "--renderer gles" : "the default where OpenGL ES can be had") + "): " + attempt.detail;
        return choice;
    }
    if (asked) {
        choice.level = LogLevel::Warn;
        choice.line = "--renderer gles: no OpenGL ES here (" + attempt.detail + "); drawing with software";
    } else {
        choice.line = "drawing with software: no OpenGL ES here (" + attempt.detail + ")";
    }
    return choice;
}

RendererChoice chooseOffscreenRenderer(std::optional<stage::RendererKind> asked) {
    GlesAttempt attempt;
    if (asked != stage::RendererKind::Software) {
        attempt.made = stage::offscreenGlesAvailable(&attempt.detail);
        if (attempt.made) attempt.detail = stage::offscreenGlesDescription() + " through EGL surfaceless";
    }
    return chooseRenderer(asked, attempt);
}

}  // namespace desktop
