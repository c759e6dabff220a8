#pragma once
// The cross-promotion feed: its record, the cache persister and the helpers shared by the
// manager and the views. The feed comes from the network and is treated as outside input.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/serialization/persisters.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/resources.h"

struct IconData {
  std::string img;  // address of the image
  std::string url;  // the link to open
  void reflect(platform::Reflector& r) {
    r.field("img", img);
    r.field("url", url);
  }
  bool operator==(const IconData&) const = default;
};

struct CrossPromoPersisterData {
  std::vector<IconData> banners;
  std::vector<IconData> popups;
  void ResetData() {
    banners = {};
    popups = {};
  }
  void reflect(platform::Reflector& r) {
    r.field("banners", banners);
    r.field("popups", popups);
  }
};

namespace CrossPromoUtils {
// The image folder under the writable data folder.
inline constexpr std::string_view kFolderName = "crosspromo";
// Banners and pop-ups are small pictures; a longer side is refused before it is decoded.
inline constexpr int kMaxImageSide = 4096;
// The last path segment of the address with "?raw=1" removed.
std::string GetFileName(std::string_view address);
// Whether a name from GetFileName may name a file of the image folder: not empty, "." or "..",
// no separators or controls, only letters, digits and "._-+~%".
bool IsSafeFileName(std::string_view name);
// The image folder and a file in it.
std::string FolderPath();
std::string ImagePath(std::string_view fileName);
// The decoded image of the folder, or none when it is missing, unsafe or not an image.
std::shared_ptr<platform::Texture> LoadTexture(std::string_view fileName);
// A sprite of the whole texture with a centred pivot.
platform::SpriteRef MakeSprite(const std::shared_ptr<platform::Texture>& texture);
// Whole seconds since 1970-01-01 00:00 UTC.
int64_t GetCurrentSecond();
// Reads a feed or cache text; empty (with the reason) when it is not JSON of the feed format.
std::optional<CrossPromoPersisterData> ParseFeed(std::string_view text, std::string* error = nullptr);
}  // namespace CrossPromoUtils

class CrossPromoPersister : public platform::Component, public Brindle::Serialization::IPersisterOf<CrossPromoPersisterData> {
 public:
  static constexpr const char* filename = "crosspromo.txt";

  void Init(Brindle::Serialization::IDataSerializer* serializer) override;
  void Save(Brindle::Serialization::IDataSerializer*) override {}
  void Reset(Brindle::Serialization::IDataSerializer*) override {}
  void StartPersister(Brindle::Serialization::GamePersisters*) override {}

  void CheckStoredDataExist();
  bool IsIntervalValid(int interval);
  // False (and one warning line) when the text is not a feed.
  bool SetDownloadedData(std::string_view text);
  void OnLoadSuccess();
  void OnLoadFailed() { m_lastTimeLoad = 0; }
  void CleanDownloadedData() { m_downloadedData = CrossPromoPersisterData(); }

  static bool IsIconsEqual(const IconData& a, const IconData& b) { return a.img == b.img && a.url == b.url; }
  static bool IsTotalDataSimilar(const std::vector<IconData>& stored, const std::vector<IconData>& downloaded) {
    return stored.size() == downloaded.size();
  }
  static bool IsInStoredData(const std::vector<IconData>& stored, const IconData& icon, int index);

  void AddPopUpIndex();
  std::string GetPopupImage() const;
  std::string GetPopupURL() const;
  std::string GetPath() const;

  const CrossPromoPersisterData& StoredData() const { return m_storedData; }
  const CrossPromoPersisterData& DownloadedData() const { return m_downloadedData; }
  int64_t LastTimeLoad() const { return m_lastTimeLoad; }
  int IndexPopup() const { return m_indexPopup; }

 private:
  void RefreshStoredData();

  CrossPromoPersisterData m_storedData;
  CrossPromoPersisterData m_downloadedData;
  Brindle::Serialization::IDataSerializer* m_dataSerializer = nullptr;
  int64_t m_lastTimeLoad = 0;
  int m_indexPopup = 0;
  bool m_hasStoredData = false;
};
