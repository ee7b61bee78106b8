// --watch: a language file edited while the game runs shows in the tree
// within two frames, with the open conversation kept.
#include <gtest/gtest.h>

#if VELVETINE_HAVE_DESKTOP_HOST
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "ContentWatch.h"
#include "HeadlessApp.h"
#include "app/AppDelegate.h"
#include "app/Game.h"
#include "monetisation/AdsManager.h"
#include "services/LocaleManager.h"
#include "stage/Application.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/FileLookup.h"
#include "stage/Label.h"

namespace {

namespace fs = std::filesystem;

void dropGame() {
    stage::Application::uninstall();
    stage::Director::instance().reset();
    Game::destroyInstance();
    AdsManager::destroyInstance();
    LocaleManager::destroyInstance();
}

// The game on the built content, with the language files copied so that the
// test may edit them and everything else linked.
class ContentWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dropGame();
        app_.emplace();
        resources_ = fs::path(app_->writablePath()) / "resources";
        fs::create_directories(resources_);
        for (const fs::directory_entry& entry : fs::directory_iterator(VELVETINE_BUILD_RESOURCES_DIR)) {
            const fs::path target = resources_ / entry.path().filename();
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), target);
            else
                fs::create_symlink(entry.path(), target);
        }
        stage::FileLookup::setResourceRoot(resources_.string());
        stage::Application::install(std::make_unique<AppDelegate>());
        ASSERT_TRUE(stage::Application::current()->didFinishLaunching());
    }
    void TearDown() override {
        dropGame();
        app_.reset();
    }

    // Replaces one text of the English file, as a writer's rebuild would.
    void edit(const std::string& from, const std::string& to) { editFile(resources_ / "localized_en.json", from, to); }
    void editFile(const fs::path& file, const std::string& from, const std::string& to) {
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string content = text.str();
        const size_t at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        content.replace(at, from.size(), to);
        std::ofstream(file, std::ios::trunc) << content;
        // File times can be coarse: make the change visible whatever the clock.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
    }

    support::HeadlessApp& app() { return *app_; }

    std::optional<support::HeadlessApp> app_;
    fs::path resources_;
};

TEST_F(ContentWatchTest, AnEditedNameShowsWithinTwoFramesAndTheConversationStaysOpen) {
    // The first run as a male player, then contact 0's conversation.
    app().run(3.5f);
    app().tap(app().find("language3"));
    app().run(0.5f);
    app().tap(app().find("nameBox"));
    stage::TextInput::insertText("Kai");
    app().tap(app().find("genderF"));
    app().tap(app().find("confirmBtn"));
    app().run(1.0f);
    app().tap(app().find("tabTalk"));
    app().run(0.5f);
    ASSERT_TRUE(app().tap(app().find("talkRow1"))) << app().dump();
    app().run(0.5f);
    ASSERT_NE(app().find("TalkLayer"), nullptr) << app().dump();
    ASSERT_NE(app().dump().find("text=\"Hana\""), std::string::npos) << app().dump();

    desktop::ContentWatch watch(resources_.string());
    app().step(3);
    EXPECT_FALSE(watch.check()) << "nothing changed yet";

    edit("[\"Hana\",", "[\"Hanami\",");
    EXPECT_TRUE(watch.check());
    app().step(1);
    EXPECT_NE(app().dump().find("text=\"Hanami\""), std::string::npos) << app().dump();
    EXPECT_EQ(app().dump().find("text=\"Hana\""), std::string::npos) << "the old name is still shown\n" << app().dump();
    watch.check();
    app().step(1);
    EXPECT_NE(app().find("TalkLayer"), nullptr) << "the conversation was not opened again\n" << app().dump();
    app().run(0.5f);
    EXPECT_NE(app().dump().find("text=\"Hanami\""), std::string::npos);
}

