/*
 * Turns the data configured on tween components into runnable tweens and drives them from a scene
 * component. On Awake the chainer component registers each tween component on its object and
 * below, which calls their Setup, and then plays the ids listed for awake; Update advances
 * whatever is playing.
 */
#include "framework/tween/components.h"

namespace Brindle::Tween {

// Setup replaces any tween built earlier and resolves the target object at this moment, so a
// target changed later needs another Setup.
void TweenMove::Setup() {
  m_built = std::make_unique<CTweenMove>(m_tweenData.m_id, m_type, TargetObject(), m_moveData, m_loopData);
}
void TweenScale::Setup() {
  m_built = std::make_unique<CTweenScale>(m_tweenData.m_id, m_type, TargetObject(), m_scaleData, m_loopData);
}
void TweenRotation::Setup() {
  m_built = std::make_unique<CTweenRotation>(m_tweenData.m_id, m_type, TargetObject(), m_rotationData, m_loopData);
}
void TweenFade::Setup() {
  m_built = std::make_unique<CTweenFade>(m_tweenData.m_id, m_type, TargetObject(), m_fadeData, m_loopData, m_shouldFlipOnStart);
}
void TweenColor::Setup() {
  m_built = std::make_unique<CTweenColor>(m_tweenData.m_id, m_type, TargetObject(), m_colorData, m_loopData);
}
void TweenNumber::Setup() {
  m_built = std::make_unique<CTweenNumber>(m_tweenData.m_id, m_type, TargetObject(), m_numData, m_loopData);
}

void TweenChainer::Awake() {
  m_tweener = std::make_unique<CTweenChainer>(m_tweenerType);
  m_tweener->Add(gameObject(), true);
  Replay();
}

void TweenChainer::Update(float dt) {
  if (m_tweener) m_tweener->Update(dt);
}

void TweenChainer::Replay() {
  if (!m_tweener) return;
  // PlayExistingTween passes over tweens that are still playing, so running ones are brought to
  // their end first. On the call from Awake the player is empty and this does nothing.
  m_tweener->FastForward();
  m_tweener->PlayExistingTween(m_playOnAwake);
}

void TweenChainer::Play(const std::string& tweenId) {
  if (m_tweener) m_tweener->PlayExistingTween({tweenId});
}

void TweenChainer::Stop() {
  if (m_tweener) m_tweener->Stop();
}

void TweenChainer::FastForward() {
  if (m_tweener) m_tweener->FastForward();
}

PLATFORM_REGISTER_TYPE(TweenMove, "TweenMove");
PLATFORM_REGISTER_TYPE(TweenScale, "TweenScale");
PLATFORM_REGISTER_TYPE(TweenRotation, "TweenRotation");
PLATFORM_REGISTER_TYPE(TweenFade, "TweenFade");
PLATFORM_REGISTER_TYPE(TweenColor, "TweenColor");
PLATFORM_REGISTER_TYPE(TweenNumber, "TweenNumber");
PLATFORM_REGISTER_TYPE(TweenChainer, "TweenChainer");

}  // namespace Brindle::Tween
