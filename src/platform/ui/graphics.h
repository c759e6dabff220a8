#pragma once
// The UI canvas: screen, cameras, canvases with their scaler, canvas groups, images and texts.
//
// Three coordinate spaces meet here, and every conversion between them lives in this file
// (coordinates.cpp):
// - screen pixels: the window's pixels, origin at the bottom-left corner, y up (pointer events,
//   ScreenToWorldPoint). The SDL window and input scripts count y from the top; the event pump
//   and the script player flip it once, at the edge.
// - world units: what RectTransform::LocalToWorld yields. A canvas drawn through a camera lives
//   in that camera's world (the usual world view: centred on the origin, 200 units high); an
//   overlay canvas's world is the screen's pixels.
// - canvas units: a canvas's own rectangle, the reference 1136 x 768 scaled to the window by
//   matching its width or height. Anchored positions and sizes below a canvas are in these units.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/resources.h"

namespace platform {

class Engine;

// The game's drawing area in pixels: the whole window, or in a window narrower than the
// narrowest aspect a band across its middle as wide as the window (the bands above and below
// stay plain), so that nothing laid out for that aspect falls off the screen. The shell and the
// renderer keep it current.
struct Screen {
  static int width();
  static int height();
  // The window's (or offscreen target's) size; the drawing area follows from it.
  static void SetSize(int w, int h);
  static int windowWidth();
  static int windowHeight();
  // The drawing area's bottom-left corner in the window, in pixels from its bottom-left corner.
  static Vec2 origin();
  // Windows narrower than this width / height ratio letterbox; 0 (the default): never.
  static void SetNarrowestAspect(float aspect);
  static float narrowestAspect();
  // A window pixel counted from the top-left (mouse, input scripts, screenshots) as a screen
  // point (bottom-left origin, in the drawing area), and back.
  static Vec2 FromWindow(Vec2 window);
  static Vec2 ToWindow(Vec2 screen);
};

// A screen-to-world mapping: world `center` shows at the screen's centre, `pixelsPerUnit`
// screen pixels per world unit (zoom included).
struct ViewMapping {
  Vec2 center{0, 0};
  float pixelsPerUnit = 1;
  Vec2 screenSize{1136, 768};
  Vec2 WorldToScreen(Vec2 world) const { return screenSize * 0.5f + (world - center) * pixelsPerUnit; }
  Vec2 ScreenToWorld(Vec2 screen) const { return center + (screen - screenSize * 0.5f) / pixelsPerUnit; }
};

// An orthographic camera at its object's world position. `orthographicSize` is half the view's
// height in world units (100: a 200-unit-high view). A camera that draws particle
// layers may set a field of view: its layers are zoomed about the screen centre by
// tan(30 deg) / tan(fov / 2), so 60 degrees draws them at scale 1.
class Camera : public Component {
 public:
  float orthographicSize = 100;
  float fieldOfView = 60;
  int depth = 0;
  bool isMainCamera = false;

  Camera();
  ~Camera() override;
  void reflect(Reflector& r) override;
  float Zoom() const;
  ViewMapping View() const;
  Vec2 WorldToScreenPoint(Vec2 world) const { return View().WorldToScreen(world); }
  Vec2 ScreenToWorldPoint(Vec2 screen) const { return View().ScreenToWorld(screen); }

  // The live, enabled camera marked main, else the first such camera made; null when none.
  static Camera* main();
  // The world view when no camera exists: centred on the origin, 200 units high.
  static ViewMapping DefaultView();
};

PLATFORM_ENUM(RenderMode, ScreenSpaceCamera, ScreenSpaceOverlay)

// A root of UI drawing. The canvas owns its rectangle: every layout pass sizes it to the screen
// in canvas units and places it in its world, so children anchor to the visible area.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceCamera;
  Ref<Camera> worldCamera;  // null: the main camera
  int sortingOrder = 0;
  Vec2 referenceResolution{1136, 768};
  float matchWidthOrHeight = 1;  // 0: match width, 1: match height, logarithmic blend between

