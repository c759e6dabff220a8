// The desktop loads SDL_mixer when a sound device is first opened.
#include <dlfcn.h>

#include <mutex>

#include "platform/media/mixer_api.h"

namespace platform {

namespace {

// F is deduced from the table member, so the looked-up address is cast to that member's type. The
// compiler cannot check the name against it: a name paired with the wrong member would still
// compile.
template <class F>
bool Find(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

}  // namespace

const MixerApi* Mixer(std::string* why) {
  static MixerApi api{};
  static const MixerApi* loaded = nullptr;
  static std::string error;
  static std::once_flag once;
  // Callers that arrive during the first load wait for it to end, so `loaded` and `error` are
  // settled before they are read below. A failed load is not tried again.
  std::call_once(once, [] {
    // Kept loaded for the program's life: the mixer's thread plays until the device is closed.
    void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* e = dlerror();
      error = std::string("cannot load libSDL2_mixer-2.0.so.0") + (e ? std::string(": ") + e : "");
      return;
    }
    // The table is published only when the whole chain succeeds, so callers never see one with
    // null entries.
    if (Find(lib, "Mix_Init", api.Init) && Find(lib, "Mix_Quit", api.Quit) && Find(lib, "Mix_OpenAudio", api.OpenAudio) &&
        Find(lib, "Mix_CloseAudio", api.CloseAudio) && Find(lib, "Mix_AllocateChannels", api.AllocateChannels) &&
        Find(lib, "Mix_LoadWAV_RW", api.LoadWAV_RW) && Find(lib, "Mix_FreeChunk", api.FreeChunk) &&
        Find(lib, "Mix_PlayChannelTimed", api.PlayChannelTimed) && Find(lib, "Mix_HaltChannel", api.HaltChannel) &&
        Find(lib, "Mix_Volume", api.Volume) && Find(lib, "Mix_Playing", api.Playing) && Find(lib, "Mix_Pause", api.Pause) &&
        Find(lib, "Mix_Resume", api.Resume))
      loaded = &api;
    else
      error = "libSDL2_mixer-2.0.so.0 lacks a function it should have";
  });
  if (!loaded && why) *why = error;
  return loaded;
}

}  // namespace platform
