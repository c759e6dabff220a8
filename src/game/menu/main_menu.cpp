/*
 * Runs the main menu: the controller owns the overlay, the alert window, the effects and the
 * cross-promotion views, and the subscenes are its pages. The pages reach it through Menu(), which
 * may be null, so each use checks it. Settings and options share one way of saving: a change is
 * applied at once and marked, and the mark is cleared only by a successful write when the page
 * hides or the run ends. A failed write comes back to the controller, which tells the player
 * through the alert window. The title and credits pages drive their animations from Update.
 */
#include "game/menu/main_menu.h"

#include "framework/core/engine.h"
#include "game/audio/game_audio.h"
#include "game/flow/scene_load_failure.h"
#include "game/persistence/game_constant.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "game/ui/alert/alert_window.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/core/single_instance.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"
#include "platform/ui/events.h"
#include "platform/ui/url_opener.h"

PLATFORM_REGISTER(MainmenuSubsceneController);
PLATFORM_REGISTER(TitleSubscene);
PLATFORM_REGISTER(SettingsSubscene);
PLATFORM_REGISTER(OptionsSubscene);
PLATFORM_REGISTER(CreditsSubscene);
PLATFORM_REGISTER(MenuButtonsPosition);

namespace {
MainmenuSubsceneController* Menu() { return MainmenuSubsceneController::Instance; }
// Null when there is no menu or the menu has no effects manager; callers then skip the weather.
FXManager* MenuFX() {
  auto* m = Menu();
  return m ? m->_fxManager.get() : nullptr;
}
}  // namespace

// ---- MainmenuSubsceneController ------------------------------------------------------------

void MainmenuSubsceneController::reflect(platform::Reflector& r) {
  SubsceneController::reflect(r);
  r.field("_alertWindow", _alertWindow);
  r.field("_fxManager", _fxManager);
  r.field("_overlayCanvas", _overlayCanvas);
  r.field("_crossPromoBanner", _crossPromoBanner);
  r.field("_crossPromoPopup", _crossPromoPopup);
}

void MainmenuSubsceneController::Awake() {
  SubsceneController::Awake();
  // A duplicate controller leaves before it adds subscenes, starts the storm or touches the
  // overlay. Start, Update and OnDestroy repeat the test against Instance for the same reason.
  if (!platform::BecomeSingleInstance(Instance, this)) return;
  AddSubsceneByName();
  if (auto* fx = _fxManager.get()) fx->SetWeatherType(FXType::THUNDER_STORM);
  // A target of 0 makes the overlay jump to full first, so the menu opens covered and then clears.
  FadeOverlay(0, 0.5f, platform::Ease::InQuad);
}

void MainmenuSubsceneController::Start() {
  // Keeps a duplicate from adding a second Escape handler and a second load failure listener.
  if (Instance != this) return;
  SubsceneController::Start();
  m_engine = Brindle::Core::BrindleEngine::FindInScene();
  if (_crossPromoBanner || _crossPromoPopup) _crossPromoViews.Setup(_crossPromoBanner.get(), _crossPromoPopup.get());
  TellSaveFailure();  // the save on the way back from play
  // Acts on the press and not on the release, so one stroke of Escape takes one step. The result
  // of OnEscape is passed on, which leaves the key unhandled when no step applied.
  if (auto* es = platform::EventSystem::current())
    es->AddKeyHandler([this](const platform::KeyEvent& k) { return !k.released && k.key == "escape" && OnEscape(); }, this);
  // The title is the way back: a scene that fails from here (or failed on the way here) is told
  // on it, and the player stays.
  platform::Engine::Get().AddSceneLoadFailedListener([this](const platform::SceneInfo&) { TellSceneLoadFailure(); }, this);
  // A name left here belongs to a failure from before the listener above was added. It is cleared
  // so that the next visit to the menu does not tell it again.
  if (!scene_load_failure::pendingScene.empty()) {
    scene_load_failure::pendingScene.clear();
    TellSceneLoadFailure();
  }
}

void MainmenuSubsceneController::TellSceneLoadFailure() {
  if (auto* alert = _alertWindow.get()) scene_load_failure::Tell(*alert, "alert_ok", nullptr);
}

