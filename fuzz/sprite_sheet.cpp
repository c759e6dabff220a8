// Sprite sheet frame lists (<sheet>.sheet.json).
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  constexpr int kW = 256, kH = 128;
  // The bounds test is negated as a whole, so a NaN coordinate, which fails every such comparison,
  // would trap too.
  for (auto& f : platform::ParseSheetFrames(fuzzing::Text(data, size), "fuzz.sheet.json", kW, kH))
    if (!(f.rect.x >= 0 && f.rect.y >= 0 && f.rect.x + f.rect.width <= kW && f.rect.y + f.rect.height <= kH)) __builtin_trap();
  return 0;
}
