#pragma once
// Animations that start by themselves and report their end: the small auto-animation object the
// menu scenes use, the intro of the loading scene, and the animation-event handlers of the
// waving figure.
#include <memory>
#include <string>
#include <vector>

#include "game/ui/animator_state.h"
#include "platform/core/object.h"
#include "platform/motion/animator.h"
#include "platform/ui/graphics.h"

class IAutoAnimCallback {
 public:
  virtual ~IAutoAnimCallback() = default;
  virtual void OnStartAnim() = 0;
  virtual void OnFinishAnim() = 0;
};

class IAutoAnimCondition {
 public:
  virtual ~IAutoAnimCondition() = default;
  virtual bool CanPlayAnim() = 0;
};

class IReceiveEntry {
 public:
  virtual ~IReceiveEntry() = default;
  virtual void OnFinishPlayingAnim() = 0;
};

// Plays the "OnPlay" state of an animator once its condition allows and reports start and end to
// its callback. The owner calls Tick() every frame.
class GenericAutoAnim {
 public:
  static constexpr const char* PLAY_ANIM_NAME = "OnPlay";

  platform::Ref<platform::Animator> _animator;
  bool _isPlayingAnim = false;
  bool _hasFinished = false;
  IAutoAnimCallback* _animCallback = nullptr;  // the owner; outlives this object
  std::unique_ptr<IAutoAnimCondition> _animCondition;

  GenericAutoAnim(platform::Animator* animator, IAutoAnimCallback* callback,
                  std::unique_ptr<IAutoAnimCondition> condition = nullptr);

  bool CanPlayAnim();
  void Tick();
  // Back to the default state with both flags cleared: the next Tick plays it again.
  void Replay();
};

// Holds while the player has not seen the intro.
class IntroAnimCondition : public IAutoAnimCondition {
 public:
  bool CanPlayAnim() override;
};

// Holds once the menu's overlay has faded out completely.
class TitleAnimCondition : public IAutoAnimCondition {
 public:
  explicit TitleAnimCondition(platform::CanvasGroup* overlay) : _overlay(overlay) {}
  bool CanPlayAnim() override;
  platform::Ref<platform::CanvasGroup> _overlay;
};

// The intro of the loading scene: its lines come one by one from animation events; at its end
// the player record remembers it and the game starts.
class IntroAnim : public platform::Component, public IAutoAnimCallback {
 public:
  platform::Ref<platform::Animator> _animator;
  platform::Ref<platform::Text> _animText;
  std::unique_ptr<GenericAutoAnim> _autoAnim;
  std::vector<std::string> _textIds;
  int _curTextIdx = -1;

  void reflect(platform::Reflector& r) override;
  void OnChangeNextText();
  void OnStartAnim() override {}
  void OnFinishAnim() override;

 protected:
  void Start() override;
  void Update(float dt) override;
};

// Animation-event handlers of the figure that appears, waves and disappears.
class MrsBeaAnimController : public platform::Component {
 public:
  platform::Ref<platform::Animator> _mrsBeaAnim;
  platform::RectTransform* _rectTransform = nullptr;

  void reflect(platform::Reflector& r) override { r.field("_mrsBeaAnim", _mrsBeaAnim); }
  void OnBeaAppear();
  void ScaleUp();
  void OnBeaWave();
  void OnBeaDisappear();

 protected:
  void Awake() override { _rectTransform = &rectTransform(); }
};
