#include "stage/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "RgbaPng.h"
#include "SoftwareBackend.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/GlesContext.h"
#include "stage/GlesRenderer.h"
#include "stage/Image.h"
#include "stage/Log.h"
#include "stage/Node.h"
#include "stage/View.h"

namespace stage {
namespace {

RendererKind offscreenKind = RendererKind::Software;
// The GLES off-screen output bound now. Before another binds its buffer, this
// one's queued drawing goes out, while its own buffer and viewport are in place.
OffscreenRenderer* activeGpuOutput = nullptr;

struct SharedContext {
    std::unique_ptr<GlesContext> context;
    std::string whyNot;
};

// One context for every GLES off-screen output of the process, made on first use and kept.
SharedContext& sharedContext() {
    static SharedContext* shared = [] {
        auto* made = new SharedContext;
        // Said by whoever asks for a GLES output, so a host that falls back says it once.
        made->context = GlesContext::create(&made->whyNot);
        return made;
    }();
    return *shared;
}

SceneCapture& sceneCapture() {
    static SceneCapture capture;
    return capture;
}

}  // namespace

float sceneScaleFor(int pixelWidth, int pixelHeight) {
    Size visible = Director::instance().visibleSize();
    if (visible.width <= 0 || visible.height <= 0) return 1.0f;
    return std::min(pixelWidth / visible.width, pixelHeight / visible.height);
}

const char* rendererName(RendererKind kind) { return kind == RendererKind::Gles ? "gles" : "software"; }

std::optional<RendererKind> rendererFromName(const std::string& name) {
    if (name == "software") return RendererKind::Software;
    if (name == "gles") return RendererKind::Gles;
    return std::nullopt;
}

void setOffscreenRendererKind(RendererKind kind) { offscreenKind = kind; }

RendererKind offscreenRendererKind() { return offscreenKind; }

bool offscreenGlesAvailable(std::string* whyNot) {
    SharedContext& shared = sharedContext();
    if (whyNot) *whyNot = shared.whyNot;
    return shared.context != nullptr;
}

std::string offscreenGlesDescription() {
    SharedContext& shared = sharedContext();
    if (!shared.context || !shared.context->makeCurrent()) return std::string();
    return GlesContext::currentDescription();
}

struct OffscreenRenderer::Gpu {
    GlesContext& context;
    GlesFrameBuffer frameBuffer;
    GlesRenderer renderer;
    Gpu(GlesContext& c, int width, int height) : context(c), frameBuffer(width, height) {}
    ~Gpu() {
        context.makeCurrent();
        renderer.release();
    }
};

OffscreenRenderer::OffscreenRenderer(int pixelWidth, int pixelHeight, float scale, RendererKind kind)
    : kind_(kind), width_(std::max(1, pixelWidth)), height_(std::max(1, pixelHeight)) {
    scale_ = scale > 0.0f ? scale : sceneScaleFor(width_, height_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        log("off-screen output %dx%d could not be made: %s", width_, height_, SDL_GetError());
        return;
    }
    if (kind_ == RendererKind::Gles) {
        SharedContext& shared = sharedContext();
        if (!shared.context) {
            log("off-screen GLES output %dx%d could not be made: %s", width_, height_, shared.whyNot.c_str());
            return;
        }
        if (!shared.context->makeCurrent()) return;
        auto gpu = std::make_unique<Gpu>(*shared.context, width_, height_);
        if (!gpu->frameBuffer.isReady() || !gpu->renderer.contextCreated()) return;
        gpu_ = std::move(gpu);
        activeGpuOutput = nullptr;
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) log("off-screen renderer %dx%d could not be made: %s", width_, height_, SDL_GetError());
    software_ = std::make_unique<SoftwareBackend>(renderer_, surface_);
    softwareCanvas_ = std::make_unique<Canvas>(software_.get(), width_, height_, scale_);
}

OffscreenRenderer::~OffscreenRenderer() {
    if (activeGpuOutput == this) activeGpuOutput = nullptr;
    gpu_.reset();
    softwareCanvas_.reset();
    software_.reset();
    if (renderer_) {
        Image::forgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::isReady() const { return renderer_ != nullptr || gpu_ != nullptr; }

Canvas& OffscreenRenderer::beginGpuFrame() {
    gpu_->context.makeCurrent();
    if (activeGpuOutput && activeGpuOutput != this) activeGpuOutput->gpu_->renderer.endFrame();
    activeGpuOutput = this;
    gpu_->frameBuffer.bind();
    stale_ = true;
    return gpu_->renderer.beginFrame(width_, height_, scale_);
}

Canvas& OffscreenRenderer::canvas() {
    if (gpu_) return beginGpuFrame();
    if (!softwareCanvas_) softwareCanvas_ = std::make_unique<Canvas>(nullptr, width_, height_, scale_);
    return *softwareCanvas_;
}

void OffscreenRenderer::renderScene(Color background) {
    if (!isReady()) return;
    Canvas& out = canvas();
    out.clear(background);
    Director::instance().drawScene(out);
    out.flush();
}

void OffscreenRenderer::renderTree(Node& root, Color background) {
    if (!isReady()) return;
    Canvas& out = canvas();
    out.clear(background);
    root.visit(out, DrawState{});
    out.flush();
}

void OffscreenRenderer::readBack() const {
    if (!gpu_ || !stale_ || !surface_) return;
    stale_ = false;
    gpu_->context.makeCurrent();
    if (activeGpuOutput && activeGpuOutput != this) activeGpuOutput->gpu_->renderer.endFrame();
    activeGpuOutput = const_cast<OffscreenRenderer*>(this);
    gpu_->frameBuffer.bind();
    gpu_->renderer.endFrame();
    const std::vector<std::uint8_t> rows = GlesContext::readPixels(width_, height_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch,
                    rows.data() + static_cast<std::size_t>(y) * width_ * 4, static_cast<std::size_t>(width_) * 4);
}

Color OffscreenRenderer::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color(0, 0, 0, 0);
    readBack();
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return Color(p[0], p[1], p[2], p[3]);
}

SDL_Surface* OffscreenRenderer::surface() const {
    readBack();
    return surface_;
}

bool OffscreenRenderer::savePng(const std::string& path) const {
    if (!surface_) return false;
    readBack();
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        log("could not write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

std::size_t OffscreenRenderer::textureCount() const { return gpu_ ? gpu_->renderer.textureCount() : 0; }

std::size_t OffscreenRenderer::scaledPictureCount() const {
    return software_ ? static_cast<const SoftwareBackend&>(*software_).scaledPictures().count() : 0;
}

std::int64_t OffscreenRenderer::texturedPixels() const { return gpu_ ? gpu_->renderer.texturedPixels() : 0; }

int OffscreenRenderer::drawCalls() const {
    if (gpu_) return gpu_->renderer.drawCalls();
    return software_ ? software_->drawCalls() : 0;
}

void setSceneCapture(SceneCapture capture) { sceneCapture() = std::move(capture); }

SceneCapture glesSceneCapture(GlesRenderer& renderer, std::function<bool()> makeCurrent) {
    return [&renderer, makeCurrent = std::move(makeCurrent)](int width, int height, const std::string& path) {
        if (makeCurrent && !makeCurrent()) return false;
        return writeRgbaPng(renderer.captureScene(width, height), width, height, path);
    };
}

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
    const int width = static_cast<int>(std::lround(frame.width)), height = static_cast<int>(std::lround(frame.height));
    const std::string path = FileLookup::writablePath() + fileName;
    bool ok = false;
    if (const SceneCapture& capture = sceneCapture()) {
        ok = capture(width, height, path);
    } else {
        OffscreenRenderer renderer(width, height);
        renderer.renderScene();
        ok = renderer.isReady() && renderer.savePng(path);
    }
    finish(ok, ok ? path : std::string());
}

}  // namespace stage
