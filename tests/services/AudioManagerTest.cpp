#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "ServicesTestSupport.h"
#include "services/AudioManager.h"
#include "stage/Audio.h"
#include "stage/Device.h"
#include "stage/Director.h"
#include "stage/Log.h"

namespace {

class AudioManagerTest : public services_test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        stage::Director::instance().reset();
        auto silent = std::make_unique<stage::SilentAudioEngine>();
        silent_ = silent.get();
        stage::AudioEngine::install(std::move(silent));
        stage::FileLookup::addSearchPath(folder() + "/");
        write("sound/theme.ogg");
        write("sound/theme.mp3");
        write("sound/loop.wav");
        write("sound/click.mp3");
        write("sound/click.wav");
        write("sound/voice.m4a");
        write("sound/voice.wav");
        write("audio.json",
              R"({"BGM": {"theme": "sound/theme", "loop": ["sound/loop.wav", 3, 2.0, 10.0], "gone": "sound/none",
                          "whole": ["sound/loop.wav", 1, 0, 0]},
                  "SFX": {"click": ["sound/click"], "voice": "sound/voice", "bad": 5}})");
    }
    void TearDown() override {
        AudioManager::destroyInstance();
        stage::AudioEngine::install(nullptr);
        stage::Device::reset();
        stage::Director::instance().reset();
        StoreTest::TearDown();
    }
    void write(const std::string& name, const std::string& text = "x") {
        std::string path = folder() + "/" + name;
        stage::makeFolders(path.substr(0, path.rfind('/')));
        std::ofstream(path) << text;
    }
    void frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) stage::Director::instance().mainLoop(dt);
    }
    AudioManager& audio() { return *AudioManager::getInstance(); }
    stage::SilentAudioEngine* silent_ = nullptr;
};

TEST_F(AudioManagerTest, FirstLaunchHasEverythingOnAtFullVolume) {
    EXPECT_TRUE(audio().getAudio());
    EXPECT_TRUE(audio().getBgm());
    EXPECT_TRUE(audio().getSfx());
    EXPECT_EQ(audio().getVolume(), 1.0f);
    EXPECT_EQ(audio().getBgmVolume(), 1.0f);
    EXPECT_EQ(audio().getSfxVolume(), 1.0f);
}

TEST_F(AudioManagerTest, SwitchesAndVolumesAreStored) {
    audio().setBgm(false);
    audio().setVolume(0.25f, true);
    audio().setSfxVolume(0.5f, false);
    AudioManager::destroyInstance();
    EXPECT_FALSE(store().getBool("KEY_AUDIO_BGM", true));
    EXPECT_FALSE(audio().getBgm());
    EXPECT_EQ(audio().getVolume(), 0.25f);
    EXPECT_EQ(audio().getSfxVolume(), 0.25f);  // the unsaved 0.5 is gone
}

TEST_F(AudioManagerTest, FileLookupByPlatformOrder) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    struct Case {
        stage::Platform platform;
        AudioType type;
        const char* key;
        const char* file;
    };
    const Case cases[] = {
        {stage::Platform::Android, AudioType::BGM, "theme", "sound/theme.ogg"},
        {stage::Platform::IOS, AudioType::BGM, "theme", "sound/theme.mp3"},
        {stage::Platform::Android, AudioType::SFX, "click", "sound/click.mp3"},
        {stage::Platform::IOS, AudioType::SFX, "click", "sound/click.mp3"},
        {stage::Platform::Android, AudioType::SFX, "voice", "sound/voice.m4a"},
        {stage::Platform::IOS, AudioType::SFX, "voice", "sound/voice.m4a"},
        // The desktop build takes the Windows order: no ".m4a", ".ogg" before ".mp3".
        {stage::Platform::Linux, AudioType::SFX, "voice", "sound/voice.wav"},
        {stage::Platform::Linux, AudioType::BGM, "theme", "sound/theme.ogg"},
        {stage::Platform::Linux, AudioType::SFX, "click", "sound/click.mp3"},
        {stage::Platform::Android, AudioType::BGM, "loop", "sound/loop.wav"},  // an extension resolves to itself
        {stage::Platform::Android, AudioType::BGM, "gone", ""},
        {stage::Platform::Android, AudioType::BGM, "unknown", ""},
        {stage::Platform::Android, AudioType::SFX, "bad", ""},
    };
    for (const Case& c : cases) {
        stage::Device::setPlatform(c.platform);
        EXPECT_EQ(audio().getFile(c.type, c.key), c.file) << c.key;
    }
}

