#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stage {

using AudioId = int;
/// The id of no sound.
constexpr AudioId kInvalidAudioId = -1;

enum class AudioState { Error, Initialising, Playing, Paused, Stopped };

/// The engine's audio engine. One is current per process (a silent one until a
/// host installs another). All calls and completions run on the main thread.
class AudioEngine {
public:
    using PreloadDone = std::function<void(bool loaded)>;

    virtual ~AudioEngine() = default;

    /// The current engine; a SilentAudioEngine until install() is called.
    static AudioEngine& current();
    /// Makes `engine` current (the previous one is ended and deleted). Null restores a silent one.
    static void install(std::unique_ptr<AudioEngine> engine);

    /// Decodes a file; `done` runs from a later frame (never inside this call).
    virtual void preload(const std::string& path, PreloadDone done) = 0;
    /// Starts a sound; kInvalidAudioId when it cannot be played.
    virtual AudioId play(const std::string& path, bool loop, float volume) = 0;
    virtual void stop(AudioId id) = 0;
    virtual void stopAll() = 0;
    virtual void pause(AudioId id) = 0;
    virtual void resume(AudioId id) = 0;
    /// Pauses every playing sound.
    virtual void pauseAll() = 0;
    /// Resumes every paused sound.
    virtual void resumeAll() = 0;
    virtual void setVolume(AudioId id, float volume) = 0;
    /// Moves the play position; false when the sound cannot seek.
    virtual bool setCurrentTime(AudioId id, float seconds) = 0;
    virtual float currentTime(AudioId id) = 0;
    /// Length in seconds; 0 when unknown.
    virtual float duration(AudioId id) = 0;
    virtual AudioState state(AudioId id) = 0;
    /// Releases decoded data of a file (sounds playing it stop).
    virtual void uncache(const std::string& path) = 0;
    virtual void uncacheAll() = 0;
    /// Stops everything and releases all resources.
    virtual void end() = 0;
};

/// Plays nothing and records everything: what plays, its volume, state and
/// position (tests and machines without sound). Playing sounds advance their
/// position with the frame loop.
class SilentAudioEngine : public AudioEngine {
public:
    struct Sound {
        AudioId id = kInvalidAudioId;
        std::string path;
        bool loop = false;
        float volume = 1.0f;
        AudioState state = AudioState::Playing;
        float position = 0.0f;
        float duration = 0.0f;
    };
    /// One position change, with the play time of the sound at that moment.
    struct Seek {
        AudioId id;
        float to;
        double at;
    };

    SilentAudioEngine();
    ~SilentAudioEngine() override;

    /// Length reported for sounds of a file (60 s unless set).
    void setDuration(const std::string& path, float seconds);
    /// A file that fails to preload.
    void setUnloadable(const std::string& path);

    const Sound* sound(AudioId id) const;
    const std::vector<Sound>& sounds() const { return sounds_; }
    const std::vector<Seek>& seeks() const { return seeks_; }
    const std::vector<std::string>& uncached() const { return uncached_; }
    /// Seconds the frame loop has advanced since this engine was created.
    double clock() const { return clock_; }

    void preload(const std::string& path, PreloadDone done) override;
    AudioId play(const std::string& path, bool loop, float volume) override;
    void stop(AudioId id) override;
    void stopAll() override;
    void pause(AudioId id) override;
    void resume(AudioId id) override;
    void pauseAll() override;
    void resumeAll() override;
    void setVolume(AudioId id, float volume) override;
    bool setCurrentTime(AudioId id, float seconds) override;
    float currentTime(AudioId id) override;
    float duration(AudioId id) override;
    AudioState state(AudioId id) override;
    void uncache(const std::string& path) override;
    void uncacheAll() override;
    void end() override;

private:
    Sound* find(AudioId id);
    void advance(float dt);

    std::vector<Sound> sounds_;
    std::vector<Seek> seeks_;
    std::vector<std::string> uncached_;
    std::vector<std::pair<std::string, float>> durations_;
    std::vector<std::string> unloadable_;
    AudioId nextId_ = 0;
    double clock_ = 0.0;
    int preloadSerial_ = 0;
};

/// Plays through SDL_mixer (desktop). Falls back to silence, with one log
/// line, when no audio device can be opened.
std::unique_ptr<AudioEngine> createSdlMixerAudioEngine();

}  // namespace stage
