#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stage {

/// Finds resource files through an ordered list of search paths and owns the
/// writable folder where stored data lives.
class FileLookup {
public:
    /// The folder every relative search path is taken from (the resources root).
    static void setResourceRoot(const std::string& folder);
    static const std::string& resourceRoot();

    /// Appends a search path (relative to the resource root, or absolute). Duplicates are ignored.
    static void addSearchPath(const std::string& path);
    static void setSearchPaths(const std::vector<std::string>& paths);
    static const std::vector<std::string>& searchPaths();
    /// Changes whenever the root or the search paths do: what was not found
    /// before may be found now.
    static std::uint64_t searchGeneration();

    /// The full path of a file: absolute paths are returned as they are when they
    /// exist; relative names are tried in each search path in order, then in the
    /// resource root. Empty when not found.
    static std::string fullPath(const std::string& name);
    static bool exists(const std::string& name);

    /// Whole file contents, looked up through fullPath. nullopt when missing or unreadable.
    static std::optional<std::string> readText(const std::string& name);
    static std::optional<std::vector<uint8_t>> readBytes(const std::string& name);

    /// The folder for stored data, ending in '/'. Created on first use. On
    /// desktop $XDG_DATA_HOME/<application name> (or ~/.local/share/<application
    /// name>) unless set.
    static const std::string& writablePath();
    static void setWritablePath(const std::string& folder);

    /// The name of the program the engine runs in, which names its default data
    /// folder and its temporary files; "stage" until the program gives its own.
    /// Give it before the first writablePath(). A name that is empty or holds a
    /// '/' is refused and logged.
    static void setApplicationName(const std::string& name);
    static const std::string& applicationName();

    /// Forgets search paths, the writable folder and the application name (tests).
    static void reset();
};

/// Creates a folder and its parents; true when it exists afterwards.
bool makeFolders(const std::string& folder);

}  // namespace stage
