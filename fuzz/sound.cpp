// Sound files' headers (WAV and Ogg), which give a clip its length without decoding it.
#include <cmath>

#include "fuzz_support.h"
#include "platform/media/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  auto clip = platform::AudioClip::FromFileBytes(fuzzing::Text(data, size), "fuzz", "Sounds/fuzz", "fuzz.wav");
  if (clip && (!std::isfinite(clip->length()) || clip->length() < 0 || clip->frequency() <= 0 || clip->channels() <= 0))
    __builtin_trap();
  return 0;
}