TEST_F(AudioManagerTest, NoConfigurationPlaysNothing) {
    EXPECT_EQ(audio().getFile(AudioType::BGM, "theme"), "");
    EXPECT_EQ(audio().playBgm("theme", 0.0f), stage::kInvalidAudioId);
    EXPECT_EQ(audio().playSfx("click"), stage::kInvalidAudioId);
    frames(3);
    EXPECT_TRUE(silent_->sounds().empty());
    EXPECT_FALSE(audio().loadConfigFromFile("missing.json"));
    write("broken.json", "[1, 2]");
    EXPECT_FALSE(audio().loadConfigFromFile("broken.json"));
}

// A million levels of nesting are refused like any file that is not an
// object, not followed down the stack.
TEST_F(AudioManagerTest, ADeeplyNestedConfigurationIsRefusedAndTheTablesStay) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    write("deep.json", "{\"BGM\": " + std::string(1000000, '['));
    stage::LogCapture log;
    EXPECT_FALSE(audio().loadConfigFromFile("deep.json"));
    EXPECT_EQ(log.count("not a JSON object"), 1) << log.text();
    EXPECT_EQ(audio().getFile(AudioType::BGM, "theme"), "sound/theme.ogg");
}

TEST_F(AudioManagerTest, PlayingTheSameMusicDoesNotRestartIt) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    EXPECT_EQ(audio().playBgm("theme", 0.0f), stage::kInvalidAudioId);  // known only after the preload
    frames(2);
    const stage::AudioId id = audio().currentBgmId();
    ASSERT_NE(id, stage::kInvalidAudioId);
    EXPECT_EQ(audio().playBgm("theme", 0.0f), id);
    frames(2);
    EXPECT_EQ(silent_->sounds().size(), 1u);
}

// Music asked for again, stopped or torn down before its file is loaded: only
// the latest request may start, so no second track plays that nothing can stop.
TEST_F(AudioManagerTest, OnlyTheLatestMusicRequestStartsAfterItsPreload) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    audio().playBgm("theme", 0.0f);
    audio().playBgm("loop", 0.0f);
    frames(3);
    ASSERT_EQ(silent_->sounds().size(), 1u);
    EXPECT_EQ(silent_->sounds()[0].path, "sound/loop.wav");
    EXPECT_EQ(audio().currentBgmKey(), "loop");

    audio().stopBgm(0.0f, false);
    audio().playBgm("theme", 0.0f);
    audio().stopBgm(0.0f, false);  // stopped before the preload finished
    frames(3);
    EXPECT_EQ(silent_->sounds().size(), 1u);
    EXPECT_EQ(audio().currentBgmId(), stage::kInvalidAudioId);

    audio().playBgm("theme", 0.0f);
    audio().playSfx("click", 1);
    AudioManager::destroyInstance();  // the completions must not reach the deleted manager
    frames(3);
    EXPECT_EQ(silent_->sounds().size(), 1u);
}

// Music that ends, or is silenced, before the start step sees it playing
// never will play: the per-frame start step must not wait for it forever.
TEST_F(AudioManagerTest, StartStepEndsWhenTheMusicStoppedFirst) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    audio().playBgm("theme", 0.0f);
    frames(1);
    const stage::AudioId id = audio().currentBgmId();
    ASSERT_NE(id, stage::kInvalidAudioId);
    const std::string startKey = "audio_start_bgm_" + std::to_string(id);
    ASSERT_TRUE(stage::Director::instance().scheduler().isScheduled(&audio(), startKey));
    audio().setAudio(false);
    frames(2);
    EXPECT_FALSE(stage::Director::instance().scheduler().isScheduled(&audio(), startKey));
}

TEST_F(AudioManagerTest, PausePermissionsAroundAdsAndBackground) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    audio().playBgm("theme", 0.0f);
    frames(2);
    const stage::AudioId id = audio().currentBgmId();
    audio().pauseAll(false);
    audio().resumeAll(false);
    EXPECT_EQ(silent_->sound(id)->state, stage::AudioState::Paused);
    EXPECT_FALSE(audio().bgmResumePermitted());
    audio().resumeBgm(0.0f, false);  // not permitted
    EXPECT_EQ(silent_->sound(id)->state, stage::AudioState::Paused);
    audio().resumeAll(true);
    EXPECT_EQ(silent_->sound(id)->state, stage::AudioState::Playing);
    EXPECT_TRUE(audio().sfxResumePermitted());
}

