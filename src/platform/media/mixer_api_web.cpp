// The browser build links the mixer into the program.
#include "platform/media/mixer_api.h"

namespace platform {

const MixerApi* Mixer(std::string*) {
  static const MixerApi api{&Mix_Init,        &Mix_Quit,        &Mix_OpenAudio,         &Mix_CloseAudio, &Mix_AllocateChannels,
                            &Mix_LoadWAV_RW, &Mix_FreeChunk,   &Mix_PlayChannelTimed,  &Mix_HaltChannel, &Mix_Volume,
                            &Mix_Playing,    &Mix_Pause,       &Mix_Resume};
  return &api;
}

}  // namespace platform
