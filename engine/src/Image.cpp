#include "stage/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

#include "ImageHeader.h"
#include "StderrCapture.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"
#include "stage/View.h"

namespace stage {
namespace {

// Both live for the whole process: images may be released during static destruction.
std::unordered_set<Image*>& liveImages() {
    static auto* images = new std::unordered_set<Image*>;
    return *images;
}

std::vector<ImageWatcher*>& watchers() {
    static auto* list = new std::vector<ImageWatcher*>;
    return *list;
}

std::unordered_map<std::string, RefPtr<Image>>& imageCache() {
    static auto* images = new std::unordered_map<std::string, RefPtr<Image>>;
    return *images;
}

// Files that failed to load, so a broken picture is decoded and logged once
// rather than on every screen rebuild. Only valid for the search paths they
// failed under.
struct FailedFiles {
    std::unordered_set<std::string> names;
    std::uint64_t generation = 0;
};

FailedFiles& failedFiles() {
    static auto* failed = new FailedFiles;
    if (failed->generation != FileLookup::searchGeneration()) {
        failed->names.clear();
        failed->generation = FileLookup::searchGeneration();
    }
    return *failed;
}

void initImageCodecs() {
    static bool done = false;
    if (done) return;
    done = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

// Bytes of pixels the live images hold, and the most decoding may take them to.
struct DecodedPixels {
    std::size_t bytes = 0;
    std::size_t budget = Image::kDefaultDecodedBudget;
};

DecodedPixels& decodedPixels() {
    static auto* pixels = new DecodedPixels;
    return *pixels;
}

std::size_t bytesOf(const SDL_Surface* surface) {
    return static_cast<std::size_t>(surface->h) * static_cast<std::size_t>(surface->pitch);
}

// Every image is kept as RGBA32 so pixel reads and alpha tests need no format cases.
SDL_Surface* toRgba(SDL_Surface* decoded) {
    if (!decoded) return nullptr;
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32) return decoded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    return converted;
}

}  // namespace

Image::Image(SDL_Surface* surface, std::string name) : surface_(surface), name_(std::move(name)) {
    static std::uint64_t lastSerial = 0;
    serial_ = ++lastSerial;
    liveImages().insert(this);
    decodedPixels().bytes += bytesOf(surface_);
    opaque_ = true;
    for (int y = 0; y < surface_->h && opaque_; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        for (int x = 0; x < surface_->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque_ = false;
                break;
            }
    }
}

Image::~Image() {
    liveImages().erase(this);
    decodedPixels().bytes -= bytesOf(surface_);
    for (ImageWatcher* watcher : watchers()) watcher->imageDestroyed(*this);
    for (auto& entry : textures_) SDL_DestroyTexture(entry.second);
    SDL_FreeSurface(surface_);
}

Image* Image::fromSurface(SDL_Surface* surface, const std::string& label) {
    SDL_Surface* rgba = toRgba(surface);
    if (!rgba) {
        log("image %s: no pixels (%s)", label.c_str(), SDL_GetError());
        return nullptr;
    }
    auto* image = new Image(rgba, label);
    image->autorelease();
    return image;
}

Image* Image::fromFile(const std::string& name) {
    std::string path = FileLookup::fullPath(name);
    if (path.empty()) {
        log("image not found: %s", name.c_str());
        return nullptr;
    }
    // Through the header check: a content file announcing a huge size would
    // have the decoder allocate gigabytes before reading a pixel.
    std::optional<std::vector<uint8_t>> bytes = FileLookup::readBytes(name);
    if (!bytes) {
        log("image %s could not be read", name.c_str());
        return nullptr;
    }
    return fromBytes(bytes->data(), bytes->size(), name, kMaxSideFromFile);
}

Image* Image::fromBytes(const void* data, std::size_t size, const std::string& label, int maxSide) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        log("image %s: no data", label.c_str());
        return nullptr;
    }
    const std::uint32_t side = maxSide > 0 ? static_cast<std::uint32_t>(maxSide) : 0;
    auto within = [side](std::uint32_t width, std::uint32_t height) {
        return width > 0 && height > 0 && width <= side && height <= side;
    };
    // Other formats (GIF, PNM, XPM, TIFF ...) would give the decoder a size nobody checked.
    std::optional<AnnouncedSize> announced = announcedSize(data, size);
    if (!announced) {
        log("image %s refused: not a PNG, JPEG or BMP with a readable size", label.c_str());
        return nullptr;
    }
    if (!within(announced->width, announced->height)) {
        log("image %s refused: %ux%u is more than %d a side", label.c_str(), announced->width, announced->height,
            maxSide);
        return nullptr;
    }
    // What the pixels will take is known now, before the decoder allocates it.
    const std::uint64_t pixels = std::uint64_t{announced->width} * announced->height;
    if (pixels > maxPicturePixels()) {
        log("image %s refused: %ux%u is more than %d screens of pixels", label.c_str(), announced->width,
            announced->height, kScreensPerPicture);
        return nullptr;
    }
    const DecodedPixels& costs = decodedPixels();
    if (costs.bytes + pixels * 4 > costs.budget) {
        log("image %s refused: its %llu MB would take the decoded pictures past their %zu MB", label.c_str(),
            static_cast<unsigned long long>((pixels * 4) >> 20), costs.budget >> 20);
        return nullptr;
    }
    initImageCodecs();
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    // libpng prints its complaints to standard error itself; they belong in our log.
    StderrCapture decoderOutput;
    SDL_Surface* decoded = source ? IMG_Load_RW(source, 1) : nullptr;
    const std::string decoderSaid = decoderOutput.finish();
    if (!decoded) {
        log("image %s could not be decoded: %s%s%s", label.c_str(), IMG_GetError(), decoderSaid.empty() ? "" : "; ",
            decoderSaid.c_str());
        return nullptr;
    }
    if (!decoderSaid.empty()) log("image %s: %s", label.c_str(), decoderSaid.c_str());
    // The header read here and the decoder's may disagree; the pixels are what counts.
    if (!within(static_cast<std::uint32_t>(decoded->w), static_cast<std::uint32_t>(decoded->h)) ||
        std::uint64_t(decoded->w) * std::uint64_t(decoded->h) > maxPicturePixels()) {
        log("image %s refused: decoded as %dx%d, more than a picture may take", label.c_str(), decoded->w, decoded->h);
        SDL_FreeSurface(decoded);
        return nullptr;
    }
    return fromSurface(decoded, label);
}

