/*
 * Plays one music track at a time plus short effects through the stage audio engine, looking sound
 * keys up in tables read from a JSON file. A play request resolves the key to a file, preloads it,
 * and starts the sound in the preload callback, so ids become known only later. For music, a
 * per-frame task then waits for playback and installs timers that repeat a section of the track.
 * Clearing the music removes those timers and takes a new request number, which makes callbacks of
 * older requests do nothing. A configuration must be loaded before a key resolves to a file. The
 * on/off switches and volumes are read from the settings store at construction and written back by
 * the setters.
 */
#include "services/AudioManager.h"

#include <cstdio>

#include <rapidjson/document.h>

#include "services/ServerReply.h"
#include "stage/Device.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"

namespace {
// Names under which the settings are saved. Renaming one leaves the stored value unread, so the
// constructor falls back to its default: on for a switch, 1.0 for a volume.
constexpr const char* kAudio = "KEY_AUDIO";
constexpr const char* kBgm = "KEY_AUDIO_BGM";
constexpr const char* kSfx = "KEY_AUDIO_SFX";
constexpr const char* kVolume = "KEY_AUDIO_VOLUME";
constexpr const char* kBgmVolume = "KEY_AUDIO_BGM_VOLUME";
constexpr const char* kSfxVolume = "KEY_AUDIO_SFX_VOLUME";

stage::AudioEngine& engine() { return stage::AudioEngine::current(); }

// Counts music requests over every instance, so a preload that finishes after
// its manager was replaced can never match the new one's request.
uint64_t nextBgmRequest() {
    static uint64_t serial = 0;
    return ++serial;
}

// Builds the scheduler key for one sound, so timers of different sounds never share a key. The
// pattern must hold exactly one %d. The longest in use, "audio_update_bgm_%d", needs at most 17 +
// 11 characters and the terminator, well within the buffer.
std::string keyed(const char* pattern, stage::AudioId id) {
    char text[48];
    std::snprintf(text, sizeof text, pattern, id);
    return text;
}

// Refills one table from the named object in the configuration. An entry is either a plain file
// name or an array of file, loop count, loop start and loop end, for example ["theme", 2, 10, 40].
// Trailing elements may be left out, and one of the wrong type keeps the default from Entry. The
// table is emptied first, so a configuration without this object leaves it empty.
void readTable(const rapidjson::Value& root, const char* name, std::map<std::string, AudioManager::Entry>& table) {
    table.clear();
    auto member = root.FindMember(name);
    if (member == root.MemberEnd() || !member->value.IsObject()) return;
    for (const auto& sound : member->value.GetObject()) {
        AudioManager::Entry entry;
        if (sound.value.IsString()) {
            entry.file = sound.value.GetString();
        } else if (sound.value.IsArray() && !sound.value.Empty() && sound.value[0].IsString()) {
            const auto& list = sound.value;
            entry.file = list[0].GetString();
            if (list.Size() > 1 && list[1].IsInt()) entry.loopCount = list[1].GetInt();
            if (list.Size() > 2 && list[2].IsNumber()) entry.loopStart = list[2].GetFloat();
            if (list.Size() > 3 && list[3].IsNumber()) entry.loopEnd = list[3].GetFloat();
        } else {
            // An entry of another shape is passed over without rejecting the rest of the table.
            continue;
        }
        table[sound.name.GetString()] = entry;
    }
}
}  // namespace

AudioManager* AudioManager::getInstance() { return SingleInstance<AudioManager>::get(); }

void AudioManager::destroyInstance() { SingleInstance<AudioManager>::destroy(); }

AudioManager::AudioManager() {
    stage::SettingsStore& store = stage::SettingsStore::instance();
    audioOn_ = store.getBool(kAudio, true);
    bgmOn_ = store.getBool(kBgm, true);
    sfxOn_ = store.getBool(kSfx, true);
    volume_ = store.getFloat(kVolume, 1.0f);
    bgmVolume_ = store.getFloat(kBgmVolume, 1.0f);
    sfxVolume_ = store.getFloat(kSfxVolume, 1.0f);
    channels_.reserve(static_cast<size_t>(channelCount_));
}

