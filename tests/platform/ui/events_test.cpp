// Hit testing, bubbling, click against drag, sliders, buttons and event triggers.
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace platform;
using ui_testing::ClickCounter;
using ui_testing::EventLog;
using ui_testing::UiTest;

namespace {

// Stacks two images on the same centre: Below reaches 100 units each way and Above 50, so the
// centre lies in both and a point such as (80, 80) only in Below.
class HitTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas();
    below = MakeImage(canvas->gameObject(), "Below", {0, 0}, {200, 200});
    above = MakeImage(canvas->gameObject(), "Above", {0, 0}, {100, 100});
    Frames(1);
  }
  // At turns canvas coordinates into the pointer position that Raycast and the tap helpers take.
  GameObject* HitAtCentre() { return events->Raycast(At(canvas, {0, 0})); }
  Canvas* canvas = nullptr;
  GameObject* below = nullptr;
  GameObject* above = nullptr;
};

TEST_F(HitTest, FrontMostTargetWinsAndSwitchedOffTargetsLetThePointerThrough) {
  EXPECT_EQ(HitAtCentre(), above) << "the later sibling is drawn on top";
  EXPECT_EQ(events->Raycast(At(canvas, {80, 80})), below) << "outside the top image";
  EXPECT_EQ(events->Raycast(At(canvas, {300, 0})), nullptr);

  // Each case takes Above out of hit testing in a different way. The cases share one object, so
  // undo must restore it fully or the next case would pass for the wrong reason.
  struct Case {
    const char* what;
    std::function<void()> apply, undo;
  } cases[] = {
      {"hit-test flag off", [&] { above->GetComponent<Image>()->raycastTarget = false; },
       [&] { above->GetComponent<Image>()->raycastTarget = true; }},
      {"object inactive", [&] { above->SetActive(false); }, [&] { above->SetActive(true); }},
      {"image disabled", [&] { above->GetComponent<Image>()->SetEnabled(false); },
       [&] { above->GetComponent<Image>()->SetEnabled(true); }},
      {"group that does not block", [&] { above->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       [&] { Destroy(above->GetComponent<CanvasGroup>()); }},
  };
  for (auto& c : cases) {
    c.apply();
    // No frame runs between apply and this check: switching a target off has to work at once.
    // After undo one frame is allowed to pass.
    EXPECT_EQ(HitAtCentre(), below) << c.what;
    c.undo();
    Frames(1);
    EXPECT_EQ(HitAtCentre(), above) << "after undoing: " << c.what;
  }

  // A rotated target is hit by its turned rectangle, not its bounds.
  above->rect().localEulerAngles = {0, 0, 45};
  // The turned square reaches 50 units along its own axes and about 70.7 at its corners. (45, 45)
  // is about 63.6 from the centre straight towards a side, so it lies outside, though a bounding
  // box would contain it.
  EXPECT_EQ(events->Raycast(At(canvas, {45, 45})), below);
  // Here a corner points upwards, so 65 is still inside, while the unturned square would end at
  // 50.
  EXPECT_EQ(events->Raycast(At(canvas, {0, 65})), above);
}

TEST_F(HitTest, HigherSortOrderCanvasIsInFrontAndInactiveCanvasesAreIgnored) {
  Canvas* front = MakeCanvas("Front", 5);
  auto* popup = MakeImage(front->gameObject(), "Popup", {0, 0}, {50, 50});
  EXPECT_EQ(HitAtCentre(), popup);
  // The order is read at each hit test, so a change on a live canvas counts without a frame in
  // between.
  front->sortingOrder = -1;
  EXPECT_EQ(HitAtCentre(), above);
  // Back in front first, so that only the inactive state can explain why the popup is passed over.
  front->sortingOrder = 5;
  front->gameObject()->SetActive(false);
  EXPECT_EQ(HitAtCentre(), above);
}

TEST_F(HitTest, TapsReachOnlyTheObjectHitAndItsParents) {
  auto* belowClicks = below->AddComponent<ClickCounter>();
  auto* aboveClicks = above->AddComponent<ClickCounter>();
  Tap(At(canvas, {0, 0}));
  EXPECT_EQ(aboveClicks->clicks, 1);
  EXPECT_EQ(belowClicks->clicks, 0) << "a sibling underneath is not a parent";

  // An overlay panel that blocks input swallows the tap even without handlers of its own.
  auto* panel = MakeImage(canvas->gameObject(), "Shield", {0, 0}, {400, 400});
  // Full transparency does not let the pointer through; only the flags and states tested here do.
  panel->GetComponent<Image>()->color = Color::Clear();
  Tap(At(canvas, {0, 0}));
  EXPECT_EQ(aboveClicks->clicks, 1);
  // Not blocking: it lets the tap through.
  panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap(At(canvas, {0, 0}));
  EXPECT_EQ(aboveClicks->clicks, 2);
  // A group that blocks but is not interactable stops the tap and delivers nothing.
  auto* grp = above->AddComponent<CanvasGroup>();
  grp->interactable = false;
  Tap(At(canvas, {0, 0}));
  EXPECT_EQ(aboveClicks->clicks, 2);
  // Above still takes the hit, so the refused tap must not drop to the image underneath either.
  EXPECT_EQ(belowClicks->clicks, 0);
}

TEST_F(UiTest, EventsBubbleToTheFirstHandlerUpTheHierarchy) {
  std::vector<std::string> log;
  Canvas* canvas = MakeCanvas();
  auto* panel = MakeImage(canvas->gameObject(), "Panel", {0, 0}, {300, 300});
  panel->AddComponent<EventLog>()->out = &log;
  // Carries neither image nor handler, so the event has to climb past it to reach the panel.
  auto* mid = GameObject::Create("Mid", panel);
  auto* leaf = MakeImage(mid, "Leaf", {0, 0}, {50, 50});
  Frames(1);
  Tap(At(canvas, {0, 0}));
  // The log names the panel although the leaf was hit: handlers run on the object that takes the
  // event.
  EXPECT_EQ(log, (std::vector<std::string>{"Panel:Down", "Panel:Up", "Panel:Click"}));

  // A nearer click handler takes the click; the press still goes to the parent's down handler.
  log.clear();
  auto* leafClicks = leaf->AddComponent<ClickCounter>();
  Tap(At(canvas, {0, 0}));
  EXPECT_EQ(leafClicks->clicks, 1);
  // Down and click are routed separately. The counter handles clicks alone, so the press climbs on
  // to the panel, and the release follows the press.
  EXPECT_EQ(log, (std::vector<std::string>{"Panel:Down", "Panel:Up"}));

  // Every handler on the object that takes the event hears it; a disabled one does not.
  log.clear();
  auto* second = panel->AddComponent<EventLog>();
  std::vector<std::string> log2;
  second->out = &log2;
  // With the nearer handler off, the click climbs to the panel again, where both logs must hear
  // it.
  leafClicks->SetEnabled(false);
  Tap(At(canvas, {0, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"Panel:Down", "Panel:Up", "Panel:Click"}));
  EXPECT_EQ(log2, log);
}

TEST_F(UiTest, PressBecomesADragAtTheThresholdAndThenGivesNoClick) {
  struct Case {
    float move;
    // The threshold is inclusive: 9.9 pixels still make a click, exactly 10 start a drag.
    bool drag;
  } cases[] = {{0, false}, {9.9f, false}, {10, true}, {40, true}};
  Canvas* canvas = MakeCanvas();
  auto* target = MakeImage(canvas->gameObject(), "Target", {0, 0}, {300, 300});
  auto* handler = target->AddComponent<EventLog>();
  events->dragThreshold = 10;
  Frames(1);
  for (auto c : cases) {
    std::vector<std::string> log;
    // Set anew on each pass, since the log exists for one iteration only; the deltas are cleared
    // because the handler outlives it.
    handler->out = &log;
    handler->dragDeltas.clear();
    Vec2 start = At(canvas, {0, 0});
    // The distance counts, not the single axes: a move of 10 is (6, 8), with both parts below the
    // threshold, and must still start a drag.
    Vec2 end = start + Vec2{c.move * 0.6f, c.move * 0.8f};  // a diagonal of exactly `move` pixels
    Press(start);
    MoveTo(end);
    if (c.drag) {
      // A second step of 5 pixels, to tell the accumulated first delta from an ordinary later one.
      end += Vec2{0, 5};
      MoveTo(end);
    }
    Release(end);
    std::vector<std::string> expect = {"Target:Down", "Target:Up", "Target:Click"};
    // The move that crosses the threshold gives both BeginDrag and the first Drag, so two moves
    // log three drag entries. On release Up comes before EndDrag, and no Click follows.
    if (c.drag) expect = {"Target:Down", "Target:BeginDrag", "Target:Drag", "Target:Drag", "Target:Up", "Target:EndDrag"};
    EXPECT_EQ(log, expect) << "moved " << c.move;
    if (c.drag) {
      // The first drag step carries the whole movement so far, later ones their own step.
      ASSERT_EQ(handler->dragDeltas.size(), 2u);
      EXPECT_NEAR(handler->dragDeltas[0].Length(), c.move, 1e-3f);
      EXPECT_NEAR(handler->dragDeltas[1].y, 5, 1e-4f);
    }
  }
}

TEST_F(UiTest, ReleaseAwayFromThePressedObjectGivesNoClick) {
  Canvas* canvas = MakeCanvas();
  auto* a = MakeImage(canvas->gameObject(), "A", {-200, 0}, {100, 100});
  auto* b = MakeImage(canvas->gameObject(), "B", {200, 0}, {100, 100});
  auto* ca = a->AddComponent<ClickCounter>();
  auto* cb = b->AddComponent<ClickCounter>();
  Frames(1);
  Press(At(canvas, {-200, 0}));
  Release(At(canvas, {200, 0}));
  // The sum covers both sides: neither the object pressed nor the one under the release may count
  // a click.
  EXPECT_EQ(ca->clicks + cb->clicks, 0);
}

TEST_F(UiTest, SliderFollowsPressAndDragAndReportsChanges) {
  Canvas* canvas = MakeCanvas();
  auto* track = MakeImage(canvas->gameObject(), "Track", {0, 0}, {400, 20});
  auto* fill = GameObject::Create("Fill", track);
  auto* handle = MakeImage(track, "Handle", {0, 0}, {20, 40});
  auto* slider = track->AddComponent<Slider>();
  slider->fillRect = fill;
  slider->handleRect = handle;
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  Frames(1);

  // The track spans -200 to 200, so the value is (x + 200) / 400: -100 gives 0.25 and 100 gives
  // 0.75.
  Press(At(canvas, {-100, 0}));
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  MoveTo(At(canvas, {100, 5}));
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  // Beyond the track's right end the formula would give 1.5; the value is held at 1, and the drag
  // goes on although the pointer has left the track.
  MoveTo(At(canvas, {400, 0}));
  EXPECT_FLOAT_EQ(slider->value(), 1);
  Release(At(canvas, {400, 0}));
  // One report for the press and one for each move; the release changes nothing and stays silent.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_NEAR(heard[0], 0.25f, 1e-4f);
  // Fill and handle follow the value through their anchors, which reach the right end at 1.
  EXPECT_FLOAT_EQ(fill->rect().anchorMax.x, 1);
  EXPECT_FLOAT_EQ(handle->rect().anchorMin.x, 1);

  // Pressing on the handle bubbles to the slider; a non-interactable slider ignores the pointer.
  slider->SetValue(0.5f);
  Frames(1);
  slider->interactable = false;
  Press(At(canvas, {0, 0}));
  MoveTo(At(canvas, {-150, 0}));
  Release(At(canvas, {-150, 0}));
  // Had the drag been followed, the value would be (-150 + 200) / 400 = 0.125.
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);

  slider->interactable = true;
  slider->direction = SliderDirection::RightToLeft;
  Press(At(canvas, {-100, 0}));
  Release(At(canvas, {-100, 0}));
  // The direction mirrors the scale: the same point that gave 0.25 now gives 1 - 0.25.
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
}

