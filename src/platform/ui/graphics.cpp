// Canvas, camera and screen geometry; every screen/canvas/world conversion is here.
#include "platform/ui/graphics.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/ui/controls.h"

namespace platform {

namespace {
// Three layers of state stand behind each conversion below: the window's size as last reported,
// the drawing area fitted into it, and that area's offset from the window's bottom-left corner.
// FitDrawingArea derives the last two, so a change to the window or to the aspect limit has to be
// followed by a call to it.
int g_screenW = 1136, g_screenH = 768;
int g_windowW = 1136, g_windowH = 768;
int g_originX = 0, g_originY = 0;
float g_narrowest = 0;

// Starts from the full window and cuts the height when the window is too narrow. With a limit of
// 1.0 and a 600 x 1000 window, 600 < 1000, so the area becomes 600 x 600 with originY (1000 - 600)
// / 2 = 200. The test multiplies instead of dividing, and the clamp keeps at least one row when
// the rounded height would be 0.
void FitDrawingArea() {
  g_screenW = g_windowW;
  g_screenH = g_windowH;
  g_originX = g_originY = 0;
  if (g_narrowest > 0 && static_cast<float>(g_windowW) < g_narrowest * static_cast<float>(g_windowH)) {
    g_screenH = std::clamp(static_cast<int>(std::lround(static_cast<float>(g_windowW) / g_narrowest)), 1, g_windowH);
    g_originY = (g_windowH - g_screenH) / 2;
  }
}

Vec2 ScreenSize() { return {static_cast<float>(g_screenW), static_cast<float>(g_screenH)}; }

}  // namespace

int Screen::width() { return g_screenW; }
int Screen::height() { return g_screenH; }
void Screen::SetSize(int w, int h) {
  // A size of zero, as a minimised window may report, becomes 1: scaleFactor takes a logarithm of
  // the size and the views divide by values derived from it.
  g_windowW = std::max(1, w);
  g_windowH = std::max(1, h);
  FitDrawingArea();
}
int Screen::windowWidth() { return g_windowW; }
int Screen::windowHeight() { return g_windowH; }
Vec2 Screen::origin() { return {static_cast<float>(g_originX), static_cast<float>(g_originY)}; }
void Screen::SetNarrowestAspect(float aspect) {
  // NaN, infinity and negative ratios all turn into 0, which switches the banding off. The refit
  // uses the remembered window size, so the order of this call and SetSize does not matter.
  g_narrowest = std::isfinite(aspect) && aspect > 0 ? aspect : 0;
  FitDrawingArea();
}
float Screen::narrowestAspect() { return g_narrowest; }
Vec2 Screen::FromWindow(Vec2 p) {
  // windowH - originY is the area's bottom edge counted from the window's top. With a height of
  // 1000 and an origin of 200, a pixel at y 800 maps to 0 and one at y 200 maps to 600. Points in
  // the bands are not clamped: they come out below 0 or above the area's height.
  return {p.x - static_cast<float>(g_originX), static_cast<float>(g_windowH - g_originY) - p.y};
}
Vec2 Screen::ToWindow(Vec2 p) {
  // Flipping y about the same edge is its own inverse, so this expression matches the one in
  // FromWindow; change both together.
  return {p.x + static_cast<float>(g_originX), static_cast<float>(g_windowH - g_originY) - p.y};
}

// ---- Camera --------------------------------------------------------------------------------

void Camera::reflect(Reflector& r) {
  r.field("orthographicSize", orthographicSize);
  r.field("fieldOfView", fieldOfView);
  r.field("depth", depth);
  r.field("isMainCamera", isMainCamera);
}

float Camera::Zoom() const {
  // The clamp keeps the half angle between 0.5 and 89.5 degrees, where the tangent is neither zero
  // nor unbounded. A field of view of 90 gives 0.577 / 1, so the layer shrinks to about 58
  // percent.
  float half = std::clamp(fieldOfView, 1.f, 179.f) * 0.5f * 3.14159265358979f / 180.f;
  return std::tan(30.f * 3.14159265358979f / 180.f) / std::tan(half);
}

ViewMapping Camera::View() const {
  ViewMapping v;
  v.screenSize = ScreenSize();
  v.center = gameObject() ? rectTransform().position() : Vec2{0, 0};
  // A zero, negative or NaN size falls back to 100, which keeps the scale finite. On a screen 768
  // high that is 768 / 200 = 3.84 pixels per unit at zoom 1.
  float size = orthographicSize > 1e-6f ? orthographicSize : 100.f;
  v.pixelsPerUnit = v.screenSize.y / (2 * size) * Zoom();
  return v;
}

ViewMapping Camera::DefaultView() {
  ViewMapping v;
  v.screenSize = ScreenSize();
  v.center = {0, 0};
  // 200 is twice the default orthographicSize, so a canvas looks the same with no camera as with a
  // default one at the origin; keep the two in step.
  v.pixelsPerUnit = v.screenSize.y / 200.f;
  return v;
}

namespace {
// Every camera in existence, in creation order; main() filters the live, enabled ones.
std::vector<Camera*>& AllCameras() {
  static std::vector<Camera*> all;
  return all;
}
}  // namespace

Camera::Camera() { AllCameras().push_back(this); }
// The list holds plain pointers, so a camera has to leave it on destruction or main() would follow
// a dangling one.
Camera::~Camera() { std::erase(AllCameras(), this); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : AllCameras()) {
    if (!c->isActiveAndEnabled()) continue;
    // The first marked camera ends the search, so of two marked ones the older wins; an unmarked
    // one is returned only after the whole list has been seen.
    if (c->isMainCamera) return c;
    if (!first) first = c;
  }
  return first;
}

