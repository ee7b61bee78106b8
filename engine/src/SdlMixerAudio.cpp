#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <map>

#include "stage/Audio.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"

namespace stage {
namespace {

// SDL_mixer and the synthesisers and decoders only it brings (fourteen
// libraries, some with start-up work of their own) are loaded when sound is
// first wanted, not with the program: off-screen runs never play a sound.
struct MixerLibrary {
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_Paused) Paused = nullptr;
    bool loaded = false;
};

template <class Function>
bool bind(void* handle, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(dlsym(handle, name));
    return *function != nullptr;
}

// The library, or null (logged once) when it cannot be loaded.
const MixerLibrary* mixer() {
    static MixerLibrary library;
    static bool tried = false;
    if (tried) return library.loaded ? &library : nullptr;
    tried = true;
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        log("Audio: SDL_mixer cannot be loaded (%s)", dlerror());
        return nullptr;
    }
    MixerLibrary& m = library;
    m.loaded = bind(handle, "Mix_Init", &m.Init) && bind(handle, "Mix_Quit", &m.Quit) &&
               bind(handle, "Mix_OpenAudio", &m.OpenAudio) && bind(handle, "Mix_CloseAudio", &m.CloseAudio) &&
               bind(handle, "Mix_AllocateChannels", &m.AllocateChannels) &&
               bind(handle, "Mix_QuerySpec", &m.QuerySpec) && bind(handle, "Mix_LoadWAV_RW", &m.LoadWAV_RW) &&
               bind(handle, "Mix_FreeChunk", &m.FreeChunk) &&
               bind(handle, "Mix_PlayChannelTimed", &m.PlayChannelTimed) && bind(handle, "Mix_Volume", &m.Volume) &&
               bind(handle, "Mix_HaltChannel", &m.HaltChannel) && bind(handle, "Mix_Pause", &m.Pause) &&
               bind(handle, "Mix_Resume", &m.Resume) && bind(handle, "Mix_Playing", &m.Playing) &&
               bind(handle, "Mix_Paused", &m.Paused);
    if (!m.loaded) log("Audio: SDL_mixer lacks a function this build uses (%s)", dlerror());
    return m.loaded ? &library : nullptr;
}

// Every sound is a decoded chunk on a mixer channel: enough for short music
// loops and effects. Chunks cannot seek, so loop sections play whole.
class SdlMixerAudioEngine : public AudioEngine {
public:
    explicit SdlMixerAudioEngine(const MixerLibrary& mix) : mix_(mix) {}
    ~SdlMixerAudioEngine() override { end(); }

    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        mix_.Init(MIX_INIT_OGG | MIX_INIT_MP3);
        if (mix_.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        mix_.AllocateChannels(32);
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        mix_.QuerySpec(&frequency, &format, &channels);
        bytesPerSecond_ = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
        open_ = true;
        return true;
    }

    void preload(const std::string& path, PreloadDone done) override {
        const bool loaded = chunk(path) != nullptr;
        Director::instance().scheduler().scheduleOnce(this, "stage.audio.sdl.preload." + std::to_string(++serial_),
                                                      [done, loaded](float) {
                                                          if (done) done(loaded);
                                                      },
                                                      0.0f);
    }

    AudioId play(const std::string& path, bool loop, float volume) override {
        Mix_Chunk* data = chunk(path);
        if (!data) return kInvalidAudioId;
        int channel = mix_.PlayChannelTimed(-1, data, loop ? -1 : 0, -1);
        if (channel < 0) return kInvalidAudioId;
        mix_.Volume(channel, toMixerVolume(volume));
        const AudioId id = nextId_++;
        owners_[channel] = id;
        sounds_[id] = {channel, path, data, SDL_GetTicks64(), 0, false};
        return id;
    }

