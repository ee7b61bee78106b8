#pragma once
#include <GLES2/gl2.h>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "ShelfPacker.h"
#include "stage/Image.h"

namespace stage {

/// Where an image's pixels are on the GPU: its pixel (0, 0) is texel (x, y)
/// of a texture of width x height texels.
struct TextureSpot {
    GLuint texture = 0;
    int x = 0, y = 0;
    int width = 1, height = 1;
};

/// A new texture (bound), clamped at its edges; `texels` may be null. `format`
/// is GL_RGBA, or GL_BGRA_EXT where the GPU has it. Pictures use linear
/// filtering, as the software renderer scales them.
GLuint newTexture(int width, int height, const void* texels, GLint filter, GLenum format = GL_RGBA);

/// An RGBA32 surface's pixels premultiplied by alpha, with `border` texels
/// around them copied from the nearest edge.
std::vector<std::uint8_t> premultipliedTexels(const SDL_Surface* surface, int border);

/// The GPU copies of images for one GL context. Small pictures (label lines,
/// icons, rows) share atlas pages, each with a one-texel border copied from its
/// edge so filtering never reaches a neighbour; large ones get a texture of
/// their own. Pixels are uploaded premultiplied by alpha. An image's copy is
/// made from the image's own pixels on first use, so a new context simply
/// starts empty and fills again as the frame draws.
///
/// GL calls happen only in the calls documented as needing the context current;
/// an image destroyed at any other time only queues its texture for deletion.
class GlesTextures : public ImageWatcher {
public:
    GlesTextures();
    ~GlesTextures();
    GlesTextures(const GlesTextures&) = delete;
    GlesTextures& operator=(const GlesTextures&) = delete;

    /// The context is gone: forgets every texture name without a GL call.
    void forgetAll();
    /// Deletes every texture (context current).
    void deleteAll();
    /// Deletes the textures of images destroyed since the last call (context current).
    void deleteUnused();
    /// The spot of an image, uploading it if needed (context current); null when
    /// it cannot be drawn (larger than the GPU allows). `beforeRecycle` runs
    /// before the atlas is emptied to make room, so queued draws go out first.
    const TextureSpot* spotFor(const Image& image, const std::function<void()>& beforeRecycle);
    /// What the pixels of an image's part [x0, x1) x [y0, y1) allow when drawn.
    struct PartLook {
        /// Every pixel has alpha 255: drawn without blending.
        bool opaque = false;
        /// A middle of one opaque colour, `inset` texels in from the part's
        /// edges, holding at least a third of the part (a list row, the body of
        /// a speech bubble): it can be filled without sampling, and hides what
        /// is under it.
        bool plainCore = false;
        struct Inset {
            int left = 0, top = 0, right = 0, bottom = 0;
        } inset;
        Color core;
    };
    /// Needs no context; each part is looked at once.
    PartLook lookOf(const Image& image, int x0, int y0, int x1, int y1);
    /// Textures alive in this context (pages and own textures).
    std::size_t textureCount() const { return pages_.size() + ownTextures_; }

    void imageDestroyed(const Image& image) override;

private:
    struct Page {
        GLuint texture;
        ShelfPacker packer;
    };
    bool addPage();
    void recycle(const std::function<void()>& beforeRecycle);
    std::optional<TextureSpot> placeInAtlas(const Image& image, const std::function<void()>& beforeRecycle);
    TextureSpot uploadOwn(const Image& image);
    void querySizes();

    int pageSize_ = 0;
    int maxTextureSize_ = 0;
    std::vector<Page> pages_;
    std::unordered_map<const Image*, TextureSpot> spots_;
    std::unordered_map<const Image*, bool> refused_;
    struct Part {
        int x0, y0, x1, y1;
        PartLook look;
    };
    std::unordered_map<const Image*, std::vector<Part>> parts_;
    std::size_t ownTextures_ = 0;
    std::vector<GLuint> unused_;
};

}  // namespace stage
