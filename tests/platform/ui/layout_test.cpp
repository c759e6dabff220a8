// Canvas scaling, the screen/canvas/world conversions, rectangles on a canvas and layout groups.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/json_tree.h"
#include "ui_fixture.h"

using namespace platform;
using ui_testing::UiTest;

namespace {

// Checks x and y apart with an absolute tolerance, so a failure names the axis that is off. The
// checks are EXPECT, so a mismatch does not stop the rows that follow.
void ExpectNear(Vec2 a, Vec2 b, const char* what, float tol = 0.02f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}

// Adds nothing to the shared fixture; the name groups the canvas tests, including the
// content-loading one at the end.
class CanvasLayoutTest : public UiTest {};

// One row: values written to a rectangle and the screen corners they must give. Positions are in
// canvas units with y up, and a positive rotation turns counterclockwise. Corners keep the
// rectangle's own order, not their order on screen: in the mirrored row the "bottom-left" corner
// is the right-hand one, at x 568.
struct RectCase {
  const char* name;
  // The size is added to the span between the anchors. With anchors (0, 0) to (1, 1), a width of
  // -20 leaves 1136 - 20 = 1116 pixels, from 10 to 1126. Where both anchors are the same point,
  // the span is zero and the size is the plain size.
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  float rotation;
  Vec2 scale;
  Vec2 corners[4];  // screen pixels: bottom-left, top-left, top-right, bottom-right
};

// Rotation and scale work about the pivot, before the result is moved to the anchor. For the
// centred 90 degree row, the local corner (-50, -25) turns to (25, -50) and lands at (568 + 25,
// 384 - 50) = (593, 334).
TEST_F(CanvasLayoutTest, RectanglesOnAnOverlayCanvasLandOnTheExpectedScreenCorners) {
  // The overlay canvas at the reference size: one canvas unit is one pixel, centre (568, 384).
  const RectCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, 0, {1, 1},
       {{518, 359}, {518, 409}, {618, 409}, {618, 359}}},
      {"bottom-left anchor and pivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, 0, {1, 1},
       {{10, 20}, {10, 60}, {40, 60}, {40, 20}}},
      {"top-right anchor, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, 0, {1, 1},
       {{1081, 713}, {1081, 763}, {1131, 763}, {1131, 713}}},
      {"stretched with offsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, 0, {1, 1},
       {{10, 20}, {10, 748}, {1126, 748}, {1126, 20}}},
      {"stretched across the top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, 0, {1, 1},
       {{0, 668}, {0, 768}, {1136, 768}, {1136, 668}}},
      {"rotated 90 about a centred pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, 90, {1, 1},
       {{593, 334}, {543, 334}, {543, 434}, {593, 434}}},
      {"rotated 90 about a corner pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, 90, {1, 1},
       {{568, 384}, {518, 384}, {518, 484}, {568, 484}}},
      {"scaled about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {100, 50}, 0, {2, 0.5f},
       {{468, 384}, {468, 409}, {668, 409}, {668, 384}}},
      {"mirrored", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {100, 50}, 0, {-1, 1},
       {{568, 359}, {568, 409}, {468, 409}, {468, 359}}},
  };
  // The expected pixels hold only for a 1136 x 768 screen; this test does not set the size itself.
  Canvas* canvas = MakeCanvas("Overlay", 0, RenderMode::ScreenSpaceOverlay);
  // Objects of earlier rows stay under the canvas. They do not disturb later ones, because without
  // a layout group each is placed from its own anchors alone.
  for (const auto& c : cases) {
    auto* g = GameObject::Create(c.name, canvas->gameObject());
    auto& rt = g->rect();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.pos;
    rt.sizeDelta = c.size;
    rt.localEulerAngles = {0, 0, c.rotation};
    rt.localScale = {c.scale.x, c.scale.y, 1};
    Vec2 world[4];
    rt.GetWorldCorners(world);
    for (int i = 0; i < 4; ++i) ExpectNear(canvas->WorldToScreen(world[i]), c.corners[i], c.name);
  }
}