std::uint64_t Image::maxPicturePixels() {
    Size screen(640.0f, 960.0f);
    if (const View* view = Director::instance().view()) {
        const Size frame = view->frameSize();
        const Size design = view->designResolution();
        screen = frame.width * frame.height > design.width * design.height ? frame : design;
    }
    return static_cast<std::uint64_t>(kScreensPerPicture * std::max(0.0f, screen.width) * std::max(0.0f, screen.height));
}

std::size_t Image::decodedBytes() { return decodedPixels().bytes; }

std::size_t Image::decodedBudget() { return decodedPixels().budget; }

void Image::setDecodedBudget(std::size_t bytes) { decodedPixels().budget = bytes > 0 ? bytes : kDefaultDecodedBudget; }

int Image::width() const { return surface_->w; }
int Image::height() const { return surface_->h; }

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color(0, 0, 0, 0);
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const std::uint8_t* p = row + x * 4;
    return Color(p[0], p[1], p[2], p[3]);
}

SDL_Texture* Image::textureFor(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    auto found = textures_.find(renderer);
    if (found != textures_.end()) return found->second;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!texture) {
        log("image %s: no texture (%s)", name_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textures_[renderer] = texture;
    return texture;
}

void Image::forgetRenderer(SDL_Renderer* renderer) {
    for (Image* image : liveImages()) {
        auto found = image->textures_.find(renderer);
        if (found == image->textures_.end()) continue;
        SDL_DestroyTexture(found->second);
        image->textures_.erase(found);
    }
}

void Image::addWatcher(ImageWatcher* watcher) {
    if (std::find(watchers().begin(), watchers().end(), watcher) == watchers().end()) watchers().push_back(watcher);
}

void Image::removeWatcher(ImageWatcher* watcher) {
    watchers().erase(std::remove(watchers().begin(), watchers().end(), watcher), watchers().end());
}

Image* ImageCache::get(const std::string& name) {
    auto found = imageCache().find(name);
    if (found != imageCache().end()) return found->second.get();
    FailedFiles& failed = failedFiles();
    if (failed.names.count(name)) return nullptr;
    Image* image = Image::fromFile(name);
    if (image)
        imageCache()[name] = image;
    else
        failed.names.insert(name);
    return image;
}

bool ImageCache::contains(const std::string& name) { return imageCache().count(name) != 0; }

void ImageCache::remove(const std::string& name) {
    imageCache().erase(name);
    failedFiles().names.erase(name);
}

void ImageCache::purge() {
    imageCache().clear();
    failedFiles().names.clear();
}

std::size_t ImageCache::size() { return imageCache().size(); }

}  // namespace stage
