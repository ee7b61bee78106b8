#include "GlesBackend.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "stage/Log.h"

namespace stage {
namespace {

// Quads a batch holds before it goes out: indices stay 16-bit.
constexpr int kMaxQuads = 4096;

// A scaled picture covering at least this share of the frame is drawn from a copy at its size.
constexpr double kScaledCopyShare = 0.5;

const char* const kVertexShader = R"(
attribute vec2 position;
attribute vec2 texel;
attribute vec4 color;
attribute vec4 bounds;
uniform vec2 outputSize;
varying vec2 uv;
varying vec4 tint;
varying vec4 inside;
void main() {
    uv = texel;
    tint = color;
    inside = bounds;
    gl_Position = vec4(position.x * 2.0 / outputSize.x - 1.0, 1.0 - position.y * 2.0 / outputSize.y, 0.0, 1.0);
}
)";

// Atlas coordinates need more than mediump's ten bits where the GPU has them.
// Samples stay half a texel inside the source part, as the software scaler
// keeps them, so a stretched nine-slice middle never blurs into its border.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
varying vec2 uv;
varying vec4 tint;
varying vec4 inside;
void main() {
    gl_FragColor = texture2D(picture, clamp(uv, inside.xy, inside.zw)) * tint;
}
)";

// Plain colour: no texture to sample, which a software rasteriser pays dearly for.
const char* const kFillShader = R"(
precision mediump float;
varying vec4 tint;
void main() {
    gl_FragColor = tint;
}
)";

std::uint8_t times(unsigned a, unsigned b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text - 1, nullptr, text);
        log("GLES shader did not compile: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram(const char* fragmentShader) {
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentShader);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "texel");
    glBindAttribLocation(program, 2, "color");
    glBindAttribLocation(program, 3, "bounds");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[512] = {};
        glGetProgramInfoLog(program, sizeof text - 1, nullptr, text);
        log("GLES program did not link: %s", text);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

GlesBackend::~GlesBackend() {
    // The owner keeps the context current until here when it still has one.
    if (hasContext()) release();
}

bool GlesBackend::contextCreated() {
    contextLost();
    program_ = linkProgram(kFragmentShader);
    fillProgram_ = program_ ? linkProgram(kFillShader) : 0;
    if (!fillProgram_) {
        if (program_) glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    sizeUniform_ = glGetUniformLocation(program_, "outputSize");
    fillSizeUniform_ = glGetUniformLocation(fillProgram_, "outputSize");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "picture"), 0);
    std::vector<GLushort> indices(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto first = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {first, static_cast<GLushort>(first + 1), static_cast<GLushort>(first + 2),
                                  static_cast<GLushort>(first + 2), static_cast<GLushort>(first + 1),
                                  static_cast<GLushort>(first + 3)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    vertices_.reserve(kMaxQuads * 4);
    return true;
}

void GlesBackend::contextLost() {
    textures_.forgetAll();
    scaled_.forgetAll();
    queued_.clear();
    pendingClear_.reset();
    program_ = 0;
    fillProgram_ = 0;
    vertexBuffer_ = 0;
    indexBuffer_ = 0;
    sizeUniform_ = -1;
    fillSizeUniform_ = -1;
}

void GlesBackend::release() {
    if (!hasContext()) return;
    textures_.deleteAll();
    scaled_.deleteAll();
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteProgram(program_);
    glDeleteProgram(fillProgram_);
    contextLost();
}

void GlesBackend::beginFrame(int width, int height) {
    if (!hasContext()) return;
    width_ = width;
    height_ = height;
    textures_.deleteUnused();
    scaled_.deleteUnused();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(fillProgram_);
    glUniform2f(fillSizeUniform_, static_cast<float>(width), static_cast<float>(height));
    glUseProgram(program_);
    glUniform2f(sizeUniform_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, minU)));
    clipped_ = false;
}

// Whatever was queued is painted over: the clear goes out first at the next flush.
void GlesBackend::clear(Color color) {
    if (!hasContext()) return;
    queued_.clear();
    pendingClear_ = color;
}

void GlesBackend::fill(const PixelRect& target, Color color) {
    if (!hasContext()) return;
    const std::uint8_t rgba[4] = {times(color.r, color.a), times(color.g, color.a), times(color.b, color.a), color.a};
    queue(plainQuad(target, rgba, color.a == 255), target);
}