TEST_F(AudioManagerTest, LoopSectionPlaysFourTimesThenStops) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    silent_->setDuration("sound/loop.wav", 12.0f);
    audio().playBgm("loop", 0.0f);
    frames(3);
    const stage::AudioId id = audio().currentBgmId();
    ASSERT_NE(id, stage::kInvalidAudioId);
    ASSERT_EQ(silent_->seeks().size(), 1u);
    const double started = silent_->seeks()[0].at;
    EXPECT_EQ(silent_->seeks()[0].to, 2.0f);
    frames(400);  // 40 s
    std::vector<long> offsets;
    for (const auto& seek : silent_->seeks()) {
        EXPECT_EQ(seek.to, 2.0f);
        offsets.push_back(std::lround(seek.at - started));
    }
    EXPECT_EQ(offsets, (std::vector<long>{0, 8, 16, 24}));
    EXPECT_EQ(silent_->sound(id)->state, stage::AudioState::Stopped);
    EXPECT_EQ(audio().currentBgmId(), stage::kInvalidAudioId);
}

TEST_F(AudioManagerTest, SwitchingAudioOffEndsTheLoopSection) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    silent_->setDuration("sound/loop.wav", 12.0f);
    audio().playBgm("loop", 0.0f);
    frames(3);
    const stage::AudioId id = audio().currentBgmId();
    ASSERT_EQ(silent_->seeks().size(), 1u);
    stage::Scheduler& scheduler = stage::Director::instance().scheduler();
    const std::string update = "audio_update_bgm_" + std::to_string(id);
    const std::string stop = "audio_stop_bgm_" + std::to_string(id);
    ASSERT_TRUE(scheduler.isScheduled(&audio(), update));
    audio().setAudio(false);
    EXPECT_EQ(silent_->sound(id)->state, stage::AudioState::Stopped);
    EXPECT_FALSE(scheduler.isScheduled(&audio(), update));
    EXPECT_FALSE(scheduler.isScheduled(&audio(), stop));
    EXPECT_FALSE(store().getBool("KEY_AUDIO", true));
}

TEST_F(AudioManagerTest, WholeSoundNeedsNoSection) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    audio().playBgm("whole", 0.0f);
    frames(5);
    EXPECT_TRUE(silent_->seeks().empty());
    EXPECT_TRUE(silent_->sound(audio().currentBgmId())->loop);
}

TEST_F(AudioManagerTest, SwitchingOffStopsAndFadesAreOnlyRecorded) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    audio().playBgm("theme", 1.5f, 0.8f);
    EXPECT_EQ(audio().bgmFade().kind, 1);
    EXPECT_EQ(audio().bgmFade().toVolume, 0.8f);
    frames(2);
    const stage::AudioId id = audio().currentBgmId();
    audio().stopBgm(2.0f, true);
    EXPECT_EQ(audio().bgmFade().kind, 2);
    EXPECT_EQ(silent_->sound(id)->state, stage::AudioState::Playing);
    audio().setBgm(false);
    EXPECT_EQ(silent_->sound(id)->state, stage::AudioState::Stopped);
    EXPECT_EQ(audio().bgmFade().kind, 0);
    EXPECT_EQ(silent_->uncached(), std::vector<std::string>{"sound/theme.ogg"});
    EXPECT_EQ(audio().playBgm("theme", 0.0f), stage::kInvalidAudioId);
}

TEST_F(AudioManagerTest, EffectChannels) {
    ASSERT_TRUE(audio().loadConfigFromFile("audio.json"));
    audio().playSfx("click", 2);
    frames(2);
    ASSERT_GE(audio().channels().size(), 3u);
    const stage::AudioId first = audio().channels()[2].id;
    audio().playSfx("click", 2);  // the channel's sound is stopped first
    EXPECT_EQ(silent_->sound(first)->state, stage::AudioState::Stopped);
    frames(2);
    audio().setSfxVolume(0.3f, false);
    EXPECT_EQ(silent_->sound(audio().channels()[2].id)->volume, 0.3f);
    audio().stopSfx(-1);
    EXPECT_EQ(audio().channels()[2].id, stage::kInvalidAudioId);
}

}  // namespace