// Match 0 scales by width / 1136, match 1 by height / 768. For 1536 x 768 at match 0 the scale is
// 1536 / 1136 = 1.3521, which leaves 768 / 1.3521 = 568 units of height.
TEST_F(CanvasLayoutTest, ScalerMatchesWidthOrHeightFromTheReference) {
  struct Case {
    int w, h;
    float match;
    Vec2 canvasSize;
    // Zero marks the blended row, whose scale is computed in the loop instead of listed here.
    float scale;
  } cases[] = {
      {1136, 768, 1, {1136, 768}, 1},
      {2272, 1536, 0, {1136, 768}, 2},
      {1536, 768, 1, {1536, 768}, 1},      // wider window, height kept
      {1536, 768, 0, {1136, 568}, 1.3521f},  // wider window, width kept
      {568, 768, 0.5f, {0, 0}, 0},          // blend: checked through the log rule below
  };
  Canvas* canvas = MakeCanvas();
  for (const auto& c : cases) {
    // The size has to be set before ApplyScaler, which is called directly here with no layout
    // pass. The same canvas serves all rows, so a scale left over from the row before would show
    // up.
    Screen::SetSize(c.w, c.h);
    canvas->matchWidthOrHeight = c.match;
    canvas->ApplyScaler();
    if (c.scale > 0) {
      EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f) << c.w << "x" << c.h;
      ExpectNear(canvas->canvasSize(), c.canvasSize, "canvas size", 0.5f);
    } else {
      // The blend averages the logarithms of the two ratios: 568 / 1136 = 0.5 and 768 / 768 = 1
      // give sqrt(0.5) = 0.7071. A plain average would give 0.75 and fail.
      EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(0.5f * 1.f), 1e-4f);
    }
    // The canvas rectangle always fills the view.
    ExpectNear(canvas->rectTransform().size(), canvas->canvasSize(), "rect size", 0.5f);
    // Opposite corners 0 and 2 are enough to pin the unrotated rectangle to the whole window, in
    // the blended row too.
    Vec2 corners[4];
    canvas->rectTransform().GetWorldCorners(corners);
    ExpectNear(canvas->WorldToScreen(corners[0]), {0, 0}, "bottom-left on screen", 0.05f);
    ExpectNear(canvas->WorldToScreen(corners[2]), {float(c.w), float(c.h)}, "top-right on screen", 0.05f);
  }
}

