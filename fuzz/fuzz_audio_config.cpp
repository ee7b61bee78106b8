// The audio configuration ships as a resource but may be replaced or damaged:
// loading any bytes, resolving its keys and playing them, loop sections
// included, must never crash or overflow.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "services/AudioManager.h"
#include "stage/Audio.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The manager reads its stored switches; the configuration is written beside them.
    folder = fuzz::makeRunFolder("audio");
    if (!folder.empty()) {
        stage::FileLookup::setWritablePath(folder);
        stage::FileLookup::addSearchPath(folder + "/");
    }
    stage::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (folder.empty()) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder + "/audio.json", std::ios::binary | std::ios::trunc) << text;

    AudioManager* audio = AudioManager::getInstance();
    (void)audio->loadConfigFromFile("audio.json");
    // Keys taken from the input itself reach real entries often.
    const size_t table = text.find('{', 1);
    const size_t quote = text.find('"', table == std::string::npos ? 0 : table);
    const std::string key =
        quote == std::string::npos ? std::string() : text.substr(quote + 1, text.find('"', quote + 1) - quote - 1);
    for (const std::string& k : {key, std::string("a"), std::string("loop")}) {
        (void)audio->getFile(AudioType::BGM, k);
        (void)audio->getFile(AudioType::SFX, k);
        audio->playBgm(k, 0.0f);
        audio->playSfx(k, static_cast<int32_t>(size % 10) - 1);
    }
    // Preloads finish and loop sections start over the next frames.
    for (int frame = 0; frame < 4; ++frame) stage::Director::instance().mainLoop(1.0f / 60.0f);
    audio->stopAll();
    AudioManager::destroyInstance();
    stage::AudioEngine::install(nullptr);  // a fresh silent engine: its record of sounds would only grow
    return 0;
}
