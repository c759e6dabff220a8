#pragma once
// Gestures on one UI object from the engine's pointer events: tap, swipe and press, and the
// sideways-scrolling strip built on them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/generic/motion.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/events.h"

namespace Brindle::UI {

PLATFORM_ENUM(SwipeAxis, Horizontal, Vertical)

struct SwipeEventData {
  platform::Vec2 Delta;  // screen pixels since the previous event
  platform::Vec2 Pos;    // screen position
  SwipeEventData() = default;
  SwipeEventData(platform::Vec2 delta, platform::Vec2 pos) : Delta(delta), Pos(pos) {}
  // A tie is vertical.
  SwipeAxis Axis() const;
  // Horizontal: sign of x (-1 left); vertical: -1 up the screen, +1 down, 0 for none.
  int Direction() const;
  std::string DirectionStr() const;
};

using OnTap = std::function<void()>;
using OnSwipe = std::function<void(const SwipeEventData&)>;
using OnStartPress = std::function<void()>;
using OnPressing = std::function<void(float dt)>;
using OnEndPress = std::function<void(float totalPressTime)>;

class CGestureHandler {
 public:
  // Finds or adds the object's event trigger.
  explicit CGestureHandler(platform::GameObject* obj);

  void SetTappable();
  void SetDraggable();
  void SetPressable();
  // Press timing: call every frame from the owner.
  void UpdateHandler(float dt);

  bool IsSwiping() const { return m_state->m_isSwiping; }
  bool IsDown() const { return m_state->m_onDown; }
  float PressTime() const { return m_state->m_pressTime; }

  // Listener lists, run in the order added; replace a list to change them all.
  std::vector<OnTap>& OnTapListeners() { return m_state->tap; }
  std::vector<OnSwipe>& OnStartSwipeListeners() { return m_state->startSwipe; }
  std::vector<OnSwipe>& OnSwipingListeners() { return m_state->swiping; }
  std::vector<OnSwipe>& OnEndSwipeListeners() { return m_state->endSwipe; }
  std::vector<OnStartPress>& OnStartPressListeners() { return m_state->startPress; }
  std::vector<OnPressing>& OnPressingListeners() { return m_state->pressing; }
  std::vector<OnEndPress>& OnEndPressListeners() { return m_state->endPress; }

 private:
  // Shared with the trigger entries, which may outlive the handler: they hold it weakly.
  struct State {
    bool m_isSwiping = false;
    bool m_onDown = false;
    float m_pressTime = 0;
    std::vector<OnTap> tap;
    std::vector<OnSwipe> startSwipe, swiping, endSwipe;
    std::vector<OnStartPress> startPress;
    std::vector<OnPressing> pressing;
    std::vector<OnEndPress> endPress;
    void Tap();
    void BeginDrag(platform::PointerEventData& e);
    void Drag(platform::PointerEventData& e);
    void EndDrag(platform::PointerEventData& e);
    void Down();
    void Up();
  };
  void Listen(platform::EventTriggerType type, void (State::*fn)(platform::PointerEventData&));
  void Listen(platform::EventTriggerType type, void (State::*fn)());

  platform::Ref<platform::EventTrigger> m_eventTrigger;
  std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A handler that only listens for taps.
class CTapHandler {
 public:
  CTapHandler(platform::GameObject* obj, OnTap listener);
  std::vector<OnTap>& OnTapListeners() { return m_gesture.OnTapListeners(); }
  void AddTapListener(OnTap listener) { m_gesture.OnTapListeners().push_back(std::move(listener)); }

 private:
  CGestureHandler m_gesture;
};

// A wide strip the player drags sideways between two limits.
class UIScrollable : public platform::Component {
 public:
  void reflect(platform::Reflector& r) override { r.field("m_reference", m_reference); }
  platform::Ref<platform::GameObject> m_reference;  // its width is the scrollable content

  float Left() const { return m_left; }
  float Right() const { return m_right; }
  static constexpr float m_inertiaRate = 0.5f;

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  void UpdateLimits();
  void OnSwipeStart(const SwipeEventData&) { m_inertiaPoint.reset(); }
  void OnSwiping(const SwipeEventData& e);
  void ClampX();

  platform::RectTransform* m_rectTransform = nullptr;
  platform::RectTransform* m_rootTransform = nullptr;
  std::unique_ptr<CGestureHandler> m_swipeHandler;
  float m_rootWidth = 0;
  float m_left = 0, m_right = 0;
  std::optional<Generic::Waypoint> m_inertiaPoint;
  platform::Vec2 m_delta;
};

}  // namespace Brindle::UI
