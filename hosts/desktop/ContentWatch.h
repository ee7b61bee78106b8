#pragma once
#include <filesystem>
#include <map>
#include <string>

// Live content for story writers: watches the language files and pictures of
// the resource folder and, when one changes on disk, reloads it and rebuilds
// the screen from the stored game state, so an edit shows at once.
namespace desktop {

class ContentWatch {
public:
    /// Watches the files under `resourceRoot`: the language files at its top on
    /// every check, the pictures below it on every `pictureEvery`th check.
    explicit ContentWatch(const std::string& resourceRoot, int pictureEvery = 30);

    /// Looks for changes once (call once a frame); true when something was reloaded.
    bool check();

private:
    using Stamps = std::map<std::filesystem::path, std::filesystem::file_time_type>;
    // Records the current stamps of a set of files; true when any differs from before.
    bool changed(bool pictures);
    void reloadTexts();
    static void rebuildScreen();

    std::filesystem::path root_;
    int pictureEvery_;
    int checks_ = 0;
    Stamps languageStamps_;
    Stamps pictureStamps_;
};

}  // namespace desktop
