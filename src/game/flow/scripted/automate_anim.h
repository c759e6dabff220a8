#pragma once
// Animations of the gameplay scene that start as soon as their object is active: automatic
// close-ups that count as solved when they end, their add-ons (a note, a floating diary page, a
// second animation), the finale button and the ending credits, and the close-ups that hand over
// their entry on opening.
#include <string>
#include <vector>

#include "game/flow/scripted/auto_anim.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/ui/views.h"
#include "platform/motion/animator.h"
#include "platform/ui/graphics.h"

class AutomateAnim : public platform::Component {
 public:
  static constexpr const char* PLAY_ANIM_NAME = "OnPlay";

  platform::Ref<platform::Animator> _animator;
  platform::Ref<Puzzleable> _puzzleable;  // optional
  bool _isPlayingAnim = false;
  bool _backToGameSceneOnSolved = false;
  std::vector<platform::Ref<platform::Component>> _receiveEntryObjects;
  std::vector<IReceiveEntry*> _iReceiveEntries;

  void reflect(platform::Reflector& r) override;
  virtual bool CanPlayAnim();
  virtual void OnStartPlayingAnimCallback();
  virtual void HasPlayedAnimCallback();

 protected:
  void Start() override;
  void Update(float dt) override;
  // Each activation plays the animation again (the animator restarts from its default state).
  void OnDisable() override { _isPlayingAnim = false; }

 private:
  std::vector<platform::Ref<platform::Component>> receiverAnchors_;
};

// Hands over a solution note when the animation has ended.
class AutoReceiveSolution : public platform::Component, public IReceiveEntry {
 public:
  EntryName _noteSolution = EntryName::EMPTY;
  void reflect(platform::Reflector& r) override { r.field("_noteSolution", _noteSolution); }
  void OnFinishPlayingAnim() override;
};

// A diary page floats up after the animation and waits for the tap that takes it.
class AutoReceiveDiary : public platform::Component, public IReceiveEntry {
 public:
  platform::Ref<Entriable> _entry;
  platform::Ref<platform::Animator> _diaryAnim;
  bool _hasEntryTaken = false;

  void reflect(platform::Reflector& r) override;
  void OnFinishPlayingAnim() override;
  // The tap area's button; `tapGO` is the tap area.
  void OnClickTapDiary(platform::GameObject* tapGO);
  // The same for content: the tap area is the object named `tapPath` below this one, or this
  // object when the path is empty.
  void OnClickTapDiaryArea(const std::string& tapPath);

 protected:
  void Update(float dt) override;

 private:
  bool HasFinishedHover() const;
  bool IsEntryTaken() const;
};

// Plays another animation after this one.
class AutoPlayNextAnim : public platform::Component, public IReceiveEntry {
 public:
  platform::Ref<platform::Animator> _nextAnim;
  void reflect(platform::Reflector& r) override { r.field("_nextAnim", _nextAnim); }
  void OnFinishPlayingAnim() override;
};

// The last diary page of the game, with the button that fades to the final scene.
class AutoAnimShowDiaryFinale : public AutomateAnim {
 public:
  static constexpr const char* DIARY_FINALE_TEXT_ID = "diary_finale";
  static constexpr const char* FINALE_SCENE = "Scene85";
  platform::Ref<platform::Text> _diaryText;
  bool _isTransitioning = false;

  void reflect(platform::Reflector& r) override;
  void ToFinaleScene();

 protected:
  void Start() override;
};

// The ending: once the credits have rolled, the game is reset and the main menu loads, once.
class AutoEndingAnim : public AutomateAnim {
 public:
  static constexpr const char* ON_SOLVED_ANIM_TAG = "OnPlay";
  static constexpr const char* END_CREDITS_SOUND = "end_credits";
  bool _toMainMenu = false;  // the return has started
  platform::Ref<platform::Animator> _creditAnimator;
  platform::Ref<platform::GameObject> _loadingText;

  void reflect(platform::Reflector& r) override;
  void ToMainMenu();

 protected:
  void Start() override;
  void Update(float dt) override;
};

// Opening its close-up takes its entry (a solution note or a page) after half a second.
class PuzzleAutoSaveEntry : public platform::Component, public IViewListener {
 public:
  static constexpr float TAKE_DELAY = 0.5f;
  platform::Ref<Entriable> _noteSolution;

  void reflect(platform::Reflector& r) override { r.field("_noteSolution", _noteSolution); }
  void OnShow() override;
  void OnHide() override {}
  void WillHide() override {}
  void TakeEntryIfOpen();
};
