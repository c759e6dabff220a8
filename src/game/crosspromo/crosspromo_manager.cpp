/*
 * Runs the feed download as a chain of coroutines. DownloadJson decides whether a request may
 * start, LoadJson fetches the feed and hands it to the persister, and DownloadImages passes each
 * list to LoadImages, which saves the pictures not yet on disk. The sequences return no result, so
 * m_isImagesDownloadFailed and m_isDifferentVersion carry the outcome between them. The stored
 * feed is replaced only after both lists went through without a failure and something differed.
 * InitSystem has to run before StartSystem, which picks the address from the loaded config.
 */
#include "game/crosspromo/crosspromo_manager.h"

#include <nlohmann/json.hpp>

#include "game/persistence/game_constant.h"
#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace {

// Feed texts end up in log lines: keep them printable.
std::string Printable(std::string_view s) {
  // Keeps at most 200 bytes and turns each control byte into '?', so "a\nb" becomes "a?b". The
  // cast matters where char is signed: bytes of 0x80 and above would be negative there and count
  // as control bytes.
  std::string out;
  for (char c : s.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return out;
}

// Clears the downloading flag however the request ends, stopped sequences included; a sequence
// may be dropped after its manager is gone, so the flag is only touched while the manager lives.
struct DownloadingScope {
  bool* flag;
  std::shared_ptr<bool> life;
  DownloadingScope(bool* f, std::shared_ptr<bool> l) : flag(f), life(std::move(l)) { *flag = true; }
  ~DownloadingScope() {
    // A null token counts as alive, so the flag is cleared in that case too.
    if (!life || *life) *flag = false;
  }
  // A copy would clear the flag when the first of the two ended, while the download was still
  // running.
  DownloadingScope(const DownloadingScope&) = delete;
  DownloadingScope& operator=(const DownloadingScope&) = delete;
};

}  // namespace

// A rejected path or a failed load is only logged; the fields then keep the values they had, and
// StartSystem works with those.
void CrossPromoManager::InitSystem(Brindle::Core::BrindleEngine*) {
  m_isGameStart = true;
  if (!m_configFile.empty()) {
    if (!platform::Files::IsSafeRelativePath(m_configFile))
      platform::Log::Error("cross promo : config path " + m_configFile + " leaves the content folder");
    else
      LoadConfig(platform::Files::Combine(platform::Resources::ContentRoot(), m_configFile));
  }
}

// A single bad field does not fail the load: it is logged, keeps its previous value, and the
// result is still true. The file may hold at most 64 KiB.
bool CrossPromoManager::LoadConfig(const std::string& path) {
  auto text = platform::Files::ReadAllText(path, 64u << 10);
  if (!text) {
    platform::Log::Error("cross promo : config " + path + " is missing");
    return false;
  }
  auto j = platform::ParseJson(*text, path);
  if (!j || !j->is_object()) {
    if (j) platform::Log::Error(path + ": expected a JSON object");
    return false;
  }
  for (auto [key, dst] : {std::pair{"m_jsonUrlIOS", &m_jsonUrlIOS}, std::pair{"m_jsonUrlAndroid", &m_jsonUrlAndroid},
                          std::pair{"m_jsonUrlAmazon", &m_jsonUrlAmazon}}) {
    auto it = j->find(key);
    if (it == j->end()) continue;
    if (!it->is_string()) platform::Log::Error(path + ": " + key + " must be a string");
    else *dst = it->get<std::string>();
  }
  // Zero is a valid interval, while the size limits and the timeout need at least 1.
  for (auto [key, dst, min] : {std::tuple{"m_loadJsonInterval", &m_loadJsonInterval, 0}, std::tuple{"m_maxFeedBytes", &m_maxFeedBytes, 1},
                               std::tuple{"m_maxImageBytes", &m_maxImageBytes, 1}, std::tuple{"m_timeoutSeconds", &m_timeoutSeconds, 1}}) {
    auto it = j->find(key);
    if (it == j->end()) continue;
    // The range is checked in 64 bits before the value is narrowed to int. 3000000000 would not
    // fit an int and is refused here, as is anything above 1073741824.
    if (!it->is_number_integer() || it->get<int64_t>() < min || it->get<int64_t>() > (1 << 30))
      platform::Log::Error(path + ": " + key + " must be a whole number from " + std::to_string(min));
    else *dst = it->get<int>();
  }
  return true;
}

