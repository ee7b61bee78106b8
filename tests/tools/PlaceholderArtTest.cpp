// The drawn placeholder art: round buttons and icons say what they are by a
// mark or a letter, and keep the size the layouts are built around.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface load(const std::string& name) {
    const std::string path = std::string(VELVETINE_BUILD_RESOURCES_DIR) + "/artworks/" + name;
    SDL_Surface* raw = IMG_Load(path.c_str());
    SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    return Surface(rgba, SDL_FreeSurface);
}

SDL_Color at(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The share of the inner disc (where the rim cannot reach) far from the
// colour at the disc's edge: zero for a plain circle.
double markedShare(const SDL_Surface* s) {
    const float cx = s->w * 0.5f, cy = s->h * 0.5f, r = std::min(cx, cy) * 0.7f;
    const SDL_Color fill = at(s, static_cast<int>(cx), static_cast<int>(cy - r));
    int inside = 0, marked = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy > r * r) continue;
            ++inside;
            const SDL_Color c = at(s, x, y);
            if (std::abs(c.r - fill.r) + std::abs(c.g - fill.g) + std::abs(c.b - fill.b) > 120) ++marked;
        }
    return inside ? static_cast<double>(marked) / inside : 0.0;
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

TEST(PlaceholderArt, RoundButtonsAndMailIconsCarryAMarkAtTheirSize) {
    struct Case {
        const char* name;
        int size;
        bool marked;
    };
    const Case cases[] = {
        {"present/btn_twitter.png", 60, true},  // share
        {"talk/btn_back_backup.png", 60, true},
        {"mail/mail_close.png", 50, true},
        {"mail/tl_mail_icon_M_1.png", 80, true},  // envelope
        {"mail/tl_mail_icon_F_4.png", 80, true},
        {"mail/mail_icon_M_2.png", 80, true},  // the sender's initial
        {"mail/mail_icon_F_3.png", 80, true},
        {"TL/tl_hart_frame.png", 80, false},  // a frame stays plain: the measure sees no mark there
    };
    for (const Case& c : cases) {
        Surface picture = load(c.name);
        ASSERT_TRUE(picture) << c.name << ": " << IMG_GetError();
        EXPECT_EQ(picture->w, c.size) << c.name;
        EXPECT_EQ(picture->h, c.size) << c.name;
        if (c.marked) {
            EXPECT_GT(markedShare(picture.get()), 0.05) << c.name;
        } else {
            EXPECT_EQ(markedShare(picture.get()), 0.0) << c.name;
        }
    }
}

// Each sender of a player's mails is told apart, not drawn four times alike.
TEST(PlaceholderArt, MailSendersDifferFromEachOther) {
    for (const char* letter : {"M", "F"}) {
        for (int a = 1; a <= 4; ++a)
            for (int b = a + 1; b <= 4; ++b) {
                const std::string first = std::string("mail/mail_icon_") + letter + "_" + std::to_string(a) + ".png";
                const std::string second = std::string("mail/mail_icon_") + letter + "_" + std::to_string(b) + ".png";
                Surface one = load(first), two = load(second);
                ASSERT_TRUE(one && two) << first << " " << second;
                EXPECT_FALSE(samePixels(one.get(), two.get())) << first << " and " << second;
            }
    }
}

}  // namespace
