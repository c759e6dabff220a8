// Save records: every file the game and escape-records read from the data folder.
#include "fuzz_support.h"
#include "game/persistence/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  platform::xml::ReadOptions opts;
  opts.collectWarnings = true;
  auto r = XMLDataSerializer::Read(fuzzing::Text(data, size), opts);
  // What was read must write back and read again as the same record.
  if (r) {
    std::string once = XMLDataSerializer::Write(static_cast<AbstractDataPersister&>(*r.record));
    auto again = XMLDataSerializer::Read(once);
    if (!again || XMLDataSerializer::Write(static_cast<AbstractDataPersister&>(*again.record)) != once) __builtin_trap();
  }
  return 0;
}
