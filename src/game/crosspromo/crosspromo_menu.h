#pragma once
// What the main menu does with the cross-promotion views: set them up from the engine's
// cross-promotion persister when it first activates, then refresh and step them every frame.
#include "game/crosspromo/crosspromo_manager.h"
#include "game/crosspromo/crosspromo_views.h"

class CrossPromoMenuViews {
 public:
  static constexpr float kBannerDelay = 5;

  // Finds the engine object "BrindleEngine", its cross-promotion manager and persister, sets
  // both views up and shows the banner after a delay when the cache has banner entries. The
  // pop-up stays hidden. False (views untouched) when the engine or its systems are missing.
  bool Setup(CrossPromoBanner* banner, CrossPromoPopup* popup);
  // Every frame: reloads the views when a new feed was stored (showing the banner at once),
  // then steps both views.
  void Update(float dt);

  CrossPromoManager* Manager() const { return m_manager.get(); }

 private:
  platform::Ref<CrossPromoManager> m_manager;
  platform::Ref<CrossPromoBanner> m_banner;
  platform::Ref<CrossPromoPopup> m_popup;
};
