#pragma once
// Animation and flash composites: an animation controller played on events (story animations
// hold the game until they end), the nod of an item slot tapped without an item, and the flash
// of a tween container.
#include <memory>
#include <string>

#include "game/scene/containers.h"
#include "platform/motion/animator.h"

class Animatable : public SavingComposite<AnimatableXmlData> {
 public:
  static constexpr const char* PLAY_ANIM_NAME = "OnPlay";
  static constexpr const char* STOP_ANIM_NAME = "OnStop";
  static constexpr float DELAY_ANIM_ON_PLAY = 0.5f;

  platform::Ref<platform::Animator> _animator;
  std::string _animController;
  bool _hasPlayed = false;
  bool _playOnAwake = false;
  bool _isStoryAnim = false;
  bool _playOnceOnly = false;
  bool _hasBackedToGame = false;
  bool _changeableAnimImage = false;
  bool _stayInPuzzleSceneOnDone = false;
  float _delayOnActivated = 0;

  void reflect(platform::Reflector& r) override;

  // Gives the animator the controller named by `_animController`.
  void SetAnim();
  // Starts the animation when the animator is ready.
  void PlayAnim();
  platform::Animator* GetAnimator();

  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  void Update(float dt) override;

 private:
  // Runs PlayAnim `delay` seconds of game time later.
  void PlayAnimLater(float delay);

 protected:
  void Save(AnimatableXmlData& rec) const override;
  void Restore(const AnimatableXmlData& rec) override;
};

// Plays the "OnUnsolved" state of its animator when its container is tapped without an item.
class OnUnsolvedRequireInventoryAnim : public Composite {
 public:
  static constexpr const char* ON_UNSOLVED_NAME = "OnUnsolved";
  platform::Ref<platform::Animator> _animator;

  void reflect(platform::Reflector& r) override { r.field("_animator", _animator); }
  platform::Animator* GetAnimator();
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  const std::type_info* RecordType() const override { return nullptr; }

 protected:
  void Update(float dt) override;
};

// Tells the flash images of its container to start, and draws its group under or over the
// scene's background.
class Tweenable : public SavingComposite<TweenableXmlData> {
 public:
  static constexpr int OVER_BG_ORDER = 4;
  TweenType _tweenType = TweenType::NONE;
  bool _isUnderneathBG = false;

  void reflect(platform::Reflector& r) override;
  void PlayTween();

  void Reset() override;

 protected:
  void Save(TweenableXmlData& rec) const override;
  void Restore(const TweenableXmlData& rec) override;
};

// Calmer motion for an animator on the same object: with reduced motion on in the options, its
// controller's "Calm" bool is set (the controller then skips its glints, wobbles and bounces)
// and it runs at the pace fades are shortened to. Read each time the object is shown, so a
// change in the options counts from the next close-up on.
class CalmAnimator : public platform::Component {
 public:
  static constexpr const char* CALM_PARAMETER = "Calm";
  void reflect(platform::Reflector&) override {}
  // Applies the options to `animator` now.
  static void Apply(platform::Animator* animator);

 protected:
  void OnEnable() override { Apply(GetComponent<platform::Animator>()); }
};