// From the text sources: a good edit is built into the language file and
// shown; a broken one, in a source or in a language file, keeps the last good
// texts and shows the mistake at its file and line until it is fixed.
TEST_F(ContentWatchTest, BrokenEditsShowTheirMistakeWhileTheLastGoodTextsStay) {
    const fs::path sources = resources_.parent_path() / "sources";
    fs::copy(fs::path(VELVETINE_SOURCE_DIR) / "tools/content", sources, fs::copy_options::recursive);
    const fs::path cast = sources / "en/cast_F_0_4.txt";
    auto editSource = [&](const std::string& from, const std::string& to) { editFile(cast, from, to); };
    app().run(3.5f);
    app().tap(app().find("language3"));
    app().run(0.5f);
    ASSERT_NE(app().find("nameBox"), nullptr) << app().dump();
    desktop::ContentWatch watch(resources_.string(), 30, sources.string());
    EXPECT_FALSE(watch.check());
    auto shown = [&](const std::string& text) { return app().dump().find("text=\"" + text) != std::string::npos; };
    ASSERT_TRUE(shown("Pick who you are")) << app().dump();

    struct Step {
        const char* what;
        std::function<void()> edit;
        std::string built;    // a text the English file holds after the edit, if any
        std::string mistake;  // the start of the mistake shown, empty for none
    };
    const Step steps[] = {
        {"a good edit of a source", [&] { editSource("TALK_NAME = Hana\n", "TALK_NAME = Hanami\n"); }, "\"Hanami\"", ""},
        {"a doubled answer", [&] { editSource("+ It is! You must be the florist. Hello!\n", "+ It is!\n+ Twice\n"); },
         "", cast.string() + ":15: a second + answer"},
        {"the mistake fixed", [&] { editSource("+ It is!\n+ Twice\n", "+ It is!\n"); }, "\"It is!\"", ""},
        {"a language file cut short",
         [&] {
             const fs::path file = resources_ / "localized_en.json";
             std::stringstream text;
             text << std::ifstream(file).rdbuf();
             std::ofstream(file, std::ios::trunc) << text.str().substr(0, 4000);
             fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(4));
         },
         "", (resources_ / "localized_en.json").string() + ": not valid JSON at line "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        watch.check();
        app().step(2);
        watch.check();
        EXPECT_EQ(watch.shownError().rfind(step.mistake, 0), 0u) << watch.shownError();
        stage::Node* band = app().find(desktop::ContentWatch::kErrorNodeName);
        EXPECT_EQ(band != nullptr, !step.mistake.empty()) << app().dump();
        if (band) {
            EXPECT_TRUE(shown(step.mistake)) << app().dump();
        }
        if (!step.built.empty()) {
            std::stringstream text;
            text << std::ifstream(resources_ / "localized_en.json").rdbuf();
            EXPECT_NE(text.str().find(step.built), std::string::npos) << "not built from the sources";
        }
        // The form's texts are never blanked to their keys.
        EXPECT_TRUE(shown("Pick who you are")) << app().dump();
        EXPECT_FALSE(shown("OPENING_MSG")) << app().dump();
    }
    std::stringstream built;
    built << std::ifstream(resources_ / "localized_en.json").rdbuf();
    EXPECT_EQ(built.str().size(), 4000u) << "the cut file is the writer's to fix, not the watch's";
}

// Mistakes with long paths wrap to several lines each: the band grows to
// hold every line instead of spilling white text over the screen below it.
TEST_F(ContentWatchTest, TheMistakeBandHoldsEveryLineOfItsText) {
    const fs::path sources = resources_.parent_path() / "sources";
    fs::copy(fs::path(VELVETINE_SOURCE_DIR) / "tools/content", sources, fs::copy_options::recursive);
    app().run(3.5f);
    desktop::ContentWatch watch(resources_.string(), 30, sources.string());
    watch.check();
    // One stray line: it and the three answers after it are four mistakes.
    editFile(sources / "en/cast_F_0_4.txt", "\nQ ", "\nX a line that is no step\n");
    watch.check();
    app().step(2);
    watch.check();
    auto* band = app().find(desktop::ContentWatch::kErrorNodeName);
    ASSERT_NE(band, nullptr) << watch.shownError();
    const stage::Label* text = nullptr;
    for (const stage::Node* child : band->children())
        if (auto* label = dynamic_cast<const stage::Label*>(child)) text = label;
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->lineCount(), 6) << watch.shownError();
    EXPECT_LE(text->renderedSize().height, text->contentSize().height) << "every line inside the text's box";
    const stage::Rect bandBox = band->worldBoundingBox(), textBox = text->worldBoundingBox();
    EXPECT_GE(textBox.minY(), bandBox.minY());
    EXPECT_LE(textBox.maxY(), bandBox.maxY());
    EXPECT_LE(bandBox.maxY(), stage::Director::instance().visibleOrigin().y + stage::Director::instance().visibleSize().height + 0.01f)
        << "the band stays at the top of the screen";
}

}  // namespace
#endif
