/*
 * Connects the two menu views to the engine's cross-promotion data and steps them. Setup looks up
 * the manager and persister; Update then polls the manager's refresh flag, which works as a
 * one-time message cleared once handled.
 */
#include "game/crosspromo/crosspromo_menu.h"

#include "framework/core/engine.h"
#include "game/persistence/game_constant.h"

bool CrossPromoMenuViews::Setup(CrossPromoBanner* banner, CrossPromoPopup* popup) {
  auto* engine = Brindle::Core::BrindleEngine::FindInScene();
  auto* manager = engine ? engine->GetSystem<CrossPromoManager>(true) : nullptr;
  auto* persisters = engine ? engine->GetSystem<Brindle::Serialization::GamePersisters>(true) : nullptr;
  auto* persister = persisters ? persisters->GetPersister<CrossPromoPersister>() : nullptr;
  // Checked before any member is set, so a failed call leaves earlier references as they were.
  if (!manager || !persister) return false;
  m_manager.Reset(manager);
  m_banner.Reset(banner);
  m_popup.Reset(popup);
  bool hideAdText = SettingsConstants::IS_AMAZON;
  if (banner) banner->InitView(persister, hideAdText);
  if (popup) popup->InitView(persister, hideAdText);
  // Must follow InitView, which hides the banner and drops any countdown.
  if (banner && !persister->StoredData().banners.empty()) banner->Show(kBannerDelay);
  // The pop-up is never offered, not even after the first set-up since the engine started.
  if (manager->GetIsGameStart()) manager->SetIsGameStart(false);
  return true;
}

void CrossPromoMenuViews::Update(float dt) {
  if (m_manager && m_manager->NeedMainMenuRefresh()) {
    // Icons are reloaded before the banner is shown, so it slides in with the new entries.
    if (m_banner) m_banner->RefreshIcons();
    if (m_popup) m_popup->RefreshIcon();
    if (m_banner) m_banner->Show(0);
    m_manager->MainMenuRefreshDone();
  }
  if (m_banner) m_banner->UpdateView(dt);
  if (m_popup) m_popup->UpdateView(dt);
}
