/*
 * Turns pointer events into tap, swipe and press callbacks, and moves a strip sideways from the
 * swipes. A handler subscribes State methods to the object's event trigger; when an event fires,
 * State updates its flags and runs the matching listener list. Nothing is subscribed until one of
 * the Set methods is called, so listeners added without it stay silent. Press time grows only
 * through UpdateHandler. The strip owns a handler for its drags and rechecks its limits on Update.
 */
#include "framework/ui/gestures.h"

#include <algorithm>

#include "framework/extensions/math_ext.h"
#include "framework/extensions/rect_ext.h"
#include "framework/extensions/ui_ext.h"
#include "platform/ui/graphics.h"

namespace Brindle::UI {

SwipeAxis SwipeEventData::Axis() const { return std::abs(Delta.x) > std::abs(Delta.y) ? SwipeAxis::Horizontal : SwipeAxis::Vertical; }

// Y grows upwards here, so it is negated: a delta of (3, -8) is vertical and gives +1, down.
int SwipeEventData::Direction() const {
  auto sign = [](float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
  return Axis() == SwipeAxis::Horizontal ? sign(Delta.x) : -sign(Delta.y);
}

std::string SwipeEventData::DirectionStr() const {
  // Horizontal means |x| > |y|, so x cannot be zero and one of the two returns is taken.
  if (Axis() == SwipeAxis::Horizontal) {
    if (Delta.x < 0) return "left";
    if (Delta.x > 0) return "right";
  } else if (Delta.y > 0) {
    return "up";
  }
  return "down";
}

// A null object leaves the trigger empty; Listen then does nothing, while the listener lists still
// exist and can be filled.
CGestureHandler::CGestureHandler(platform::GameObject* obj) {
  if (!obj) return;
  auto* t = obj->GetComponent<platform::EventTrigger>();
  m_eventTrigger.Reset(t ? t : obj->AddComponent<platform::EventTrigger>());
}

void CGestureHandler::Listen(platform::EventTriggerType type, void (State::*fn)(platform::PointerEventData&)) {
  if (!m_eventTrigger) return;
  std::weak_ptr<State> weak = m_state;
  EventTriggerExt::AddEventTriggerListener(*m_eventTrigger, type, [weak, fn](platform::PointerEventData& e) {
    // The locked pointer keeps State alive for the whole call, even if a listener destroys the
    // handler; once the handler is gone the entry does nothing.
    if (auto s = weak.lock()) ((*s).*fn)(e);
  });
}

void CGestureHandler::Listen(platform::EventTriggerType type, void (State::*fn)()) {
  if (!m_eventTrigger) return;
  std::weak_ptr<State> weak = m_state;
  EventTriggerExt::AddEventTriggerListener(*m_eventTrigger, type, [weak, fn](platform::PointerEventData&) {
    if (auto s = weak.lock()) ((*s).*fn)();
  });
}

void CGestureHandler::SetTappable() { Listen(platform::EventTriggerType::PointerClick, &State::Tap); }

void CGestureHandler::SetDraggable() {
  Listen(platform::EventTriggerType::BeginDrag, &State::BeginDrag);
  Listen(platform::EventTriggerType::Drag, &State::Drag);
  Listen(platform::EventTriggerType::EndDrag, &State::EndDrag);
}

void CGestureHandler::SetPressable() {
  Listen(platform::EventTriggerType::PointerUp, &State::Up);
  Listen(platform::EventTriggerType::PointerDown, &State::Down);
}

void CGestureHandler::UpdateHandler(float dt) {
  if (!m_state->m_onDown) return;
  // The time is added first, so PressTime already includes this frame when the listeners run; they
  // are given the frame's dt, not the total.
  m_state->m_pressTime += dt;
  for (auto& l : std::vector<OnPressing>(m_state->pressing))
    if (l) l(dt);
}

// Listener lists are copied before running: a listener may change them.
void CGestureHandler::State::Tap() {
  // A click that arrives before EndDrag clears the flag belongs to a drag and must not count as a
  // tap.
  if (m_isSwiping) return;
  for (auto& l : std::vector<OnTap>(tap))
    if (l) l();
}

void CGestureHandler::State::BeginDrag(platform::PointerEventData& e) {
  m_isSwiping = true;
  SwipeEventData d(e.delta, e.position);
  for (auto& l : std::vector<OnSwipe>(startSwipe))
    if (l) l(d);
}

void CGestureHandler::State::Drag(platform::PointerEventData& e) {
  SwipeEventData d(e.delta, e.position);
  for (auto& l : std::vector<OnSwipe>(swiping))
    if (l) l(d);
}

void CGestureHandler::State::EndDrag(platform::PointerEventData& e) {
  SwipeEventData d(e.delta, e.position);
  for (auto& l : std::vector<OnSwipe>(endSwipe))
    if (l) l(d);
  // Cleared after the listeners, so IsSwiping is still true while they handle the end of the
  // swipe.
  m_isSwiping = false;
}

void CGestureHandler::State::Down() {
  m_onDown = true;
  for (auto& l : std::vector<OnStartPress>(startPress))
    if (l) l();
}

void CGestureHandler::State::Up() {
  m_onDown = false;
  if (endPress.empty()) return;
  float total = m_pressTime;
  m_pressTime = 0;
  for (auto& l : std::vector<OnEndPress>(endPress))
    if (l) l(total);
}

// The click is subscribed even without a listener, so AddTapListener works later.
CTapHandler::CTapHandler(platform::GameObject* obj, OnTap listener) : m_gesture(obj) {
  m_gesture.SetTappable();
  if (listener) m_gesture.OnTapListeners().push_back(std::move(listener));
}

void UIScrollable::Awake() {
  m_rectTransform = &rectTransform();
  m_rootTransform = &gameObject()->root()->rect();
  m_swipeHandler = std::make_unique<CGestureHandler>(gameObject());
  m_swipeHandler->SetDraggable();
  m_swipeHandler->OnStartSwipeListeners().push_back([this](const SwipeEventData& e) { OnSwipeStart(e); });
  m_swipeHandler->OnSwipingListeners().push_back([this](const SwipeEventData& e) { OnSwiping(e); });
}

void UIScrollable::UpdateLimits() {
  if (!m_rootTransform || !m_reference) return;
  float width = m_rootTransform->size().x;
  // Goes on only when the root width changes; otherwise the last line would throw the strip back
  // to m_left on every update.
  if (MathExtensions::Approximately(width, m_rootWidth)) return;
  m_rootWidth = width;
  // With content 3000 wide, a root 1000 wide and x = 100: h = 1000, m_left = 900 and m_right =
  // 1100, so the strip starts at 900 and may move between -1100 and 900.
  float h = std::abs(m_reference->rect().size().x - width) * 0.5f;
  float x = m_reference->rect().anchoredPosition.x;
  m_left = h - x;
  m_right = h + x;
  m_rectTransform->anchoredPosition.x = m_left;
}

void UIScrollable::ClampX() {
  m_rectTransform->anchoredPosition.x = MathExtensions::Clamp(m_rectTransform->anchoredPosition.x, -m_right, m_left);
}

void UIScrollable::OnSwiping(const SwipeEventData& e) {
  if (!m_rectTransform || !m_rootTransform) return;
  // Screen pixels to canvas units. On a canvas that is the canvas's own conversion: a canvas
  // drawn through a camera is scaled into world units, so its scale is not pixels per unit.
  if (auto* canvas = platform::Canvas::RootOf(gameObject())) {
    m_delta = canvas->ScreenDeltaToCanvas(e.Delta);
  } else {
    platform::Vec2 s = m_rootTransform->localScale.xy();
    // Without a canvas the root's scale does the conversion: 10 pixels at scale 2 are 5 units. A
    // zero scale keeps the raw pixels, avoiding a division by zero.
    m_delta = {s.x != 0 ? e.Delta.x / s.x : e.Delta.x, s.y != 0 ? e.Delta.y / s.y : e.Delta.y};
  }
  m_rectTransform->anchoredPosition.x += m_delta.x;
  ClampX();
}

void UIScrollable::Update(float dt) {
  if (!m_rectTransform) return;
  UpdateLimits();
  if (m_inertiaPoint) {
    if (m_inertiaPoint->Moving(dt, false)) {
      m_rectTransform->anchoredPosition.x = m_inertiaPoint->Cur.x;
    } else {
      m_rectTransform->anchoredPosition.x = m_inertiaPoint->Max.x;
      m_inertiaPoint.reset();
    }
    ClampX();
  }
}

PLATFORM_REGISTER_TYPE(UIScrollable, "UIScrollable");

}  // namespace Brindle::UI
