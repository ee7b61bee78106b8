// velvetine-gallery OUT_DIR [--shapes LIST] [--languages LIST] [--states LIST] [--check] [--no-pictures] [--jobs N] [--allow FILE]
// velvetine-gallery --help lists the states, shapes and languages.
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "Gallery.h"

int main(int argc, char** argv) {
    gallery::Options options;
    std::string error;
    if (!gallery::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), gallery::helpText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(gallery::helpText().c_str(), stdout);
        return 0;
    }
    // Every screen starts a store of its own and throws it away: in a RAM
    // folder its syncs cost nothing, and they were most of the run's time.
    if (std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    return gallery::runGallery(options);
}
