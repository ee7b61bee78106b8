#include "stage/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Image.h"
#include "stage/Log.h"
#include "stage/Node.h"
#include "stage/View.h"

namespace stage {
namespace {
SDL_Window* liveWindow = nullptr;
}

float sceneScaleFor(int pixelWidth, int pixelHeight) {
    Size visible = Director::instance().visibleSize();
    if (visible.width <= 0 || visible.height <= 0) return 1.0f;
    return std::min(pixelWidth / visible.width, pixelHeight / visible.height);
}

OffscreenRenderer::OffscreenRenderer(int pixelWidth, int pixelHeight, float scale) {
    pixelWidth = std::max(1, pixelWidth);
    pixelHeight = std::max(1, pixelHeight);
    if (scale <= 0.0f) scale = sceneScaleFor(pixelWidth, pixelHeight);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) log("off-screen renderer %dx%d could not be made: %s", pixelWidth, pixelHeight, SDL_GetError());
    canvas_ = std::make_unique<Canvas>(renderer_, pixelWidth, pixelHeight, scale);
}

OffscreenRenderer::~OffscreenRenderer() {
    if (renderer_) {
        Image::forgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::renderScene(Color background) {
    canvas_->clear(background);
    if (renderer_) Director::instance().drawScene(*canvas_);
}

void OffscreenRenderer::renderTree(Node& root, Color background) {
    canvas_->clear(background);
    if (renderer_) root.visit(*canvas_, DrawState{});
}

Color OffscreenRenderer::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color(0, 0, 0, 0);
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return Color(p[0], p[1], p[2], p[3]);
}

bool OffscreenRenderer::savePng(const std::string& path) const {
    if (!surface_) return false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        log("could not write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

WindowRenderer::WindowRenderer(SDL_Window* window, unsigned flags) : window_(window) {
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) {
        log("window renderer could not be made: %s", SDL_GetError());
        return;
    }
    liveWindow = window_;
}

WindowRenderer::~WindowRenderer() {
    if (liveWindow == window_) liveWindow = nullptr;
    if (renderer_) {
        Image::forgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
}

void WindowRenderer::renderFrame(Color background) {
    if (!renderer_) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Canvas canvas(renderer_, width, height, sceneScaleFor(width, height));
    canvas.clear(background);
    Director::instance().drawScene(canvas);
    SDL_RenderPresent(renderer_);
}

bool WindowRenderer::savePng(const std::string& path, Color background) {
    if (!renderer_) return false;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Canvas canvas(renderer_, width, height, sceneScaleFor(width, height));
    canvas.clear(background);
    Director::instance().drawScene(canvas);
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

void captureScreen(const std::function<void(bool, const std::string&)>& done, const std::string& fileName) {
    auto finish = [&](bool ok, const std::string& path) {
        if (done) done(ok, path);
    };
    // The name comes from game code but ends up in a path: keep it inside the writable folder.
    bool plain = !fileName.empty() && fileName.find('/') == std::string::npos &&
                 fileName.find('\\') == std::string::npos && fileName.find("..") == std::string::npos;
    if (!plain) {
        log("screen capture refused: \"%s\" is not a plain file name", fileName.c_str());
        finish(false, "");
        return;
    }
    Size frame{640.0f, 960.0f};
    if (View* view = View::current()) frame = view->frameSize();
    OffscreenRenderer renderer(static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
    if (!renderer.isReady()) {
        finish(false, "");
        return;
    }
    renderer.renderScene();
    std::string path = FileLookup::writablePath() + fileName;
    bool ok = renderer.savePng(path);
    finish(ok, ok ? path : std::string());
}

}  // namespace stage
