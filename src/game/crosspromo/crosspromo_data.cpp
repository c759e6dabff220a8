/*
 * Turns cross-promotion JSON into lists of image and link pairs, keeps them in a cache file, and
 * loads their pictures from a local folder. Downloaded text is parsed into one record, which
 * replaces the cache only when the load is reported successful; the cache is then read back
 * through the same parser into the stored record. The pop-up getters read that stored record at a
 * rotating index. Init must run first, since it supplies the serializer that the cache reads and
 * writes depend on.
 */
#include "game/crosspromo/crosspromo_data.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"
#include "platform/net/http.h"

namespace CrossPromoUtils {

std::string GetFileName(std::string_view address) {
  // The name is the last part of the path: a query ("?raw=1") or fragment is not part of it,
  // whatever it holds.
  std::string_view s = address.substr(0, address.find_first_of("?#"));
  size_t slash = s.rfind('/');
  // "a/b.png" gives "b.png", and a path with no slash is returned whole. "a/" gives an empty name,
  // which IsSafeFileName refuses.
  return std::string(slash == std::string_view::npos ? s : s.substr(slash + 1));
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
  for (char c : name) {
    // A slash, backslash, colon or space fails here, so an accepted name cannot lead out of the
    // folder it is joined to. '%' is accepted as a plain character; nothing here decodes it.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-' || c == '+' || c == '~' || c == '%';
    if (!ok) return false;
  }
  return true;
}

std::string FolderPath() { return platform::Files::Combine(platform::Files::PersistentDataPath(), kFolderName); }

std::string ImagePath(std::string_view fileName) { return platform::Files::Combine(FolderPath(), fileName); }

std::shared_ptr<platform::Texture> LoadTexture(std::string_view fileName) {
  // Must come before the name is joined to a path, because the name may derive from feed text.
  if (!IsSafeFileName(fileName)) return nullptr;
  std::string path = ImagePath(fileName);
  if (!platform::Files::Exists(path)) return nullptr;
  auto bytes = platform::Files::ReadAllText(path, 16u << 20);
  return bytes ? platform::DecodeImage(*bytes, kMaxImageSide) : nullptr;
}

platform::SpriteRef MakeSprite(const std::shared_ptr<platform::Texture>& texture) {
  if (!texture) return nullptr;
  auto s = std::make_shared<platform::Sprite>();
  s->texture = texture;
  s->rect = platform::Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
  s->pivot = {0.5f, 0.5f};
  return s;
}

int64_t GetCurrentSecond() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// Appends to out as it goes, so a failure can leave earlier entries there; ParseFeed then drops
// the whole record. Entry order and duplicates are kept.
bool ReadList(const platform::Json& j, const char* key, std::vector<IconData>& out, std::string* error) {
  auto it = j.find(key);
  if (it == j.end()) return true;  // a feed without the list has no entries of it
  if (!it->is_array()) {
    if (error) *error = std::string("\"") + key + "\" is not an array";
    return false;
  }
  for (auto& e : *it) {
    IconData d;
    if (!e.is_object()) {
      if (error) *error = std::string("an entry of \"") + key + "\" is not an object";
      return false;
    }
    for (auto [field, dst] : {std::pair{"img", &d.img}, std::pair{"url", &d.url}}) {
      auto f = e.find(field);
      // A missing field leaves an empty string and the entry is still added; only a field of the
      // wrong type rejects the feed.
      if (f == e.end()) continue;
      if (!f->is_string()) {
        if (error) *error = std::string("\"") + field + "\" of an entry of \"" + key + "\" is not a string";
        return false;
      }
      *dst = f->get<std::string>();
    }
    out.push_back(std::move(d));
  }
  return true;
}

}  // namespace

std::optional<CrossPromoPersisterData> ParseFeed(std::string_view text, std::string* error) {
  std::string why;
  auto parsed = platform::ParseJsonQuiet(text, &why);
  if (!parsed) {
    if (error) *error = "not valid JSON (" + why + ")";
    return std::nullopt;
  }
  const platform::Json& j = *parsed;
  if (!j.is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }
  CrossPromoPersisterData d;
  // The first failing list stops the reading, so the reason describes that fault alone.
  if (!ReadList(j, "banners", d.banners, error) || !ReadList(j, "popups", d.popups, error)) return std::nullopt;
  return d;
}

}  // namespace CrossPromoUtils

