#pragma once
// Controls and layout: buttons, sliders and the horizontal, vertical and grid layout groups.
#include "platform/core/methods.h"
#include "platform/core/object.h"
#include "platform/ui/events.h"

namespace platform {

// Runs its listeners when clicked while it and its canvas groups are interactable. Its target
// graphic (the object's own image unless set) shows the state: normal, pressed or disabled.
class Button : public Component, public IPointerClickHandler, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Signal<> onClick;
  // Calls set up in content, run after the code listeners.
  std::vector<PersistentCall> onClickCalls;

  void reflect(Reflector& r) override;
  bool IsInteractable() const;
  // What a click does, for the keyboard: false when the button takes no input now.
  bool Press();
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  void Update(float) override { ApplyTint(); }
  void OnDisable() override;

 private:
  void ApplyTint();
  bool pressed_ = false;
};

PLATFORM_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

// A value from 0 to 1 set by pressing or dragging along the slider's rectangle. The fill's
// rectangle spans the value; the handle sits at it.
class Slider : public Component, public IPointerDownHandler, public IBeginDragHandler, public IDragHandler {
 public:
  bool interactable = true;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<GameObject> fillRect;
  Ref<GameObject> handleRect;
  Signal<float> onValueChanged;

  void reflect(Reflector& r) override;
  float value() const { return value_; }
  void SetValue(float v);                    // notifies when it changes
  void SetValueWithoutNotify(float v);
  bool IsInteractable() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData&) override {}
  void OnDrag(PointerEventData& e) override;

 protected:
  void Awake() override { UpdateVisuals(); }

 private:
  void SetFromPointer(const PointerEventData& e);
  void UpdateVisuals();
  float value_ = 0;
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  void reflect(Reflector& r) {
    r.field("left", left);
    r.field("right", right);
    r.field("top", top);
    r.field("bottom", bottom);
  }
};

// Places the active children of its object; the layout pass runs it top down.
class LayoutGroup : public Component {
 public:
  LayoutGroup();
  ~LayoutGroup() override;
  LayoutGroup(const LayoutGroup&) = delete;
  LayoutGroup& operator=(const LayoutGroup&) = delete;
  // Every layout group that exists, so that the layout pass walks only the branches holding one
  // instead of asking every object of every canvas each frame.
  static const std::vector<LayoutGroup*>& All();

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void reflect(Reflector& r) override;
  virtual void ApplyLayout() = 0;

 protected:
  std::vector<RectTransform*> LayoutChildren() const;
  // Places a child's rectangle with its top-left corner at (x, y) measured from this rectangle's
  // top-left corner (y down), with the given size.
  void Place(RectTransform& child, float x, float y, Vec2 size) const;
  // Offset of a block of `used` size inside the padded area along one axis, by the alignment.
  float AlignOffset(int axis, float available, float used) const;
};

// Lays children out in a row (horizontal) or a column (vertical).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  void reflect(Reflector& r) override;
  void ApplyLayout() override;

 protected:
  explicit LinearLayoutGroup(int axis) : axis_(axis) {}

 private:
  int axis_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

PLATFORM_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount)

// Cells of one size, filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void reflect(Reflector& r) override;
  void ApplyLayout() override;
};

}  // namespace platform