// The order matters: an alert on show takes the key first, then the top screen's way back, and
// only then the title's question. Testing the title earlier would ask to quit from under an open
// alert.
bool MainmenuSubsceneController::OnEscape() {
  if (auto* alert = _alertWindow.get(); alert && alert->IsShowing()) {
    // No is preferred, so Escape never confirms a question that offers it. Yes is pressed only
    // when the No button is absent or inactive, as on the save failure notice.
    auto* no = alert->_noButton.get();
    if (no && no->gameObject()->activeSelf()) no->OnClick();
    else if (auto* yes = alert->_yesButton.get(); yes && yes->gameObject()->activeSelf()) yes->OnClick();  // a notice's OK
    // The key counts as handled even if neither button could be pressed, so nothing behind the
    // alert reacts to it.
    return true;
  }
  if (PressBackOfTopSubscene()) return true;
  Subscene* top = TopSubscene();
  if (top && top->subsceneName == SubsceneName::MainMenu_Title) {
    AskToQuit();
    return true;
  }
  return false;
}

void MainmenuSubsceneController::AskToQuit() {
  auto* alert = _alertWindow.get();
  // With no window to ask in, the request to quit is made at once, so Escape on the title still
  // has an effect.
  if (!alert) {
    platform::Engine::Get().RequestQuit();
    return;
  }
  alert->ShowLocalizedAlert("alert_quit_game");
  alert->SetCallbackNo(true, nullptr, true);
  alert->SetCallbackYes(true, [] { platform::Engine::Get().RequestQuit(); }, true, false);
  if (auto* b = alert->_yesButton.get()) b->SetLocalizedText("alert_quit");
  if (auto* b = alert->_noButton.get()) b->SetLocalizedText("alert_stay");
}

void MainmenuSubsceneController::TellSaveFailure() {
  auto* gd = GameData::Instance;
  auto* alert = _alertWindow.get();
  // The notice is taken last: if there is no alert window to show it in, the test stops earlier
  // and the notice stays for a later call.
  if (!gd || !alert || !gd->TakeSaveFailureNotice()) return;
  alert->ShowLocalizedAlert(std::string(GameData::SAVE_FAILED_TEXT_ID));
  alert->SetCallbackNo(false, nullptr, false);
  alert->SetCallbackYes(true, nullptr, true, false);
  if (auto* ok = alert->_yesButton.get()) ok->SetLocalizedText("alert_ok");
}

void MainmenuSubsceneController::Update(float dt) {
  // Only the controller in use advances the cross-promotion views.
  if (Instance == this) _crossPromoViews.Update(dt);
}

void MainmenuSubsceneController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Sets the start value, then lets the tween do the rest. At a fade scale of 1, FadeOverlay(0, 0.5)
// puts alpha at 1, holds it for 0.5 seconds and reaches 0 after another 0.5. The scale applies to
// hold and fade alike: at 0.5 each takes 0.25 seconds.
void MainmenuSubsceneController::FadeOverlay(float alpha, float time, platform::Ease ease) {
  auto* overlay = _overlayCanvas.get();
  if (!overlay) return;
  // A fade still running would go on writing alpha against the new one.
  platform::Tweens::Kill(overlay);
  overlay->alpha = alpha <= 0 ? 1.f : 0.f;
  float scale = OptionsData::Current().FadeScale();
  platform::DOFade(overlay, alpha, time * scale).SetDelay(OVERLAY_HOLD * scale).SetEase(ease);
}

// The text must match an enumerator of SubsceneName; on any other the current screen stays.
void MainmenuSubsceneController::ShowSubsceneByName(const std::string& name) {
  auto parsed = platform::EnumParse<SubsceneName>(name);
  if (!parsed) {
    platform::Log::Error("No subscene named " + name);
    return;
  }
  ShowSubscene(*parsed);
}

// ---- TitleSubscene -------------------------------------------------------------------------

void TitleSubscene::reflect(platform::Reflector& r) {
  Subscene::reflect(r);
  r.field("_titleAnim", _titleAnim);
  r.field("_banner", _banner);
}

void TitleSubscene::Start() {
  auto* menu = Menu();
  // The overlay is handed to the condition of the title animation; without a menu the condition
  // gets null. Made in Start, so Update tests the pointer before it ticks.
  _autoAnim = std::make_unique<GenericAutoAnim>(
      _titleAnim.get(), this, std::make_unique<TitleAnimCondition>(menu ? menu->_overlayCanvas.get() : nullptr));
  MoveBanner();
}

void TitleSubscene::Update(float dt) {
  Subscene::Update(dt);
  if (_autoAnim) _autoAnim->Tick();
}

