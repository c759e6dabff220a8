// The downloaded cross-promotion feed and the file names its image addresses give.
#include "fuzz_support.h"
#include "game/crosspromo/crosspromo_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  std::string error;
  auto feed = CrossPromoUtils::ParseFeed(fuzzing::Text(data, size), &error);
  if (!feed) return 0;
  for (auto* list : {&feed->banners, &feed->popups})
    for (auto& icon : *list) {
      std::string name = CrossPromoUtils::GetFileName(icon.img);
      // A name that passes the check stays inside the image folder.
      if (CrossPromoUtils::IsSafeFileName(name) && (name.find('/') != std::string::npos || name == ".." || name == "."))
        __builtin_trap();
    }
  return 0;
}
