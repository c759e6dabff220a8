/*
 * Plays animations on activation and hands what follows to other components. AutomateAnim sets the
 * trigger from Update, polls for the end, reports the puzzle solved, puts the game back to PLAY
 * and then calls its receivers, which add a note, float a diary page or start another animation.
 * The finale and ending classes build on it and leave through a scene change. Game state, views
 * and notes go through the gameplay controller; without one those steps are skipped.
 */
#include "game/flow/scripted/automate_anim.h"

#include "game/audio/game_audio.h"
#include "game/flow/gameplay_controller.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/methods.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(AutomateAnim);
PLATFORM_REGISTER(AutoReceiveSolution);
PLATFORM_REGISTER(AutoReceiveDiary);
PLATFORM_REGISTER(AutoPlayNextAnim);
PLATFORM_REGISTER(AutoAnimShowDiaryFinale);
PLATFORM_REGISTER(AutoEndingAnim);
PLATFORM_REGISTER(PuzzleAutoSaveEntry);
PLATFORM_METHOD(AutoReceiveDiary, OnClickTapDiaryArea);
PLATFORM_METHOD(AutoAnimShowDiaryFinale, ToFinaleScene);

namespace {
GameplaySubsceneController* Ctl() { return GameplaySubsceneController::Instance; }
// The closing pages play over a bare screen.
void HideWeatherAndHud() {
  if (auto* ctl = Ctl()) {
    ctl->ShowWeatherObject(false);
    ctl->SetVisibleHUD(false);
  }
}
void SetState(GameState s) {
  if (auto* ctl = Ctl()) ctl->SetGameState(s);
}
}  // namespace

// ---- AutomateAnim ----------------------------------------------------------------------------

void AutomateAnim::reflect(platform::Reflector& r) {
  r.field("_animator", _animator);
  r.field("_puzzleable", _puzzleable);
  r.field("_backToGameSceneOnSolved", _backToGameSceneOnSolved);
  r.field("_receiveEntryObjects", _receiveEntryObjects);
}

void AutomateAnim::Start() {
  if (!_animator) _animator = GetComponent<platform::Animator>();
  // Both lists are filled in step: the raw interface pointer at index i may be used only while the
  // Ref at index i still holds its component. An object that is no IReceiveEntry is left out of
  // both.
  _iReceiveEntries.clear();
  receiverAnchors_.clear();
  for (auto& obj : _receiveEntryObjects)
    if (auto* receiver = dynamic_cast<IReceiveEntry*>(obj.get())) {
      _iReceiveEntries.push_back(receiver);
      receiverAnchors_.emplace_back(obj.get());
    }
}

// A solved puzzle does not play again. Without a puzzle the flag alone decides, so it plays once
// per activation.
bool AutomateAnim::CanPlayAnim() { return !_isPlayingAnim && (!_puzzleable || !_puzzleable->_hasSolved); }

void AutomateAnim::Update(float) {
  auto* animator = _animator.get();
  if (!animator) return;
  if (CanPlayAnim()) {
    _isPlayingAnim = true;
    animator->SetTrigger(PLAY_ANIM_NAME);
    OnStartPlayingAnimCallback();
  }
  // The end is followed only for an unsolved puzzle; without a puzzle Update does not call the
  // receivers.
  if (_puzzleable && !_puzzleable->_hasSolved && HasFinishedState(animator, PLAY_ANIM_NAME)) {
    _puzzleable->PuzzleSolved();
    HasPlayedAnimCallback();
  }
}

void AutomateAnim::OnStartPlayingAnimCallback() {
  if (_puzzleable) SetState(GameState::SHOWING_ANIMATION);
}

void AutomateAnim::HasPlayedAnimCallback() {
  // PLAY has to come before the receivers: AutoReceiveDiary and AutoPlayNextAnim set
  // SHOWING_ANIMATION again, and the reverse order would overwrite that.
  SetState(GameState::PLAY);
  if (_backToGameSceneOnSolved)
    if (auto* ctl = Ctl()) ctl->ShowAnotherView(ctl->GetSubsceneByName(SubsceneName::Gameplay_Game));
  for (size_t i = 0; i < _iReceiveEntries.size() && i < receiverAnchors_.size(); ++i)
    if (receiverAnchors_[i]) _iReceiveEntries[i]->OnFinishPlayingAnim();
}

// ---- receivers -------------------------------------------------------------------------------

void AutoReceiveSolution::OnFinishPlayingAnim() {
  if (auto* ctl = Ctl()) ctl->AddNewNoteSolution(_noteSolution);
}

void AutoReceiveDiary::reflect(platform::Reflector& r) {
  r.field("_entry", _entry);
  r.field("_diaryAnim", _diaryAnim);
}

void AutoReceiveDiary::OnFinishPlayingAnim() {
  if (auto* a = _diaryAnim.get()) a->SetTrigger(GenericAutoAnim::PLAY_ANIM_NAME);
  SetState(GameState::SHOWING_ANIMATION);
}

bool AutoReceiveDiary::HasFinishedHover() const { return HasFinishedState(_diaryAnim.get(), "OnHover"); }

bool AutoReceiveDiary::IsEntryTaken() const { return _entry && _entry->IsParentInvalid(); }

void AutoReceiveDiary::Update(float) {
  // Covers an entry taken by another route than the tap: the page goes idle once it floats and its
  // entry is gone.
  if (HasFinishedHover() && IsEntryTaken())
    if (auto* a = _diaryAnim.get()) a->SetTrigger("OnIdle");
}