TEST_F(UiTest, ButtonClicksOnlyWhileInteractable) {
  Canvas* canvas = MakeCanvas();
  auto* g = MakeImage(canvas->gameObject(), "Button", {0, 0}, {200, 80});
  auto* label = GameObject::Create("Label", g);
  label->AddComponent<Text>()->text = "Play";
  auto* button = g->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frames(1);
  auto* image = g->GetComponent<Image>();
  // Press and release are sent apart so that the tint can be read while the button is held.
  Press(At(canvas, {10, 0}));
  EXPECT_EQ(image->stateTint, button->pressedColor) << "a pressed button shows it";
  Release(At(canvas, {10, 0}));
  EXPECT_EQ(clicks, 1) << "a label does not swallow the tap";
  EXPECT_EQ(image->stateTint, button->normalColor);
  // The state tint lives in a field of its own, so a colour tween and a state change do not undo
  // each other.
  EXPECT_EQ(image->color, Color::White()) << "the state never overwrites the colour fades write to";
  button->interactable = false;
  Tap(At(canvas, {10, 0}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->stateTint, button->disabledColor);
  // Switched back on, so that only the group can stop the next tap. It sits on the canvas object,
  // which shows that a group also governs buttons further down.
  button->interactable = true;
  canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  Tap(At(canvas, {10, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, EventTriggerRunsEntriesAndLetsOtherEventTypesPassToParents) {
  Canvas* canvas = MakeCanvas();
  std::vector<std::string> log;
  // The strip logs whatever reaches it, which makes it the witness for events the item lets pass.
  auto* strip = MakeImage(canvas->gameObject(), "Strip", {0, 0}, {600, 200});
  strip->AddComponent<EventLog>()->out = &log;
  auto* item = MakeImage(strip, "Item", {0, 0}, {100, 100});
  auto* trigger = item->AddComponent<EventTrigger>();
  int taps = 0;
  std::vector<Vec2> downs;
  trigger->AddListener(EventTriggerType::PointerClick, [&](PointerEventData&) { ++taps; });
  trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData& e) { downs.push_back(e.position); });
  Frames(1);

  Tap(At(canvas, {0, 0}));
  EXPECT_EQ(taps, 1);
  ASSERT_EQ(downs.size(), 1u);
  // Listeners receive the pointer position, in the same space that At produces.
  EXPECT_EQ(downs[0], At(canvas, {0, 0}));
  // The release does not show up here either, though the trigger has no entry for it: it goes with
  // the press and does not climb to the strip.
  EXPECT_EQ(log, (std::vector<std::string>{})) << "the trigger took down and click";

  // The trigger has no drag entry: a drag on the item moves the strip, and the tap is off.
  Press(At(canvas, {0, 0}));
  MoveTo(At(canvas, {50, 0}));
  Release(At(canvas, {50, 0}));
  EXPECT_EQ(taps, 1);
  // Only the drag goes to the strip. Down was taken by the trigger, so neither Down nor Up
  // appears, and the single move gives both BeginDrag and Drag.
  EXPECT_EQ(log, (std::vector<std::string>{"Strip:BeginDrag", "Strip:Drag", "Strip:EndDrag"}));
}

}  // namespace
