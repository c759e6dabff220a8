/*
 * Lets tweens be configured as components and played as a group. Each component holds serialised
 * settings, and its Setup builds the real tween from them; the shared base then forwards play,
 * stop and update calls to that tween. The chainer component finds these components through the
 * ITween interface and triggers Setup, so until it, or other code, has done so they accept calls
 * but do nothing.
 */
#pragma once
// Scene components that configure tweens in the editor, and the chainer component that sets up
// every tween component below it and plays some of them when it first becomes active.
#include <memory>
#include <string>
#include <vector>

#include "framework/tween/chain.h"
#include "platform/core/object.h"

namespace Brindle::Tween {

struct TweenCommonData {
  std::string m_id;
  platform::Ref<platform::GameObject> m_otherTarget;  // none: the component's own object
  void reflect(platform::Reflector& r) {
    r.field("m_id", m_id);
    r.field("m_otherTarget", m_otherTarget);
  }
};

// Shared behaviour of the tween components: every ITween call goes to the built tween.
class TweenComponent : public platform::Component, public ITween {
 public:
  // The id comes from the settings and not from the built tween, so lookups by id work even before
  // Setup.
  const std::string& TweenId() const override { return m_tweenData.m_id; }
  bool IsPlaying() const override { return m_built && m_built->IsPlaying(); }
  void Play() override {
    if (m_built) m_built->Play();
  }
  void Stop() override {
    if (m_built) m_built->Stop();
  }
  void FastForward() override {
    if (m_built) m_built->FastForward();
  }
  // Before Setup this reports false, which a chunk takes as finished, so an unbuilt component
  // cannot hold up a chunk's completion.
  bool UpdateTween(float dt) override { return m_built && m_built->UpdateTween(dt); }
  // Null before Setup, and the pointer is invalid after the next Setup, which destroys the old
  // tween.
  ITween* Built() const { return m_built.get(); }

  TweenCommonData m_tweenData;
  // TweenNumber replaces this default in its constructor.
  TargetType m_type = TargetType::RectTransform;
  LoopData m_loopData;

 protected:
  // Resolved on each call: the other target if it is set, else the component's own object.
  platform::GameObject* TargetObject() const { return m_tweenData.m_otherTarget ? m_tweenData.m_otherTarget.get() : gameObject(); }
  // Leaves out m_loopData, so each subclass must reflect that itself, after its own data. A new
  // subclass that forgets it would not have its loop settings loaded.
  void ReflectCommon(platform::Reflector& r) {
    r.field("m_tweenData", m_tweenData);
    r.field("m_type", m_type);
  }
  // Owned here and filled by the subclass's Setup; every forwarding method checks it for null.
  std::unique_ptr<ITween> m_built;
};

class TweenMove : public TweenComponent {
 public:
  void Setup() override;
  void reflect(platform::Reflector& r) override {
    ReflectCommon(r);
    r.field("m_moveData", m_moveData);
    r.field("m_loopData", m_loopData);
  }
  std::vector<MoveData> m_moveData;
};

class TweenScale : public TweenComponent {
 public:
  void Setup() override;
  void reflect(platform::Reflector& r) override {
    ReflectCommon(r);
    r.field("m_scaleData", m_scaleData);
    r.field("m_loopData", m_loopData);
  }
  std::vector<ScaleData> m_scaleData;
};

class TweenRotation : public TweenComponent {
 public:
  void Setup() override;
  void reflect(platform::Reflector& r) override {
    ReflectCommon(r);
    r.field("m_rotationData", m_rotationData);
    r.field("m_loopData", m_loopData);
  }
  std::vector<RotationData> m_rotationData;
};

class TweenFade : public TweenComponent {
 public:
  void Setup() override;
  void reflect(platform::Reflector& r) override {
    ReflectCommon(r);
    r.field("m_fadeData", m_fadeData);
    r.field("m_loopData", m_loopData);
    r.field("m_shouldFlipOnStart", m_shouldFlipOnStart);
  }
  std::vector<FadeData> m_fadeData;
  bool m_shouldFlipOnStart = false;
};

class TweenColor : public TweenComponent {
 public:
  void Setup() override;
  void reflect(platform::Reflector& r) override {
    ReflectCommon(r);
    r.field("m_colorData", m_colorData);
    r.field("m_loopData", m_loopData);
  }
  std::vector<ColorData> m_colorData;
};

class TweenNumber : public TweenComponent {
 public:
  // Set in the constructor, before the fields are reflected, so a loaded m_type can still override
  // it.
  TweenNumber() { m_type = TargetType::Text; }
  void Setup() override;
  void reflect(platform::Reflector& r) override {
    ReflectCommon(r);
    r.field("m_numData", m_numData);
    r.field("m_loopData", m_loopData);
  }
  // A single record, where the other tween components take a list of them.
  NumberData m_numData;
};

class TweenChainer : public platform::Component {
 public:
  void Play(const std::string& tweenId);
  void Stop();
  void FastForward();
  void Replay();
  // Null until Awake has run.
  CTweenChainer* Chainer() const { return m_tweener.get(); }

  void reflect(platform::Reflector& r) override {
    r.field("m_tweenerType", m_tweenerType);
    r.field("m_playOnAwake", m_playOnAwake);
  }
  TweenerType m_tweenerType = TweenerType::Simultaneous;
  // Tween ids played by Awake and by each Replay. An empty list plays nothing, and ids that match
  // no registered tween are ignored.
  std::vector<std::string> m_playOnAwake;

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  // Created in Awake; the public methods do nothing while it is null.
  std::unique_ptr<CTweenChainer> m_tweener;
};

}  // namespace Brindle::Tween
