#pragma once
// The main menu scene: its controller with the fade from black, the title with its banner, the
// settings with the volume sliders and the game reset, the credits roll, and the wide-screen
// placement of the medium buttons.
#include <memory>
#include <string>
#include <vector>

#include "game/crosspromo/crosspromo_menu.h"
#include "game/flow/effects.h"
#include "game/flow/scripted/auto_anim.h"
#include "game/flow/subscenes.h"
#include "platform/core/sequence.h"
#include "platform/motion/easing.h"
#include "platform/ui/controls.h"

class AlertWindow;
namespace Brindle::Core {
class BrindleEngine;
}

class MainmenuSubsceneController : public SubsceneController {
 public:
  static inline MainmenuSubsceneController* Instance = nullptr;
  static constexpr float OVERLAY_HOLD = 0.5f;  // black before the fade starts

  platform::Ref<AlertWindow> _alertWindow;
  platform::Ref<FXManager> _fxManager;
  platform::Ref<platform::CanvasGroup> _overlayCanvas;
  // The framework engine, found by its object's name at first activation (the cross-promotion
  // views are set up from it).
  platform::Ref<Brindle::Core::BrindleEngine> m_engine;
  // The cross-promotion banner and pop-up of the title; both stay hidden until the feed has entries.
  platform::Ref<CrossPromoBanner> _crossPromoBanner;
  platform::Ref<CrossPromoPopup> _crossPromoPopup;
  CrossPromoMenuViews _crossPromoViews;

  void reflect(platform::Reflector& r) override;

  // Jumps the overlay to the opposite end of `alpha`, then fades it there after a short hold.
  void FadeOverlay(float alpha, float time, platform::Ease ease);
  void ShowSubscene(SubsceneName name) { ShowView(GetSubsceneByName(name)); }
  // For menu buttons: the subscene by its name ("MainMenu_Settings"); unknown names log a line.
  void ShowSubsceneByName(const std::string& name);
  // Puts up the "progress could not be saved" message once after a failed save.
  void TellSaveFailure();
  // Escape: the question on show gets its No, a screen its way back; the title asks to quit.
  bool OnEscape();
  void AskToQuit();
  void TellSceneLoadFailure();

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
};

class TitleSubscene : public Subscene, public IAutoAnimCallback {
 public:
  platform::Ref<platform::Animator> _titleAnim;
  std::unique_ptr<GenericAutoAnim> _autoAnim;
  platform::Ref<platform::Image> _banner;

  void reflect(platform::Reflector& r) override;
  void MoveBanner();
  void Show() override;
  void Hide(bool force) override;
  void OnPlayButton();
  void OnMoreGames();
  void OnBanner();
  void OnStartAnim() override {}
  void OnFinishAnim() override {}

 protected:
  void Start() override;
  void Update(float dt) override;
};

class SettingsSubscene : public Subscene {
 public:
  platform::Ref<platform::Slider> _bgmSlider;
  platform::Ref<platform::Slider> _sfxSlider;

  void reflect(platform::Reflector& r) override;
  void OnFacebook();
  void OnResetGame();
  // Leaving the screen writes what the player changed on it, so that a volume dragged and left
  // with Back is not lost at the next close.
  void Hide(bool force) override;
  // Something on the screen changed a setting that is not yet on disk.
  void MarkChanged() { _changed = true; }
  bool HasUnsavedChanges() const { return _changed; }

 protected:
  void Start() override;

 private:
  void SaveIfChanged();
  bool _changed = false;
};

// The options page, reached from the settings: each option is a button whose label says its
// state and a tap (or Enter on its focus) moves it on. What changed takes effect at once and is
// written when the page closes.
class OptionsSubscene : public Subscene {
 public:
  platform::Ref<platform::Text> _hotspotRevealLabel;
  platform::Ref<platform::Text> _textSizeLabel;
  platform::Ref<platform::Text> _reducedMotionLabel;
  platform::Ref<platform::Text> _soundSubtitlesLabel;
  platform::Ref<platform::Text> _pauseOnFocusLossLabel;

  void reflect(platform::Reflector& r) override;
  void Show() override;
  void Hide(bool force) override;
  void OnHotspotReveal();
  void OnTextSize();  // small, normal, large, then small again
  void OnReducedMotion();
  void OnSoundSubtitles();
  void OnPauseOnFocusLoss();
  // The labels in the player's language, as the options stand.
  void RefreshLabels();
  bool HasUnsavedChanges() const { return _changed; }

 protected:
  void Start() override;

 private:
  void Changed();
  void SaveIfChanged();
  bool _changed = false;
};

class CreditsSubscene : public Subscene, public IAutoAnimCallback {
 public:
  static constexpr float BACK_DELAY = 1.f;

  platform::Ref<platform::Animator> _creditsAnimator;
  std::unique_ptr<GenericAutoAnim> _genericAutoAnim;

  void reflect(platform::Reflector& r) override;
  void Show() override;
  void OnStartAnim() override {}
  void OnFinishAnim() override;
  void OnBack();

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  platform::Sequence BackToSettings();
  bool _isLeaving = false;
};

// Lifts the medium buttons a little on very wide screens.
class MenuButtonsPosition : public platform::Component {
 public:
  static constexpr float WIDE_SCREEN_RATIO = 2.17f;
  static constexpr float WIDE_SCREEN_LIFT = 10.f;

  std::vector<platform::Ref<platform::GameObject>> m_mediumButtons;

  void reflect(platform::Reflector& r) override { r.field("m_mediumButtons", m_mediumButtons); }

 protected:
  void Start() override;
};
