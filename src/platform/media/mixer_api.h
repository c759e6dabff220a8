#pragma once
// The SDL_mixer calls the audio backend makes, reached through a table so that the desktop can
// load the library (and the codec libraries it brings) when a sound device is first opened
// rather than at every start: headless runs and tests never open one.
#include <SDL_mixer.h>

#include <string>

namespace platform {

struct MixerApi {
  int (*Init)(int flags);
  void (*Quit)();
  int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunkSize);
  void (*CloseAudio)();
  int (*AllocateChannels)(int channels);
  Mix_Chunk* (*LoadWAV_RW)(SDL_RWops* src, int freeSrc);
  void (*FreeChunk)(Mix_Chunk* chunk);
  int (*PlayChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
  int (*HaltChannel)(int channel);
  int (*Volume)(int channel, int volume);
  int (*Playing)(int channel);
  void (*Pause)(int channel);
  void (*Resume)(int channel);
};

// The mixer, loaded on the first call; null when it cannot be had, with the reason in `why`.
const MixerApi* Mixer(std::string* why = nullptr);

}  // namespace platform
