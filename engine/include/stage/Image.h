#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "stage/Geometry.h"
#include "stage/Ref.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace stage {

class Image;

/// Keeps GPU copies of images (a drawing back end): told when an image is
/// destroyed so its copy can go. Called from the image's destructor, with no
/// graphics context promised: a watcher only takes note.
class ImageWatcher {
public:
    virtual void imageDestroyed(const Image& image) = 0;

protected:
    ~ImageWatcher() = default;
};

/// A decoded picture: 8-bit RGBA pixels kept in memory, so its size and pixels
/// are known without any window. GPU textures are made from it lazily, one per
/// renderer that draws it. One image pixel is one design unit.
class Image : public Ref {
public:
    /// Decodes a file found through FileLookup, by the rules of fromBytes with
    /// kMaxSideFromFile. Null (with one log line) when the file is missing,
    /// refused or not a picture SDL_image can read.
    static Image* fromFile(const std::string& name);
    /// The widest or tallest picture fromFile decodes: far above any picture of
    /// a 640-unit screen, and far below one that would take a phone's memory.
    static constexpr int kMaxSideFromFile = 8192;
    /// The widest or tallest picture fromBytes decodes unless told otherwise.
    static constexpr int kMaxSideFromBytes = 4096;
    /// Decodes a picture held in memory (a download). Only a PNG, JPEG or BMP
    /// whose header announces at most `maxSide` pixels a side, and no more
    /// than the costs below allow, is decoded: the
    /// decoder allocates the announced size before it reads a pixel. Null (with
    /// one log line) on empty, refused or undecodable data; `label` names it in the log.
    static Image* fromBytes(const void* data, std::size_t size, const std::string& label = "bytes",
                            int maxSide = kMaxSideFromBytes);
    /// What decoding may cost, checked from the header before a pixel is
    /// decoded (fromFile and fromBytes): one picture at most this many
    /// screens of pixels (the frame or the design resolution, whichever is
    /// larger), and all live images together within the decoded budget. A
    /// picture beyond either is refused with one log line.
    static constexpr int kScreensPerPicture = 4;
    static constexpr std::size_t kDefaultDecodedBudget = std::size_t{256} << 20;
    static std::uint64_t maxPicturePixels();
    /// Bytes of pixels every live image holds (decoded or wrapped).
    static std::size_t decodedBytes();
    static std::size_t decodedBudget();
    /// Sets the decoded budget in bytes; 0 gives back the default.
    static void setDecodedBudget(std::size_t bytes);

    /// Wraps pixels already decoded; takes ownership of `surface` (converted to RGBA32).
    static Image* fromSurface(SDL_Surface* surface, const std::string& label);

    /// Width and height in pixels.
    int width() const;
    int height() const;
    Size size() const { return {static_cast<float>(width()), static_cast<float>(height())}; }
    /// The name it was loaded under (a file name or the label).
    const std::string& name() const { return name_; }
    /// The pixel at (x, y) counted from the top-left; transparent black outside.
    Color pixel(int x, int y) const;
    /// True when every pixel has alpha 255 (drawn without blending).
    bool isOpaque() const { return opaque_; }
    /// The decoded pixels (RGBA32); owned by the image.
    SDL_Surface* surface() const { return surface_; }
    /// A number no other image of the process has or had: copies made from an
    /// image's pixels are keyed by it, as an address may be reused.
    std::uint64_t serial() const { return serial_; }

    /// The texture of this image for `renderer`, made on first use; null on failure.
    SDL_Texture* textureFor(SDL_Renderer* renderer);
    /// Drops every texture made for `renderer` from every live image (call before destroying it).
    static void forgetRenderer(SDL_Renderer* renderer);
    /// Adds or removes a watcher of image destruction (not owned).
    static void addWatcher(ImageWatcher* watcher);
    static void removeWatcher(ImageWatcher* watcher);

protected:
    ~Image() override;

private:
    Image(SDL_Surface* surface, std::string name);
    SDL_Surface* surface_;
    std::string name_;
    std::uint64_t serial_;
    bool opaque_ = false;
    std::unordered_map<SDL_Renderer*, SDL_Texture*> textures_;
};

/// Images by file name, decoded once and kept until purged. A file that
/// failed is remembered too, and not tried again until it is removed, the
/// cache is purged or the search paths change.
class ImageCache {
public:
    /// The cached image of a file, decoding it on first use; null when it
    /// cannot be loaded (one log line, the first time). The cache keeps its own reference.
    static Image* get(const std::string& name);
    /// True when the file is already decoded.
    static bool contains(const std::string& name);
    /// Forgets one file's image, or that it failed.
    static void remove(const std::string& name);
    /// Forgets every image and every failure (images still in use live on until released).
    static void purge();
    /// Number of images held.
    static std::size_t size();
};

}  // namespace stage
