#pragma once
// Set-up shared by the fuzz targets.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "stage/FileLookup.h"
#include "stage/Log.h"

namespace fuzz {

inline std::string& runFolderSlot() {
    static std::string folder;
    return folder;
}

// A private folder for the run, removed when the run exits; memory-backed
// where /dev/shm exists, as the settings store syncs on every flush. Empty
// when it cannot be made.
inline std::string makeRunFolder(const char* tag) {
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    pattern += std::string("/velvetine-fuzz-") + tag + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return std::string();
    runFolderSlot() = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(runFolderSlot(), ignored);
    });
    return pattern;
}

// Stored values go to a run folder instead of the user's, and the log is
// silenced: millions of rejected inputs would only slow the run.
inline void storeInRunFolderQuietly(const char* tag) {
    const std::string folder = makeRunFolder(tag);
    if (!folder.empty()) stage::FileLookup::setWritablePath(folder);
    stage::setLogSink([](const std::string&) {});
}

// The text up to the first line break, taken off the front of `text`.
inline std::string takeLine(std::string& text) {
    const size_t end = text.find('\n');
    std::string line = text.substr(0, end);
    text.erase(0, end == std::string::npos ? text.size() : end + 1);
    return line;
}

}  // namespace fuzz
