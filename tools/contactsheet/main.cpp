// velvetine-contactsheet OUT.png PICTURE.png...
// One picture of a play-through a person can look at: the step pictures
// scaled to one height, in rows of --columns, each under its file name.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolCommandLine.h"

namespace {

// Builds the sheet in two passes. The first loads each input and finds the widest picture after
// scaling, which sets the one cell width the sheet's size depends on. The second draws each
// picture and its caption into a cell found from its index, then frees it. Usage errors exit with
// kUsageError, while a failed load or write exits with 1.
constexpr int kGap = 12;
constexpr int kCaption = 26;

// Holds a raw surface without a destructor, so copies share it; the drawing loop in main frees it
// after its last use.
struct Picture {
    SDL_Surface* surface;
    std::string caption;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tiles step pictures into one contact sheet PNG, each under its folder and file name.",
                 "velvetine-contactsheet"};
    std::string out, font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::vector<std::string> inputs;
    int columns = 6, height = 480;
    app.add_option("OUT", out, "the contact sheet to write (PNG)")->required();
    app.add_option("PICTURES", inputs, "the step pictures, in order")->required()->check(CLI::ExistingFile);
    app.add_option("--columns", columns, "pictures a row")->check(CLI::Range(1, 64))->capture_default_str();
    app.add_option("--height", height, "height of each picture on the sheet, in pixels")
        ->check(CLI::Range(32, 4096))
        ->capture_default_str();
    app.add_option("--font", font, "font of the captions")->capture_default_str();
    // parse gives -1 to go on, so 0 after --help also ends the program here.
    if (const int exit = toolcli::parse(app, argc, argv); exit >= 0) return exit;

    if (TTF_Init() != 0) {
        std::fprintf(stderr, "velvetine-contactsheet: %s\n", TTF_GetError());
        return 1;
    }
    // A font that does not open is not fatal: the null pointer is tested later and the sheet is
    // written without captions.
    TTF_Font* captionFont = TTF_OpenFont(font.c_str(), 14);
    std::vector<Picture> pictures;
    int cellWidth = 0;
    for (const std::string& input : inputs) {
        SDL_Surface* loaded = IMG_Load(input.c_str());
        if (!loaded) {
            std::fprintf(stderr, "velvetine-contactsheet: %s: %s\n", input.c_str(), IMG_GetError());
            return 1;
        }
        const std::filesystem::path path(input);
        // "run1/step03.png" becomes "step03  (run1)", which tells apart equal file names from
        // different folders.
        pictures.push_back({loaded, path.stem().string() + "  (" + path.parent_path().filename().string() + ")"});
        // Multiplying before dividing keeps integer precision: 1280x720 at height 480 gives 853.
        cellWidth = std::max(cellWidth, loaded->w * height / std::max(1, loaded->h));
    }
    const int count = static_cast<int>(pictures.size());
    // Rounds the rows up: 13 pictures in 6 columns give 18 / 6 = 3. With fewer pictures than
    // columns, the sheet is only as wide as the pictures need.
    const int across = std::min(columns, count), rows = (count + columns - 1) / columns;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kGap + across * (cellWidth + kGap),
                                                        kGap + rows * (height + kCaption + kGap), 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 48, 40, 52, 255));
    for (int i = 0; i < count; ++i) {
        SDL_Surface* picture = pictures[static_cast<size_t>(i)].surface;
        const int width = picture->w * height / std::max(1, picture->h);
        // Narrower pictures are centred in their cell, and the caption strip is left free above
        // them.
        SDL_Rect place{kGap + (i % columns) * (cellWidth + kGap) + (cellWidth - width) / 2,
                       kGap + (i / columns) * (height + kCaption + kGap) + kCaption, width, height};
        SDL_BlitScaled(picture, nullptr, sheet, &place);
        if (captionFont) {
            SDL_Surface* caption = TTF_RenderUTF8_Blended(captionFont, pictures[static_cast<size_t>(i)].caption.c_str(),
                                                          SDL_Color{240, 232, 240, 255});
            if (caption) {
                // Clipped to its own cell, so a long name never runs into the next one.
                SDL_Rect part{0, 0, std::min(caption->w, cellWidth), caption->h};
                // Starts at the cell's left edge, not the centred picture's, because the clipping
                // allows the full cell width.
                SDL_Rect at{kGap + (i % columns) * (cellWidth + kGap), place.y - kCaption + 3, part.w, caption->h};
                SDL_BlitSurface(caption, &part, sheet, &at);
                SDL_FreeSurface(caption);
            }
        }
        SDL_FreeSurface(picture);
    }
    const bool written = IMG_SavePNG(sheet, out.c_str()) == 0;
    SDL_FreeSurface(sheet);
    // The font has to be closed before TTF_Quit shuts the library down.
    if (captionFont) TTF_CloseFont(captionFont);
    TTF_Quit();
    if (!written) {
        std::fprintf(stderr, "velvetine-contactsheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (%d pictures)\n", out.c_str(), count);
    return 0;
}
