#include "stage/FileLookup.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "stage/Log.h"

namespace stage {
namespace {
constexpr const char* kDefaultApplicationName = "stage";

struct LookupState {
    std::string root;
    std::vector<std::string> paths;
    std::string writable;
    std::string application = kDefaultApplicationName;
};

std::uint64_t generation = 0;

LookupState& lookupState() {
    static LookupState s;
    return s;
}

bool isFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string underRoot(const std::string& path) {
    if (!path.empty() && path[0] == '/') return withSlash(path);
    const std::string& root = lookupState().root;
    return withSlash(root.empty() ? path : withSlash(root) + path);
}

std::string defaultWritable() {
    const std::string folder = lookupState().application + "/";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSlash(xdg) + folder;
    if (const char* home = std::getenv("HOME"); home && *home) return withSlash(home) + ".local/share/" + folder;
    return "/tmp/" + folder;
}
}  // namespace

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    std::string path;
    size_t at = 0;
    while (at != std::string::npos) {
        at = folder.find('/', at + 1);
        path = folder.substr(0, at);
        if (!path.empty() && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void FileLookup::setResourceRoot(const std::string& folder) {
    lookupState().root = folder;
    ++generation;
}
const std::string& FileLookup::resourceRoot() { return lookupState().root; }

void FileLookup::addSearchPath(const std::string& path) {
    std::string full = underRoot(path);
    for (const std::string& existing : lookupState().paths)
        if (existing == full) return;
    lookupState().paths.push_back(full);
    ++generation;
}

void FileLookup::setSearchPaths(const std::vector<std::string>& paths) {
    lookupState().paths.clear();
    ++generation;
    for (const std::string& p : paths) addSearchPath(p);
}

const std::vector<std::string>& FileLookup::searchPaths() { return lookupState().paths; }

std::uint64_t FileLookup::searchGeneration() { return generation; }

std::string FileLookup::fullPath(const std::string& name) {
    if (name.empty()) return {};
    if (name[0] == '/') return isFile(name) ? name : std::string();
    for (const std::string& folder : lookupState().paths) {
        std::string candidate = folder + name;
        if (isFile(candidate)) return candidate;
    }
    std::string candidate = underRoot("") + name;
    if (isFile(candidate)) return candidate;
    return {};
}

bool FileLookup::exists(const std::string& name) { return !fullPath(name).empty(); }

std::optional<std::string> FileLookup::readText(const std::string& name) {
    std::string path = fullPath(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<uint8_t>> FileLookup::readBytes(const std::string& name) {
    std::optional<std::string> text = readText(name);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

const std::string& FileLookup::writablePath() {
    LookupState& s = lookupState();
    if (s.writable.empty()) s.writable = defaultWritable();
    if (!makeFolders(s.writable.substr(0, s.writable.size() - 1)))
        log("FileLookup: cannot create the data folder %s", s.writable.c_str());
    return s.writable;
}

void FileLookup::setWritablePath(const std::string& folder) { lookupState().writable = withSlash(folder); }

void FileLookup::setApplicationName(const std::string& name) {
    // The name becomes one folder and part of a file name: it may not climb out of either.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        log("FileLookup: \"%s\" cannot name the application, keeping \"%s\"", name.c_str(),
            lookupState().application.c_str());
        return;
    }
    lookupState().application = name;
}

const std::string& FileLookup::applicationName() { return lookupState().application; }

void FileLookup::reset() {
    lookupState() = LookupState{};
    ++generation;
}

}  // namespace stage
