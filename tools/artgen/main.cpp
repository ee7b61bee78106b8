// velvetine-artgen [--labels] MANIFEST OUT_DIR LABEL_FONT [CAPTION_FONT]
// Draws every picture of the placeholder-art manifest by its role (bubbles,
// avatars, tab buttons, on and off states), so the art folder is complete
// without committed binaries. With --labels each picture also carries its
// file name, to tell pictures apart in screenshots.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <cstring>
#include <string>
#include <vector>

#include "ArtManifest.h"

namespace {

struct Rgba {
    Uint8 r, g, b, a;
};

Rgba fromHex(uint32_t colour, Uint8 alpha = 255) {
    return {static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour), alpha};
}

Rgba darker(Rgba c) { return {static_cast<Uint8>(c.r * 3 / 5), static_cast<Uint8>(c.g * 3 / 5), static_cast<Uint8>(c.b * 3 / 5), c.a}; }

void put(SDL_Surface* surface, int x, int y, Rgba c) {
    auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    reinterpret_cast<Uint32*>(row)[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
}

// Inside test of a rounded rectangle with corner radius r, in pixel centres.
bool insideRounded(int x, int y, int left, int top, int right, int bottom, float r) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    const float px = x + 0.5f, py = y + 0.5f;
    const float cx = std::clamp(px, left + r, right - r);
    const float cy = std::clamp(py, top + r, bottom - r);
    const float dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}

// The colour turned round the colour wheel by `degrees`, its lightness kept.
uint32_t turned(uint32_t colour, float degrees) {
    float r = (colour >> 16 & 0xFF) / 255.0f, g = (colour >> 8 & 0xFF) / 255.0f, b = (colour & 0xFF) / 255.0f;
    const float maxc = std::max({r, g, b}), minc = std::min({r, g, b}), chroma = maxc - minc;
    float hue = 0.0f;
    if (chroma > 0.0f) {
        if (maxc == r) hue = std::fmod((g - b) / chroma + 6.0f, 6.0f);
        else if (maxc == g) hue = (b - r) / chroma + 2.0f;
        else hue = (r - g) / chroma + 4.0f;
    }
    hue = std::fmod(hue + degrees / 60.0f, 6.0f);
    const float x = chroma * (1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f));
    float rgb[3] = {0, 0, 0};
    const int sector = static_cast<int>(hue);
    const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    const float parts[3] = {chroma, x, 0.0f};
    for (int i = 0; i < 3; ++i) rgb[i] = parts[order[sector][i]] + minc;
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]);
}

// "on" and "off" pictures of one button: the state its name ends in.
enum class ButtonState { None, On, Off };
ButtonState stateOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot);
    auto endsWith = [&](const char* tail) {
        const size_t n = std::strlen(tail);
        return stem.size() >= n && stem.compare(stem.size() - n, n, tail) == 0;
    };
    if (endsWith("_on") || stem.find("_on_") != std::string::npos) return ButtonState::On;
    if (endsWith("_off") || stem.find("_off_") != std::string::npos) return ButtonState::Off;
    return ButtonState::None;
}

// The fill of a picture: its own colour, a family member's turn of it, a
// pressed or switched-on button's deeper shade.
Rgba fillOf(const art::ImageEntry& entry) {
    uint32_t colour = entry.colour;
    if (entry.shape == "avatar") colour = turned(colour, 36.0f * static_cast<float>(entry.family % 10));
    Rgba fill = fromHex(colour, entry.alpha);
    if (stateOf(entry.name) == ButtonState::On)
        fill = {static_cast<Uint8>(fill.r * 4 / 5), static_cast<Uint8>(fill.g * 4 / 5), static_cast<Uint8>(fill.b * 4 / 5),
                fill.a};
    return fill;
}