void GlesBackend::drawImage(Image& image, const Rect& source, const PixelRect& target, Color tint,
                            std::uint8_t opacity) {
    if (!hasContext()) return;
    const TextureSpot* spot = textures_.spotFor(image, [this] { flush(); });
    if (!spot) return;
    // Whole source pixels, as the software renderer takes them, kept inside the picture.
    const int x0 = std::clamp(static_cast<int>(source.origin.x), 0, image.width());
    const int y0 = std::clamp(static_cast<int>(source.origin.y), 0, image.height());
    const int x1 = std::clamp(x0 + static_cast<int>(std::lround(source.size.width)), x0, image.width());
    const int y1 = std::clamp(y0 + static_cast<int>(std::lround(source.size.height)), y0, image.height());
    if (x1 == x0 || y1 == y0) return;
    const float w = static_cast<float>(spot->width), h = static_cast<float>(spot->height);
    const std::uint8_t rgba[4] = {times(tint.r, opacity), times(tint.g, opacity), times(tint.b, opacity), opacity};
    const GlesTextures::PartLook look = textures_.lookOf(image, x0, y0, x1, y1);
    GpuQuad quad;
    quad.rect = target;
    quad.u0 = (spot->x + x0) / w;
    quad.v0 = (spot->y + y0) / h;
    quad.u1 = (spot->x + x1) / w;
    quad.v1 = (spot->y + y1) / h;
    // Samples stay half a texel inside the part, as the software scaler keeps them.
    const float halfU = 0.5f / w, halfV = 0.5f / h;
    quad.minU = std::min(quad.u0 + halfU, (quad.u0 + quad.u1) * 0.5f);
    quad.maxU = std::max(quad.u1 - halfU, (quad.u0 + quad.u1) * 0.5f);
    quad.minV = std::min(quad.v0 + halfV, (quad.v0 + quad.v1) * 0.5f);
    quad.maxV = std::max(quad.v1 - halfV, (quad.v0 + quad.v1) * 0.5f);
    std::copy(rgba, rgba + 4, quad.rgba);
    quad.texture = spot->texture;
    quad.opaque = opacity == 255 && look.opaque;
    const std::optional<PixelRect> core =
        opacity == 255 && look.plainCore ? plainCore(look, x0, y0, x1, y1, target) : std::nullopt;
    if (!core) {
        if (!queueScaled(image, x0, y0, x1, y1, target, rgba, quad.opaque)) queue(quad, target);
        return;
    }
    // A picture with a plain middle (a list row, a bubble): the middle is filled, only the frame sampled.
    const std::uint8_t plain[4] = {times(look.core.r, rgba[0]), times(look.core.g, rgba[1]),
                                   times(look.core.b, rgba[2]), 255};
    queue(plainQuad(*core, plain, true), *core);
    std::vector<PixelRect> frame;
    const int right = target.x + target.width, bottom = target.y + target.height;
    const int coreRight = core->x + core->width, coreBottom = core->y + core->height;
    frame.push_back({target.x, target.y, target.width, core->y - target.y});
    frame.push_back({target.x, coreBottom, target.width, bottom - coreBottom});
    frame.push_back({target.x, core->y, core->x - target.x, core->height});
    frame.push_back({coreRight, core->y, right - coreRight, core->height});
    for (const PixelRect& band : frame)
        if (band.width > 0 && band.height > 0) queue(quad, band);
}

// A picture stretched over most of the frame, drawn 1:1 from its copy at the drawn size.
bool GlesBackend::queueScaled(Image& image, int x0, int y0, int x1, int y1, const PixelRect& target,
                              const std::uint8_t (&rgba)[4], bool opaque) {
    if (target.width == x1 - x0 && target.height == y1 - y0) return false;
    const double share = static_cast<double>(target.width) * target.height / (static_cast<double>(width_) * height_);
    if (share < kScaledCopyShare) return false;
    const GLuint texture = scaled_.textureFor(image, x0, y0, x1, y1, target.width, target.height);
    if (!texture) return false;
    GpuQuad quad;
    quad.rect = target;
    quad.u0 = 0.0f;
    quad.v0 = 0.0f;
    quad.u1 = 1.0f;
    quad.v1 = 1.0f;
    quad.minU = 0.5f / target.width;
    quad.minV = 0.5f / target.height;
    quad.maxU = 1.0f - quad.minU;
    quad.maxV = 1.0f - quad.minV;
    std::copy(rgba, rgba + 4, quad.rgba);
    quad.texture = texture;
    quad.opaque = opaque;
    queue(quad, target);
    return true;
}