// The height is fixed at 200 world units and the width follows the window: the left edge is at
// -100 * 1136 / 768 = -147.9 in the first window and at -67.6 in the tall one.
TEST_F(CanvasLayoutTest, GameplayViewIsTwoHundredUnitsHighAboutTheOriginAtAnyWindowShape) {
  auto* camObj = GameObject::Create("Main Camera");
  auto* cam = camObj->AddComponent<Camera>();
  Canvas* canvas = MakeCanvas();
  auto* top = GameObject::Create("Top", canvas->gameObject());
  // Anchored to the middle of the top edge with no offset, the object has its pivot on that edge,
  // so its position gives the edge's world height whatever its own size.
  top->rect().anchorMin = top->rect().anchorMax = {0.5f, 1};
  top->rect().sizeDelta = {10, 10};
  for (auto [w, h] : {std::pair{1136, 768}, {1920, 1080}, {768, 1136}}) {
    Screen::SetSize(w, h);
    LayoutAll(*engine);
    ExpectNear(cam->ScreenToWorldPoint({w * 0.5f, h * 0.5f}), {0, 0}, "centre");
    EXPECT_NEAR(cam->ScreenToWorldPoint({0, 0}).y, -100, 1e-3f);
    EXPECT_NEAR(cam->ScreenToWorldPoint({0, float(h)}).y, 100, 1e-3f);
    EXPECT_NEAR(cam->ScreenToWorldPoint({0, 0}).x, -100.f * w / h, 1e-2f);
    // The top edge of the canvas is the top of the view.
    EXPECT_NEAR(top->rect().position().y, 100, 1e-3f);
  }
  // The loop ends on the tall window; the pixel values below need the reference size again.
  Screen::SetSize(1136, 768);
  // A moved camera moves the view; world and screen convert both ways through it.
  camObj->rect().anchoredPosition = {30, -20};
  LayoutAll(*engine);
  Vec2 s = cam->WorldToScreenPoint({30, -20});
  ExpectNear(s, {568, 384}, "moved camera centre");
  // A round trip shows only that the two conversions undo each other. The check of the moved
  // centre before it is what ties them to real pixels.
  ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint({-7, 42})), {-7, 42}, "round trip");
  ExpectNear(canvas->ScreenToWorld({568, 384}), {30, -20}, "canvas follows its camera");
  // Canvas units and screen pixels: at the reference size one unit is one pixel.
  ExpectNear(canvas->ScreenToCanvas({568 + 100, 384 - 50}), {100, -50}, "screen to canvas");
  // A delta is only scaled: unlike a point, it has neither the screen centre nor the camera
  // position taken off.
  ExpectNear(canvas->ScreenDeltaToCanvas({10, 10}), {10, 10}, "delta");
}

// The zoom is tan(30°) / tan(half the field of view), so 60 degrees gives 1 and 90 gives 0.577.
// The cloud, 200 units right of the centre, then lands about 115.5 pixels right of it.
TEST_F(CanvasLayoutTest, FieldOfViewZoomsALayerAboutTheScreenCentre) {
  auto* cam = GameObject::Create("Sky Camera")->AddComponent<Camera>();
  cam->fieldOfView = 60;
  EXPECT_NEAR(cam->Zoom(), 1, 1e-5f);
  cam->fieldOfView = 90;
  float zoom = std::tan(30 * 3.14159265f / 180) / std::tan(45 * 3.14159265f / 180);
  EXPECT_NEAR(cam->Zoom(), zoom, 1e-5f);
  Canvas* canvas = MakeCanvas("Sky");
  canvas->worldCamera = cam;
  auto* g = MakeImage(canvas->gameObject(), "Cloud", {200, 0}, {10, 10});
  LayoutAll(*engine);
  Vec2 screen = canvas->WorldToScreen(g->rect().position());
  EXPECT_NEAR(screen.x, 568 + 200 * zoom, 0.05f);
  EXPECT_NEAR(screen.y, 384, 0.05f);
  // Disabling the camera hides its layer.
  EXPECT_TRUE(canvas->IsVisible());
  // Only the component is disabled, and no layout runs before the next check, so visibility has to
  // follow the camera's current state.
  cam->SetEnabled(false);
  EXPECT_FALSE(canvas->IsVisible());
}

