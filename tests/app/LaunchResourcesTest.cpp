// Start-up reads its resources through the search paths: each must be in
// place before the first read, or the launch plays on without the file.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <tinyxml2.h>

#include "AppTestSupport.h"
#include "app/Game.h"
#include "services/Vidiradu.h"
#include "services/VidiraduRes.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"

namespace {


class LaunchResourcesTest : public apptest::AppTest {
protected:
    void TearDown() override {
        AppTest::TearDown();
        std::error_code ignored;
        if (!emptyRoot_.empty()) std::filesystem::remove_all(emptyRoot_, ignored);
    }

    // The shipped sample content, as the desktop host finds it.
    static std::string sampleContent() { return VELVETINE_BUILD_RESOURCES_DIR; }

    // A resource folder holding nothing at all.
    std::string emptyContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velvetine-empty-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
        emptyRoot_ = pattern;
        return emptyRoot_;
    }

    static const VidiraduRes& table() { return Game::getInstance()->idleIncome->res; }

    std::string emptyRoot_;
};

// A number of the shipped table, read from the file itself.
long long shipped(const tinyxml2::XMLElement* data, const char* name, int index = 0) {
    const tinyxml2::XMLElement* element = data->FirstChildElement(name);
    if (element == nullptr || element->GetText() == nullptr) return -1;
    std::string text = element->GetText();
    for (int i = 0; i < index; ++i) text = text.substr(text.find(',') + 1);
    return std::strtoll(text.c_str(), nullptr, 10);
}

TEST_F(LaunchResourcesTest, IdleIncomeTableIsReadAtLaunchFromTheSampleContent) {
    start();
    stage::FileLookup::setResourceRoot(sampleContent());
    launch();

    tinyxml2::XMLDocument file;
    ASSERT_EQ(file.LoadFile((sampleContent() + "/artworks/" + VidiraduRes::kFile).c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* data = file.FirstChildElement("data");
    ASSERT_NE(data, nullptr);
    const tinyxml2::XMLElement* lastItem = data->FirstChildElement("ItemArray")->LastChildElement("Item");

    const VidiraduRes& res = table();
    EXPECT_EQ(res.BaseProduceAmount, shipped(data, "BaseProduceAmount"));
    EXPECT_GT(res.BaseProduceAmount, 0);
    EXPECT_EQ(res.TapCost[5], shipped(data, "TapCost", 5));
    EXPECT_EQ(res.MaxSleepSecond, shipped(data, "MaxSleepHour") * 3600);
    EXPECT_EQ(res.SleepRatio, shipped(data, "SleepRatio"));
    EXPECT_EQ(res.items[VidiraduRes::kItemCount - 1].BaseCost, shipped(lastItem, "BaseCost"));
    EXPECT_GT(Game::getInstance()->idleIncome->getTotalProduceRate(), 0) << "the first item is owned from the start";
}

TEST_F(LaunchResourcesTest, LaunchWithoutTheTableLogsOneLineAndPlaysOnWithZeros) {
    start();
    stage::FileLookup::setResourceRoot(emptyContent());
    stage::LogCapture log;
    launch();
    EXPECT_EQ(log.count(VidiraduRes::kFile), 1) << log.text();

    const VidiraduRes& res = table();
    EXPECT_EQ(res.BaseProduceAmount, 0);
    EXPECT_EQ(res.TapCost[5], 0);
    EXPECT_EQ(res.MaxSleepSecond, 0);
    EXPECT_EQ(res.items[0].BaseCost, 0);

    app().run(4.0f, support::kFrameSeconds);
    EXPECT_NE(app().find("OpeningScene"), nullptr) << "the launch goes on to the first-run scene\n" << app().dump();
    EXPECT_EQ(log.count(VidiraduRes::kFile), 1) << "the table is read once";
}

}  // namespace