// A tab button's icon, in the ink colour, centred on (cx, cy) within `size`.
void drawTabIcon(SDL_Surface* surface, const std::string& name, int cx, int cy, int size, Rgba ink) {
    const float s = static_cast<float>(size);
    for (int y = std::max(0, cy - size); y < std::min(surface->h, cy + size); ++y)
        for (int x = std::max(0, cx - size); x < std::min(surface->w, cx + size); ++x) {
            const float dx = (x + 0.5f - cx) / s, dy = (y + 0.5f - cy) / s;  // -1..1, y down
            bool on = false;
            if (name.find("friend") != std::string::npos) {
                // A head over shoulders.
                on = dx * dx + (dy + 0.35f) * (dy + 0.35f) < 0.09f ||
                     (dy > 0.15f && dy < 0.75f && dx * dx + (dy - 0.75f) * (dy - 0.75f) < 0.36f);
            } else if (name.find("talk") != std::string::npos) {
                // A speech bubble with its tail at the lower left.
                on = (dx * dx) / 0.64f + (dy * dy) / 0.36f < 1.0f ||
                     (dy > 0.3f && dy < 0.8f && dx > -0.6f && dx < -0.2f && dx + 0.6f < (0.8f - dy));
            } else if (name.find("present") != std::string::npos) {
                // A box with a ribbon.
                const bool box = std::fabs(dx) < 0.7f && dy > -0.3f && dy < 0.75f;
                const bool lid = std::fabs(dx) < 0.8f && dy > -0.5f && dy < -0.3f;
                const bool ribbon = std::fabs(dx) < 0.1f || (dy > 0.1f && dy < 0.25f);
                on = (box || lid) && !(box && ribbon && !lid);
            } else {
                // Three dots.
                for (float at : {-0.55f, 0.0f, 0.55f}) on = on || (dx - at) * (dx - at) + dy * dy < 0.04f;
            }
            if (on) put(surface, x, y, ink);
        }
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Distance from (px, py) to the outline of the rectangle (x0, y0)-(x1, y1).
float outlineDistance(float px, float py, float x0, float y0, float x1, float y1) {
    return std::min({segmentDistance(px, py, x0, y0, x1, y0), segmentDistance(px, py, x1, y0, x1, y1),
                     segmentDistance(px, py, x1, y1, x0, y1), segmentDistance(px, py, x0, y1, x0, y0)});
}

// What a round button's picture says it does, by its name: back (a chevron),
// close (a cross), share (three joined dots), a mail notice (an envelope), a
// video (a play triangle). Frames and headers carry theirs off-centre, clear
// of what the screens lay over them: the notice switch's frame a bell and a
// mail's header an envelope at their left ends, the video offer's frame its
// triangle above its button.
enum class Mark { None, Back, Close, Share, Envelope, Bell, Play };
Mark markOf(const std::string& name) {
    if (name.find("btn_back") != std::string::npos) return Mark::Back;
    if (name.find("close") != std::string::npos) return Mark::Close;
    if (name.find("twitter") != std::string::npos || name.find("share") != std::string::npos) return Mark::Share;
    if (name.find("tl_mail_icon") != std::string::npos || name.find("mail_header") != std::string::npos)
        return Mark::Envelope;
    if (name.find("movie") != std::string::npos) return Mark::Play;
    if (name.find("frame_push") != std::string::npos) return Mark::Bell;
    return Mark::None;
}

// The mark in the ink colour, centred on (cx, cy) in a square of `side`.
void drawMark(SDL_Surface* surface, Mark mark, float cx, float cy, float side, Rgba ink) {
    if (mark == Mark::None) return;
    const float half = side * 0.22f, thick = std::max(1.5f, side * 0.05f);
    // Share: a dot on the left joined to one above and one below on the right.
    const float dot = half * 0.36f;
    const float lx = cx - half * 0.8f, rx = cx + half * 0.8f, ry = half * 0.9f;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            bool on = false;
            switch (mark) {
                case Mark::Back:
                    on = std::min(segmentDistance(px, py, cx + half * 0.5f, cy - half, cx - half * 0.5f, cy),
                                  segmentDistance(px, py, cx - half * 0.5f, cy, cx + half * 0.5f, cy + half)) <= thick;
                    break;
                case Mark::Close:
                    on = std::min(segmentDistance(px, py, cx - half, cy - half, cx + half, cy + half),
                                  segmentDistance(px, py, cx - half, cy + half, cx + half, cy - half)) <= thick;
                    break;
                case Mark::Share: {
                    const float toDots = std::min({std::hypot(px - lx, py - cy), std::hypot(px - rx, py - cy + ry),
                                                   std::hypot(px - rx, py - cy - ry)});
                    const float toLinks = std::min(segmentDistance(px, py, lx, cy, rx, cy - ry),
                                                   segmentDistance(px, py, lx, cy, rx, cy + ry));
                    on = toDots <= dot || toLinks <= thick * 0.6f;
                    break;
                }
                case Mark::Envelope: {
                    // A letter laid flat, its flap folded down to the middle.
                    const float ex = half * 1.25f, ey = half * 0.85f;
                    const float flap = std::min(segmentDistance(px, py, cx - ex, cy - ey, cx, cy + ey * 0.15f),
                                                segmentDistance(px, py, cx, cy + ey * 0.15f, cx + ex, cy - ey));
                    on = std::min(outlineDistance(px, py, cx - ex, cy - ey, cx + ex, cy + ey), flap) <= thick * 0.7f;
                    break;
                }
                case Mark::Play: {
                    // A triangle pointing right, its middle on the centre.
                    const float dx = (px - cx) / half, dy = (py - cy) / half;
                    on = dx >= -0.7f && dx <= 0.9f && std::fabs(dy) <= (0.9f - dx) * 0.625f;
                    break;
                }
                case Mark::Bell: {
                    // A dome widening to a rim, a knob on top and the clapper under it.
                    const float dx = (px - cx) / (half * 1.6f), dy = (py - cy) / (half * 1.6f);
                    const bool dome = dy >= -0.55f && dy <= 0.35f && std::fabs(dx) <= 0.3f + 0.3f * (dy + 0.55f) &&
                                      (dy >= -0.3f || dx * dx / 0.09f + (dy + 0.3f) * (dy + 0.3f) / 0.0625f <= 1.0f);
                    const bool rim = dy > 0.35f && dy <= 0.5f && std::fabs(dx) <= 0.72f;
                    const bool knob = dx * dx + (dy + 0.62f) * (dy + 0.62f) <= 0.012f;
                    const bool clapper = dx * dx + (dy - 0.66f) * (dy - 0.66f) <= 0.025f;
                    on = dome || rim || knob || clapper;
                    break;
                }
                case Mark::None: break;
            }
            if (on) put(surface, x, y, ink);
        }
}