// ---- Canvas --------------------------------------------------------------------------------

void Canvas::reflect(Reflector& r) {
  r.field("renderMode", renderMode);
  r.field("worldCamera", worldCamera);
  r.field("sortingOrder", sortingOrder);
  r.field("referenceResolution", referenceResolution);
  r.field("matchWidthOrHeight", matchWidthOrHeight);
}

float Canvas::scaleFactor() const {
  // A reference below 1 is raised to 1 so that the divisions and logarithms stay finite.
  Vec2 ref{std::max(1.f, referenceResolution.x), std::max(1.f, referenceResolution.y)};
  float logW = std::log2(static_cast<float>(g_screenW) / ref.x);
  float logH = std::log2(static_cast<float>(g_screenH) / ref.y);
  // Blending the logarithms makes the factors average as ratios. On a 2272 x 768 screen with the
  // default reference, width alone gives 2 and height alone 1; a match of 0.5 gives 2^0.5, about
  // 1.41, rather than 1.5.
  return std::exp2(Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::canvasSize() const { return ScreenSize() / scaleFactor(); }

Camera* Canvas::camera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  // A named camera is returned even while it is disabled; main() is not asked to stand in for it.
  // IsVisible reports that case.
  if (worldCamera) return worldCamera.get();
  return Camera::main();
}

// InDrawOrder does not ask this, so a canvas whose own camera is off still appears in its list.
bool Canvas::IsVisible() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay || !worldCamera) return true;
  return worldCamera->isActiveAndEnabled();
}

ViewMapping Canvas::View() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) {
    ViewMapping v;
    v.screenSize = ScreenSize();
    // With the centre at half the screen and one pixel per unit, both mappings of the view become
    // the identity: an overlay's world points are screen points.
    v.center = v.screenSize * 0.5f;
    v.pixelsPerUnit = 1;
    return v;
  }
  if (auto* cam = camera()) return cam->View();
  return Camera::DefaultView();
}

void Canvas::ApplyScaler() {
  // A canvas inside another one is laid out by its parent like any rectangle.
  if (!gameObject() || RootOf(gameObject()) != this) return;
  auto& rt = rectTransform();
  ViewMapping v = View();
  // Equal anchors shrink the anchor box to a point, so sizeDelta below comes out as the full
  // canvas size whatever the parent measures.
  rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};
  rt.localEulerAngles = {0, 0, 0};
  Vec2 size = canvasSize();
  // Without the camera's zoom, so a zoomed layer shows its whole canvas zoomed.
  float zoom = 1;
  if (auto* cam = camera()) zoom = cam->Zoom();
  // pixelsPerUnit already contains the zoom, so multiplying by it here cancels it. At 1136 x 768
  // with a default camera this is 1 / 3.84, about 0.26, and 768 canvas units span 200 world units.
  // At zoom 2 it is 2 / 7.68, the same rectangle, which the view then shows twice as large.
  float unitsPerCanvasUnit = scaleFactor() * zoom / v.pixelsPerUnit;
  rt.localScale = {unitsPerCanvasUnit, unitsPerCanvasUnit, 1};
  // A canvas nested under a plain object: its parent's rectangle gives the anchor box.
  if (auto* p = rt.parent()) rt.sizeDelta = size - Vec2::Scale(p->size(), rt.anchorMax - rt.anchorMin);
  else rt.sizeDelta = size;
  rt.anchoredPosition = {0, 0};
  rt.SetPosition(v.center);
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return (screen - ScreenSize() * 0.5f) / scaleFactor(); }
Vec2 Canvas::CanvasToScreen(Vec2 p) const { return ScreenSize() * 0.5f + p * scaleFactor(); }

