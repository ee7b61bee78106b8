// Builds without SDL_mixer (the cross builds for phones' processors, whose
// hosts bring their own audio) keep the desktop entry point, silent.
#include "stage/Audio.h"
#include "stage/Log.h"

namespace stage {

std::unique_ptr<AudioEngine> createSdlMixerAudioEngine() {
    log("Audio: this build has no SDL_mixer; playing silently");
    return std::make_unique<SilentAudioEngine>();
}

}  // namespace stage
