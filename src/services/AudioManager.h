/*
 * Keeps music and effects apart: each kind has its own key table, switch, volume and resume
 * permission. Music has one current key and id, with a fade record and a request number beside
 * them, while effects are spread over a list of channels. For effects, the pause and resume calls
 * below change only the permission flag.
 */
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "services/SingleInstance.h"
#include "stage/Audio.h"

enum class AudioType : int32_t { BGM = 0, SFX = 1 };

// Music and effects named by the keys of an audio configuration file, with
// three stored switches and three stored volumes (in the engine's store,
// unenciphered) and a global pause and resume around ads and the background.
class AudioManager {
public:
    // What one key of a table stands for. A default Entry names no file and has a loop section of
    // zero length.
    struct Entry {
        std::string file;
        int32_t loopCount = 0;  // 0 plays once
        float loopStart = 0.0f;
        float loopEnd = 0.0f;
    };
    // Recorded by the fade operations; nothing applies them yet.
    struct Fade {
        int32_t kind = 0;  // 0 none, 1 in, 2 out and stop, 3 in on resume, 4 out and pause
        float elapsed = 0.0f;
        float total = 0.0f;
        float fromVolume = 0.0f;
        float toVolume = 0.0f;
        bool release = false;
    };
    // The id starts as kInvalidAudioId, so a new channel cannot be mistaken for one that holds a
    // sound.
    struct Channel {
        std::string key;
        stage::AudioId id = stage::kInvalidAudioId;
    };

    static AudioManager* getInstance();
    static void destroyInstance();
    virtual ~AudioManager();

    bool loadConfigFromFile(const std::string& path);

    void setAudio(bool on);
    bool getAudio() const { return audioOn_; }
    void setBgm(bool on);
    bool getBgm() const { return bgmOn_; }
    void setSfx(bool on);
    bool getSfx() const { return sfxOn_; }
    void setVolume(float value, bool save);
    float getVolume() const { return volume_; }
    void setBgmVolume(float value, bool save);
    float getBgmVolume() const { return bgmVolume_; }
    void setSfxVolume(float value, bool save);
    float getSfxVolume() const { return sfxVolume_; }
    void setSfxMaxChannels(int32_t count);

    std::string getFile(AudioType type, const std::string& key) const;

    stage::AudioId playBgm(const std::string& key, float fadeTime);
    stage::AudioId playBgm(const std::string& key, float fadeTime, float volume);
    void stopBgm(float fadeTime, bool release);
    void pauseBgm(float fadeTime, bool permit);
    void resumeBgm(float fadeTime, bool force);

    stage::AudioId playSfx(const std::string& key);
    stage::AudioId playSfx(const std::string& key, int32_t channel);
    stage::AudioId playSfx(const std::string& key, int32_t channel, float volume);
    void stopSfx(stage::AudioId id);
    // Overwrites the permission with the caller's choice and touches no channel, so a later call
    // with true grants it again.
    void pauseSfx(bool permit) { sfxResumePermitted_ = permit; }
    // Without force this changes nothing: after pauseSfx(false), resumeSfx(false) leaves the
    // permission off and resumeSfx(true) turns it on.
    void resumeSfx(bool force) {
        if (force) sfxResumePermitted_ = true;
    }

    void pauseAll(bool permit);
    void resumeAll(bool force);
    void stopAll();

    // The three preload calls do nothing, so no caller may count on a sound being in memory after
    // them.
    void preloadBgm(const std::string&) {}
    void preloadSfx(const std::string&) {}
    void preloadFile(const std::string&) {}
    // The type has to go along with the key, because the same key may stand in both tables.
    void uncacheBgm(const std::string& key) { uncacheFile(AudioType::BGM, key); }
    void uncacheSfx(const std::string& key) { uncacheFile(AudioType::SFX, key); }
    void uncacheFile(AudioType type, const std::string& key);
    void uncacheAll();

    const std::string& currentBgmKey() const { return bgmKey_; }
    stage::AudioId currentBgmId() const { return bgmId_; }
    const Fade& bgmFade() const { return fade_; }
    bool bgmResumePermitted() const { return bgmResumePermitted_; }
    bool sfxResumePermitted() const { return sfxResumePermitted_; }
    // Refers to the live list, so copy whatever must outlast a later change to the channels.
    const std::vector<Channel>& channels() const { return channels_; }

private:
    // The constructor is private, and this lets the SingleInstance template create the object.
    friend class SingleInstance<AudioManager>;
    AudioManager();
    // Returns a reference, so the result must be an object that outlives the call, such as a table
    // element, and not a local Entry.
    const Entry& entry(AudioType type, const std::string& key) const;
    void startLoopSection(stage::AudioId id, const Entry& entry);
    void clearBgm(bool release);
    static void storeBool(const char* key, bool value);
    static void storeFloat(const char* key, float value);

    std::string configPath_;
    bool audioOn_ = true;
    bool bgmOn_ = true;
    bool sfxOn_ = true;
    float volume_ = 1.0f;
    float bgmVolume_ = 1.0f;
    float sfxVolume_ = 1.0f;
    int32_t channelCount_ = 8;
    bool bgmResumePermitted_ = true;
    bool sfxResumePermitted_ = true;
    std::map<std::string, Entry> bgmTable_;
    std::map<std::string, Entry> sfxTable_;
    std::string bgmKey_;
    stage::AudioId bgmId_ = stage::kInvalidAudioId;
    // The music request a finished preload must still match to start playing.
    uint64_t bgmRequest_ = 0;
    Fade fade_;
    std::vector<Channel> channels_;
};
