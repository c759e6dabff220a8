#pragma once
// A live engine with an event system and a 1136 x 768 screen, and helpers that build canvases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"
#include "support/test_support.h"

namespace ui_testing {

using namespace platform;

class UiTest : public testing_support::EngineTest {
 protected:
  UiTest() {
    Screen::SetSize(1136, 768);
    events = std::make_unique<EventSystem>(*engine);
  }
  ~UiTest() override {
    engine->Clear();
    events.reset();
    Screen::SetSize(1136, 768);
  }

  // A root canvas (drawn through the default gameplay view unless told otherwise).
  Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0,
                     RenderMode mode = RenderMode::ScreenSpaceCamera) {
    auto* g = GameObject::Create(name);
    auto* c = g->AddComponent<Canvas>();
    c->renderMode = mode;
    c->sortingOrder = sortingOrder;
    c->ApplyScaler();
    return c;
  }
  // A child with an image at `pos` (canvas units from the parent's centre) of `size`.
  GameObject* MakeImage(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color color = Color::White()) {
    auto* g = GameObject::Create(name, parent);
    g->rect().anchoredPosition = pos;
    g->rect().sizeDelta = size;
    g->AddComponent<Image>()->color = color;
    return g;
  }
  // Screen point (bottom-left origin) of a canvas point given from the canvas centre.
  Vec2 At(const Canvas* c, Vec2 canvasPoint) const { return c->CanvasToScreen(canvasPoint); }

  void Press(Vec2 p) {
    events->PointerDown(-1, p);
    Frames(1);
  }
  void MoveTo(Vec2 p) {
    events->PointerMove(-1, p);
    Frames(1);
  }
  void Release(Vec2 p) {
    events->PointerUp(-1, p);
    Frames(1);
  }
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
  }

  std::unique_ptr<EventSystem> events;
};

// Writes every pointer event it hears as "<object>:<Event>".
class EventLog : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  std::vector<std::string>* out = nullptr;
  std::vector<Vec2> dragDeltas;
  void OnPointerDown(PointerEventData&) override { Note("Down"); }
  void OnPointerUp(PointerEventData&) override { Note("Up"); }
  void OnPointerClick(PointerEventData&) override { Note("Click"); }
  void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
  void OnDrag(PointerEventData& e) override {
    dragDeltas.push_back(e.delta);
    Note("Drag");
  }
  void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }

 private:
  void Note(const char* what) {
    if (out) out->push_back(gameObject()->name() + ":" + what);
  }
};

// Hears clicks only.
class ClickCounter : public Component, public IPointerClickHandler {
 public:
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

}  // namespace ui_testing