// The local rectangle has y up from the pivot, while v runs down from the sprite's top. Filling
// the lower half therefore gives y from -16 to 0 but v from 0.5 to 1.
TEST_F(CanvasLayoutTest, ImageNativeSizeAndFillQuads) {
  Canvas* canvas = MakeCanvas();
  auto* g = MakeImage(canvas->gameObject(), "Img", {0, 0}, {100, 40});
  auto* img = g->GetComponent<Image>();
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = Texture::FromPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
  sprite->rect = {0, 0, 64, 32};
  img->sprite = sprite;
  // Replaces the 100 x 40 set above. The fill rows depend on it: their full rectangle runs from
  // (-32, -16) to (32, 16).
  img->SetNativeSize();
  ExpectNear(g->rect().size(), {64, 32}, "native size");

  struct Case {
    FillMethod method;
    // Origin 0 fills from the left or the bottom, origin 1 from the right or the top. A quarter
    // from the right covers x 16 to 32 and u 0.75 to 1.
    int origin;
    float amount;
    Rect local;
    float u0, v0, u1, v1;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {-32, -16, 16, 32}, 0, 0, 0.25f, 1},
      {FillMethod::Horizontal, 1, 0.25f, {16, -16, 16, 32}, 0.75f, 0, 1, 1},
      {FillMethod::Vertical, 0, 0.5f, {-32, -16, 64, 16}, 0, 0.5f, 1, 1},
      {FillMethod::Vertical, 1, 0.5f, {-32, 0, 64, 16}, 0, 0, 1, 0.5f},
      {FillMethod::Horizontal, 0, 1, {-32, -16, 64, 32}, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    Image::Quad q;
    ASSERT_TRUE(img->ComputeQuad(q));
    // Exact comparison works because these halves and quarters have no rounding error in a float.
    EXPECT_EQ(q.local, c.local) << EnumName(c.method) << " " << c.origin;
    EXPECT_FLOAT_EQ(q.u0, c.u0);
    EXPECT_FLOAT_EQ(q.v0, c.v0);
    EXPECT_FLOAT_EQ(q.u1, c.u1);
    EXPECT_FLOAT_EQ(q.v1, c.v1);
  }
  img->fillAmount = 0;
  Image::Quad q;
  EXPECT_FALSE(img->ComputeQuad(q)) << "an empty fill draws nothing";
  // Keeping the sprite's ratio letterboxes it inside the rectangle.
  img->fillAmount = 1;
  // The sprite is 2:1, so the tighter side decides: a 100 x 100 box gives 100 x 50, and a 20 x 100
  // box gives 20 x 10, both centred.
  img->preserveRatio = true;
  g->rect().sizeDelta = {100, 100};
  ASSERT_TRUE(img->ComputeQuad(q));
  EXPECT_EQ(q.local, (Rect{-50, -25, 100, 50}));
  g->rect().sizeDelta = {20, 100};
  ASSERT_TRUE(img->ComputeQuad(q));
  EXPECT_EQ(q.local, (Rect{-10, -5, 20, 10}));
}

// ---- layout groups -------------------------------------------------------------------------

class LayoutGroupTest : public UiTest {
 protected:
  // Pivot and anchors sit at the top-left corner, where the groups' offsets are measured from.
  // Each call makes another canvas and points the member at it; earlier panels stay in the scene.
  GameObject* MakePanel(Vec2 size) {
    canvas = MakeCanvas("Overlay", 0, RenderMode::ScreenSpaceOverlay);
    auto* p = GameObject::Create("Panel", canvas->gameObject());
    p->rect().pivot = {0, 1};
    p->rect().anchorMin = p->rect().anchorMax = {0, 1};
    p->rect().sizeDelta = size;
    return p;
  }
  // Children are appended, so on an empty panel child(i) is the one named "c" plus i.
  void AddChildren(GameObject* p, int n, Vec2 size) {
    for (int i = 0; i < n; ++i) GameObject::Create("c" + std::to_string(i), p)->rect().sizeDelta = size;
  }
  // Top-left corner of a child relative to the panel's top-left corner, y down.
  Vec2 TopLeft(GameObject* p, size_t i) {
    // Corner 1 is the top left. On this overlay canvas world distances equal canvas units, so
    // results compare directly with padding and spacing.
    Vec2 corners[4];
    p->child(i)->rect().GetWorldCorners(corners);
    Vec2 panel[4];
    p->rect().GetWorldCorners(panel);
    return {corners[1].x - panel[1].x, panel[1].y - corners[1].y};
  }
  Canvas* canvas = nullptr;
};

