// Input scripts (--script), as a test or a player's recording hands them in.
#include "fuzz_support.h"
#include "platform/ui/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  std::string error;
  auto s = platform::InputScript::Parse(fuzzing::Text(data, size), "fuzz.script", error);
  if (!s && error.empty()) __builtin_trap();  // a refused script always says why
  return 0;
}