// The climb goes on to the top and overwrites its find, so the outermost canvas wins. A null
// object gives null.
Canvas* Canvas::RootOf(const GameObject* obj) {
  Canvas* found = nullptr;
  for (const GameObject* g = obj; g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>()) found = c;
  return found;
}

std::vector<Canvas*> Canvas::InDrawOrder(Engine& engine) {
  std::vector<Canvas*> out;
  for (auto* root : engine.roots()) {
    auto walk = [&](auto& self, GameObject* g) -> void {
      if (!g->activeSelf()) return;
      // The descent stops at a canvas even when it is disabled, so switching off an outer canvas
      // also drops those nested in it.
      if (auto* c = g->GetComponent<Canvas>()) {
        if (c->enabled()) out.push_back(c);
        return;  // canvases below a canvas draw as part of it
      }
      for (size_t i = 0; i < g->childCount(); ++i) self(self, g->child(i));
    };
    walk(walk, root);
  }
  auto key = [](Canvas* c) {
    Camera* cam = c->camera();
    bool overlay = c->renderMode == RenderMode::ScreenSpaceOverlay;
    // Overlays sort after everything drawn through a camera, whatever the numbers: (1, 0, -5)
    // comes after (0, 10, 99). Depth decides next, then sortingOrder. The stable sort leaves ties
    // in hierarchy order.
    return std::tuple<int, int, int>(overlay ? 1 : 0, cam ? cam->depth : 0, c->sortingOrder);
  };
  std::stable_sort(out.begin(), out.end(), [&](Canvas* a, Canvas* b) { return key(a) < key(b); });
  return out;
}

Vec2 ScreenToWorldFor(const GameObject* obj, Vec2 screen) {
  if (auto* c = Canvas::RootOf(obj)) return c->ScreenToWorld(screen);
  return screen;
}

Vec2 WorldToScreenFor(const GameObject* obj, Vec2 world) {
  if (auto* c = Canvas::RootOf(obj)) return c->WorldToScreen(world);
  return world;
}

Vec2 ScreenToLocalPoint(const GameObject* obj, Vec2 screen) {
  // The object is dereferenced here, so it must not be null, unlike in the two functions above,
  // where null counts as being under no canvas.
  return obj->rect().WorldToLocal().Apply(ScreenToWorldFor(obj, screen));
}

// ---- CanvasGroup ---------------------------------------------------------------------------

void CanvasGroup::reflect(Reflector& r) {
  r.field("alpha", alpha);
  r.field("interactable", interactable);
  r.field("blocksRaycasts", blocksRaycasts);
  r.field("ignoreParentGroups", ignoreParentGroups);
}