void CrossPromoPersister::Init(Brindle::Serialization::IDataSerializer* serializer) {
  m_dataSerializer = serializer;
  m_downloadedData = CrossPromoPersisterData();
  RefreshStoredData();
  CheckStoredDataExist();
  m_indexPopup = 0;
}

// The cache is read with the feed's own checks; a cache that fails them counts as none.
void CrossPromoPersister::RefreshStoredData() {
  // Cleared up front so that each early return below leaves an empty record marked as not stored.
  m_hasStoredData = false;
  m_storedData = CrossPromoPersisterData();
  if (!m_dataSerializer) return;
  std::string path = GetPath();
  if (!m_dataSerializer->Exists(path)) return;
  auto text = platform::Files::ReadAllText(path, 4u << 20);
  std::string error;
  auto data = text ? CrossPromoUtils::ParseFeed(*text, &error) : std::nullopt;
  if (!data) {
    platform::Log::Error("cross promo : cache " + path + " is unreadable (" + (text ? error : "cannot read") + ")");
    return;
  }
  m_storedData = std::move(*data);
  m_hasStoredData = true;
  // A shorter list can strand the index: at index 3 with 2 pop-ups left, it restarts at 0.
  if (m_indexPopup >= static_cast<int>(m_storedData.popups.size())) m_indexPopup = 0;
}

// Without a usable cache, writes an empty record to the cache path. The flag then follows the
// result of the save, and stays false when there is no serializer.
void CrossPromoPersister::CheckStoredDataExist() {
  if (m_hasStoredData) return;
  platform::Log::Info("cross promo : cross promo doesnt exist, create new");
  m_storedData.ResetData();
  if (m_dataSerializer) m_hasStoredData = m_dataSerializer->Save(m_storedData, GetPath());
}

// A true result also starts a new interval, so call it only when about to load. With the last load
// at 1000 and an interval of 60, second 1059 is refused and 1060 accepted. OnLoadFailed zeroes the
// time so that a retry need not wait.
bool CrossPromoPersister::IsIntervalValid(int interval) {
  int64_t now = CrossPromoUtils::GetCurrentSecond();
  if (now - m_lastTimeLoad < interval) return false;
  m_lastTimeLoad = now;
  return true;
}

bool CrossPromoPersister::SetDownloadedData(std::string_view text) {
  std::string error;
  auto data = CrossPromoUtils::ParseFeed(text, &error);
  if (!data) {
    platform::Log::Warning("cross promo : json feed rejected : " + error);
    return false;
  }
  m_downloadedData = std::move(*data);
  return true;
}

// Call after SetDownloadedData has accepted a text, since whatever m_downloadedData holds is
// written. The stored record comes from the file, not from memory.
void CrossPromoPersister::OnLoadSuccess() {
  if (m_dataSerializer) m_dataSerializer->Save(m_downloadedData, GetPath());
  RefreshStoredData();
}

bool CrossPromoPersister::IsInStoredData(const std::vector<IconData>& stored, const IconData& icon, int index) {
  // A valid index compares that slot alone: with stored A, B, looking for B at 0 is false. An
  // index of -1 or 2 searches the whole list and finds it.
  if (index >= 0 && index < static_cast<int>(stored.size())) return IsIconsEqual(stored[static_cast<size_t>(index)], icon);
  for (auto& s : stored)
    if (IsIconsEqual(s, icon)) return true;
  return false;
}

void CrossPromoPersister::AddPopUpIndex() {
  ++m_indexPopup;
  // With 3 pop-ups the index runs 0, 1, 2, 0; with none it returns to 0.
  if (m_indexPopup >= static_cast<int>(m_storedData.popups.size())) m_indexPopup = 0;
}

std::string CrossPromoPersister::GetPopupImage() const {
  auto& p = m_storedData.popups;
  // An empty list has no valid index, so the result is an empty string.
  return m_indexPopup >= 0 && m_indexPopup < static_cast<int>(p.size()) ? p[static_cast<size_t>(m_indexPopup)].img : std::string();
}

std::string CrossPromoPersister::GetPopupURL() const {
  auto& p = m_storedData.popups;
  return m_indexPopup >= 0 && m_indexPopup < static_cast<int>(p.size()) ? p[static_cast<size_t>(m_indexPopup)].url : std::string();
}

std::string CrossPromoPersister::GetPath() const {
  return platform::Files::Combine(platform::Files::PersistentDataPath(), filename);
}

PLATFORM_REGISTER_TYPE(CrossPromoPersister, "CrossPromoPersister");