void TitleSubscene::MoveBanner() {
  auto* banner = _banner.get();
  if (!banner) return;
  // Swells the banner by 0.05 on each axis over 1.5 seconds and repeats without end, so one call
  // from Start is enough.
  platform::DOPunchScale(banner->rectTransform(), {0.05f, 0.05f, 0.05f}, 1.5f, 0, 0)
      .SetLoops(-1)
      .SetEase(platform::Ease::InQuad);
}

// The weather belongs to the title: Show switches it on and Hide switches it off, so the other
// pages are free of it.
void TitleSubscene::Show() {
  Subscene::Show();
  if (auto* fx = MenuFX()) fx->SetActiveWeather(true);
}

void TitleSubscene::Hide(bool force) {
  Subscene::Hide(force);
  if (auto* fx = MenuFX()) fx->SetActiveWeather(false);
}

void TitleSubscene::OnPlayButton() {
  // Settings are written before the scene change is asked for.
  if (auto* gd = GameData::Instance) gd->SaveSettingsData();
  platform::Engine::Get().LoadScene("Loading");
}

void TitleSubscene::OnMoreGames() {
  platform::OpenURL(SettingsConstants::IS_AMAZON ? SettingsConstants::MORE_GAMES_LINK_AMAZON
                                                 : SettingsConstants::MORE_GAMES_LINK_ANDROID);
}

void TitleSubscene::OnBanner() {
  platform::OpenURL(SettingsConstants::IS_AMAZON ? SettingsConstants::BANNER_LINK_AMAZON
                                                 : SettingsConstants::BANNER_LINK_ANDROID);
}

// ---- SettingsSubscene ----------------------------------------------------------------------

void SettingsSubscene::reflect(platform::Reflector& r) {
  Subscene::reflect(r);
  r.field("_bgmSlider", _bgmSlider);
  r.field("_sfxSlider", _sfxSlider);
}

// Puts the stored volumes on the sliders and listens for changes. Without a settings record the
// sliders keep the values they have.
void SettingsSubscene::Start() {
  // A window closed on the settings screen keeps the changes too.
  platform::Engine::Get().AddRunEndListener([this] { SaveIfChanged(); }, this);
  auto* gd = GameData::Instance;
  if (auto* s = _bgmSlider.get()) {
    // Set without notifying: a plain set would run the listener's path and mark the page as
    // changed before the player touched it.
    if (gd) s->SetValueWithoutNotify(gd->GetSettingsData()._bgVolume);
    s->onValueChanged.AddListener([this](float v) {
      MarkChanged();
      // With no music manager the value goes straight into the settings record, so that the save
      // on leaving still has it to write.
      if (BGMManager::Instance) BGMManager::Instance->SetBGMVolume(v);
      else if (GameData::Instance) GameData::Instance->GetSettingsData()._bgVolume = v;
    });
  }
  // Same order as for the music slider: stored value first, listener after.
  if (auto* s = _sfxSlider.get()) {
    if (gd) s->SetValueWithoutNotify(gd->GetSettingsData()._fxVolume);
    s->onValueChanged.AddListener([this](float v) {
      MarkChanged();
      if (SFXManager::Instance) SFXManager::Instance->SetFXVolume(v);
      else if (GameData::Instance) GameData::Instance->GetSettingsData()._fxVolume = v;
    });
  }
}

void SettingsSubscene::Hide(bool force) {
  Subscene::Hide(force);
  SaveIfChanged();
}


// Called from Hide and at the end of the run. Without a mark nothing is written, so merely opening
// the page costs no write; without a settings record the mark stays.
void SettingsSubscene::SaveIfChanged() {
  if (!_changed) return;
  auto* gd = GameData::Instance;
  if (!gd) return;
  // A failed write keeps the flag, so that the next way out tries again.
  if (gd->SaveSettingsData()) _changed = false;
  else if (auto* menu = Menu()) menu->TellSaveFailure();
}

void SettingsSubscene::OnFacebook() { platform::OpenURL(SettingsConstants::FB_LINK); }