// The scheduled callbacks capture this, so they go before the object does. Preloads cannot be
// withdrawn here; their callbacks compare the live instance with this instead.
AudioManager::~AudioManager() {
    stage::Director::instance().scheduler().unscheduleAll(this);
    engine().end();
}

void AudioManager::storeBool(const char* key, bool value) {
    stage::SettingsStore& store = stage::SettingsStore::instance();
    store.setBool(key, value);
    store.flush();
}

void AudioManager::storeFloat(const char* key, float value) {
    stage::SettingsStore& store = stage::SettingsStore::instance();
    store.setFloat(key, value);
    store.flush();
}

// Parsing finishes before either table is touched, so a failed load keeps the old configuration
// usable. The path is set only on success, and getFile treats an empty path as nothing loaded.
bool AudioManager::loadConfigFromFile(const std::string& path) {
    std::optional<std::string> text = stage::FileLookup::readText(path);
    if (!text) {
        stage::log("AudioManager: no audio configuration %s", path.c_str());
        return false;
    }
    rapidjson::Document root;
    // A replaced or damaged file may nest without end: no recursion on the stack.
    if (!serverreply::parseObject(*text, root)) {
        stage::log("AudioManager: %s is not a JSON object; the previous tables stay", path.c_str());
        return false;
    }
    readTable(root, "BGM", bgmTable_);
    readTable(root, "SFX", sfxTable_);
    configPath_ = path;
    return true;
}

// An unknown key yields a shared empty entry, never a null. The reference points into the table
// and does not survive a reload, so code that runs later needs a copy.
const AudioManager::Entry& AudioManager::entry(AudioType type, const std::string& key) const {
    static const Entry kNone;
    const auto& table = type == AudioType::BGM ? bgmTable_ : sfxTable_;
    auto found = table.find(key);
    return found == table.end() ? kNone : found->second;
}

// Turns a key into an existing file, or an empty string. A name containing a dot is used as
// written; otherwise the platform's extensions are tried in order, so "theme" on Android gives
// theme.ogg if present, then theme.m4a, and so on.
std::string AudioManager::getFile(AudioType type, const std::string& key) const {
    if (configPath_.empty()) return {};
    const std::string& file = entry(type, key).file;
    if (file.empty()) return {};
    if (file.find('.') != std::string::npos) return stage::FileLookup::exists(file) ? file : std::string();
    static const std::vector<const char*> kAndroid = {".ogg", ".m4a", ".mp3", ".wav"};
    static const std::vector<const char*> kApple = {".m4a", ".caf", ".mp3", ".wav"};
    // Desktop builds take the order of the other desktop platform.
    static const std::vector<const char*> kDesktop = {".ogg", ".mp3", ".wav"};
    const std::vector<const char*>* order = &kDesktop;
    switch (stage::Device::platform()) {
        case stage::Platform::Android: order = &kAndroid; break;
        case stage::Platform::IOS: order = &kApple; break;
        case stage::Platform::Linux: break;
    }
    for (const char* extension : *order) {
        std::string candidate = file + extension;
        if (stage::FileLookup::exists(candidate)) return candidate;
    }
    return {};
}

void AudioManager::setAudio(bool on) {
    if (on == audioOn_) return;
    audioOn_ = on;
    if (!on) {
        engine().stopAll();
        clearBgm(false);  // also ends the loop-section callbacks of the stopped music
    }
    storeBool(kAudio, on);
}

// Switching off also uncaches the track and drops a running fade. The key is cleared with it, so
// switching on again stays silent until the next playBgm.
void AudioManager::setBgm(bool on) {
    if (on == bgmOn_) return;
    bgmOn_ = on;
    if (!on) {
        clearBgm(true);
        fade_ = Fade{};
    }
    storeBool(kBgm, on);
}