CanvasGroup::State CanvasGroup::Of(const GameObject* obj) {
  State s;
  for (const GameObject* g = obj; g; g = g->parent()) {
    bool stop = false;
    // Walked for every hit test and control each frame: no allocation here.
    for (size_t i = 0; i < g->componentCount(); ++i) {
      auto* grp = dynamic_cast<CanvasGroup*>(g->component(i));
      if (!grp || !grp->IsAlive() || !grp->enabled()) continue;
      s.alpha *= grp->alpha;
      s.interactable = s.interactable && grp->interactable;
      s.blocksRaycasts = s.blocksRaycasts && grp->blocksRaycasts;
      // Stopping waits until the object's remaining components are read, so several groups on one
      // object all count. Two nested groups at alpha 0.5 give 0.25; if the inner one ignores its
      // parents, the result is 0.5.
      if (grp->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return s;
}

// ---- Graphic, Image, Text ------------------------------------------------------------------

void Graphic::reflect(Reflector& r) {
  r.field("color", color);
  r.field("material", material);
  r.field("raycastTarget", raycastTarget);
}

bool Graphic::ContainsScreenPoint(Vec2 screen) const {
  if (!gameObject()) return false;
  return rectTransform().ContainsWorldPoint(ScreenToWorldFor(gameObject(), screen));
}

void Image::reflect(Reflector& r) {
  r.field("sprite", sprite);
  Graphic::reflect(r);
  r.field("fillMethod", fillMethod);
  r.field("fillOrigin", fillOrigin);
  r.field("fillAmount", fillAmount);
  r.field("preserveRatio", preserveRatio);
}

void Image::SetNativeSize() {
  if (!sprite || !gameObject()) return;
  rectTransform().SetSize(sprite->nativeSize());
}

// The ratio shrinks the rectangle first and the fill then cuts what is left, so a partial fill is
// measured on the visible picture. The quad is written along the way even when the result is
// false, so use it only on true.
bool Image::ComputeQuad(Quad& q) const {
  if (!gameObject()) return false;
  q.local = rectTransform().rect();
  q.u0 = q.v0 = 0;
  q.u1 = q.v1 = 1;
  if (preserveRatio && sprite && sprite->rect.width > 0 && sprite->rect.height > 0) {
    float ratio = sprite->rect.width / sprite->rect.height;
    Rect& r = q.local;
    // A square sprite in a 200 x 100 rectangle has ratio 1 against 2, so the width drops to 100
    // and x moves in by 50. The texture coordinates stay whole because the picture is fitted, not
    // cropped.
    if (r.width / std::max(r.height, 1e-6f) > ratio) {
      float w = r.height * ratio;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / ratio;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  float f = Clamp01(fillAmount);
  if (f <= 0) return false;
  if (f < 1) {
    Rect& r = q.local;
    if (fillMethod == FillMethod::Horizontal) {
      float w = r.width * f;
      if (fillOrigin == 1) {
        // Rectangle and texture are cut by the same share, so the picture is uncovered rather than
        // squeezed. Filling 0.25 of a width of 100 from the right moves x by 75 and starts u at
        // 0.75.
        r.x += r.width - w;
        q.u0 = 1 - f;
      } else {
        q.u1 = f;
      }
      r.width = w;
    } else {
      float h = r.height * f;
      // v runs down the texture while y runs up the rectangle.
      if (fillOrigin == 1) {
        r.y += r.height - h;
        q.v1 = f;
      } else {
        q.v0 = 1 - f;
      }
      r.height = h;
    }
  }
  return q.local.width > 0 && q.local.height > 0;
}

void Text::reflect(Reflector& r) {
  r.field("text", text);
  Graphic::reflect(r);
  r.field("fontSize", fontSize);
  r.field("alignment", alignment);
  r.field("wrap", wrap);
  r.field("lineSpacing", lineSpacing);
}

// ---- layout pass ---------------------------------------------------------------------------

void LayoutAll(Engine& engine) {
  // The objects holding a layout group and their ancestors: the walk below, in hierarchy order
  // as before, enters only those branches.
  static std::unordered_set<const GameObject*> onPath;
  // The set outlives the call but its pointers may not, so the previous pass's objects are dropped
  // first.
  onPath.clear();
  // Meeting an ancestor already in the set ends the climb: whoever added it goes on to add
  // everything above it too. Shared ancestors are thus climbed once.
  for (const LayoutGroup* lg : LayoutGroup::All())
    for (const GameObject* g = lg->gameObject(); g && onPath.insert(g).second;) g = g->parent();
  // A group places its children before the walk enters them, so a nested group works from the
  // rectangle its parent has just given it.
  auto walk = [](auto& self, GameObject* g) -> void {
    if (!g->activeSelf()) return;
    for (auto* lg : g->GetComponents<LayoutGroup>())
      if (lg->enabled()) lg->ApplyLayout();
    for (size_t i = 0; i < g->childCount(); ++i)
      if (GameObject* c = g->child(i); onPath.count(c)) self(self, c);
  };
  for (auto* canvas : Canvas::InDrawOrder(engine)) {
    // The scaler runs first because the groups below measure against the canvas's rectangle.
    canvas->ApplyScaler();
    if (onPath.count(canvas->gameObject())) walk(walk, canvas->gameObject());
  }
}

PLATFORM_REGISTER_TYPE(Camera, "Camera");
PLATFORM_REGISTER_TYPE(Canvas, "Canvas");
PLATFORM_REGISTER_TYPE(CanvasGroup, "CanvasGroup");
PLATFORM_REGISTER_TYPE(Image, "Image");
PLATFORM_REGISTER_TYPE(Text, "Text");

}  // namespace platform