// Nothing is reset here: the reset sits in the Yes callback. Without an alert window the request
// is logged and dropped, since there would be no way to confirm it.
void SettingsSubscene::OnResetGame() {
  auto* menu = Menu();
  auto* alert = menu ? menu->_alertWindow.get() : nullptr;
  if (!alert) {
    platform::Log::Error("The main menu has no alert window to confirm the reset");
    return;
  }
  alert->ShowLocalizedAlert("alert_reset_game").SetTitle("Reset Game ?");
  alert->SetCallbackNo(true, nullptr, true);
  alert->SetCallbackYes(true, [menu] {
    if (auto* gd = GameData::Instance) gd->ResetGameData();
    // If the reset left a save failure to tell, it is told right away; otherwise this call shows
    // nothing.
    if (menu) menu->TellSaveFailure();
  }, true, true);
}

// ---- OptionsSubscene -----------------------------------------------------------------------

void OptionsSubscene::reflect(platform::Reflector& r) {
  Subscene::reflect(r);
  r.field("_hotspotRevealLabel", _hotspotRevealLabel);
  r.field("_textSizeLabel", _textSizeLabel);
  r.field("_reducedMotionLabel", _reducedMotionLabel);
  r.field("_soundSubtitlesLabel", _soundSubtitlesLabel);
  r.field("_pauseOnFocusLossLabel", _pauseOnFocusLossLabel);
}

void OptionsSubscene::Start() {
  // A window closed on this page keeps the changes too.
  platform::Engine::Get().AddRunEndListener([this] { SaveIfChanged(); }, this);
  // Fills the labels for the first view; Show fills them again each time the page opens.
  RefreshLabels();
}

void OptionsSubscene::Show() {
  Subscene::Show();
  RefreshLabels();  // the language may have changed since
}

void OptionsSubscene::Hide(bool force) {
  Subscene::Hide(force);
  SaveIfChanged();
}

namespace {
// The record that the option buttons may change, or null without game data. The labels read
// OptionsData::Current() instead, so they can be filled either way.
OptionsData* LiveOptions() { return GameData::Instance ? &GameData::Instance->GetOptionsData() : nullptr; }

void SetLabel(platform::Text* label, const char* nameId, const std::string& value) {
  if (label) label->text = LocalizedTextManager::Get(nameId) + ": " + value;
}

std::string OnOff(bool on) { return LocalizedTextManager::Get(on ? "options_on" : "options_off"); }
}  // namespace

// Rebuilds all five labels from the options as they stand, so a caller need not know which one
// changed. Each reads as the option's name, a colon and its state, both looked up in the current
// language.
void OptionsSubscene::RefreshLabels() {
  const OptionsData& o = OptionsData::Current();
  SetLabel(_hotspotRevealLabel.get(), "options_hotspot_reveal", OnOff(o._hotspotReveal));
  const char* size = o._textSize == TextSize::SMALL ? "options_text_small"
                     : o._textSize == TextSize::LARGE ? "options_text_large"
                                                      : "options_text_normal";
  SetLabel(_textSizeLabel.get(), "options_text_size", LocalizedTextManager::Get(size));
  SetLabel(_reducedMotionLabel.get(), "options_reduced_motion", OnOff(o._reducedMotion));
  SetLabel(_soundSubtitlesLabel.get(), "options_sound_subtitles", OnOff(o._soundSubtitles));
  SetLabel(_pauseOnFocusLossLabel.get(), "options_pause_focus", OnOff(o._pauseOnFocusLoss));
}

// The common end of each option button, called after the value is changed: ApplyOptions and the
// labels read the new state. The write to disk waits for SaveIfChanged.
void OptionsSubscene::Changed() {
  _changed = true;
  if (auto* gd = GameData::Instance) gd->ApplyOptions();
  // The menu's storm: its lightning goes or comes back with calmer motion.
  if (auto* fx = MenuFX(); fx && fx->_currentPlayingFX != FXType::NONE) fx->SetWeatherType(fx->_currentPlayingFX);
  RefreshLabels();
}

void OptionsSubscene::OnHotspotReveal() {
  if (auto* o = LiveOptions()) o->_hotspotReveal = !o->_hotspotReveal;
  Changed();
}

void OptionsSubscene::OnTextSize() {
  // Tapping from small gives normal, then large, then small. Large is the fall-through case, so an
  // unexpected value would also return to small.
  if (auto* o = LiveOptions())
    o->_textSize = o->_textSize == TextSize::SMALL ? TextSize::NORMAL
                   : o->_textSize == TextSize::NORMAL ? TextSize::LARGE
                                                      : TextSize::SMALL;
  Changed();
}

void OptionsSubscene::OnReducedMotion() {
  if (auto* o = LiveOptions()) o->_reducedMotion = !o->_reducedMotion;
  Changed();
}

