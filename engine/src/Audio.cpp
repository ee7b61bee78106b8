#include "stage/Audio.h"

#include <algorithm>
#include <cmath>

#include "stage/Director.h"

namespace stage {
namespace {
std::unique_ptr<AudioEngine>& currentEngine() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
constexpr const char* kAdvanceKey = "stage.audio.silent.advance";
}  // namespace

AudioEngine& AudioEngine::current() {
    if (!currentEngine()) currentEngine() = std::make_unique<SilentAudioEngine>();
    return *currentEngine();
}

void AudioEngine::install(std::unique_ptr<AudioEngine> engine) {
    if (currentEngine()) currentEngine()->end();
    currentEngine() = engine ? std::move(engine) : std::make_unique<SilentAudioEngine>();
}

SilentAudioEngine::SilentAudioEngine() {
    Director::instance().scheduler().schedule(this, kAdvanceKey, [this](float dt) { advance(dt); });
}

SilentAudioEngine::~SilentAudioEngine() { Director::instance().scheduler().unscheduleAll(this); }

void SilentAudioEngine::setDuration(const std::string& path, float seconds) {
    durations_.emplace_back(path, seconds);
}

void SilentAudioEngine::setUnloadable(const std::string& path) { unloadable_.push_back(path); }

SilentAudioEngine::Sound* SilentAudioEngine::find(AudioId id) {
    for (Sound& s : sounds_)
        if (s.id == id) return &s;
    return nullptr;
}

const SilentAudioEngine::Sound* SilentAudioEngine::sound(AudioId id) const {
    return const_cast<SilentAudioEngine*>(this)->find(id);
}

void SilentAudioEngine::advance(float dt) {
    // Director::reset drops every callback; scheduling again keeps the clock going.
    clock_ += dt;
    for (Sound& s : sounds_) {
        if (s.state != AudioState::Playing) continue;
        s.position += dt;
        if (s.duration > 0.0f && s.position >= s.duration) {
            if (s.loop) {
                s.position = std::fmod(s.position, s.duration);
            } else {
                s.position = s.duration;
                s.state = AudioState::Stopped;
            }
        }
    }
}

void SilentAudioEngine::preload(const std::string& path, PreloadDone done) {
    const bool loadable = std::find(unloadable_.begin(), unloadable_.end(), path) == unloadable_.end();
    Scheduler& scheduler = Director::instance().scheduler();
    if (!scheduler.isScheduled(this, kAdvanceKey))
        scheduler.schedule(this, kAdvanceKey, [this](float dt) { advance(dt); });
    const std::string key = "stage.audio.preload." + std::to_string(++preloadSerial_);
    scheduler.scheduleOnce(this, key, [done, loadable](float) {
        if (done) done(loadable);
    }, 0.0f);
}

AudioId SilentAudioEngine::play(const std::string& path, bool loop, float volume) {
    if (std::find(unloadable_.begin(), unloadable_.end(), path) != unloadable_.end()) return kInvalidAudioId;
    Sound s;
    s.id = nextId_++;
    s.path = path;
    s.loop = loop;
    s.volume = volume;
    s.duration = 60.0f;
    for (const auto& [file, seconds] : durations_)
        if (file == path) s.duration = seconds;
    sounds_.push_back(s);
    return s.id;
}

void SilentAudioEngine::stop(AudioId id) {
    if (Sound* s = find(id)) s->state = AudioState::Stopped;
}

void SilentAudioEngine::stopAll() {
    for (Sound& s : sounds_) s.state = AudioState::Stopped;
}

void SilentAudioEngine::pause(AudioId id) {
    if (Sound* s = find(id); s && s->state == AudioState::Playing) s->state = AudioState::Paused;
}

void SilentAudioEngine::resume(AudioId id) {
    if (Sound* s = find(id); s && s->state == AudioState::Paused) s->state = AudioState::Playing;
}

void SilentAudioEngine::pauseAll() {
    for (Sound& s : sounds_)
        if (s.state == AudioState::Playing) s.state = AudioState::Paused;
}

void SilentAudioEngine::resumeAll() {
    for (Sound& s : sounds_)
        if (s.state == AudioState::Paused) s.state = AudioState::Playing;
}

void SilentAudioEngine::setVolume(AudioId id, float volume) {
    if (Sound* s = find(id)) s->volume = volume;
}

bool SilentAudioEngine::setCurrentTime(AudioId id, float seconds) {
    Sound* s = find(id);
    if (!s || s->state == AudioState::Stopped) return false;
    s->position = seconds;
    seeks_.push_back({id, seconds, clock_});
    return true;
}

float SilentAudioEngine::currentTime(AudioId id) {
    Sound* s = find(id);
    return s ? s->position : 0.0f;
}

float SilentAudioEngine::duration(AudioId id) {
    Sound* s = find(id);
    return s ? s->duration : 0.0f;
}

AudioState SilentAudioEngine::state(AudioId id) {
    Sound* s = find(id);
    return s ? s->state : AudioState::Error;
}

void SilentAudioEngine::uncache(const std::string& path) {
    uncached_.push_back(path);
    for (Sound& s : sounds_)
        if (s.path == path) s.state = AudioState::Stopped;
}

void SilentAudioEngine::uncacheAll() {
    uncached_.push_back("*");
    stopAll();
}

void SilentAudioEngine::end() { stopAll(); }

}  // namespace stage