// Each child starts one width plus one spacing after the last: 10, then 10 + 50 + 20 = 80, then
// 150.
TEST_F(LayoutGroupTest, HorizontalAndVerticalGroupsPlaceChildrenInOrder) {
  auto* row = MakePanel({400, 100});
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->padding = {10, 10, 5, 5};
  h->spacing = 20;
  AddChildren(row, 3, {50, 30});
  // Being last, it cannot move the others in the upper-left checks. The expanded check would catch
  // it: four shares would be (380 - 60) / 4 = 80 wide instead of 113.3.
  GameObject::Create("hidden", row)->SetActive(false);  // inactive children take no place
  LayoutAll(*engine);
  ExpectNear(TopLeft(row, 0), {10, 5}, "first");
  ExpectNear(TopLeft(row, 1), {80, 5}, "second");
  ExpectNear(TopLeft(row, 2), {150, 5}, "third");

  h->childAlignment = TextAnchor::MiddleCenter;
  LayoutAll(*engine);
  // Used width 3*50 + 2*20 = 190 inside 380: starts 95 in; 30 high inside 90: 30 down.
  ExpectNear(TopLeft(row, 0), {105, 35}, "centred");

  h->childAlignment = TextAnchor::UpperLeft;
  // With control on, the group writes the children's sizes and the 50 x 30 given above no longer
  // counts; expanding shares out the free room equally.
  h->childControlWidth = h->childForceExpandWidth = true;
  h->childControlHeight = h->childForceExpandHeight = true;
  LayoutAll(*engine);
  // (380 - 40) / 3 wide each, full height.
  ExpectNear(row->child(1)->rect().size(), {340.f / 3, 90}, "expanded size");
  ExpectNear(TopLeft(row, 1), {10 + 340.f / 3 + 20, 5}, "expanded second");

  auto* col = MakePanel({100, 400});
  auto* v = col->AddComponent<VerticalLayoutGroup>();
  v->spacing = 4;
  v->childAlignment = TextAnchor::LowerRight;
  AddChildren(col, 2, {40, 60});
  LayoutAll(*engine);
  // Block of 124 at the bottom (276 down), right-aligned (60 in).
  ExpectNear(TopLeft(col, 0), {60, 276}, "column first");
  // One child and one gap further down: 276 + 60 + 4 = 340.
  ExpectNear(TopLeft(col, 1), {60, 340}, "column second");
}

// Cells fill a row from the left before the next row starts, with steps of 110 across and 55 down.
// The children's own 1 x 1 size is replaced by the cell size.
TEST_F(LayoutGroupTest, GridFillsRowsWithinConstraints) {
  auto* panel = MakePanel({330, 500});
  auto* grid = panel->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 5};
  AddChildren(panel, 5, {1, 1});
  LayoutAll(*engine);
  // Flexible: (330 + 10) / 110 = 3 columns.
  ExpectNear(TopLeft(panel, 0), {0, 0}, "0");
  ExpectNear(TopLeft(panel, 2), {220, 0}, "2");
  ExpectNear(TopLeft(panel, 3), {0, 55}, "3");
  ExpectNear(panel->child(4)->rect().size(), {100, 50}, "cell size");

  grid->constraint = GridConstraint::FixedColumnCount;
  // Index 3 is now row 1, column 1, and index 4 opens row 2 at 2 * 55 = 110, although a third
  // column would fit.
  grid->constraintCount = 2;
  LayoutAll(*engine);
  ExpectNear(TopLeft(panel, 3), {110, 55}, "two columns");
  ExpectNear(TopLeft(panel, 4), {0, 110}, "third row");

  grid->childAlignment = TextAnchor::UpperCenter;
  grid->constraint = GridConstraint::FixedColumnCount;
  grid->constraintCount = 1;
  LayoutAll(*engine);
  // The column is centred at (330 - 100) / 2 = 115, and the fifth child is four steps down: 4 * 55
  // = 220.
  ExpectNear(TopLeft(panel, 4), {115, 220}, "one centred column");
}

}  // namespace