void OptionsSubscene::OnSoundSubtitles() {
  if (auto* o = LiveOptions()) o->_soundSubtitles = !o->_soundSubtitles;
  Changed();
}

void OptionsSubscene::OnPauseOnFocusLoss() {
  if (auto* o = LiveOptions()) o->_pauseOnFocusLoss = !o->_pauseOnFocusLoss;
  Changed();
}

// The options have their own mark and their own save call, apart from those of the settings page.
void OptionsSubscene::SaveIfChanged() {
  if (!_changed) return;
  auto* gd = GameData::Instance;
  if (!gd) return;
  // A failed write keeps the flag, so that the next way out tries again.
  if (gd->SaveOptionsData()) _changed = false;
  else if (auto* menu = Menu()) menu->TellSaveFailure();
}

// ---- CreditsSubscene -----------------------------------------------------------------------

void CreditsSubscene::reflect(platform::Reflector& r) {
  Subscene::reflect(r);
  r.field("_creditsAnimator", _creditsAnimator);
}

void CreditsSubscene::Awake() {
  Subscene::Awake();
  // Made in Awake and not in Start, so it is there for whatever Start or a later Show does with
  // it. Passing this makes the page the receiver of OnFinishAnim.
  _genericAutoAnim = std::make_unique<GenericAutoAnim>(_creditsAnimator.get(), this);
}

void CreditsSubscene::Update(float dt) {
  Subscene::Update(dt);
  if (_genericAutoAnim) _genericAutoAnim->Tick();
}

void CreditsSubscene::Show() {
  Subscene::Show();
  // Lets Back work again; without it the page could be left only the first time it is shown.
  _isLeaving = false;
  if (_genericAutoAnim) _genericAutoAnim->Replay();
}

// Starts the roll over each time it ends, so the credits run in a loop until the player leaves.
void CreditsSubscene::OnFinishAnim() {
  if (_genericAutoAnim) _genericAutoAnim->Replay();
}

void CreditsSubscene::OnBack() {
  // One way back per showing: a second tap while waiting would hide the settings again.
  if (_isLeaving) return;
  _isLeaving = true;
  // The roll is wound back before the wait, while the page is still on view.
  if (_genericAutoAnim) _genericAutoAnim->Replay();
  StartSequence(BackToSettings());
}

// Waits BACK_DELAY, one second, before the settings page is shown. The menu is looked up after the
// wait, since it may have gone in the meantime.
platform::Sequence CreditsSubscene::BackToSettings() {
  co_await platform::WaitSeconds{BACK_DELAY};
  if (auto* menu = Menu()) menu->ShowSubscene(SubsceneName::MainMenu_Settings);
}

// ---- MenuButtonsPosition -------------------------------------------------------------------

void MenuButtonsPosition::Start() {
  int h = platform::Screen::height();
  // The height test comes first and guards the division. A 2400 by 1080 screen has a ratio of
  // about 2.22 and gets the lift; 1920 by 1080, about 1.78, stays as laid out.
  if (h <= 0 || static_cast<float>(platform::Screen::width()) / static_cast<float>(h) < WIDE_SCREEN_RATIO) return;
  for (auto& b : m_mediumButtons)
    if (auto* go = b.get()) {
      auto& rt = go->rect();
      // The lift is added to the current position, so running this twice would raise the buttons
      // by 20; Start does it once.
      rt.SetPosition(rt.position() + platform::Vec2{0, WIDE_SCREEN_LIFT});
    }
}

PLATFORM_METHOD(MainmenuSubsceneController, ShowSubsceneByName);
PLATFORM_METHOD(TitleSubscene, OnPlayButton);
PLATFORM_METHOD(TitleSubscene, OnMoreGames);
PLATFORM_METHOD(TitleSubscene, OnBanner);
PLATFORM_METHOD(SettingsSubscene, OnFacebook);
PLATFORM_METHOD(SettingsSubscene, OnResetGame);
PLATFORM_METHOD(CreditsSubscene, OnBack);
PLATFORM_METHOD(OptionsSubscene, OnHotspotReveal);
PLATFORM_METHOD(OptionsSubscene, OnTextSize);
PLATFORM_METHOD(OptionsSubscene, OnReducedMotion);
PLATFORM_METHOD(OptionsSubscene, OnSoundSubtitles);
PLATFORM_METHOD(OptionsSubscene, OnPauseOnFocusLoss);
