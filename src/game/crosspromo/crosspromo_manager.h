#pragma once
// The engine system that fetches the cross-promotion feed at start and at each scene load (no
// more often than the interval allows), downloads its images and refreshes the cache.
#include <string>
#include <vector>

#include "framework/core/engine.h"
#include "framework/serialization/persisters.h"
#include "game/crosspromo/crosspromo_data.h"
#include "platform/core/sequence.h"
#include "platform/net/http.h"

class CrossPromoManager : public platform::Component, public Brindle::Core::ISystem {
 public:
  void InitSystem(Brindle::Core::BrindleEngine* gameEngine) override;
  void StartSystem(Brindle::Core::BrindleEngine* gameEngine) override;
  void UpdateSystem(float) override {}
  void OnChangeScene(int) override { DownloadJson(); }

  void DownloadJson();
  bool NeedMainMenuRefresh() const { return m_needRefreshMainMenu; }
  void MainMenuRefreshDone() { m_needRefreshMainMenu = false; }
  bool GetIsGameStart() const { return m_isGameStart; }
  void SetIsGameStart(bool value) { m_isGameStart = value; }

  bool IsDownloading() const { return m_isDownloading; }
  bool IsImagesDownloadFailed() const { return m_isImagesDownloadFailed; }
  const std::string& JsonUrl() const { return m_jsonURL; }
  CrossPromoPersister* Persister() const { return m_persister.get(); }
  Brindle::Serialization::GamePersisters* Persisters() const { return m_gamePersisters.get(); }

  // Reads the feed settings (addresses, interval, limits) from a content config file; fields it
  // does not set keep their editor values. False when the file is missing or malformed.
  bool LoadConfig(const std::string& path);

  void reflect(platform::Reflector& r) override {
    r.field("m_configFile", m_configFile);
    r.field("m_jsonUrlIOS", m_jsonUrlIOS);
    r.field("m_jsonUrlAndroid", m_jsonUrlAndroid);
    r.field("m_jsonUrlAmazon", m_jsonUrlAmazon);
    r.field("m_loadJsonInterval", m_loadJsonInterval);
    r.field("m_maxFeedBytes", m_maxFeedBytes);
    r.field("m_maxImageBytes", m_maxImageBytes);
    r.field("m_timeoutSeconds", m_timeoutSeconds);
  }

  static constexpr std::string_view m_folderName = CrossPromoUtils::kFolderName;  // under the data folder
  std::string m_configFile = "config/crosspromo.json";  // beside Resources/
  std::string m_jsonUrlIOS;
  std::string m_jsonUrlAndroid;
  std::string m_jsonUrlAmazon;
  int m_loadJsonInterval = 3600;
  int m_maxFeedBytes = 256 * 1024;
  int m_maxImageBytes = 2 * 1024 * 1024;
  int m_timeoutSeconds = 20;

 private:
  platform::Sequence LoadJson();
  platform::Sequence DownloadImages();
  platform::Sequence LoadImages(std::vector<IconData> icons, std::vector<IconData> stored, std::string listName);
  void ReportFailure(const std::string& error, platform::HttpResult kind);
  platform::HttpOptions Options(int maxBytes) const;

  std::string m_jsonURL;
  platform::Ref<Brindle::Serialization::GamePersisters> m_gamePersisters;
  platform::Ref<CrossPromoPersister> m_persister;
  bool m_isDownloading = false;
  bool m_isImagesDownloadFailed = false;
  bool m_isDifferentVersion = false;
  bool m_isGameStart = false;
  bool m_needRefreshMainMenu = false;
};