// The target pixels whose every filtered sample falls on the part's plain core.
std::optional<PixelRect> GlesBackend::plainCore(const GlesTextures::PartLook& look, int x0, int y0, int x1, int y1,
                                                const PixelRect& target) {
    const GlesTextures::PartLook::Inset& inset = look.inset;
    if (inset.left == 0 && inset.top == 0 && inset.right == 0 && inset.bottom == 0) return target;
    // Pixel i samples at x0 + (i + 0.5) * scale from the target's edge; both bilinear taps must be core texels.
    auto span = [](int from, int to, int low, int high, int at, int length, int& first, int& last) {
        const double scale = static_cast<double>(to - from) / length;
        const double lowest = low + 0.5, highest = (to - from) - high - 0.5;
        first = at + static_cast<int>(std::ceil(lowest / scale - 0.5 + 1e-3));
        last = at + static_cast<int>(std::floor(highest / scale - 0.5 - 1e-3));
    };
    int left, right, top, bottom;
    span(x0, x1, inset.left, inset.right, target.x, target.width, left, right);
    span(y0, y1, inset.top, inset.bottom, target.y, target.height, top, bottom);
    if (right < left || bottom < top) return std::nullopt;
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

GpuQuad GlesBackend::plainQuad(const PixelRect& target, const std::uint8_t (&rgba)[4], bool opaque) {
    GpuQuad quad;
    quad.rect = target;
    std::copy(rgba, rgba + 4, quad.rgba);
    quad.texture = 0;
    quad.opaque = opaque;
    return quad;
}

// The part of `quad` inside `part`, the frame and the clip: clipped here rather
// than by scissor, so clip changes cost no draw call.
void GlesBackend::queue(const GpuQuad& quad, const PixelRect& part) {
    if (queued_.size() >= kMaxQuads) flush();
    int left = std::max(part.x, 0), top = std::max(part.y, 0);
    int right = std::min(part.x + part.width, width_), bottom = std::min(part.y + part.height, height_);
    if (clipped_) {
        left = std::max(left, clip_.x);
        top = std::max(top, clip_.y);
        right = std::min(right, clip_.x + clip_.width);
        bottom = std::min(bottom, clip_.y + clip_.height);
    }
    if (right <= left || bottom <= top) return;
    const PixelRect visible{left, top, right - left, bottom - top};
    queued_.push_back(visible == quad.rect ? quad : cropped(quad, visible));
}

void GlesBackend::flush() {
    if (!hasContext() || (queued_.empty() && !pendingClear_)) return;
    planner_.plan(queued_, {0, 0, width_, height_});
    queued_.clear();
    if (pendingClear_) clearUncovered();
    drawPlanned();
}

// Only what no opaque quad will cover; nothing at all when the frame is covered.
void GlesBackend::clearUncovered() {
    const Color color = *pendingClear_;
    pendingClear_.reset();
    const std::vector<PixelRect>& parts = planner_.uncovered();
    if (parts.empty()) return;
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    const bool whole = parts.size() == 1 && parts.front() == PixelRect{0, 0, width_, height_};
    if (whole) {
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& part : parts) {
        // GL counts rows from the bottom.
        glScissor(part.x, height_ - (part.y + part.height), part.width, part.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlesBackend::drawPlanned() {
    const std::vector<GpuQuad>& quads = planner_.quads();
    vertices_.clear();
    for (const GpuQuad& q : quads) {
        const float left = static_cast<float>(q.rect.x), top = static_cast<float>(q.rect.y);
        const float right = left + q.rect.width, bottom = top + q.rect.height;
        for (int corner = 0; corner < 4; ++corner) {
            const bool east = corner & 1, south = corner & 2;
            vertices_.push_back({east ? right : left, south ? bottom : top, east ? q.u1 : q.u0, south ? q.v1 : q.v0,
                                 q.rgba[0], q.rgba[1], q.rgba[2], q.rgba[3], q.minU, q.minV, q.maxU, q.maxV});
        }
    }
    // The queue holds at most kMaxQuads, but cutting hidden parts away can make more pieces:
    // they go to the buffer kMaxQuads at a time, so indices stay 16-bit.
    bool blending = true, plainBound = false;
    for (std::size_t window = 0; window < quads.size(); window += kMaxQuads) {
        const std::size_t end = std::min(quads.size(), window + kMaxQuads);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((end - window) * 4 * sizeof(Vertex)),
                     vertices_.data() + window * 4, GL_STREAM_DRAW);
        for (const QuadBatch& batch : planner_.batches()) {
            const std::size_t first = std::max(batch.first, window), last = std::min(batch.first + batch.count, end);
            if (first >= last) continue;
            if (blending == batch.opaque) {
                blending = !batch.opaque;
                if (blending) glEnable(GL_BLEND);
                else glDisable(GL_BLEND);
            }
            const bool plain = batch.texture == 0;
            if (plain != plainBound) {
                plainBound = plain;
                glUseProgram(plain ? fillProgram_ : program_);
            }
            if (!plain) glBindTexture(GL_TEXTURE_2D, batch.texture);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((last - first) * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>((first - window) * 6 * sizeof(GLushort)));
            ++drawCalls_;
            if (!plain)
                for (std::size_t q = first; q < last; ++q)
                    texturedPixels_ += static_cast<std::int64_t>(quads[q].rect.width) * quads[q].rect.height;
        }
    }
    if (!blending) glEnable(GL_BLEND);
    if (plainBound) glUseProgram(program_);
}

void GlesBackend::setClip(const PixelRect* clip) {
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

}  // namespace stage