void drawShape(SDL_Surface* surface, const art::ImageEntry& entry) {
    const int w = entry.width, h = entry.height;
    const Rgba fill = fillOf(entry);
    const Rgba edge = darker(fill);
    const Rgba none{0, 0, 0, 0};
    // A switched-on or pressed button wears a thick rim, so the two states differ in shape as well as shade.
    const int border = std::clamp(std::min(w, h) / 60, 1, 4) * (stateOf(entry.name) == ButtonState::On ? 3 : 1);
    if (entry.shape == "clear" || entry.shape == "digits") {
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
        return;
    }
    if (entry.shape == "solid" || entry.shape == "box") {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool onEdge = entry.shape == "box" && (x < border || y < border || x >= w - border || y >= h - border);
                put(surface, x, y, onEdge ? edge : fill);
            }
        return;
    }
    if (entry.shape == "circle" || entry.shape == "avatar") {
        const float rx = w / 2.0f, ry = h / 2.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = (x + 0.5f - rx) / rx, dy = (y + 0.5f - ry) / ry;
                const float d = dx * dx + dy * dy;
                const float inner = 1.0f - 2.0f * border / std::min(rx, ry);
                put(surface, x, y, d > 1.0f ? none : (d > inner * inner ? edge : fill));
            }
        return;
    }
    // Rounded shapes; a bubble leaves room for its tail on one side.
    const bool left = entry.shape == "bubble-left", right = entry.shape == "bubble-right";
    const int tail = (left || right) ? std::min(w / 8, 16) : 0;
    const int x0 = left ? tail : 0, x1 = right ? w - tail : w;
    const float r = std::min(std::min(x1 - x0, h) / 3.0f, 24.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = none;
            if (insideRounded(x, y, x0, 0, x1, h, r)) {
                c = insideRounded(x, y, x0 + border, border, x1 - border, h - border, std::max(0.0f, r - border)) ? fill : edge;
            } else if (tail > 0 && y >= 8 && y < 8 + tail) {
                // A small triangle near the top, pointing at the speaker.
                const int depth = y - 8;
                if ((left && x >= depth && x < tail) || (right && x >= w - tail && x < w - depth))
                    c = (depth == 0 || depth == tail - 1 || (left && x == depth) || (right && x == w - depth - 1)) ? edge : fill;
            }
            put(surface, x, y, c);
        }
}

