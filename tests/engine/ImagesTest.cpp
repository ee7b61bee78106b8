// Images, the texture cache, sprites and nine-slice sprites, drawn on a real
// software canvas.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "EngineState.h"
#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Image.h"
#include "stage/Log.h"
#include "stage/Ref.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"
#include "stage/Sprite.h"
#include "stage/View.h"

namespace {

std::string rgba(stage::Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

class ImageTest : public support::EngineTest {
protected:
    void SetUp() override { stage::FileLookup::addSearchPath(VELVETINE_TEST_DATA_DIR "/engine"); }
};

TEST_F(ImageTest, DecodesRealSizesAndPixelsWithoutAWindow) {
    stage::RefPtr<stage::Image> image = stage::Image::fromFile("quadrants_24x16.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 24);
    EXPECT_EQ(image->height(), 16);
    EXPECT_TRUE(image->isOpaque());
    EXPECT_FALSE(stage::ImageCache::get("icon_64.png")->isOpaque());
    struct Case {
        int x, y;
        stage::Color expected;
    } cases[] = {{0, 0, {255, 0, 0}},     {23, 0, {0, 255, 0}},       {0, 15, {0, 0, 255}},
                 {23, 15, {255, 255, 255}}, {24, 0, {0, 0, 0, 0}}, {-1, 3, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        stage::Color actual = image->pixel(c.x, c.y);
        EXPECT_EQ(actual, c.expected) << "pixel (" << c.x << "," << c.y << ") expected " << rgba(c.expected)
                                      << " actual " << rgba(actual);
    }
}

TEST_F(ImageTest, MissingFileGivesOneLogLineAndAnEmptySprite) {
    stage::LogCapture log;
    auto* sprite = stage::make<stage::Sprite>("no/such/picture_for_image_test.png");
    EXPECT_EQ(log.count("picture_for_image_test.png"), 1) << log.text();
    EXPECT_EQ(sprite->image(), nullptr);
    EXPECT_EQ(sprite->contentSize(), stage::Size(0, 0));
    // Drawing an empty sprite draws nothing and does not crash.
    stage::OffscreenRenderer out(8, 8, 1.0f);
    out.renderTree(*sprite, stage::Color(1, 2, 3));
    EXPECT_EQ(out.canvas().drawCalls(), 0);
}

TEST_F(ImageTest, BytesDecodeOrFailCleanly) {
    std::vector<uint8_t> png = *stage::FileLookup::readBytes("quadrants_24x16.png");
    stage::RefPtr<stage::Image> good = stage::Image::fromBytes(png.data(), png.size(), "download");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->size(), stage::Size(24, 16));

    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<uint8_t> text = *stage::FileLookup::readBytes("not_an_image.png");
    struct Case {
        const char* name;
        const void* data;
        std::size_t size;
    } bad[] = {{"null", nullptr, 10}, {"empty", png.data(), 0}, {"truncated", truncated.data(), truncated.size()},
               {"text", text.data(), text.size()}};
    for (const Case& c : bad) {
        stage::LogCapture log;
        EXPECT_EQ(stage::Image::fromBytes(c.data, c.size, c.name), nullptr) << c.name;
        EXPECT_EQ(log.count(c.name), 1) << c.name << ": " << log.text();
    }
    stage::LogCapture log;
    EXPECT_EQ(stage::Image::fromFile("not_an_image.png"), nullptr);
    EXPECT_TRUE(log.contains("not_an_image.png"));
}

// Content files go through the same header check: a picture file announcing
// 20000 by 20000 would have the decoder take 1.6 GB before it read a pixel.
TEST_F(ImageTest, FilesOverTheSideBoundOrCutShortGiveOneLogLineAndAnEmptySprite) {
    const std::vector<uint8_t> png = *stage::FileLookup::readBytes("quadrants_24x16.png");
    auto withSize = [&png](std::uint32_t side) {
        std::vector<uint8_t> out = png;
        for (int i = 0; i < 4; ++i) out[16 + i] = out[20 + i] = static_cast<uint8_t>(side >> (24 - 8 * i));
        return out;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool refusedUndecoded;  // by its header, before the decoder allocated anything
    } cases[] = {
        {"huge_for_image_test.png", withSize(20000), true},
        {"one_over_for_image_test.png", withSize(stage::Image::kMaxSideFromFile + 1), true},
        {"cut_for_image_test.png", std::vector<uint8_t>(png.begin(), png.begin() + 40), false},
        {"empty_for_image_test.png", {}, false},
    };
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velvetine-image-test";
    std::filesystem::create_directories(folder);
    stage::FileLookup::addSearchPath(folder.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder / c.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        stage::LogCapture log;
        auto* sprite = stage::make<stage::Sprite>(c.name);
        EXPECT_EQ(sprite->image(), nullptr);
        EXPECT_EQ(sprite->contentSize(), stage::Size(0, 0));
        EXPECT_EQ(log.count(c.name), 1) << log.text();
        EXPECT_EQ(log.contains("a side"), c.refusedUndecoded) << log.text();
    }
    std::filesystem::remove_all(folder);
}

// A real PNG of one colour, of any size.
std::vector<uint8_t> plainPng(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 80, 120, 255));
    const std::string file = (std::filesystem::temp_directory_path() / "velvetine-plain.png").string();
    IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return bytes;
}

// What a picture costs is known from its header: one larger than four
// screens (of the frame or the design resolution) is refused before its
// pixels are decoded, and so is one that would take all decoded pictures past
// their budget. Eight language buttons of 8192 by 8192 took 2 GB.
TEST_F(ImageTest, APictureIsRefusedFromItsHeaderPastFourScreensOrTheDecodedBudget) {
    // Four design screens are 2.46 million pixels, four of a 1080 by 2340 phone 10.1.
    const std::vector<uint8_t> fits = plainPng(1500, 1500);
    const std::vector<uint8_t> big = plainPng(2000, 2000);
    const struct {
        const char* what;
        stage::Size frame;  // (0, 0): no view, the design resolution counts
        const std::vector<uint8_t>* bytes;
        bool refused;
    } cases[] = {
        {"within four design screens", {}, &fits, false},
        {"past four design screens", {}, &big, true},
        {"past them on a small frame", {320, 480}, &big, true},
        {"within four screens of a tall phone", {1080, 2340}, &big, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.frame.width > 0) stage::View::install(std::make_unique<stage::View>("image test", c.frame));
        stage::LogCapture log;
        stage::RefPtr<stage::Image> image = stage::Image::fromBytes(c.bytes->data(), c.bytes->size(), c.what);
        stage::View::uninstall();
        EXPECT_EQ(image.get() == nullptr, c.refused) << log.text();
        EXPECT_EQ(log.contains("screens of pixels"), c.refused) << log.text();
        EXPECT_EQ(log.count("\n"), c.refused ? 1 : 0) << log.text();
    }

    stage::AutoreleasePool::drain();
    const std::size_t one = 1500u * 1500u * 4u;
    const std::size_t before = stage::Image::decodedBytes();
    stage::Image::setDecodedBudget(before + 2 * one);
    {
        stage::RefPtr<stage::Image> first = stage::Image::fromBytes(fits.data(), fits.size(), "first");
        stage::RefPtr<stage::Image> second = stage::Image::fromBytes(fits.data(), fits.size(), "second");
        ASSERT_NE(second.get(), nullptr);
        EXPECT_EQ(stage::Image::decodedBytes(), before + 2 * one);
        stage::LogCapture log;
        EXPECT_EQ(stage::Image::fromBytes(fits.data(), fits.size(), "third"), nullptr);
        EXPECT_EQ(log.count("third refused"), 1) << log.text();
        first = nullptr;
        stage::AutoreleasePool::drain();
        EXPECT_NE(stage::RefPtr<stage::Image>(stage::Image::fromBytes(fits.data(), fits.size(), "again")).get(), nullptr)
            << "a released picture gives its room back";
    }
    stage::AutoreleasePool::drain();
    stage::Image::setDecodedBudget(0);
    EXPECT_EQ(stage::Image::decodedBytes(), before);
}

std::string littleEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A BMP of 32-bit pixels with a 40-byte header; a negative height puts rows top to bottom.
std::string bmpBytes(std::int32_t width, std::int32_t height) {
    const std::string pixels(16, '\x7f');
    return "BM" + littleEndian(54 + 16, 4) + littleEndian(0, 4) + littleEndian(54, 4) + littleEndian(40, 4) +
           littleEndian(static_cast<std::uint32_t>(width), 4) + littleEndian(static_cast<std::uint32_t>(height), 4) +
           std::string("\x01\x00\x20\x00", 4) + littleEndian(0, 4) + littleEndian(16, 4) + std::string(16, '\0') +
           pixels;
}

// A 2 by 2 BMP with the oldest, 12-byte header, whose sides are 16 bits: 24-bit rows padded to 8 bytes.
std::string oldBmpBytes() {
    return "BM" + littleEndian(26 + 16, 4) + littleEndian(0, 4) + littleEndian(26, 4) + littleEndian(12, 4) +
           littleEndian(2, 2) + littleEndian(2, 2) + littleEndian(1, 2) + littleEndian(24, 2) + std::string(16, '\x40');
}

// A 2 by 2 GIF with a two-colour table and one frame.
std::string gifBytes() {
    std::string gif = "GIF89a" + littleEndian(2, 2) + littleEndian(2, 2) + std::string("\x80\x00\x00", 3) +
                      std::string("\x00\x00\x00\xff\xff\xff", 6);
    gif += "," + littleEndian(0, 2) + littleEndian(0, 2) + littleEndian(2, 2) + littleEndian(2, 2) + std::string(1, '\0');
    return gif + std::string("\x02\x02\x44\x01\x00", 5) + ";";
}

// The smallest baseline JPEG header up to its frame: SOI, then SOF0 of the given size.
std::string jpegHeader(std::uint16_t width, std::uint16_t height, const std::string& beforeFrame = "") {
    auto be = [](std::uint16_t v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; };
    return std::string("\xff\xd8", 2) + beforeFrame + std::string("\xff\xc0", 2) + be(11) + std::string(1, '\x08') +
           be(height) + be(width) + std::string("\x01\x01\x11\x00", 4);
}

// An 8 by 8 grey baseline JPEG: one quantisation table, a one-code table for
// the DC and for the AC coefficients, and a scan of one block.
std::string smallJpeg() {
    std::string jpeg("\xff\xd8", 2);
    jpeg += std::string("\xff\xdb\x00\x43\x00", 5) + std::string(64, '\x01');
    jpeg += std::string("\xff\xc0\x00\x0b\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13);
    const std::string oneCode = std::string("\x01", 1) + std::string(15, '\0') + std::string(1, '\0');
    jpeg += std::string("\xff\xc4\x00\x14\x00", 5) + oneCode;
    jpeg += std::string("\xff\xc4\x00\x14\x10", 5) + oneCode;
    jpeg += std::string("\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00", 10);
    return jpeg + std::string("\x3f\xff\xd9", 3);
}

// Pictures from bytes may come from anywhere, and the decoder allocates what a
// header announces before it reads a pixel: the size is checked first, and a
// format whose size is not checked is refused.
TEST_F(ImageTest, BytesDecodeOnlyWhenTheirHeaderAnnouncesABoundedSize) {
    const std::vector<uint8_t> file = *stage::FileLookup::readBytes("quadrants_24x16.png");
    const std::string png(file.begin(), file.end());
    auto withSize = [&png](std::uint32_t width, std::uint32_t height) {
        std::string out = png;
        for (int i = 0; i < 4; ++i) {
            out[16 + i] = static_cast<char>(width >> (24 - 8 * i));
            out[20 + i] = static_cast<char>(height >> (24 - 8 * i));
        }
        return out;
    };
    std::string avif = bmpBytes(2, 2);
    avif.replace(4, 4, "ftyp");
    const int bound = stage::Image::kMaxSideFromBytes;
    struct Case {
        const char* what;
        std::string bytes;
        int maxSide;
        int width;  // 0: refused
        int height;
    };
    const Case cases[] = {
        {"PNG", png, bound, 24, 16},
        {"PNG at its side bound", png, 24, 24, 16},
        {"PNG one pixel over the bound", png, 23, 0, 0},
        {"PNG announcing 100000 by 100000", withSize(100000, 100000), bound, 0, 0},
        {"PNG announcing no width", withSize(0, 16), bound, 0, 0},
        {"PNG under a bound of 0", png, 0, 0, 0},
        {"PNG under a negative bound", png, -1, 0, 0},
        {"PNG cut inside its header", png.substr(0, 20), bound, 0, 0},
        {"BMP", bmpBytes(2, -2), bound, 2, 2},
        {"BMP with the oldest header", oldBmpBytes(), bound, 2, 2},
        // Found by fuzzing: SDL asked for a 16 GiB surface.
        {"BMP announcing 2 by 2147483650", bmpBytes(2, static_cast<std::int32_t>(2147483650u)), bound, 0, 0},
        {"BMP announcing the most negative height", bmpBytes(2, INT32_MIN), bound, 0, 0},
        {"BMP announcing 5000 wide", bmpBytes(5000, 2), bound, 0, 0},
        {"BMP with an AVIF box where its size is", avif, bound, 0, 0},
        {"JPEG", smallJpeg(), bound, 8, 8},
        {"JPEG announcing 60000 by 60000", jpegHeader(60000, 60000), bound, 0, 0},
        {"JPEG with bytes before its frame header", jpegHeader(8, 8, "junk"), bound, 0, 0},
        {"JPEG that names an SVG inside", jpegHeader(8, 8) + "<svg width='90000' height='90000'/>", bound, 0, 0},
        {"GIF", gifBytes(), bound, 0, 0},
        // Found by fuzzing: its first frame is 2 by 2 and fails, and the decoder takes a 45680 by 33281 one.
        {"GIF whose broken frame leads to a huge one",
         std::string("\x47\x49\x46\x38\x39\x61\x02\x00\x02\x00\x80\x00\x42\x4d\x00\x00"
                     "\x0a\x00\x00\xde\x06\x2f\xff\xff\x00\x00\x00\x2c\x00\x00\x00\x00"
                     "\x02\x00\x02\x00\x5b\x31\x2c\x20\xff\xff\x5f\x70\xb2\x01\x82\x28"
                     "\x00\x3b\x33\x5d",
                     52),
         bound, 0, 0},
        {"PNM, a format whose size nobody checks", std::string("P6\n2 2\n255\n") + std::string(12, '\x40'), bound, 0, 0},
    };
    for (const Case& c : cases) {
        stage::LogCapture log;
        stage::RefPtr<stage::Image> image = stage::Image::fromBytes(c.bytes.data(), c.bytes.size(), c.what, c.maxSide);
        if (c.width == 0) {
            EXPECT_EQ(image.get(), nullptr) << c.what;
            EXPECT_EQ(log.count(c.what), 1) << c.what << ": " << log.text();
            continue;
        }
        ASSERT_NE(image.get(), nullptr) << c.what << ": " << log.text();
        EXPECT_EQ(image->width(), c.width) << c.what;
        EXPECT_EQ(image->height(), c.height) << c.what;
    }
}

TEST_F(ImageTest, CacheDecodesOnceAndTexturesAreMadePerRenderer) {
    stage::ImageCache::remove("quadrants_24x16.png");
    stage::Image* first = stage::ImageCache::get("quadrants_24x16.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stage::ImageCache::get("quadrants_24x16.png"), first);
    EXPECT_TRUE(stage::ImageCache::contains("quadrants_24x16.png"));

    auto* sprite = stage::make<stage::Sprite>("quadrants_24x16.png");
    sprite->setAnchorPoint({0, 0});
    stage::RefPtr<stage::Sprite> keep(sprite);
    {
        stage::OffscreenRenderer a(24, 16, 1.0f), b(24, 16, 1.0f);
        a.renderTree(*sprite);
        b.renderTree(*sprite);
        EXPECT_EQ(a.pixel(0, 0), b.pixel(0, 0));
        EXPECT_EQ(a.pixel(0, 0), stage::Color(255, 0, 0));
    }
    // The renderers are gone; a new one still draws (textures were dropped with them).
    stage::OffscreenRenderer c(24, 16, 1.0f);
    c.renderTree(*sprite);
    EXPECT_EQ(c.pixel(23, 15), stage::Color(255, 255, 255));
}

// A broken picture is asked for on every screen rebuild: it must be decoded
// and logged once, with libpng's own complaint in our log, not on stderr.
TEST_F(ImageTest, CacheTriesAFailedFileOnceUntilTheSearchPathsChange) {
    namespace fs = std::filesystem;
    stage::ImageCache::purge();
    {
        stage::LogCapture log;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(stage::ImageCache::get("truncated_button.png"), nullptr);
        EXPECT_EQ(stage::ImageCache::get("truncated_button.png"), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(log.count("truncated_button.png"), 1) << log.text();
        EXPECT_TRUE(log.contains("libpng")) << log.text();
        stage::ImageCache::purge();
        EXPECT_EQ(stage::ImageCache::get("truncated_button.png"), nullptr);
        EXPECT_EQ(log.count("truncated_button.png"), 2) << "a purge forgets the failure";
    }
    // A file that was missing may be found once another folder is searched.
    const fs::path folder = fs::temp_directory_path() / ("velvetine-late-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::copy_file(fs::path(VELVETINE_TEST_DATA_DIR "/engine/button_normal.png"), folder / "late_picture.png",
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(stage::ImageCache::get("late_picture.png"), nullptr);
    stage::FileLookup::addSearchPath(folder.string());
    stage::Image* late = stage::ImageCache::get("late_picture.png");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->width(), 120);
    stage::ImageCache::remove("late_picture.png");
    fs::remove_all(folder);
}

TEST_F(ImageTest, SpriteDrawsUprightAtTheCanvasScale) {
    auto* sprite = stage::make<stage::Sprite>("quadrants_24x16.png");
    stage::RefPtr<stage::Sprite> keep(sprite);
    sprite->setPosition(12, 8);  // anchor at the centre
    stage::OffscreenRenderer out(48, 32, 2.0f);
    out.renderTree(*sprite);
    struct Case {
        int x, y;
        stage::Color expected;
    } cases[] = {{2, 2, {255, 0, 0}}, {45, 2, {0, 255, 0}}, {2, 29, {0, 0, 255}}, {45, 29, {255, 255, 255}}};
    for (const Case& c : cases) {
        stage::Color actual = out.pixel(c.x, c.y);
        EXPECT_EQ(actual, c.expected) << "output pixel (" << c.x << "," << c.y << ") expected " << rgba(c.expected)
                                      << " actual " << rgba(actual);
    }
}

TEST_F(ImageTest, OpacityAndColourTintTheSprite) {
    auto* sprite = stage::make<stage::Sprite>("quadrants_24x16.png");
    stage::RefPtr<stage::Sprite> keep(sprite);
    sprite->setAnchorPoint({0, 0});
    sprite->setColor(stage::Color(128, 255, 255));
    stage::OffscreenRenderer out(24, 16, 1.0f);
    out.renderTree(*sprite, stage::Color(0, 0, 0));
    EXPECT_NEAR(out.pixel(20, 12).r, 128, 2);  // white tinted
    EXPECT_EQ(out.pixel(20, 12).g, 255);
    sprite->setColor(stage::Color());
    sprite->setOpacity(128);
    out.renderTree(*sprite, stage::Color(0, 0, 0));
    EXPECT_NEAR(out.pixel(20, 12).g, 128, 2);  // half white over black
}

TEST_F(ImageTest, FramesAndFrameAnimationChangeTheShownImage) {
    stage::Image* image = stage::ImageCache::get("quadrants_24x16.png");
    auto* part = stage::make<stage::Sprite>(image, stage::Rect(12, 0, 12, 8));  // the green quarter
    stage::RefPtr<stage::Sprite> keepPart(part);
    EXPECT_EQ(part->contentSize(), stage::Size(12, 8));
    part->setAnchorPoint({0, 0});
    stage::OffscreenRenderer out(12, 8, 1.0f);
    out.renderTree(*part);
    EXPECT_EQ(out.pixel(6, 4), stage::Color(0, 255, 0));
    part->setFrame(stage::Rect(20, 10, 100, 100));  // clamped to the image
    EXPECT_EQ(part->frame(), stage::Rect(20, 10, 4, 6));

    auto* scene = stage::make<stage::Scene>();
    stage::Director::instance().runWithScene(scene);
    auto* sprite = stage::make<stage::Sprite>("button_normal.png");
    scene->addChild(sprite);
    stage::Animation frames;
    frames.frames = {"quadrants_24x16.png", "frame_30x30.png"};
    frames.delayPerFrame = 0.5f;
    sprite->runAction(stage::make<stage::Animate>(frames));
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        stage::Director::instance().mainLoop(0.25f);
        shown.push_back(sprite->file() + " " + std::to_string(static_cast<int>(sprite->contentSize().width)));
    }
    // Frame k shows once the summed time reaches k x 0.5 s; the content size follows the file.
    EXPECT_EQ(shown, (std::vector<std::string>{"quadrants_24x16.png 24", "frame_30x30.png 30", "frame_30x30.png 30",
                                               "frame_30x30.png 30"}));
}

TEST_F(ImageTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    auto* frame = stage::make<stage::NineSliceSprite>("frame_30x30.png", 10, 10, 10, 10);
    stage::RefPtr<stage::NineSliceSprite> keep(frame);
    EXPECT_EQ(frame->preferredSize(), stage::Size(30, 30));
    frame->setPreferredSize({200, 60});
    frame->setAnchorPoint({0, 0});
    EXPECT_EQ(frame->contentSize(), stage::Size(200, 60));
    stage::OffscreenRenderer out(200, 60, 1.0f);
    out.renderTree(*frame, stage::Color(255, 0, 0));
    const stage::Color dark(40, 40, 120), light(240, 240, 250);
    struct Case {
        int x, y;
        stage::Color expected;
    } cases[] = {{0, 0, dark},    {9, 9, dark},   {10, 10, light}, {189, 49, light},
                 {190, 50, dark}, {199, 59, dark}, {100, 5, dark},  {100, 30, light}};
    for (const Case& c : cases) {
        stage::Color actual = out.pixel(c.x, c.y);
        EXPECT_EQ(actual, c.expected) << "(" << c.x << "," << c.y << ") expected " << rgba(c.expected) << " actual "
                                      << rgba(actual);
    }
    // Insets wider than the image are scaled down to fit.
    frame->setInsets(40, 40, 5, 5);
    EXPECT_FLOAT_EQ(frame->insetLeft() + frame->insetRight(), 30.0f);
}

}  // namespace