namespace {

TEST_F(CanvasLayoutTest, ComponentsLoadTheirFieldsFromContent) {
  // Must exist before the load, so that messages logged while reading are caught and can explain a
  // failure.
  LogCapture log;
  auto tree = LoadTreeJson(R"({
    "name": "Panel",
    "components": [
      { "type": "CanvasGroup", "alpha": 0.25, "interactable": false },
      { "type": "HorizontalLayoutGroup", "spacing": 6, "childAlignment": "MiddleRight",
        "padding": { "left": 1, "right": 2, "top": 3, "bottom": 4 }, "childForceExpandWidth": true },
      { "type": "EventTrigger" } ],
    "children": [
      { "name": "Grid", "components": [ { "type": "GridLayoutGroup", "cellSize": [40, 30], "constraint": "FixedRowCount", "constraintCount": 3 } ] },
      { "name": "Icon", "components": [ { "type": "Image", "color": "FF000080", "material": "GreyScale", "fillMethod": "Vertical",
                                          "fillOrigin": 1, "fillAmount": 0.3, "raycastTarget": false } ] },
      { "name": "Label", "components": [ { "type": "Text", "text": "你好", "fontSize": 30, "alignment": "LowerCenter", "wrap": false } ] },
      { "name": "Track", "components": [ { "type": "Slider", "value": 0.4, "direction": "BottomToTop", "handleRect": { "ref": "Track/Knob" } } ],
        "children": [ { "name": "Knob" } ] },
      { "name": "Ok", "components": [ { "type": "Button", "interactable": false, "targetGraphic": { "ref": "Icon", "component": "Image" } } ] } ] })",
                           "panel.json");
  ASSERT_TRUE(tree) << (log.lines().empty() ? "" : log.lines()[0].text);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // A borrowed pointer: the tree owns the objects and must outlive each pointer taken from it
  // below.
  auto* g = tree.get();
  EXPECT_FLOAT_EQ(g->GetComponent<CanvasGroup>()->alpha, 0.25f);
  EXPECT_FALSE(g->GetComponent<CanvasGroup>()->interactable);
  auto* h = g->GetComponent<HorizontalLayoutGroup>();
  EXPECT_EQ(h->childAlignment, TextAnchor::MiddleRight);
  EXPECT_FLOAT_EQ(h->padding.bottom, 4);
  EXPECT_TRUE(h->childForceExpandWidth);
  ASSERT_TRUE(g->GetComponent<EventTrigger>());
  auto* grid = g->Find("Grid")->GetComponent<GridLayoutGroup>();
  EXPECT_EQ(grid->constraint, GridConstraint::FixedRowCount);
  EXPECT_EQ(grid->cellSize, (Vec2{40, 30}));
  auto* img = g->Find("Icon")->GetComponent<Image>();
  EXPECT_EQ(img->material, Material::GreyScale);
  EXPECT_EQ(img->fillMethod, FillMethod::Vertical);
  EXPECT_FLOAT_EQ(img->fillAmount, 0.3f);
  // The colour string ends with its alpha: hexadecimal 80 is 128, or about 0.502.
  EXPECT_NEAR(img->color.a, 128 / 255.f, 1e-3f);
  auto* text = g->Find("Label")->GetComponent<Text>();
  EXPECT_EQ(text->text, "你好");
  EXPECT_EQ(text->alignment, TextAnchor::LowerCenter);
  EXPECT_FALSE(text->wrap);
  auto* slider = g->Find("Track")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 0.4f);
  // The path starts at the children of the loaded root, not at the slider's own object, and it
  // names a child that the content lists only after the slider.
  EXPECT_EQ(slider->handleRect.get(), g->Find("Track/Knob"));
  auto* button = g->Find("Ok")->GetComponent<Button>();
  EXPECT_FALSE(button->interactable);
  // The reference must give the very Image on Icon, not an equal copy.
  EXPECT_EQ(button->targetGraphic.get(), img);
}

}  // namespace
