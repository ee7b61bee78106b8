#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stage {

/// An OpenGL ES 2 context with no window, from EGL's surfaceless platform
/// (Mesa; llvmpipe when there is no GPU). Drawing goes into a GlesFrameBuffer,
/// or into the pbuffer surface asked for at creation, which then stands for a
/// phone's window surface: the default framebuffer of the context.
class GlesContext {
public:
    /// A context current on the calling thread, with a pbuffer of the given
    /// size when both are above 0. Null when EGL cannot give one; `whyNot`
    /// then says why in one line.
    static std::unique_ptr<GlesContext> create(std::string* whyNot = nullptr, int pbufferWidth = 0,
                                               int pbufferHeight = 0);
    /// Destroys the context (and its surface): every GL object of it is gone.
    ~GlesContext();
    GlesContext(const GlesContext&) = delete;
    GlesContext& operator=(const GlesContext&) = delete;

    /// Makes the context current on the calling thread; false (logged) on failure.
    bool makeCurrent();
    /// Leaves no context current on the calling thread.
    static void releaseCurrent();
    /// "OpenGL ES 3.2 Mesa 22.3.6 / llvmpipe (...)": the version and renderer
    /// strings of the context current on the calling thread (any maker's).
    static std::string currentDescription();
    /// Reads the current framebuffer (width x height pixels from the bottom-left
    /// corner) as RGBA rows from the top.
    static std::vector<std::uint8_t> readPixels(int width, int height);

private:
    GlesContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

/// An RGBA colour buffer to draw into off screen, in the current context.
class GlesFrameBuffer {
public:
    /// Makes the buffer (the context must be current); isReady() says whether it could.
    GlesFrameBuffer(int width, int height);
    /// Deletes the buffer; the context it was made in must be current, unless forgotten.
    ~GlesFrameBuffer();
    GlesFrameBuffer(const GlesFrameBuffer&) = delete;
    GlesFrameBuffer& operator=(const GlesFrameBuffer&) = delete;

    bool isReady() const { return framebuffer_ != 0; }
    /// Makes it the target of drawing.
    void bind() const;
    /// Its context is gone: drops the names without a GL call.
    void forget();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
};

}  // namespace stage