void AudioManager::setSfx(bool on) {
    if (on == sfxOn_) return;
    sfxOn_ = on;
    if (!on) {
        for (const Channel& channel : channels_) engine().stop(channel.id);
    }
    storeBool(kSfx, on);
}

// The value replaces both separate volumes instead of scaling them: with music at 0.8 and effects
// at 0.3, setting 0.5 leaves both at 0.5. With save false the store is not touched.
void AudioManager::setVolume(float value, bool save) {
    volume_ = value;
    if (save) storeFloat(kVolume, value);
    setBgmVolume(value, save);
    setSfxVolume(value, save);
}

void AudioManager::setBgmVolume(float value, bool save) {
    bgmVolume_ = value;
    if (bgmId_ != stage::kInvalidAudioId) engine().setVolume(bgmId_, value);
    if (save) storeFloat(kBgmVolume, value);
}

void AudioManager::setSfxVolume(float value, bool save) {
    sfxVolume_ = value;
    for (const Channel& channel : channels_) engine().setVolume(channel.id, value);
    if (save) storeFloat(kSfxVolume, value);
}

// Negative counts become 0. Only capacity is reserved here; the list itself grows when a sound
// first takes a channel, and lowering the count does not shorten it.
void AudioManager::setSfxMaxChannels(int32_t count) {
    channelCount_ = count < 0 ? 0 : count;
    channels_.reserve(static_cast<size_t>(channelCount_));
}

// Forgets the current music; every immediate stop ends up here. The order matters: timer keys are
// built from bgmId_ and the file to uncache is found through bgmKey_, so both are reset last. With
// release false the file stays cached for a quick restart.
void AudioManager::clearBgm(bool release) {
    stage::Scheduler& scheduler = stage::Director::instance().scheduler();
    if (bgmId_ != stage::kInvalidAudioId) {
        scheduler.unschedule(this, keyed("audio_start_bgm_%d", bgmId_));
        scheduler.unschedule(this, keyed("audio_update_bgm_%d", bgmId_));
        scheduler.unschedule(this, keyed("audio_stop_bgm_%d", bgmId_));
        engine().stop(bgmId_);
    }
    // A preload still on its way belongs to the music just cleared.
    bgmRequest_ = nextBgmRequest();
    if (release && !bgmKey_.empty()) {
        std::string file = getFile(AudioType::BGM, bgmKey_);
        if (!file.empty()) engine().uncache(file);
    }
    bgmKey_.clear();
    bgmId_ = stage::kInvalidAudioId;
}

stage::AudioId AudioManager::playBgm(const std::string& key, float fadeTime) {
    return playBgm(key, fadeTime, bgmVolume_);
}

// Returns the id only when the same track is already playing. For a newly accepted request it
// returns the invalid id, since the real one exists only after the preload. An unknown key returns
// before clearBgm, leaving the current music alone.
stage::AudioId AudioManager::playBgm(const std::string& key, float fadeTime, float volume) {
    if (!audioOn_ || !bgmOn_) return stage::kInvalidAudioId;
    const std::string file = getFile(AudioType::BGM, key);
    if (file.empty()) return stage::kInvalidAudioId;
    if (key == bgmKey_ && bgmId_ != stage::kInvalidAudioId && engine().state(bgmId_) == stage::AudioState::Playing)
        return bgmId_;

    clearBgm(true);
    fade_ = Fade{};
    if (fadeTime > 0.0f) {
        fade_.kind = 1;
        fade_.total = fadeTime;
        fade_.fromVolume = 0.0f;
    }
    fade_.toVolume = volume;

    // Copied because the callback runs after this call has returned and the tables may have been
    // reloaded by then.
    const Entry section = entry(AudioType::BGM, key);
    // Read after clearBgm, which has just issued the number that belongs to this request.
    const uint64_t request = bgmRequest_;
    engine().preload(file, [this, key, file, section, request](bool loaded) {
        // Only the latest request plays: an earlier one, or one stopped meanwhile,
        // would leave a second track playing that nothing can stop.
        if (SingleInstance<AudioManager>::existing() != this || bgmRequest_ != request) return;
        // The switches are checked again because they may have been turned off during the load.
        if (!loaded || !audioOn_ || !bgmOn_) return;
        stage::AudioId id = engine().play(file, section.loopCount != 0, bgmVolume_);
        if (id == stage::kInvalidAudioId) return;
        bgmKey_ = key;
        bgmId_ = id;
        stage::Director::instance().scheduler().schedule(this, keyed("audio_start_bgm_%d", id),
                                                         [this, id, section](float) { startLoopSection(id, section); });
    });
    return stage::kInvalidAudioId;
}

