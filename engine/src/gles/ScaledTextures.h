#pragma once
#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "stage/Image.h"

namespace stage {

/// Textures of pictures already scaled to the pixel size they are drawn at,
/// for pictures drawn about as large as the screen (a wallpaper): sampling a
/// stretched picture again on every frame costs a software rasteriser nearly
/// a full-screen quad, and a copy at the drawn size is drawn 1:1 with nearest
/// sampling. The copy is made with the stretch the software renderer applies,
/// so both back ends show the same pixels. Copies go when their image does,
/// and the least recently drawn beyond a few screens' worth; like every
/// texture they are made again from the image in a new context.
class ScaledTextures : public ImageWatcher {
public:
    /// Room for a few screens of copies at a phone's resolution.
    static constexpr std::size_t kBudget = 48u << 20;

    ScaledTextures();
    ~ScaledTextures();
    ScaledTextures(const ScaledTextures&) = delete;
    ScaledTextures& operator=(const ScaledTextures&) = delete;

    /// The texture of `image`'s part [x0, x1) x [y0, y1) scaled to `width` x
    /// `height`, made on first use (context current); 0 when it cannot be made.
    GLuint textureFor(const Image& image, int x0, int y0, int x1, int y1, int width, int height);

    /// The context is gone: forgets every name without a GL call.
    void forgetAll();
    /// Deletes every texture (context current).
    void deleteAll();
    /// Deletes the textures dropped since the last call (context current).
    void deleteUnused();
    std::size_t count() const { return entries_.size(); }

    void imageDestroyed(const Image& image) override;

private:
    struct Entry {
        std::uint64_t image;
        int x0, y0, x1, y1, width, height;
        GLuint texture;
    };
    void drop(std::list<Entry>::iterator entry);

    std::list<Entry> entries_;  // most recently drawn first
    std::size_t bytes_ = 0;
    std::vector<GLuint> unused_;
};

}  // namespace stage
