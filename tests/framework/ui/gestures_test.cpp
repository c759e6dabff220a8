// Gestures from real pointer input, swipe data, press time and the scrolling strip's limits.
#include <gtest/gtest.h>

#include "framework/ui/gestures.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"
#include "support/test_support.h"

using namespace Brindle::UI;
using platform::Vec2;

namespace {

// Exercises swipe classification, the gesture handlers and the scrolling strip. Swipe data is
// checked directly from movement vectors, while the handler tests send pointer downs, moves and
// ups through an event system to a button in the middle of the screen and count the listener
// calls. The strip tests call the drag methods of the strip's own trigger and read back its
// anchored position. Both fixtures advance the engine with Frames, so a result is read only after
// the frame that delivers it.
TEST(SwipeData, AxisDirectionAndText) {
  struct Case {
    Vec2 d;
    SwipeAxis axis;
    int dir;
    const char* str;
  };
  const Case cases[] = {
      {{0, 5}, SwipeAxis::Vertical, -1, "up"},     {{-3, 3}, SwipeAxis::Vertical, -1, "up"},
      {{0, 0}, SwipeAxis::Vertical, 0, "down"},    {{0, -2}, SwipeAxis::Vertical, 1, "down"},
      {{-4, 1}, SwipeAxis::Horizontal, -1, "left"}, {{6, -5}, SwipeAxis::Horizontal, 1, "right"},
  };
  for (auto& c : cases) {
    // A tie between the axes counts as vertical: {-3, 3} gives "up". Upward movement has direction
    // -1 although its y is positive, and zero movement has direction 0 but still the text "down".
    SwipeEventData e(c.d, {});
    EXPECT_EQ(e.Axis(), c.axis) << c.d.x << "," << c.d.y;
    EXPECT_EQ(e.Direction(), c.dir) << c.d.x << "," << c.d.y;
    EXPECT_EQ(e.DirectionStr(), c.str) << c.d.x << "," << c.d.y;
  }
}

class Gestures : public testing_support::EngineTest {
 protected:
  Gestures() {
    platform::Screen::SetSize(1136, 768);
    events = std::make_unique<platform::EventSystem>(*engine);
    events->dragThreshold = 10;
    auto* canvasObj = platform::GameObject::Create("Canvas");
    auto* canvas = canvasObj->AddComponent<platform::Canvas>();
    canvas->renderMode = platform::RenderMode::ScreenSpaceOverlay;
    button = platform::GameObject::Create("Button", canvasObj);
    // With the canvas at 1136 by 768, the 300-unit button covers the point Centre() returns, half
    // of each dimension: 568 and 384.
    button->rect().sizeDelta = {300, 300};
    button->AddComponent<platform::Image>();
    Frames(1);
  }
  ~Gestures() override { events.reset(); }
  Vec2 Centre() const { return {568, 384}; }
  std::unique_ptr<platform::EventSystem> events;
  platform::GameObject* button = nullptr;
};

TEST_F(Gestures, TapOnlyWithoutDragAndNoTapDuringDrag) {
  CGestureHandler h(button);
  h.SetTappable();
  h.SetDraggable();
  int taps = 0;
  std::vector<std::string> swipes;
  h.OnTapListeners().push_back([&] { ++taps; });
  h.OnStartSwipeListeners().push_back([&](const SwipeEventData&) { swipes.push_back("start"); });
  h.OnSwipingListeners().push_back([&](const SwipeEventData& e) { swipes.push_back(e.DirectionStr()); });
  h.OnEndSwipeListeners().push_back([&](const SwipeEventData&) { swipes.push_back("end"); });

  events->PointerDown(-1, Centre());
  events->PointerMove(-1, Centre() + Vec2{3, 0});  // below the threshold
  events->PointerUp(-1, Centre() + Vec2{3, 0});
  Frames(1);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(swipes.empty());

  events->PointerDown(-1, Centre());
  events->PointerMove(-1, Centre() + Vec2{40, 0});
  events->PointerMove(-1, Centre() + Vec2{80, 0});
  Frames(1);
  EXPECT_TRUE(h.IsSwiping());
  platform::PointerEventData click;
  // Sent straight to the button, bypassing the event system, so that it is the handler itself that
  // has to ignore a click while it is swiping.
  platform::EventSystem::Execute(button, platform::EventTriggerType::PointerClick, click);  // a click mid-drag
  EXPECT_EQ(taps, 1);
  events->PointerUp(-1, Centre() + Vec2{80, 0});
  Frames(1);
  EXPECT_FALSE(h.IsSwiping());
  EXPECT_EQ(taps, 1);
  // Only a minimum is checked because the number of swiping calls between start and end is not
  // part of the contract; the first, second and last entries are.
  ASSERT_GE(swipes.size(), 3u);
  EXPECT_EQ(swipes.front(), "start");
  EXPECT_EQ(swipes[1], "right");
  EXPECT_EQ(swipes.back(), "end");
}

// The handler counts time only through UpdateHandler; Frames merely delivers the pointer events,
// which is why exactly two pressing calls are expected from the first press. Time carries over
// between presses until an end listener is there to receive it: 0.5 + 0.25 = 0.75 is kept, the
// next press adds 0.25, and the listener gets 1.0 before the time returns to 0.
TEST_F(Gestures, PressTimeAccumulatesAndResetsOnlyWithEndListeners) {
  CGestureHandler h(button);
  h.SetPressable();
  int starts = 0, pressing = 0;
  h.OnStartPressListeners().push_back([&] { ++starts; });
  h.OnPressingListeners().push_back([&](float) { ++pressing; });
  events->PointerDown(-1, Centre());
  Frames(1);
  h.UpdateHandler(0.5f);
  h.UpdateHandler(0.25f);
  events->PointerUp(-1, Centre());
  Frames(1);
  h.UpdateHandler(1);  // up: not counted
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(pressing, 2);
  EXPECT_FLOAT_EQ(h.PressTime(), 0.75f);  // no end listener: kept
  std::vector<float> totals;
  h.OnEndPressListeners().push_back([&](float t) { totals.push_back(t); });
  events->PointerDown(-1, Centre());
  Frames(1);
  h.UpdateHandler(0.25f);
  events->PointerUp(-1, Centre());
  Frames(1);
  // Exact comparison works here because 0.5, 0.25 and their sums have exact float representations.
  EXPECT_EQ(totals, std::vector<float>{1.0f});
  EXPECT_EQ(h.PressTime(), 0);
}

// Two handlers on one object do not share its taps: the one constructed first receives them and
// the later one stays silent.
TEST_F(Gestures, SecondHandlerOnSameObjectGetsNoTaps) {
  int first = 0, second = 0;
  CTapHandler a(button, [&] { ++first; });
  CTapHandler b(button, [&] { ++second; });
  events->PointerDown(-1, Centre());
  events->PointerUp(-1, Centre());
  Frames(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(Gestures, HandlerGoneTriggerStaysHarmless) {
  int taps = 0;
  {
    // The handler dies at the end of this block while the button lives on, so the click below
    // reaches an object whose handler is gone.
    CTapHandler t(button, [&] { ++taps; });
  }
  events->PointerDown(-1, Centre());
  events->PointerUp(-1, Centre());
  Frames(1);
  EXPECT_EQ(taps, 0);
}

class Strip : public testing_support::EngineTest {};

TEST_F(Strip, LimitsFromReferenceWidthAndRecomputedOnNewWidth) {
  auto root = platform::GameObject::CreateDetached("Canvas");
  root->rect().sizeDelta = {1000, 600};
  auto* content = root->AdoptChild(platform::GameObject::CreateDetached("Content"));
  content->rect().sizeDelta = {2000, 600};
  auto* strip = root->AdoptChild(platform::GameObject::CreateDetached("Strip"));
  strip->rect().sizeDelta = {2000, 600};
  auto* sc = strip->AddComponent<UIScrollable>();
  // Set while the tree is still detached, so the reference is in place when the first frame works
  // out the limits.
  sc->m_reference = content;
  auto* live = engine->AddRoot(std::move(root));
  Frames(1);
  // Each limit is half of what the content exceeds the canvas by: (2000 - 1000) / 2 = 500. Both
  // are stored as positive distances, so the strip may travel from 500 down to -500, and it starts
  // at the left limit.
  EXPECT_FLOAT_EQ(sc->Left(), 500);
  EXPECT_FLOAT_EQ(sc->Right(), 500);
  EXPECT_FLOAT_EQ(strip->rect().anchoredPosition.x, 500);
  // The test adds no trigger of its own; the scrollable has to provide the one its drags arrive
  // through.
  auto* trig = strip->GetComponent<platform::EventTrigger>();
  ASSERT_NE(trig, nullptr);
  platform::PointerEventData e;
  e.delta = {200, 30};
  // The first drag would reach 700 and is held at 500; the next, -300, leads to 200. The vertical
  // part of the movement is dropped.
  trig->OnBeginDrag(e);
  trig->OnDrag(e);
  EXPECT_FLOAT_EQ(strip->rect().anchoredPosition.x, 500);  // clamped at the left limit
  e.delta = {-300, 0};
  trig->OnDrag(e);
  EXPECT_FLOAT_EQ(strip->rect().anchoredPosition.x, 200);
  EXPECT_EQ(strip->rect().anchoredPosition.y, 0);
  e.delta = {-5000, 0};
  trig->OnDrag(e);
  EXPECT_FLOAT_EQ(strip->rect().anchoredPosition.x, -500);
  trig->OnEndDrag(e);
  Frames(1);
  EXPECT_FLOAT_EQ(strip->rect().anchoredPosition.x, -500);  // stays where released
  live->rect().sizeDelta = {1600, 600};  // the device turned
  Frames(1);
  EXPECT_FLOAT_EQ(sc->Left(), 200);
  // A new width puts the strip back at its left limit, (2000 - 1600) / 2 = 200. Merely clamping
  // the old -500 would have given -200.
  EXPECT_FLOAT_EQ(strip->rect().anchoredPosition.x, 200);
}

TEST_F(Strip, ADragMovesTheStripAsFarAsThePointerOnACameraCanvas) {
  // The canvas is scaled into the camera's world units; a drag is still measured in pixels.
  struct Case {
    int screenW, screenH;
    float dragPx, movedUnits;
  };
  // The second screen has twice the pixels in each direction, so 100 pixels there cover only 50
  // canvas units. The drags go left because the strip starts at its left limit and could not move
  // further right.
  for (Case c : {Case{1136, 768, -100, -100}, Case{2272, 1536, -100, -50}}) {
    SCOPED_TRACE(c.screenW);
    platform::Screen::SetSize(c.screenW, c.screenH);
    auto root = platform::GameObject::CreateDetached("Canvas");
    root->AddComponent<platform::Canvas>();
    auto* content = root->AdoptChild(platform::GameObject::CreateDetached("Content"));
    content->rect().sizeDelta = {3000, 600};
    auto* strip = root->AdoptChild(platform::GameObject::CreateDetached("Strip"));
    strip->rect().sizeDelta = {3000, 600};
    auto* sc = strip->AddComponent<UIScrollable>();
    sc->m_reference = content;
    auto* live = engine->AddRoot(std::move(root));
    Frames(1);
    // Without this check the test could pass on an unscaled canvas, where pixels and units need no
    // conversion through the camera.
    ASSERT_NE(live->rect().localScale.x, 1) << "the canvas is drawn through a camera";
    float start = strip->rect().anchoredPosition.x;
    auto* trig = strip->GetComponent<platform::EventTrigger>();
    platform::PointerEventData e;
    e.delta = {c.dragPx, 0};
    trig->OnBeginDrag(e);
    trig->OnDrag(e);
    EXPECT_FLOAT_EQ(strip->rect().anchoredPosition.x - start, c.movedUnits);
    trig->OnEndDrag(e);
    // The canvas is removed, with a frame for it to take effect, before the next case builds
    // another under the same engine.
    platform::Destroy(live);
    Frames(1);
  }
  // The screen size is static state that outlives this test, so the size used by the first case is
  // put back.
  platform::Screen::SetSize(1136, 768);
}

}  // namespace