    void stop(AudioId id) override {
        if (int channel = channelOf(id); channel >= 0) mix_.HaltChannel(channel);
        sounds_.erase(id);
    }
    void stopAll() override {
        if (open_) mix_.HaltChannel(-1);
        sounds_.clear();
        owners_.clear();
    }
    void pause(AudioId id) override {
        if (int channel = channelOf(id); channel >= 0 && !sounds_[id].paused) {
            mix_.Pause(channel);
            sounds_[id].paused = true;
            sounds_[id].pausedAt = SDL_GetTicks64();
        }
    }
    void resume(AudioId id) override {
        if (int channel = channelOf(id); channel >= 0 && sounds_[id].paused) {
            mix_.Resume(channel);
            Playing& sound = sounds_[id];
            sound.startedAt += SDL_GetTicks64() - sound.pausedAt;
            sound.paused = false;
        }
    }
    void pauseAll() override {
        for (auto& [id, sound] : sounds_) pause(id);
    }
    void resumeAll() override {
        for (auto& [id, sound] : sounds_) resume(id);
    }
    void setVolume(AudioId id, float volume) override {
        if (int channel = channelOf(id); channel >= 0) mix_.Volume(channel, toMixerVolume(volume));
    }
    bool setCurrentTime(AudioId, float) override { return false; }
    float currentTime(AudioId id) override {
        auto found = sounds_.find(id);
        if (found == sounds_.end()) return 0.0f;
        const Uint64 until = found->second.paused ? found->second.pausedAt : SDL_GetTicks64();
        return static_cast<float>(until - found->second.startedAt) / 1000.0f;
    }
    float duration(AudioId id) override {
        auto found = sounds_.find(id);
        if (found == sounds_.end() || bytesPerSecond_ <= 0) return 0.0f;
        return static_cast<float>(found->second.data->alen / bytesPerSecond_);
    }
    AudioState state(AudioId id) override {
        auto found = sounds_.find(id);
        if (found == sounds_.end()) return AudioState::Stopped;
        if (channelOf(id) < 0) return AudioState::Stopped;
        return found->second.paused ? AudioState::Paused : AudioState::Playing;
    }
    void uncache(const std::string& path) override {
        for (auto it = sounds_.begin(); it != sounds_.end();) {
            if (it->second.path == path) {
                if (int channel = channelOf(it->first); channel >= 0) mix_.HaltChannel(channel);
                it = sounds_.erase(it);
            } else {
                ++it;
            }
        }
        if (auto found = chunks_.find(path); found != chunks_.end()) {
            mix_.FreeChunk(found->second);
            chunks_.erase(found);
        }
    }
    void uncacheAll() override {
        stopAll();
        for (auto& [path, data] : chunks_) mix_.FreeChunk(data);
        chunks_.clear();
    }
    void end() override {
        if (!open_) return;
        uncacheAll();
        Director::instance().scheduler().unscheduleAll(this);
        mix_.CloseAudio();
        mix_.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

private:
    struct Playing {
        int channel = -1;
        std::string path;
        Mix_Chunk* data = nullptr;
        Uint64 startedAt = 0;
        Uint64 pausedAt = 0;
        bool paused = false;
    };

    static int toMixerVolume(float volume) {
        return static_cast<int>(std::max(0.0f, std::min(1.0f, volume)) * MIX_MAX_VOLUME);
    }

    // The channel still playing this sound, or -1 once the channel finished or was reused.
    int channelOf(AudioId id) {
        auto found = sounds_.find(id);
        if (found == sounds_.end()) return -1;
        const int channel = found->second.channel;
        auto owner = owners_.find(channel);
        if (owner == owners_.end() || owner->second != id) return -1;
        if (!mix_.Playing(channel) && !mix_.Paused(channel)) return -1;
        return channel;
    }

    Mix_Chunk* chunk(const std::string& path) {
        if (!open_) return nullptr;
        if (auto found = chunks_.find(path); found != chunks_.end()) return found->second;
        const std::string full = FileLookup::fullPath(path);
        Mix_Chunk* data = full.empty() ? nullptr : mix_.LoadWAV_RW(SDL_RWFromFile(full.c_str(), "rb"), 1);
        if (!data) {
            log("Audio: cannot load %s (%s)", path.c_str(), full.empty() ? "not found" : SDL_GetError());
            return nullptr;
        }
        chunks_[path] = data;
        return data;
    }

    const MixerLibrary& mix_;
    bool open_ = false;
    double bytesPerSecond_ = 0.0;
    AudioId nextId_ = 0;
    int serial_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<AudioId, Playing> sounds_;
    std::map<int, AudioId> owners_;
};

}  // namespace

std::unique_ptr<AudioEngine> createSdlMixerAudioEngine() {
    const MixerLibrary* library = mixer();
    if (!library) return std::make_unique<SilentAudioEngine>();
    auto engine = std::make_unique<SdlMixerAudioEngine>(*library);
    if (engine->open()) return engine;
    log("Audio: no audio device (%s); playing silently", SDL_GetError());
    return std::make_unique<SilentAudioEngine>();
}

}  // namespace stage
