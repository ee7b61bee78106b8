// The device facts the Java host gives through nativeSetDeviceFacts, as the
// game sees them: platform Android from the start, the language and country
// for the text files before the language pick, and the phone's sound files.
#include <gtest/gtest.h>
#include <jni.h>

#include <fstream>
#include <memory>
#include <string>

#include "HeadlessApp.h"
#include "PhoneHostFacts.h"
#include "RenderEntry.h"
#include "services/AudioManager.h"
#include "services/LocaleManager.h"
#include "stage/Audio.h"
#include "stage/Device.h"
#include "stage/FileLookup.h"
#include "stage/HostFacts.h"
#include "stage/Jni.h"
#include "stage/Log.h"

namespace {

// Gives each test the phone's host facts over freshly reset device facts, with the renderer's
// natives registered so that a test can call in as Java does. The fatal assertion in SetUp keeps a
// test body from running when registration fails.
class PhoneEntryFactsTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage::Device::reset();
        native_entry::PhoneHostFacts::installed();  // as JNI_OnLoad does
        ASSERT_TRUE(render_entry::registerNatives(stage::Jni::env()));
    }
    void TearDown() override {
        // Host and device facts are reached through static calls and so outlive a test; both are
        // put back here so that the next one doesn't inherit a phone.
        stage::HostFacts::install(nullptr);
        stage::Device::reset();
    }
    // The Java host's call, through the registered native.
    void setDeviceFacts(const char* language, const char* country, bool tablet, float fontScale) {
        JNIEnv* env = stage::Jni::env();
        // The method is looked up by its exact signature, so a changed parameter type on the Java
        // side fails the next assertion. That assertion leaves only this helper, and the test
        // itself goes on.
        stage::JniMethod method = stage::Jni::findStaticMethod(
            render_entry::kRendererClass, "nativeSetDeviceFacts",
            "(Ljava/lang/String;Ljava/lang/String;ZLjava/lang/String;Ljava/lang/String;F)V");
        ASSERT_TRUE(method);
        stage::JniLocalFrame frame(env);
        // The order must follow the signature: language, country, tablet, model, OS version, font
        // scale. JNI takes the values from an untyped array, so the compiler can't catch two
        // swapped entries.
        const jvalue values[] = {stage::Jni::toValue(env, std::string(language)),
                                 stage::Jni::toValue(env, std::string(country)), stage::Jni::toValue(env, tablet),
                                 stage::Jni::toValue(env, std::string("Pixel 8")),
                                 stage::Jni::toValue(env, std::string("14")), stage::Jni::toValue(env, fontScale)};
        env->CallStaticVoidMethodA(method.type, method.id, values);
        // A pending Java exception would make most later JNI calls invalid, so it is cleared here
        // as well as reported.
        EXPECT_FALSE(stage::Jni::clearException(env, "nativeSetDeviceFacts"));
    }
};

TEST_F(PhoneEntryFactsTest, TheLanguageAndCountryChooseTheTextsBeforeThePick) {
    EXPECT_EQ(stage::Device::platform(), stage::Platform::Android) << "before any fact is given";
    struct Case {
        const char* language;
        const char* country;
        const char* file;
    };
    // For Chinese the country decides: CN gives the sh file, while TW and an empty country both
    // give zh.
    const Case cases[] = {
        {"zh", "CN", "localized_sh.json"},
        {"zh", "TW", "localized_zh.json"},
        {"zh", "", "localized_zh.json"},
        {"en", "US", "localized_ja.json"},  // every other language starts in Japanese
        {"ja", "JP", "localized_ja.json"},
    };
    for (const Case& c : cases) {
        setDeviceFacts(c.language, c.country, true, 1.25f);
        EXPECT_EQ(LocaleManager::fileForChoice(-1, true), c.file) << c.language << "_" << c.country;
        EXPECT_EQ(stage::Device::country(), c.country);
    }
    EXPECT_EQ(stage::Device::platform(), stage::Platform::Android);
    EXPECT_TRUE(stage::Device::isTablet());
    EXPECT_EQ(stage::Device::model(), "Pixel 8");
    EXPECT_EQ(stage::Device::osVersion(), "14");
    EXPECT_FLOAT_EQ(stage::Device::fontScale(), 1.25f);
}

TEST_F(PhoneEntryFactsTest, UnknownFactsAreLoggedAndDefault) {
    stage::LogCapture log;
    setDeviceFacts("xx", "", false, 0.0f);
    EXPECT_TRUE(log.contains("the device language \"xx\" is not one the game knows"));
    EXPECT_FLOAT_EQ(stage::Device::fontScale(), 1.0f);
    // After the unknown "xx" no language is held. Asking twice must still log the missing language
    // just once, which the count below checks.
    stage::Device::language();
    stage::Device::language();
    EXPECT_EQ(log.count("the host gave no language"), 1);
}

TEST_F(PhoneEntryFactsTest, ASoundShippedOnlyAsM4aResolvesOnThePhone) {
    support::CleanEngine engine;
    stage::Device::reset();  // the clean engine sets desktop facts; the phone's are wanted
    const std::string folder = engine.writablePath() + "content/";
    stage::makeFolders(folder + "sound");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything looks for it. Its content is no real audio, as only the name has to resolve.
    std::ofstream(folder + "sound/voice.m4a") << "x";
    std::ofstream(folder + "audio.json") << R"({"SFX": {"voice": "sound/voice"}})";
    stage::FileLookup::addSearchPath(folder);
    stage::AudioEngine::install(std::make_unique<stage::SilentAudioEngine>());
    ASSERT_TRUE(AudioManager::getInstance()->loadConfigFromFile(folder + "audio.json"));
    EXPECT_EQ(AudioManager::getInstance()->getFile(AudioType::SFX, "voice"), "sound/voice.m4a");
    // The desktop's order has no .m4a: the same sound is silent there.
    stage::HostFacts::install(nullptr);
    // The configuration isn't loaded again, so this also shows that getFile follows the host facts
    // in force at the call and not an earlier result.
    EXPECT_EQ(AudioManager::getInstance()->getFile(AudioType::SFX, "voice"), "");
    AudioManager::destroyInstance();
    stage::AudioEngine::install(nullptr);
}

}  // namespace