// Without an engine or a persister this still prepares the folder and the address, but
// DownloadJson then returns before any request.
void CrossPromoManager::StartSystem(Brindle::Core::BrindleEngine* gameEngine) {
  m_gamePersisters.Reset(gameEngine ? gameEngine->GetSystem<Brindle::Serialization::GamePersisters>(true) : nullptr);
  m_persister.Reset(m_gamePersisters ? m_gamePersisters->GetPersister<CrossPromoPersister>() : nullptr);
  if (m_gamePersisters && !m_persister) platform::Log::Error("cant find persister CrossPromoPersister in the GamePersisters");
  std::string folder = CrossPromoUtils::FolderPath();
  // LoadImages writes straight into this folder, so it has to exist before the first download.
  if (!platform::Files::IsDirectory(folder) && !platform::Files::CreateDirectories(folder))
    platform::Log::Error("cross promo : cannot create " + folder);
  m_jsonURL = SettingsConstants::IS_AMAZON ? m_jsonUrlAmazon : m_jsonUrlAndroid;
  DownloadJson();
}

// Runs at start and at each scene change, so most refusals here are normal and logged as
// information. The checks go from a running request to a missing address, a missing persister and
// finally the interval.
void CrossPromoManager::DownloadJson() {
  if (m_isDownloading) {
    platform::Log::Info("cross promo : try to load json, but still downloading last request");
    return;
  }
  if (m_jsonURL.empty()) {
    platform::Log::Info("cross promo : empty json url");
    return;
  }
  if (!m_persister) return;
  if (m_persister->IsIntervalValid(m_loadJsonInterval)) StartSequence(LoadJson());
  else platform::Log::Info("cross promo : try to load json, but interval too short");
}

// The same number of seconds bounds the connection and the whole request. LoadConfig accepts no
// limit below 1, so a limit from the config cannot wrap to a huge size_t.
platform::HttpOptions CrossPromoManager::Options(int maxBytes) const {
  platform::HttpOptions o;
  o.maxBytes = static_cast<size_t>(maxBytes);
  o.timeoutSeconds = m_timeoutSeconds;
  o.connectTimeoutSeconds = m_timeoutSeconds;
  o.userAgent = "escape/1.0";
  return o;
}

void CrossPromoManager::ReportFailure(const std::string& error, platform::HttpResult kind) {
  platform::Log::Info("cross promo : Load Failed " + Printable(error) + " -- " + platform::EnumName(kind));
  // DownloadImages reads this flag after each list; it is the only sign that LoadImages stopped
  // early.
  m_isImagesDownloadFailed = true;
  if (m_persister) m_persister->OnLoadFailed();
}

platform::Sequence CrossPromoManager::LoadJson() {
  // Lives in the coroutine frame across every wait below, the one for the images included, so
  // DownloadJson refuses a second request until the whole chain has ended.
  DownloadingScope downloading(&m_isDownloading, LifeToken());
  auto request = platform::HttpRequest::Get(m_jsonURL, Options(m_maxFeedBytes));
  platform::Log::Info("cross promo : try to load json ");
  // The lambda holds a bare pointer; the request itself stays owned by this frame until the
  // sequence ends.
  co_await platform::WaitUntil{[r = request.get()] { return r->IsDone(); }};
  const platform::HttpResponse& res = request->Response();
  if (!res.ok()) {
    ReportFailure(res.error, res.result);
    co_return;
  }
  platform::Log::Info("cross promo : load json  success");
  // The persister is checked again because it may have gone during the wait. Data it does not
  // accept ends the sequence before any image is requested.
  if (!m_persister || !m_persister->SetDownloadedData(res.body)) co_return;
  co_await DownloadImages();
}

