// velvetine-artgen MANIFEST OUT_DIR LABEL_FONT [CAPTION_FONT]
// Draws every picture of the placeholder-art manifest as a coloured shape with
// its name written on it, so the art folder is complete without committed binaries.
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
#include <string>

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

void drawShape(SDL_Surface* surface, const art::ImageEntry& entry) {
    const int w = entry.width, h = entry.height;
    const Rgba fill = fromHex(entry.colour, entry.alpha);
    const Rgba edge = darker(fill);
    const Rgba none{0, 0, 0, 0};
    const int border = std::clamp(std::min(w, h) / 60, 1, 4);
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
    if (entry.shape == "circle") {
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

SDL_Surface* fittedLabel(const std::string& fontFile, const std::string& text, int boxW, int boxH, SDL_Color colour,
                         int largest) {
    for (int size = largest; size >= 6; --size) {
        TTF_Font* font = fontOfSize(fontFile, size);
        if (!font) return nullptr;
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
    for (int i = 0; i < cells; ++i) {
        const std::string glyph(1, art::kDigitGlyphs[i]);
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
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s MANIFEST OUT_DIR LABEL_FONT [CAPTION_FONT]\n", argv[0]);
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
        if (entry.shape == "digits") {
            drawDigits(surface, entry, fontFile);
        } else if (entry.shape != "solid" && entry.shape != "clear" && entry.height >= 12 && entry.width >= 24) {
            // A small, faded name in a corner: it tells pictures apart in screenshots
            // without hiding the texts the screens draw over them.
            const bool round = entry.shape == "circle";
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
        if (!entry.caption.empty()) {
            const SDL_Color ink = labelColour(entry.colour);
            SDL_Surface* caption = fittedLabel(captionFont, entry.caption, entry.width - 12, entry.height * 3 / 4, ink,
                                               std::clamp(entry.height / 2, 8, 40));
            if (caption) {
                SDL_Rect at{(entry.width - caption->w) / 2, (entry.height - caption->h) / 2 + 4, caption->w, caption->h};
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
