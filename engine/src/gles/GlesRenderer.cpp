#include "stage/GlesRenderer.h"

#include "GlesBackend.h"
#include "stage/Director.h"
#include "stage/GlesContext.h"
#include "stage/Node.h"
#include "stage/Renderer.h"

namespace stage {

GlesRenderer::GlesRenderer() : backend_(std::make_unique<GlesBackend>()) {}

GlesRenderer::~GlesRenderer() = default;

bool GlesRenderer::contextCreated() { return backend_->contextCreated(); }

void GlesRenderer::contextLost() { backend_->contextLost(); }

void GlesRenderer::release() { backend_->release(); }

bool GlesRenderer::hasContext() const { return backend_->hasContext(); }

Canvas& GlesRenderer::beginFrame(int pixelWidth, int pixelHeight, float scale) {
    if (scale <= 0.0f) scale = sceneScaleFor(pixelWidth, pixelHeight);
    backend_->beginFrame(pixelWidth, pixelHeight);
    canvas_.emplace(backend_.get(), pixelWidth, pixelHeight, scale);
    return *canvas_;
}

void GlesRenderer::endFrame() { backend_->flush(); }

void GlesRenderer::renderScene(int pixelWidth, int pixelHeight, Color background) {
    if (!hasContext()) return;
    Canvas& canvas = beginFrame(pixelWidth, pixelHeight);
    canvas.clear(background);
    Director::instance().drawScene(canvas);
    endFrame();
}

void GlesRenderer::renderTree(Node& root, int pixelWidth, int pixelHeight, float scale, Color background) {
    if (!hasContext()) return;
    Canvas& canvas = beginFrame(pixelWidth, pixelHeight, scale);
    canvas.clear(background);
    root.visit(canvas, DrawState{});
    endFrame();
}

std::vector<std::uint8_t> GlesRenderer::captureScene(int pixelWidth, int pixelHeight, Color background) {
    if (!hasContext() || pixelWidth <= 0 || pixelHeight <= 0) return {};
    // Whatever is still queued belongs to the framebuffer bound now.
    endFrame();
    GLint shown = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &shown);
    std::vector<std::uint8_t> rows;
    {
        GlesFrameBuffer target(pixelWidth, pixelHeight);
        if (target.isReady()) {
            target.bind();
            renderScene(pixelWidth, pixelHeight, background);
            rows = GlesContext::readPixels(pixelWidth, pixelHeight);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(shown));
    return rows;
}

int GlesRenderer::drawCalls() const { return backend_->drawCalls(); }

std::size_t GlesRenderer::textureCount() const { return backend_->textureCount(); }

std::int64_t GlesRenderer::texturedPixels() const { return backend_->texturedPixels(); }

}  // namespace stage
