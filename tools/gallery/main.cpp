// velvetine-gallery OUT_DIR [--shapes LIST] [--languages LIST] [--states LIST] [--check]
#include <cstdio>

#include "Gallery.h"

int main(int argc, char** argv) {
    gallery::Options options;
    std::string error;
    if (!gallery::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\nusage: velvetine-gallery OUT_DIR [--shapes LIST] [--languages LIST] [--states LIST] [--check]\n",
                     error.c_str());
        return 2;
    }
    return gallery::runGallery(options);
}
