#include "stage/GlesContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "GlesTextures.h"
#include "stage/Log.h"

namespace stage {
namespace {

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

}  // namespace

std::unique_ptr<GlesContext> GlesContext::create(std::string* whyNot, int pbufferWidth, int pbufferHeight) {
    auto fail = [&](const std::string& reason) -> std::unique_ptr<GlesContext> {
        if (whyNot) *whyNot = reason;
        return nullptr;
    };
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("EGL lacks eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // The display is shared by every context of the process and never terminated.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return fail("EGL could not open the surfaceless display");
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL cannot bind OpenGL ES");
    const bool pbuffer = pbufferWidth > 0 && pbufferHeight > 0;
    const EGLint configWanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                   EGL_SURFACE_TYPE,    pbuffer ? EGL_PBUFFER_BIT : 0,
                                   EGL_RED_SIZE,        8,
                                   EGL_GREEN_SIZE,      8,
                                   EGL_BLUE_SIZE,       8,
                                   EGL_ALPHA_SIZE,      8,
                                   EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(display, configWanted, &config, 1, &configs) || configs < 1)
        return fail("EGL has no RGBA8 OpenGL ES 2 configuration");
    const EGLint contextWanted[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextWanted);
    if (context == EGL_NO_CONTEXT) return fail("EGL could not create an OpenGL ES 2 context");
    EGLSurface surface = EGL_NO_SURFACE;
    if (pbuffer) {
        const EGLint surfaceWanted[] = {EGL_WIDTH, pbufferWidth, EGL_HEIGHT, pbufferHeight, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, surfaceWanted);
        if (surface == EGL_NO_SURFACE) {
            eglDestroyContext(display, context);
            return fail("EGL could not create a pbuffer surface");
        }
    }
    std::unique_ptr<GlesContext> made(new GlesContext);
    made->display_ = display;
    made->context_ = context;
    made->surface_ = surface;
    if (!made->makeCurrent()) return fail("EGL could not make the context current");
    return made;
}

GlesContext::~GlesContext() {
    if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    eglDestroyContext(display_, context_);
}

bool GlesContext::makeCurrent() {
    if (eglGetCurrentContext() == context_) return true;
    if (eglMakeCurrent(display_, surface_, surface_, context_)) return true;
    log("EGL could not make its context current (error 0x%x)", static_cast<unsigned>(eglGetError()));
    return false;
}

void GlesContext::releaseCurrent() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

std::string GlesContext::currentDescription() {
    auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value ? value : "?");
    };
    return text(GL_VERSION) + " / " + text(GL_RENDERER);
}

std::vector<std::uint8_t> GlesContext::readPixels(int width, int height) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    if (rows.empty()) return rows;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom-up.
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> line(pitch);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rows.data() + y * pitch;
        std::uint8_t* b = rows.data() + (height - 1 - y) * pitch;
        std::memcpy(line.data(), a, pitch);
        std::memcpy(a, b, pitch);
        std::memcpy(b, line.data(), pitch);
    }
    return rows;
}

// BGRA where the GPU can render to it: llvmpipe takes its fast paths (plain
// fills among them) only into BGRA buffers. RGBA otherwise, or if BGRA is refused.
GlesFrameBuffer::GlesFrameBuffer(int width, int height) : width_(width), height_(height) {
    const bool bgra =
        hasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_EXT_texture_format_BGRA8888");
    for (const GLenum format : {static_cast<GLenum>(GL_BGRA_EXT), static_cast<GLenum>(GL_RGBA)}) {
        if (format == GL_BGRA_EXT && !bgra) continue;
        colour_ = newTexture(width, height, nullptr, GL_NEAREST, format);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colour_);
        framebuffer_ = colour_ = 0;
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    log("GLES frame buffer %dx%d is not complete", width, height);
}

GlesFrameBuffer::~GlesFrameBuffer() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteTextures(1, &colour_);
}

void GlesFrameBuffer::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void GlesFrameBuffer::forget() { framebuffer_ = colour_ = 0; }

}  // namespace stage
