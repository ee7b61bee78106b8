#pragma once
#include <jni.h>

#include <cstddef>
#include <map>
#include <string>

#include "stage/Audio.h"

namespace stage {

/// The phone's sound: every call goes to static methods of one Java class
/// the host implements (on Android with SoundPool for effects and
/// MediaPlayer for music). Paths are the resolved asset paths the engine uses.
///
/// The Java class (its slash path is given to install; the Android host uses
/// "com/tessaly/stage/AudioHost") implements, all `public static`:
///
///   void preload(int request, String path)            (ILjava/lang/String;)V
///        decodes the file, then reports onPreloaded(request, loaded) once
///   int play(String path, boolean loop, float volume) (Ljava/lang/String;ZF)I
///        the new sound's id (0 or more), or -1 when it cannot play
///   void stop(int id)                                 (I)V
///   void stopAll()                                    ()V
///   void pause(int id)                                (I)V
///   void resume(int id)                               (I)V
///   void pauseAll()                                   ()V
///   void resumeAll()                                  ()V
///   void setVolume(int id, float volume)              (IF)V
///   boolean setCurrentTime(int id, float seconds)     (IF)Z
///   float getCurrentTime(int id)                      (I)F
///   float getDuration(int id)                         (I)F   0 when unknown
///   int getState(int id)                              (I)I
///        0 error, 1 initialising, 2 playing, 3 paused, 4 stopped
///   void uncache(String path)                         (Ljava/lang/String;)V
///   void uncacheAll()                                 ()V
///   void end()                                        ()V
///
/// and declares one native, which the engine registers:
///
///   static native void onPreloaded(int request, boolean loaded)   (IZ)V
///
/// Threads: the engine calls the methods on its own thread (the GL thread).
/// The host may call the native from any thread; it only queues the report,
/// and the engine runs the preload's completion at its next frame.
class JniAudioEngine : public AudioEngine {
public:
    /// Registers the native on the class and makes this engine current. When
    /// there is no VM, or the class or its native is missing, logs one line,
    /// makes a silent engine current and returns false. Call on the engine's thread.
    static bool install(const std::string& classPath);
    /// Reports the host sent that no frame has run yet.
    static std::size_t pendingReports();

    explicit JniAudioEngine(std::string classPath);
    ~JniAudioEngine() override;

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
    /// Also drops completions still owed: their callers may be gone.
    void end() override;

private:
    template <class Result, class... Args>
    Result call(Result fallback, const char* name, const char* signature, Args... args);
    void ensureStepped();
    void frame();

    std::string classPath_;
    std::map<int, PreloadDone> waiting_;
};

}  // namespace stage
