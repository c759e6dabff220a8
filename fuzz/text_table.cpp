// The text tables (localized_texts_<code>), read by their own small reader.
#include "framework/serialization/cjson.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  Brindle::Serialization::CJson reader;
  reader.Deserialize(fuzzing::Text(data, size));
  return 0;
}
