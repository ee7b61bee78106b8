#pragma once
#include <memory>

namespace stage {

/// What the drawing surface is asked to have.
struct SurfaceAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    /// Samples per pixel; 0 is no multisampling.
    int multisamplingCount = 0;
    /// Field-by-field equality.
    bool operator==(const SurfaceAttributes& o) const {
        return redBits == o.redBits && greenBits == o.greenBits && blueBits == o.blueBits &&
               alphaBits == o.alphaBits && depthBits == o.depthBits && stencilBits == o.stencilBits &&
               multisamplingCount == o.multisamplingCount;
    }
};

/// The game as the engine sees it. The host installs one instance and calls it:
/// surfaceAttributes() before the surface exists, didFinishLaunching() once,
/// then didEnterBackground() / willEnterForeground() as the app comes and goes.
class Application {
public:
    /// Deleted through install() or uninstall().
    virtual ~Application() = default;

    /// The installed application, or null.
    static Application* current();
    /// Makes `application` current, deleting the one installed before. Returns it.
    static Application* install(std::unique_ptr<Application> application);
    /// Deletes the current application.
    static void uninstall();

    /// The drawing surface to create; 8-bit RGBA, 24-bit depth, 8-bit stencil, no multisampling by default.
    virtual SurfaceAttributes surfaceAttributes() const { return {}; }
    /// Launch; false means the app could not start.
    virtual bool didFinishLaunching() = 0;
    /// The app went to the background.
    virtual void didEnterBackground() = 0;
    /// The app is coming back to the foreground.
    virtual void willEnterForeground() = 0;
};

}  // namespace stage
