#pragma once
// The layout gallery: every state on every screen shape in every language,
// drawn to PNG files, put side by side on contact sheets, and checked.
#include <string>
#include <vector>

#include "LayoutCheck.h"

namespace gallery {

struct Shape {
    std::string name;   // "1080x2340", or "1080x2340@1.3" at a larger text size
    int width, height;  // pixels
    float topBand = 0, bottomBand = 0;  // unsafe bands in design units
    bool tablet = false;
    float textScale = 1.0f;  // the host's font scale the screens are built at
};

const std::vector<Shape>& shapes();
/// The store's language choices with their short names: ja 0, sh 1, zh 2, en 3.
const std::vector<std::pair<std::string, int>>& languages();

/// One process a processor, at most sixteen.
int defaultJobs();

struct Options {
    std::string outDir;
    std::vector<std::string> shapes, languages, states;  // empty: all
    bool check = false;
    bool pictures = true;  // false: the check alone, no PNG files or sheets
    std::string allowFile;  // the allow list beside the sample content
    std::string contentDir;  // the content folder drawn; empty: the build's resources
    int jobs = defaultJobs();  // processes drawing states side by side
    bool help = false;  // --help: list the states, shapes and languages instead
};

/// Parses the command line; false with `error` set for a bad one.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

/// An allowed finding: `*` matches any state, shape or language, and a path
/// ending in `*` every path that begins with the rest.
struct Allowed {
    std::string state, shape, language, kind, path, reason;
};
/// Entries of an allow file, one a line: STATE SHAPE LANGUAGE KIND PATH -- REASON.
/// A line without a reason is an error, reported in `errors`.
std::vector<Allowed> readAllowFile(const std::string& path, std::vector<std::string>& errors);

struct Located {
    std::string state, shape, language;
    Finding finding;
};
bool isAllowed(const Located& found, const std::vector<Allowed>& allowed);

/// The usage line, then every state, shape and language by name.
std::string helpText();

/// Renders and checks; returns the process exit code.
int runGallery(const Options& options);

}  // namespace gallery
