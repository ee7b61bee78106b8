#pragma once
// PNG files of screens, written for speed: the gallery writes a thousand
// screenshots of device size, where the engine's writer, tuned for small
// files, spent most of the run compressing.
#include <string>

struct SDL_Surface;

namespace gallery {

/// Writes an RGBA32 surface as a PNG with the fastest compression; false
/// (with a line on stderr) when the file cannot be written.
bool writeFastPng(const std::string& path, SDL_Surface* surface);

}  // namespace gallery