SDL_Color labelColour(uint32_t colour) {
    const int r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
    return (r * 299 + g * 587 + b * 114) / 1000 > 140 ? SDL_Color{20, 20, 30, 255} : SDL_Color{250, 250, 250, 255};
}

// Largest label of the text that fits in the box, or none.
// Fonts by file and size, open for the whole run.
std::map<std::pair<std::string, int>, TTF_Font*> gFonts;

TTF_Font* fontOfSize(const std::string& fontFile, int size) {
    TTF_Font*& font = gFonts[{fontFile, size}];
    if (!font) font = TTF_OpenFont(fontFile.c_str(), size);
    return font;
}

void closeFonts() {
    for (auto& [key, font] : gFonts)
        if (font) TTF_CloseFont(font);
    gFonts.clear();
}

// One line while it can stay at three quarters of the largest size or more
// (a word broken over two lines reads worse than a smaller one), else wrapped,
// each line centred.
SDL_Surface* fittedLabel(const std::string& fontFile, const std::string& text, int boxW, int boxH, SDL_Color colour,
                         int largest) {
    for (int size = largest; size >= std::max(6, largest * 3 / 4); --size) {
        TTF_Font* font = fontOfSize(fontFile, size);
        if (!font) return nullptr;
        SDL_Surface* label = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
        if (label && label->w <= boxW && label->h <= boxH) return label;
        if (label) SDL_FreeSurface(label);
    }
    for (int size = largest; size >= 6; --size) {
        TTF_Font* font = fontOfSize(fontFile, size);
        if (!font) return nullptr;
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* label = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), colour, static_cast<Uint32>(boxW));
        if (label && label->w <= boxW && label->h <= boxH) return label;
        if (label) SDL_FreeSurface(label);
    }
    return nullptr;
}

void drawDigits(SDL_Surface* surface, const art::ImageEntry& entry, const std::string& fontFile) {
    const int cells = static_cast<int>(sizeof art::kDigitGlyphs - 1);
    const int cellW = entry.width / cells;
    const SDL_Color colour{static_cast<Uint8>(entry.colour >> 16), static_cast<Uint8>(entry.colour >> 8),
                           static_cast<Uint8>(entry.colour), 255};
    // A caption of one character a cell draws those instead: a price's map shows its decimal mark in the ':' cell.
    const std::string shown = entry.caption.size() == static_cast<size_t>(cells) ? entry.caption : art::kDigitGlyphs;
    for (int i = 0; i < cells; ++i) {
        const std::string glyph(1, shown[static_cast<size_t>(i)]);
        SDL_Surface* label = fittedLabel(fontFile, glyph, cellW, entry.height, colour, entry.height);
        if (!label) continue;
        SDL_Rect at{i * cellW + (cellW - label->w) / 2, (entry.height - label->h) / 2, label->w, label->h};
        SDL_BlitSurface(label, nullptr, surface, &at);
        SDL_FreeSurface(label);
    }
}

// The picture's own name without its extension, so screenshots show which file is which.
std::string labelText(const art::ImageEntry& entry) {
    std::string name = entry.name;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name + " " + std::to_string(entry.width) + "x" + std::to_string(entry.height);
}