// Runs every frame until the sound plays, then sets up the loop section once.
void AudioManager::startLoopSection(stage::AudioId id, const Entry& section) {
    stage::Scheduler& scheduler = stage::Director::instance().scheduler();
    const std::string startKey = keyed("audio_start_bgm_%d", id);
    const stage::AudioState state = engine().state(id);
    // A sound that stopped before it was seen playing (switched off, or shorter
    // than a frame) will never play: waiting for it would last forever.
    if (state == stage::AudioState::Error || state == stage::AudioState::Stopped) {
        scheduler.unschedule(this, startKey);
        return;
    }
    if (state != stage::AudioState::Playing) return;

    const float duration = engine().duration(id);
    const float start = section.loopStart;
    float end = section.loopEnd;
    // An end that is unset, past the track or before the start means the end of the track.
    if (end > duration || end <= 0.0f || end < start) end = duration;
    // A section spanning the whole track needs no timers and is left to the loop flag given to
    // play.
    if (start != 0.0f || end != duration) {
        const float length = end - start;
        engine().pause(id);
        engine().setCurrentTime(id, start);
        // A start at or beyond the track's end gives no positive length, so no timer is set:
        // duration 60 and start 70 give -10.
        if (length > 0.0f) {
            const unsigned runs =
                section.loopCount < 0 ? stage::Scheduler::kForever : static_cast<unsigned>(section.loopCount);
            // With start 10, end 40 and loopCount 2 the length is 30: the jump back is scheduled
            // with interval 30 and repeat count 2, and the stop comes after 30 * 3 = 90, the first
            // pass plus two repeats. A negative count repeats forever and gets no stop timer.
            if (runs > 0) {
                scheduler.schedule(this, keyed("audio_update_bgm_%d", id),
                                   [id, start](float) {
                                       engine().pause(id);
                                       engine().setCurrentTime(id, start);
                                       engine().resume(id);
                                   },
                                   length, runs);
            }
            if (section.loopCount > 0) {
                scheduler.scheduleOnce(this, keyed("audio_stop_bgm_%d", id),
                                       [this, id](float) {
                                           // The id check keeps a late timer from stopping a newer
                                           // track.
                                           if (bgmId_ == id) stopBgm(0.0f, false);
                                       },
                                       length * (static_cast<float>(section.loopCount) + 1.0f));
            }
        }
        engine().resume(id);
    }
    // The section parameter refers to the copy held by the callback removed here, so it must not
    // be read after this.
    scheduler.unschedule(this, startKey);
}

// A non-zero fadeTime only records the fade, and the music is still playing on return. Zero clears
// it at once, which also cancels a pending preload.
void AudioManager::stopBgm(float fadeTime, bool release) {
    if (fadeTime != 0.0f) {
        fade_ = Fade{2, 0.0f, fadeTime, bgmVolume_, 0.0f, release};
        return;
    }
    clearBgm(release);
}

void AudioManager::pauseBgm(float fadeTime, bool permit) {
    if (fadeTime != 0.0f) {
        fade_ = Fade{4, 0.0f, fadeTime, bgmVolume_, 0.0f, false};
        return;
    }
    bgmResumePermitted_ = permit;
    if (bgmId_ != stage::kInvalidAudioId) engine().pause(bgmId_);
}