void AutoReceiveDiary::OnClickTapDiary(platform::GameObject* tapGO) {
  // A tap before the hover state has finished is ignored, and the flag keeps a second tap from
  // taking the entry again.
  if (!HasFinishedHover() || _hasEntryTaken) return;
  _hasEntryTaken = true;
  auto* entry = _entry.get();
  if (entry) entry->SetTakeEntry();
  if (tapGO) tapGO->SetActive(false);
  // Asked after SetTakeEntry, so the entry is switched off only if it is still alive by then.
  if (entry && entry->IsAlive()) entry->gameObject()->SetActive(false);
}

void AutoReceiveDiary::OnClickTapDiaryArea(const std::string& tapPath) {
  OnClickTapDiary(tapPath.empty() ? gameObject() : gameObject()->Find(tapPath));
}

void AutoPlayNextAnim::OnFinishPlayingAnim() {
  if (auto* a = _nextAnim.get()) a->SetTrigger(GenericAutoAnim::PLAY_ANIM_NAME);
  // Replaces the PLAY that HasPlayedAnimCallback set just before.
  SetState(GameState::SHOWING_ANIMATION);
}

// ---- AutoAnimShowDiaryFinale -----------------------------------------------------------------

void AutoAnimShowDiaryFinale::reflect(platform::Reflector& r) {
  AutomateAnim::reflect(r);
  r.field("_diaryText", _diaryText);
}

void AutoAnimShowDiaryFinale::Start() {
  AutomateAnim::Start();
  HideWeatherAndHud();
  if (LocalizedTextManager::Instance)
    if (auto* text = _diaryText.get()) text->text = LocalizedTextManager::Get(DIARY_FINALE_TEXT_ID);
}

void AutoAnimShowDiaryFinale::ToFinaleScene() {
  auto* ctl = Ctl();
  // Refused outside PLAY, which includes the time an animation holds SHOWING_ANIMATION. The flag
  // keeps a second press from queuing the scene change twice.
  if (!ctl || ctl->GetGameState() != GameState::PLAY || _isTransitioning) return;
  _isTransitioning = true;
  platform::Ref<platform::CanvasGroup> overlay(ctl->_overlayCanvas.get());
  if (overlay) {
    // The fade to full alpha lasts 1, as long as the delay given to ProcessEnumerator below, so
    // the scene changes when the overlay has just become opaque.
    overlay->alpha = 0;
    platform::DOFade(overlay.get(), 1, 1).SetEase(platform::Ease::InQuint);
  }
  // Run by the controller, which outlives this page when the scene changes.
  platform::Ref<GameplaySubsceneController> self(ctl);
  ctl->ProcessEnumerator(
      [self, overlay] {
        if (overlay) platform::DOFade(overlay.get(), 0, 1).SetEase(platform::Ease::InQuint);
        if (!self) return;
        self->SaveAll(FINALE_SCENE);
        self->LoadScene(FINALE_SCENE, false);
      },
      1);
}

// ---- AutoEndingAnim --------------------------------------------------------------------------

void AutoEndingAnim::reflect(platform::Reflector& r) {
  AutomateAnim::reflect(r);
  r.field("_creditAnimator", _creditAnimator);
  r.field("_loadingText", _loadingText);
}

void AutoEndingAnim::Start() {
  AutomateAnim::Start();
  HideWeatherAndHud();
}

void AutoEndingAnim::Update(float dt) {
  AutomateAnim::Update(dt);
  // The flag is tested because the credits can still report the finished state on later frames,
  // which would reset the data and load the menu again.
  if (!_toMainMenu && HasFinishedState(_creditAnimator.get(), ON_SOLVED_ANIM_TAG)) ToMainMenu();
}

void AutoEndingAnim::ToMainMenu() {
  if (auto* text = _loadingText.get()) text->SetActive(true);
  // The data is reset before the menu is requested, so the menu does not start from the finished
  // game.
  if (auto* gd = GameData::Instance) gd->ResetGameData();
  if (auto* sfx = SFXManager::Instance) sfx->StopAudioByName(END_CREDITS_SOUND, true, 1);
  _toMainMenu = true;
  platform::Engine::Get().LoadScene("MainMenu");
}

// ---- PuzzleAutoSaveEntry ---------------------------------------------------------------------

void PuzzleAutoSaveEntry::OnShow() {
  // An entry that is already taken schedules nothing.
  if (!_noteSolution || _noteSolution->IsParentInvalid()) return;
  platform::Ref<PuzzleAutoSaveEntry> self(this);
  auto take = [self] {
    if (self) self->TakeEntryIfOpen();
  };
  // Runs on the controller when there is one, and on this component otherwise. The Ref in the
  // callback makes it do nothing if this component is gone when the delay ends.
  if (auto* ctl = Ctl()) ctl->ProcessEnumerator(take, TAKE_DELAY);
  else StartSequence(platform::Delay(TAKE_DELAY, take));
}

void PuzzleAutoSaveEntry::TakeEntryIfOpen() {
  // Every close-up of the scene hears OnShow; only the one the player opened hands its entry over.
  if (!gameObject()->activeInHierarchy()) return;
  // Tested a second time because the entry can be taken by other means during the delay.
  if (auto* entry = _noteSolution.get(); entry && !entry->IsParentInvalid()) entry->SetTakeEntry();
}