bool writeImage(SDL_Surface* surface, const std::filesystem::path& target) {
    std::error_code ignored;
    std::filesystem::create_directories(target.parent_path(), ignored);
    std::string extension = target.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension == ".jpg" || extension == ".jpeg") return IMG_SaveJPG(surface, target.c_str(), 92) == 0;
    return IMG_SavePNG(surface, target.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool labels = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--labels") == 0) {
            labels = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s [--labels] MANIFEST OUT_DIR LABEL_FONT [CAPTION_FONT]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the manifest\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const art::Manifest manifest = art::parseManifest(text.str());
    for (const art::ManifestProblem& problem : manifest.problems)
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], problem.line, problem.message.c_str());
    if (!manifest.problems.empty()) return 1;

    if (TTF_Init() != 0) {
        std::fprintf(stderr, "SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const std::string fontFile = argv[3];
    // Captions may be in any of the four languages: the CJK font also has Latin letters.
    const std::string captionFont = argc == 5 ? argv[4] : argv[3];
    int failures = 0;
    for (const art::ImageEntry& entry : manifest.images) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, entry.width, entry.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            std::fprintf(stderr, "%s: %s\n", entry.name.c_str(), SDL_GetError());
            ++failures;
            continue;
        }
        drawShape(surface, entry);
        // A captioned button says what it does in words; the others by a mark.
        const Mark mark = markOf(entry.name);
        const SDL_Color markInk = labelColour(entry.colour);
        const Rgba markColour{markInk.r, markInk.g, markInk.b, 255};
        const float h = static_cast<float>(entry.height);
        if (mark == Mark::Bell || (mark == Mark::Envelope && entry.name.find("mail_header") != std::string::npos)) {
            drawMark(surface, mark, h * 0.9f, h * 0.5f, h * 1.2f, markColour);
        } else if (mark == Mark::Play && entry.name.find("frame") != std::string::npos) {
            drawMark(surface, mark, entry.width * 0.5f, h * 0.3f, h * 0.8f, markColour);
        } else if ((entry.shape == "circle" || entry.shape == "round") && entry.caption.empty()) {
            drawMark(surface, mark, entry.width * 0.5f, h * 0.5f, static_cast<float>(std::min(entry.width, entry.height)),
                     markColour);
        }
        if (entry.shape == "digits") {
            drawDigits(surface, entry, fontFile);
        } else if (labels && entry.shape != "solid" && entry.shape != "clear" && entry.height >= 12 &&
                   entry.width >= 24) {
            // A small, faded name in a corner: it tells pictures apart in screenshots
            // without hiding the texts the screens draw over them.
            const bool round = entry.shape == "circle" || entry.shape == "avatar";
            const int inset = round ? entry.width / 6 : 4;
            SDL_Surface* label = fittedLabel(fontFile, labelText(entry), entry.width - 2 * inset, entry.height - 4,
                                             labelColour(entry.colour), std::clamp(entry.height / 6, 8, 14));
            if (label) {
                SDL_SetSurfaceAlphaMod(label, 150);
                SDL_Rect at{round ? (entry.width - label->w) / 2 : inset,
                            round ? (entry.height - label->h) / 2 : 3, label->w, label->h};
                SDL_BlitSurface(label, nullptr, surface, &at);
                SDL_FreeSurface(label);
            }
        }
        const bool tab = entry.shape == "tab";
        const Rgba fill = fillOf(entry);
        const SDL_Color ink = labelColour(static_cast<uint32_t>(fill.r) << 16 | fill.g << 8 | fill.b);
        if (tab) {
            // The icon over the upper part, the word under it.
            const int size = std::max(4, entry.height / 4);
            drawTabIcon(surface, entry.name, entry.width / 2, entry.height * 2 / 5, size, {ink.r, ink.g, ink.b, 255});
        }
        if (!entry.caption.empty() && entry.shape != "digits") {
            const int boxH = tab ? entry.height / 3 : entry.height * 3 / 4;
            SDL_Surface* caption = fittedLabel(captionFont, entry.caption, entry.width - 12, boxH, ink,
                                               std::clamp(tab ? boxH : entry.height / 2, 8, 40));
            if (caption) {
                const int top = tab ? entry.height - caption->h - 4 : (entry.height - caption->h) / 2 + 4;
                SDL_Rect at{(entry.width - caption->w) / 2, top, caption->w, caption->h};
                SDL_BlitSurface(caption, nullptr, surface, &at);
                SDL_FreeSurface(caption);
            }
        }
        if (!writeImage(surface, std::filesystem::path(argv[2]) / entry.name)) {
            std::fprintf(stderr, "%s: cannot write: %s\n", entry.name.c_str(), IMG_GetError());
            ++failures;
        }
        SDL_FreeSurface(surface);
    }
    closeFonts();
    IMG_Quit();
    TTF_Quit();
    if (failures) return 1;
    std::printf("velvetine-artgen: %zu pictures in %s\n", manifest.images.size(), argv[2]);
    return 0;
}