  void reflect(Reflector& r) override;

  // Canvas units to screen pixels.
  float scaleFactor() const;
  // Size of the canvas rectangle in canvas units.
  Vec2 canvasSize() const;
  // The camera this canvas is drawn through (null for overlay canvases or when none exists).
  Camera* camera() const;
  // Whether it is drawn at all (an overlay, or its camera is enabled; no camera: default view).
  bool IsVisible() const;
  ViewMapping View() const;
  // Sets a root canvas's rectangle from the screen size; called by the layout pass.
  void ApplyScaler();

  // ---- conversions
  Vec2 ScreenToWorld(Vec2 screen) const { return View().ScreenToWorld(screen); }
  Vec2 WorldToScreen(Vec2 world) const { return View().WorldToScreen(world); }
  // Canvas units relative to the canvas's centre.
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;
  Vec2 ScreenDeltaToCanvas(Vec2 delta) const { return delta / scaleFactor(); }

  // The outermost canvas above (or on) an object; null when it is not under a canvas.
  static Canvas* RootOf(const GameObject* obj);
  // Live root canvases in drawing order (back to front).
  static std::vector<Canvas*> InDrawOrder(Engine& engine);

 protected:
  void Awake() override { ApplyScaler(); }
};

// Screen point <-> the world of the canvas an object is drawn on (the screen for objects not
// under any canvas).
Vec2 ScreenToWorldFor(const GameObject* obj, Vec2 screen);
Vec2 WorldToScreenFor(const GameObject* obj, Vec2 world);
// A screen point in an object's own rectangle space (origin at its pivot).
Vec2 ScreenToLocalPoint(const GameObject* obj, Vec2 screen);

// Alpha and input switches for a subtree; nested groups multiply unless a group ignores its parents.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void reflect(Reflector& r) override;

  // The combined state of the groups on and above an object.
  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static State Of(const GameObject* obj);
};

// How an image's pixels are drawn: as they are, in grey, or cut out (each pixel fully drawn or
// not at all, so soft edges become hard).
PLATFORM_ENUM(Material, None, GreyScale, Cutout)

// Something drawn in its rectangle that the pointer may hit.
class Graphic : public Component {
 public:
  Color color = Color::White();
  Material material = Material::None;
  bool raycastTarget = true;
  // A control's state colour (a pressed or disabled button), multiplied into `color` when drawn,
  // so fades of `color` and state changes do not overwrite each other.
  Color stateTint = Color::White();

  void reflect(Reflector& r) override;
  // Whether a screen point hits it (ignores the hit-test flag and groups; see EventSystem).
  bool ContainsScreenPoint(Vec2 screen) const;
};

PLATFORM_ENUM(FillMethod, Horizontal, Vertical)

class Image : public Graphic {
 public:
  SpriteRef sprite;  // null: a plain rectangle of `color`
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0: fills from the left (bottom), 1: from the right (top)
  float fillAmount = 1;
  bool preserveRatio = false;

  void reflect(Reflector& r) override;
  // Sizes the rectangle to the sprite's pixel size, one canvas unit per pixel.
  void SetNativeSize();
  // The drawn part in local units (after fill and ratio) and its texture coordinates (0..1,
  // v from the top of the sprite rectangle).
  struct Quad {
    Rect local;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  };
  bool ComputeQuad(Quad& out) const;  // false when nothing is drawn
};

PLATFORM_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight)

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels never swallow taps meant for what they sit on
  std::string text;  // UTF-8
  int fontSize = 24;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;   // wraps at the rectangle's width; off: one line per '\n'
  float lineSpacing = 1;
  // The player's text size: every text is drawn at fontSize times this, made smaller again
  // where the text would not fit its rectangle.
  static inline float textScale = 1;

  void reflect(Reflector& r) override;
};

// Runs the scaler of every canvas, then the layout groups, top down. The event system runs it
// before input, the renderer before drawing.
void LayoutAll(Engine& engine);

}  // namespace platform
