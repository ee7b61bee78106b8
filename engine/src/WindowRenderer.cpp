#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>


#include "RgbaPng.h"
#include "SoftwareBackend.h"
#include "stage/Director.h"
#include "stage/GlesContext.h"
#include "stage/GlesRenderer.h"
#include "stage/Image.h"
#include "stage/Log.h"
#include "stage/Renderer.h"

namespace stage {
namespace {
SDL_Window* liveWindow = nullptr;
}

// The window's SDL OpenGL ES context and the renderer drawing into its default framebuffer.
class WindowRenderer::GlesWindow {
public:
    explicit GlesWindow(SDL_Window* window) : window_(window), context_(SDL_GL_CreateContext(window)) {
        if (!context_) {
            failure_ = std::string("no OpenGL ES context for the window: ") + SDL_GetError();
            return;
        }
        description_ = GlesContext::currentDescription();
        if (!renderer_.contextCreated()) {
            failure_ = "the window's OpenGL ES context (" + description_ + ") cannot run the drawing program";
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
            return;
        }
        // The game's own captures show what the window shows, drawn in its context.
        setSceneCapture(glesSceneCapture(renderer_, [this] { return makeCurrent(); }));
    }
    ~GlesWindow() {
        if (!context_) return;
        setSceneCapture({});
        makeCurrent();
        renderer_.release();
        SDL_GL_DeleteContext(context_);
    }
    bool isReady() const { return context_ != nullptr; }
    const std::string& failure() const { return failure_; }
    const std::string& description() const { return description_; }
    bool makeCurrent() {
        if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
        log("the window's OpenGL ES context cannot be made current: %s", SDL_GetError());
        return false;
    }
    // The back buffer's size in pixels.
    Size outputSize() const {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        return Size(static_cast<float>(width), static_cast<float>(height));
    }
    // Draws a recorded frame into the back buffer.
    void draw(FrameGate& gate, Size size) {
        makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
        Canvas& canvas = renderer_.beginFrame(width, height);
        if (canvas.backend()) gate.draw(*canvas.backend());
        renderer_.endFrame();
    }
    // Draws into the back buffer; its size in pixels.
    Size draw(Color background) {
        makeCurrent();
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_.renderScene(width, height, background);
        return Size(static_cast<float>(width), static_cast<float>(height));
    }
    void present() { SDL_GL_SwapWindow(window_); }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
    GlesRenderer renderer_;
    std::string failure_;
    std::string description_;
};

void WindowRenderer::prepareGlesWindow() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

WindowRenderer::WindowRenderer(SDL_Window* window, RendererKind kind) : window_(window) {
    if (!window_) {
        failure_ = "no window";
        return;
    }
    if (kind == RendererKind::Gles) {
        auto gles = std::make_unique<GlesWindow>(window_);
        if (!gles->isReady()) {
            failure_ = gles->failure();
            return;
        }
        gles_ = std::move(gles);
    } else {
        // SDL's own software renderer, whatever else the window could do: the
        // pixels are those of the off-screen software output.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            failure_ = std::string("no software renderer for the window: ") + SDL_GetError();
            return;
        }
    }
    liveWindow = window_;
}

WindowRenderer::~WindowRenderer() {
    if (liveWindow == window_) liveWindow = nullptr;
    gles_.reset();
    software_.reset();
    if (renderer_) {
        Image::forgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
}

bool WindowRenderer::isReady() const { return renderer_ != nullptr || gles_ != nullptr; }

std::string WindowRenderer::glesDescription() const { return gles_ ? gles_->description() : std::string(); }

Size WindowRenderer::drawFrame(Color background) {
    if (gles_) return gles_->draw(background);
    if (!renderer_) return Size();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (!software_) software_ = std::make_unique<SoftwareBackend>(renderer_);
    Canvas canvas(software_.get(), width, height, sceneScaleFor(width, height));
    canvas.clear(background);
    Director::instance().drawScene(canvas);
    return Size(static_cast<float>(width), static_cast<float>(height));
}

bool WindowRenderer::renderFrame(Color background) {
    Size size;
    if (gles_) {
        size = gles_->outputSize();
    } else if (renderer_) {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        size = Size(static_cast<float>(width), static_cast<float>(height));
    } else {
        return false;
    }
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    if (!gate_.changed(width, height, sceneScaleFor(width, height), background)) return false;
    if (gles_) {
        gles_->draw(gate_, size);
        gles_->present();
        return true;
    }
    if (!software_) software_ = std::make_unique<SoftwareBackend>(renderer_);
    gate_.draw(*software_);
    SDL_RenderPresent(renderer_);
    return true;
}

bool WindowRenderer::savePng(const std::string& path, Color background) {
    if (!isReady()) return false;
    const Size size = drawFrame(background);
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    if (gles_) return writeRgbaPng(GlesContext::readPixels(width, height), width, height, path);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pixels) {
        log("could not write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    bool saved = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels->pixels, pixels->pitch) == 0;
    if (!saved) log("could not read the window's pixels: %s", SDL_GetError());
    if (saved && IMG_SavePNG(pixels, path.c_str()) != 0) {
        log("could not write %s: %s", path.c_str(), IMG_GetError());
        saved = false;
    }
    SDL_FreeSurface(pixels);
    return saved;
}

SDL_Window* WindowRenderer::currentWindow() { return liveWindow; }

}  // namespace stage