platform::Sequence CrossPromoManager::DownloadImages() {
  // Both flags describe one run, so results of an earlier one must be cleared before LoadImages
  // adds to them.
  m_isImagesDownloadFailed = false;
  m_isDifferentVersion = false;
  if (!m_persister) co_return;
  // These are copies, so the lists stay valid through the waits even if the persister goes away.
  CrossPromoPersisterData feed = m_persister->DownloadedData();
  CrossPromoPersisterData stored = m_persister->StoredData();
  platform::Log::Info("cross promo : Start downloading, Image banner total : " + std::to_string(feed.banners.size()));
  co_await LoadImages(feed.banners, stored.banners, "banners");
  if (!m_isImagesDownloadFailed) {
    platform::Log::Info("cross promo : Start downloading, Image popup total : " + std::to_string(feed.popups.size()));
    co_await LoadImages(feed.popups, stored.popups, "popups");
    // An unchanged feed stops here: images missing on disk were fetched again, but the stored data
    // and the menu are left alone.
    if (!m_isImagesDownloadFailed && m_isDifferentVersion && m_persister) {
      platform::Log::Info("cross promo : refresh stored json");
      m_persister->OnLoadSuccess();
      m_needRefreshMainMenu = true;
    }
  }
  // Reached after success, failure or an unchanged feed alike, so no downloaded data is carried
  // into the next run.
  if (m_persister) m_persister->CleanDownloadedData();
}

// The lists are taken by value because the coroutine outlives the call expression and reads them
// after each wait. A failure ends the list, but images saved before it stay on disk and are
// skipped next time.
platform::Sequence CrossPromoManager::LoadImages(std::vector<IconData> icons, std::vector<IconData> stored, std::string listName) {
  if (!CrossPromoPersister::IsTotalDataSimilar(stored, icons)) m_isDifferentVersion = true;
  for (size_t i = 0; i < icons.size(); ++i) {
    const IconData& icon = icons[i];
    std::string fileName = CrossPromoUtils::GetFileName(icon.img);
    // Once a difference is found the flag stays set, also for the second list, and the comparison
    // is skipped.
    if (!m_isDifferentVersion && !CrossPromoPersister::IsInStoredData(stored, icon, static_cast<int>(i))) m_isDifferentVersion = true;
    // The name comes from the feed: it may only name a file inside the image folder.
    if (!CrossPromoUtils::IsSafeFileName(fileName)) {
      ReportFailure("unsafe image file name \"" + fileName + "\"", platform::HttpResult::DataProcessingError);
      co_return;
    }
    std::string path = CrossPromoUtils::ImagePath(fileName);
    // The file name is the cache key: a picture is fetched only when no file of that name exists.
    if (platform::Files::Exists(path)) continue;
    platform::Log::Info("cross promo : Load Icon " + listName + " " + std::to_string(i) + " - fileName : " + fileName);
    auto request = platform::HttpRequest::Get(icon.img, Options(m_maxImageBytes));
    co_await platform::WaitUntil{[r = request.get()] { return r->IsDone(); }};
    const platform::HttpResponse& res = request->Response();
    if (!res.ok()) {
      ReportFailure(res.error, res.result);
      co_return;
    }
    std::string why;
    // The image is decoded and written again as PNG, so only data that really decodes, within the
    // side limit, reaches the folder.
    auto texture = platform::DecodeImage(res.body, CrossPromoUtils::kMaxImageSide, &why);
    if (!texture) {
      ReportFailure("the image of " + icon.img + " cannot be decoded: " + why, platform::HttpResult::DataProcessingError);
      co_return;
    }
    if (!platform::SavePng(*texture, path)) {
      ReportFailure("cannot write " + path, platform::HttpResult::DataProcessingError);
      co_return;
    }
  }
}

PLATFORM_REGISTER_TYPE(CrossPromoManager, "CrossPromoManager");
