#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "stage/Audio.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"

namespace stage {
namespace {

// Every sound is a decoded chunk on a mixer channel: enough for short music
// loops and effects. Chunks cannot seek, so loop sections play whole.
class SdlMixerAudioEngine : public AudioEngine {
public:
    SdlMixerAudioEngine() = default;
    ~SdlMixerAudioEngine() override { end(); }

    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(32);
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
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
        int channel = Mix_PlayChannel(-1, data, loop ? -1 : 0);
        if (channel < 0) return kInvalidAudioId;
        Mix_Volume(channel, toMixerVolume(volume));
        const AudioId id = nextId_++;
        owners_[channel] = id;
        sounds_[id] = {channel, path, data, SDL_GetTicks64(), 0, false};
        return id;
    }

    void stop(AudioId id) override {
        if (int channel = channelOf(id); channel >= 0) Mix_HaltChannel(channel);
        sounds_.erase(id);
    }
    void stopAll() override {
        if (open_) Mix_HaltChannel(-1);
        sounds_.clear();
        owners_.clear();
    }
    void pause(AudioId id) override {
        if (int channel = channelOf(id); channel >= 0 && !sounds_[id].paused) {
            Mix_Pause(channel);
            sounds_[id].paused = true;
            sounds_[id].pausedAt = SDL_GetTicks64();
        }
    }
    void resume(AudioId id) override {
        if (int channel = channelOf(id); channel >= 0 && sounds_[id].paused) {
            Mix_Resume(channel);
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
        if (int channel = channelOf(id); channel >= 0) Mix_Volume(channel, toMixerVolume(volume));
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
                if (int channel = channelOf(it->first); channel >= 0) Mix_HaltChannel(channel);
                it = sounds_.erase(it);
            } else {
                ++it;
            }
        }
        if (auto found = chunks_.find(path); found != chunks_.end()) {
            Mix_FreeChunk(found->second);
            chunks_.erase(found);
        }
    }
    void uncacheAll() override {
        stopAll();
        for (auto& [path, data] : chunks_) Mix_FreeChunk(data);
        chunks_.clear();
    }
    void end() override {
        if (!open_) return;
        uncacheAll();
        Director::instance().scheduler().unscheduleAll(this);
        Mix_CloseAudio();
        Mix_Quit();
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
        if (!Mix_Playing(channel) && !Mix_Paused(channel)) return -1;
        return channel;
    }

    Mix_Chunk* chunk(const std::string& path) {
        if (!open_) return nullptr;
        if (auto found = chunks_.find(path); found != chunks_.end()) return found->second;
        const std::string full = FileLookup::fullPath(path);
        Mix_Chunk* data = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
        if (!data) {
            log("Audio: cannot load %s (%s)", path.c_str(), full.empty() ? "not found" : Mix_GetError());
            return nullptr;
        }
        chunks_[path] = data;
        return data;
    }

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
    auto engine = std::make_unique<SdlMixerAudioEngine>();
    if (engine->open()) return engine;
    log("Audio: no audio device (%s); playing silently", SDL_GetError());
    return std::make_unique<SilentAudioEngine>();
}

}  // namespace stage
