#pragma once
// Shared set-up of the cross-promotion tests: pictures as PNG bytes, the data folder's files.
#include <string>

#include "game/crosspromo/crosspromo_data.h"
#include "platform/core/files.h"
#include "platform/net/http.h"
#include "support/test_support.h"

namespace crosspromo_testing {

// A w x h picture of one colour, as PNG bytes.
inline std::string PngBytes(int w, int h, uint8_t red = 200) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {red, 40, 90, 255});
  auto tex = platform::Texture::FromPixels(w, h, std::move(px));
  testing_support::TempDir dir;
  std::string path = dir.File("p.png");
  if (!platform::SavePng(*tex, path)) return {};
  return platform::Files::ReadAllText(path).value_or("");
}

inline std::string CacheText() {
  return platform::Files::ReadAllText(platform::Files::Combine(platform::Files::PersistentDataPath(), "crosspromo.txt")).value_or("<none>");
}

inline void WriteCache(const std::string& text) {
  platform::Files::CreateDirectories(platform::Files::PersistentDataPath());
  platform::Files::WriteAllText(platform::Files::Combine(platform::Files::PersistentDataPath(), "crosspromo.txt"), text);
}

inline void WriteImage(const std::string& fileName, const std::string& bytes) {
  platform::Files::CreateDirectories(CrossPromoUtils::FolderPath());
  platform::Files::WriteAllText(CrossPromoUtils::ImagePath(fileName), bytes);
}

}  // namespace crosspromo_testing