// Does nothing while a pause has withdrawn permission, unless force grants it again. An unfinished
// fade is discarded first, so an earlier stop or pause fade does not carry on into the resumed
// music.
void AudioManager::resumeBgm(float fadeTime, bool force) {
    if (force) bgmResumePermitted_ = true;
    if (!bgmResumePermitted_) return;
    fade_ = Fade{};
    if (fadeTime != 0.0f) fade_ = Fade{3, 0.0f, fadeTime, 0.0f, bgmVolume_, false};
    if (bgmId_ != stage::kInvalidAudioId) engine().resume(bgmId_);
}

stage::AudioId AudioManager::playSfx(const std::string& key) { return playSfx(key, -1, sfxVolume_); }

stage::AudioId AudioManager::playSfx(const std::string& key, int32_t channel) { return playSfx(key, channel, sfxVolume_); }

// A channel holds one sound: its previous one is stopped right away, before the new file has
// loaded. A channel outside 0 to channelCount_ - 1, such as the default -1, plays the sound
// without recording it. As with music, the id is not available to the caller yet.
stage::AudioId AudioManager::playSfx(const std::string& key, int32_t channel, float) {
    if (!audioOn_ || !sfxOn_) return stage::kInvalidAudioId;
    const std::string file = getFile(AudioType::SFX, key);
    if (file.empty()) return stage::kInvalidAudioId;
    const bool channelled = channel >= 0 && channel < channelCount_;
    if (channelled && channel < static_cast<int32_t>(channels_.size())) {
        engine().stop(channels_[static_cast<size_t>(channel)].id);
        channels_[static_cast<size_t>(channel)] = Channel{};
    }
    const bool loop = entry(AudioType::SFX, key).loopCount != 0;
    engine().preload(file, [this, key, file, loop, channel, channelled](bool loaded) {
        if (SingleInstance<AudioManager>::existing() != this) return;  // the manager was destroyed meanwhile
        if (!loaded || !audioOn_ || !sfxOn_) return;
        stage::AudioId id = engine().play(file, loop, sfxVolume_);
        if (!channelled || id == stage::kInvalidAudioId) return;
        // Channels may be used in any order: taking channel 3 first grows the list to 4, with 0 to
        // 2 left empty.
        if (channels_.size() <= static_cast<size_t>(channel)) channels_.resize(static_cast<size_t>(channel) + 1);
        channels_[static_cast<size_t>(channel)] = Channel{key, id};
    });
    return stage::kInvalidAudioId;
}

// An id of -1 stops the sounds held in channels; sounds played without a channel are not in that
// list.
void AudioManager::stopSfx(stage::AudioId id) {
    if (id == -1) {
        for (Channel& channel : channels_) {
            engine().stop(channel.id);
            channel = Channel{};
        }
        return;
    }
    engine().stop(id);
}

// With permit false, a later resumeBgm without force leaves the music paused.
void AudioManager::pauseAll(bool permit) {
    bgmResumePermitted_ = permit;
    sfxResumePermitted_ = permit;
    engine().pauseAll();
}

void AudioManager::resumeAll(bool force) {
    if (!force) return;
    bgmResumePermitted_ = true;
    sfxResumePermitted_ = true;
    engine().resumeAll();
}

// The engine silences the sounds, but clearBgm is still needed to remove the loop timers and void
// a music preload in progress. Cached files are kept.
void AudioManager::stopAll() {
    engine().stopAll();
    clearBgm(false);
    for (Channel& channel : channels_) channel = Channel{};
}

void AudioManager::uncacheFile(AudioType type, const std::string& key) {
    const std::string file = getFile(type, key);
    if (file.empty()) return;
    // Music using this file is stopped before the file leaves the cache. Release is false because
    // the uncache below does that job.
    if (type == AudioType::BGM && key == bgmKey_) clearBgm(false);
    engine().uncache(file);
}

void AudioManager::uncacheAll() {
    clearBgm(false);
    engine().uncacheAll();
}
