// Buttons, sliders and layout groups.
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// A static inside the function exists from its first use, so a group can register whatever the
// initialisation order of other files.
std::vector<LayoutGroup*>& LiveLayoutGroups() {
  static std::vector<LayoutGroup*> all;
  return all;
}
}  // namespace

LayoutGroup::LayoutGroup() { LiveLayoutGroups().push_back(this); }

LayoutGroup::~LayoutGroup() {
  auto& all = LiveLayoutGroups();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// This is the live list, not a copy: creating or destroying a group while looping over it
// invalidates the iterators.
const std::vector<LayoutGroup*>& LayoutGroup::All() { return LiveLayoutGroups(); }

// ---- Button --------------------------------------------------------------------------------

void Button::reflect(Reflector& r) {
  r.field("interactable", interactable);
  r.field("targetGraphic", targetGraphic);
  r.field("normalColor", normalColor);
  r.field("pressedColor", pressedColor);
  r.field("disabledColor", disabledColor);
  // The reflected name "onClick" stands for onClickCalls; the onClick member, which Press invokes
  // first, is not reflected.
  r.field("onClick", onClickCalls);
}

void Button::OnPointerDown(PointerEventData&) {
  pressed_ = true;
  ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

// Clears the press so that a button disabled while held does not come back pressed. The tint
// returns to white, which is neither normalColor nor disabledColor.
void Button::OnDisable() {
  pressed_ = false;
  if (Graphic* g = targetGraphic ? targetGraphic.get() : GetComponent<Graphic>()) g->stateTint = Color::White();
}

void Button::ApplyTint() {
  Graphic* g = targetGraphic ? targetGraphic.get() : GetComponent<Graphic>();
  if (!g) return;
  // The disabled colour wins over the pressed one, so OnPointerDown can set pressed_ without
  // checking whether the button is usable.
  g->stateTint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::Of(gameObject()).interactable;
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// Returns whether the click was carried out; a button that is not interactable invokes nothing.
bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  auto calls = onClickCalls;  // a call may change the button
  for (auto& c : calls) c.Invoke();
  return true;
}

// ---- Slider --------------------------------------------------------------------------------

void Slider::reflect(Reflector& r) {
  r.field("interactable", interactable);
  r.field("direction", direction);
  r.field("fillRect", fillRect);
  r.field("handleRect", handleRect);
  r.field("value", value_);
}

bool Slider::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::Of(gameObject()).interactable;
}

void Slider::SetValue(float v) {
  v = Clamp01(v);
  // Compared after clamping: with the value at 1, setting 1.3 changes nothing and raises no event.
  // Below, the visuals move before the event, so listeners find the slider already updated.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp01(v);
  UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e);
}

// Turns the pointer position into a fraction of the slider's own rectangle. With r.x = -100, width
// 200 and local.x = 50, t is 0.75, or 0.25 from right to left. A drag beyond the edge gives a
// value outside 0..1, which SetValue clamps. The size tests prevent a division by zero.
void Slider::SetFromPointer(const PointerEventData& e) {
  auto& rt = rectTransform();
  Vec2 local = rt.WorldToLocal().Apply(e.WorldPosition(gameObject()));
  Rect r = rt.rect();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  float t = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  SetValue(t);
}

// Moves anchors along the slider's axis only, leaving the other axis as laid out. At value 0.3 the
// fill spans 0 to 0.3, or 0.7 to 1 when reversed, and the handle's two anchors meet at 0.3 or 0.7.
void Slider::UpdateVisuals() {
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = horizontal ? 0 : 1;
  auto set = [&](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (auto* f = fillRect.get()) {
    auto& rt = f->rect();
    set(rt.anchorMin, reversed ? 1 - value_ : 0);
    set(rt.anchorMax, reversed ? 1 : value_);
  }
  if (auto* h = handleRect.get()) {
    auto& rt = h->rect();
    float at = reversed ? 1 - value_ : value_;
    set(rt.anchorMin, at);
    set(rt.anchorMax, at);
  }
}

// ---- layout groups -------------------------------------------------------------------------

void LayoutGroup::reflect(Reflector& r) {
  r.field("padding", padding);
  r.field("childAlignment", childAlignment);
}

// Keeps child order, which becomes the layout order. Inactive children are left out and so take no
// space.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  auto* g = gameObject();
  for (size_t i = 0; i < g->childCount(); ++i)
    if (g->child(i)->activeSelf()) out.push_back(&g->child(i)->rect());
  return out;
}

// Takes x and y as distances from the parent's top left corner, y growing downwards, while
// anchoredPosition places the pivot with y growing upwards. For x 10, y 20, size 100 by 40 and a
// central pivot it is (60, -40). With both anchors on one point, sizeDelta is the full size.
void LayoutGroup::Place(RectTransform& child, float x, float y, Vec2 size) const {
  child.anchorMin = child.anchorMax = {0, 1};
  child.sizeDelta = size;
  child.anchoredPosition = {x + child.pivot.x * size.x, -(y + (1 - child.pivot.y) * size.y)};
}

