/*
 * Reads and replaces files as raw bytes, with binary streams both ways, so line endings pass
 * through unchanged.
 */
#include "WholeFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace textsources {

std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool replaceWholeFile(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path temporary = path.string() + ".new";
    bool written = false;
    {
        // The inner scope closes the stream before the rename, which Windows can refuse while the
        // file is still open.
        std::ofstream out(temporary, std::ios::binary);
        written = (out << text) && out.flush();
    }
    std::error_code error;
    if (written) std::filesystem::rename(temporary, path, error);
    if (written && !error) return true;
    std::filesystem::remove(temporary, error);  // no half-written copy left beside it
    return false;
}

}  // namespace textsources
