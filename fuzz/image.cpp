// The one image decoder: downloaded feed pictures and content art.
#include "fuzz_support.h"
#include "platform/core/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  // A small side limit keeps each run quick; the checks are the same at any limit.
  constexpr int kSide = 1024;
  auto text = fuzzing::Text(data, size);
  auto tex = platform::DecodeImage(text, kSide);
  if (tex && (tex->width > kSide || tex->height > kSide ||
              tex->rgba.size() != static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4))
    __builtin_trap();
  if (tex && !platform::ReadImageHeader(text, kSide)) __builtin_trap();
  return 0;
}