// Reads childAlignment as a three by three table in row order: the remainder gives the column, the
// quotient the row. Value 5 means column 2 and row 1, so 100 spare units give an offset of 100
// across and 50 down. Content larger than the space gives a negative offset, spilling over the
// start edge.
float LayoutGroup::AlignOffset(int axis, float available, float used) const {
  int a = static_cast<int>(childAlignment);
  int step = axis == 0 ? a % 3 : a / 3;
  return step * 0.5f * (available - used);
}

void LinearLayoutGroup::reflect(Reflector& r) {
  LayoutGroup::reflect(r);
  r.field("spacing", spacing);
  r.field("childControlWidth", childControlWidth);
  r.field("childControlHeight", childControlHeight);
  r.field("childForceExpandWidth", childForceExpandWidth);
  r.field("childForceExpandHeight", childForceExpandHeight);
}

// One routine serves rows and columns: `main` is the axis children follow each other on, `cross`
// the other, with 0 for x and 1 for y. Sizes are settled in a first pass because the starting
// offset needs their total.
void LinearLayoutGroup::ApplyLayout() {
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  Vec2 size = rectTransform().size();
  Vec2 avail{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
  int main = axis_, cross = 1 - axis_;
  auto at = [](Vec2 v, int i) { return i == 0 ? v.x : v.y; };
  bool controlMain = main == 0 ? childControlWidth : childControlHeight;
  bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
  bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
  bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;

  float n = static_cast<float>(kids.size());
  // An equal part of what the gaps leave: 320 units, three children and spacing 10 give (320 - 20)
  // / 3 = 100. Padding or gaps larger than the group give 0, not a negative size.
  float share = std::max(0.f, (at(avail, main) - spacing * (n - 1)) / n);
  std::vector<Vec2> sizes;
  float used = 0;
  for (auto* k : kids) {
    Vec2 s = k->size();
    // A child is resized on an axis only if both control and expand are set for it; otherwise it
    // keeps its present size.
    float m = (controlMain && expandMain) ? share : at(s, main);
    float c = (controlCross && expandCross) ? at(avail, cross) : at(s, cross);
    Vec2 cs = main == 0 ? Vec2{m, c} : Vec2{c, m};
    sizes.push_back(cs);
    used += m;
  }
  used += spacing * (n - 1);
  float pos = AlignOffset(main, at(avail, main), used);
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 s = sizes[i];
    // Across the axis each child is aligned by its own size, whereas along it the whole run was
    // aligned once.
    float crossPos = AlignOffset(cross, at(avail, cross), at(s, cross));
    float x = padding.left + (main == 0 ? pos : crossPos);
    float y = padding.top + (main == 0 ? crossPos : pos);
    Place(*kids[i], x, y, s);
    pos += at(s, main) + spacing;
  }
}

void GridLayoutGroup::reflect(Reflector& r) {
  LayoutGroup::reflect(r);
  r.field("cellSize", cellSize);
  r.field("spacing", spacing);
  r.field("constraint", constraint);
  r.field("constraintCount", constraintCount);
}

// Settles the number of columns first, derives the rows from it, then aligns the grid as one
// block. Children take cellSize whatever their own size.
void GridLayoutGroup::ApplyLayout() {
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  int n = static_cast<int>(kids.size());
  Vec2 size = rectTransform().size();
  Vec2 avail{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
  int count = std::max(1, constraintCount);
  int cols = 1;
  switch (constraint) {
    case GridConstraint::FixedColumnCount: cols = count; break;
    // Rounds up: 7 children in 3 rows need 3 columns. The count is an upper limit, since 4
    // children then give 2 columns and only 2 rows.
    case GridConstraint::FixedRowCount: cols = (n + count - 1) / count; break;
    case GridConstraint::Flexible: {
      float step = cellSize.x + spacing.x;
      // The last column needs no gap after it, so one spacing is added to the width: 320 with
      // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addend keeps a quotient just
      // under a whole number from losing a column. A step of 0 or less puts all children in one
      // row.
      cols = step > 0 ? static_cast<int>(std::floor((avail.x + spacing.x) / step + 1e-4f)) : n;
      break;
    }
  }
  // At least one column even in a group too narrow for a cell, and no more than there are
  // children, so that alignment measures occupied columns only.
  cols = std::clamp(cols, 1, n);
  int rows = (n + cols - 1) / cols;
  Vec2 used{cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
  float x0 = padding.left + AlignOffset(0, avail.x, used.x);
  float y0 = padding.top + AlignOffset(1, avail.y, used.y);
  for (int i = 0; i < n; ++i) {
    // Fills row by row from the left; a short last row stays at the left edge of the block.
    int c = i % cols, r = i / cols;
    Place(*kids[i], x0 + c * (cellSize.x + spacing.x), y0 + r * (cellSize.y + spacing.y), cellSize);
  }
}

PLATFORM_REGISTER_TYPE(Button, "Button");
PLATFORM_REGISTER_TYPE(Slider, "Slider");
PLATFORM_REGISTER_TYPE(HorizontalLayoutGroup, "HorizontalLayoutGroup");
PLATFORM_REGISTER_TYPE(VerticalLayoutGroup, "VerticalLayoutGroup");
PLATFORM_REGISTER_TYPE(GridLayoutGroup, "GridLayoutGroup");

}  // namespace platform
