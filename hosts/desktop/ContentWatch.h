#pragma once
#include <filesystem>
#include <map>
#include <string>

// Live content for story writers: watches the language files and pictures of
// the resource folder and, when one changes on disk, reloads it and rebuilds
// the screen from the stored game state, so an edit shows at once. Given the
// text sources, it also builds the language files from them when a source
// changes. A broken edit (a mistake in a source, a language file that does not
// parse) keeps the last good texts and is shown on screen, at its file and
// line, until it is fixed.
namespace desktop {

class ContentWatch {
public:
    /// Watches the files under `resourceRoot`: the language files at its top on
    /// every check, the pictures below it on every `pictureEvery`th check.
    explicit ContentWatch(const std::string& resourceRoot, int pictureEvery = 30, std::string sourcesFolder = {});

    /// Looks for changes once (call once a frame, before it); true when
    /// something was reloaded. The rebuilt screen shows from the next frame,
    /// an open conversation again from the frame after.
    bool check();

    /// The mistake shown on screen, empty while the content is good.
    const std::string& shownError() const { return error_; }

    /// The name of the node that shows the mistake.
    static constexpr const char* kErrorNodeName = "contentError";

private:
    using Stamps = std::map<std::filesystem::path, std::filesystem::file_time_type>;
    // Records the current stamps of a set of files; true when any differs from before.
    bool changed(bool pictures);
    // False, with the reason kept for the screen, when a language file cannot be read.
    bool reloadTexts();
    // Builds the language files from the sources; a mistake is kept for the screen.
    void regenerate();
    bool sourcesChanged();
    // Puts the mistake on the shown scene, or takes it away.
    void showError();
    void rebuildScreen();
    // Opens the conversation that was open before the rebuild, once the new main scene runs.
    void reopenConversation();

    std::filesystem::path root_;
    int pictureEvery_;
    int checks_ = 0;
    Stamps languageStamps_;
    Stamps pictureStamps_;
    int reopenRow_ = 0;  // the talk list row of that conversation, 0 for none
    std::string sources_;
    Stamps sourceStamps_;
    std::string sourceError_, fileError_, error_;
};

}  // namespace desktop
