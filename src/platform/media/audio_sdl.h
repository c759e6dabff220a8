#pragma once
// The SDL_mixer backend, kept out of audio.h so that only audio_sdl.cpp sees SDL.
#include <memory>

#include "platform/media/audio.h"

namespace platform {

// Opens the audio device; null (after one information line) when it cannot be opened, or when
// SDL runs a driver that makes no sound (dummy, disk) and `force` is false.
std::unique_ptr<AudioBackend> OpenSdlAudioBackend(bool force);

}  // namespace platform
