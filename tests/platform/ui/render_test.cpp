// Offscreen drawing: colours, canvas-group alpha, grey scale, fill, rotation, text, custom
// drawables, canvas order and screenshots. Pixels are checked only at points that show a rule.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/drawable.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "platform/ui/renderer.h"
#include "ui_fixture.h"

using namespace platform;
using ui_testing::UiTest;

namespace {

struct Rgb {
  int r, g, b;
};
Rgb Unpack(uint32_t v) { return {int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF)}; }

void ExpectColor(uint32_t px, Rgb want, const char* what, int tol = 4) {
  Rgb got = Unpack(px);
  EXPECT_NEAR(got.r, want.r, tol) << what;
  EXPECT_NEAR(got.g, want.g, tol) << what;
  EXPECT_NEAR(got.b, want.b, tol) << what;
}

class RenderTest : public UiTest {
 protected:
  RenderTest() { renderer = Renderer::CreateOffscreen(1136, 768); }
  void Draw() {
    Frames(1);
    renderer->RenderFrame(*engine);
  }
  // Pixel at a canvas point (canvas units from the centre at the reference size).
  uint32_t At(Vec2 canvasPoint) { return renderer->PixelAt(int(568 + canvasPoint.x), int(384 - canvasPoint.y)); }
  std::unique_ptr<Renderer> renderer;
};

TEST_F(RenderTest, ShowcaseSceneDrawsEveryKindOfImageAndTheChineseText) {
  ASSERT_TRUE(renderer);
  Resources::SetContentRoot(testing_support::SourceDir() + "/tests/platform/ui/showcase");
  Resources::InstallSceneLoader(*engine);
  ASSERT_TRUE(engine->LoadSceneNow("Showcase"));
  Draw();
  const Rgb bg{0x30, 0x38, 0x40}, red{220, 40, 40}, yellow{240, 200, 30};
  // Plain: the swatch's red upper-left quadrant.
  ExpectColor(At({-450, 200}), red, "plain");
  // Rotated 30 degrees and scaled (1.2, 0.7): local corners moved.
  ExpectColor(renderer->PixelAt(398, 234), red, "rotated: upper-left quadrant turned down to the left");
  ExpectColor(renderer->PixelAt(538, 234), yellow, "rotated: lower-right quadrant turned up to the right");
  ExpectColor(renderer->PixelAt(373, 139), bg, "rotated: the unturned corner is empty");
  // Half-transparent group: red halfway over the background.
  ExpectColor(At({150, 200}), {(220 + bg.r) / 2, (40 + bg.g) / 2, (40 + bg.b) / 2}, "faded");
  // Grey scale: red turned into its luminance.
  int l = int(std::lround(0.299 * 220 + 0.587 * 40 + 0.114 * 40));
  ExpectColor(At({-450, -100}), {l, l, l}, "grey");
  // Half filled from the left: the left half shows, the right half is background.
  ExpectColor(At({-150, -100}), red, "filled half");
  ExpectColor(At({-50, -100}), bg, "empty half");
  // The Chinese text drew yellow glyphs from the fallback font.
  int index = -1;
  renderer->fonts().FontFor(0x4F60, 48, &index);  // 你
  EXPECT_GT(index, 0) << "CJK glyphs come from the fallback font";
  index = -1;
  renderer->fonts().FontFor(0x3042, 48, &index);  // あ
  EXPECT_GT(index, 0) << "and so do Japanese kana";
  renderer->fonts().FontFor('A', 48, &index);
  EXPECT_EQ(index, 0) << "Latin comes from the primary font";
  int lit = 0;
  for (int y = 434; y < 634; y += 2)
    for (int x = 638; x < 998; x += 2) {
      Rgb p = Unpack(renderer->PixelAt(x, y));
      if (p.r > 200 && p.g > 180 && p.b < 200) ++lit;
    }
  EXPECT_GT(lit, 300);
}

class Sparkles : public Component, public ICustomDrawable {
 public:
  Vec2 center;
  float half = 10;
  BlendMode blend = BlendMode::Normal;
  bool drifting = false;
  Color color{1, 1, 1, 1};
  void CollectQuads(std::vector<DrawQuad>& out) const override {
    DrawQuad q;
    q.blend = blend;
    q.drifting = drifting;
    q.corners[0] = center + Vec2{-half, -half};
    q.corners[1] = center + Vec2{-half, half};
    q.corners[2] = center + Vec2{half, half};
    q.corners[3] = center + Vec2{half, -half};
    q.color = color;
    out.push_back(q);
  }
};

TEST_F(RenderTest, CustomDrawablesDrawInHierarchyOrderWithTheGroupAlpha) {
  renderer->clearColor = Color::Black();
  Canvas* canvas = MakeCanvas();
  auto* layer = GameObject::Create("Layer", canvas->gameObject());
  layer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* fx = layer->AddComponent<Sparkles>();
  // World units: the gameplay view is 200 high, so (0, 0) +- 10 is 76.8 pixels wide.
  fx->center = {0, 0};
  Draw();
  ExpectColor(At({0, 0}), {128, 128, 128}, "half alpha of the group");
  ExpectColor(At({0, 30}), {128, 128, 128}, "inside the quad");
  ExpectColor(At({0, 45}), {0, 0, 0}, "outside the quad");
  // A later sibling draws over it.
  MakeImage(canvas->gameObject(), "Cover", {0, 0}, {20, 20}, Color{1, 0, 0, 1});
  Draw();
  ExpectColor(At({0, 0}), {255, 0, 0}, "covered");
  ExpectColor(At({0, 30}), {128, 128, 128}, "still shows around the cover");
  // A disabled drawable draws nothing.
  fx->SetEnabled(false);
  Draw();
  ExpectColor(At({0, 30}), {0, 0, 0}, "disabled");
}

TEST_F(RenderTest, CanvasesDrawBySortOrderOverlaysOnTopAndHiddenCamerasHideTheirLayers) {
  renderer->clearColor = Color::Black();
  auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
  Canvas* overlay = MakeCanvas("Overlay", -10, RenderMode::ScreenSpaceOverlay);
  Canvas* high = MakeCanvas("High", 3);
  Canvas* low = MakeCanvas("Low", 1);
  MakeImage(low->gameObject(), "Blue", {0, 0}, {100, 100}, Color{0, 0, 1, 1});
  MakeImage(high->gameObject(), "Green", {0, 0}, {60, 60}, Color{0, 1, 0, 1});
  MakeImage(overlay->gameObject(), "Red", {0, 0}, {20, 20}, Color{1, 0, 0, 1});
  Draw();
  ExpectColor(At({0, 0}), {255, 0, 0}, "overlay above all");
  ExpectColor(At({20, 0}), {0, 255, 0}, "higher sort order in front");
  ExpectColor(At({40, 0}), {0, 0, 255}, "lowest");
  low->worldCamera = cam;
  high->worldCamera = cam;
  cam->SetEnabled(false);
  Draw();
  ExpectColor(At({40, 0}), {0, 0, 0}, "camera off: its canvases are hidden");
  ExpectColor(At({0, 0}), {255, 0, 0}, "overlay stays");
  // A faded-out image is gone.
  cam->SetEnabled(true);
  high->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
  Draw();
  ExpectColor(At({20, 0}), {0, 0, 255}, "alpha 0 shows what is below");
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheLastFrameAndFollowsTheScreenSize) {
  renderer->clearColor = {0, 0, 0, 1};
  Canvas* canvas = MakeCanvas();
  MakeImage(canvas->gameObject(), "Left", {-284, 0}, {568, 768}, Color{1, 0.5f, 0, 1});
  Draw();
  std::string file = content.File("shots/frame.png");
  ASSERT_TRUE(renderer->SaveScreenshot(file));
  auto tex = Texture::Load(file);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 1136);
  EXPECT_EQ(tex->height, 768);
  EXPECT_EQ(tex->PixelAt(10, 10) >> 8, 0xFF8000u);
  EXPECT_EQ(tex->PixelAt(1000, 10) >> 8, 0x000000u);

  // A new screen size relays the canvas out: the left half is still the left half.
  Screen::SetSize(800, 600);
  Draw();
  EXPECT_EQ(renderer->width(), 800);
  EXPECT_EQ(renderer->PixelAt(390, 300) >> 8, 0xFF8000u);
  EXPECT_EQ(renderer->PixelAt(410, 300) >> 8, 0x000000u);
  LogCapture quiet;
  EXPECT_FALSE(renderer->SaveScreenshot("/proc/no/such/dir/x.png"));

  // Drawn on demand, a frame shows the state of the last step when it is looked at.
  renderer->drawOnDemand = true;
  renderer->Attach(*engine);
  canvas->gameObject()->FindChild("Left")->GetComponent<Image>()->color = {0, 0, 1, 1};
  Frames(1);
  EXPECT_EQ(renderer->PixelAt(390, 300) >> 8, 0x0000FFu);
}

TEST_F(RenderTest, TextLayoutWrapsAlignsAndCachesGlyphs) {
  ASSERT_TRUE(renderer->fonts().ok());
  Canvas* canvas = MakeCanvas();
  auto* g = GameObject::Create("T", canvas->gameObject());
  g->rect().sizeDelta = {200, 300};
  auto* t = g->AddComponent<Text>();
  t->fontSize = 20;
  t->text = "one two three four five six seven";
  t->alignment = TextAnchor::UpperLeft;
  auto wrapped = LayoutText(renderer->fonts(), *t, 20, 200, 300);
  EXPECT_GT(wrapped.lines, 1);
  EXPECT_LE(wrapped.width, 200.5f);
  t->wrap = false;
  EXPECT_EQ(LayoutText(renderer->fonts(), *t, 20, 200, 300).lines, 1);
  t->text = "a\nb\nc";
  EXPECT_EQ(LayoutText(renderer->fonts(), *t, 20, 200, 300).lines, 3);

  // Chinese breaks between characters; no line is wider than the box.
  t->wrap = true;
  t->text = "这是一个很长的中文句子需要换行显示";
  auto cjk = LayoutText(renderer->fonts(), *t, 20, 100, 300);
  EXPECT_GE(cjk.lines, 3);
  EXPECT_LE(cjk.width, 100.5f);

  // Right alignment ends lines at the box's right edge.
  t->text = "ab";
  t->alignment = TextAnchor::UpperRight;
  auto right = LayoutText(renderer->fonts(), *t, 20, 200, 300);
  ASSERT_EQ(right.glyphs.size(), 2u);
  EXPECT_NEAR(right.glyphs[0].x + right.width, 200, 0.5f);
  t->alignment = TextAnchor::LowerLeft;
  auto lower = LayoutText(renderer->fonts(), *t, 20, 200, 300);
  EXPECT_NEAR(lower.glyphs[0].y, 300 - lower.lineHeight, 0.5f);

  // Drawing the same text again reuses its glyphs; invalid UTF-8 draws without harm.
  t->text = "Hello 世界";
  Draw();
  size_t glyphs = renderer->cachedGlyphs();
  EXPECT_GT(glyphs, 0u);
  Draw();
  EXPECT_EQ(renderer->cachedGlyphs(), glyphs);
  t->text = std::string("bad \xC3\x28 \xFF bytes");
  Draw();
}

}  // namespace

namespace {

TEST_F(RenderTest, CutOutImagesDrawEachPixelFullyOrNotAtAll) {
  renderer->clearColor = Color::Black();
  Canvas* canvas = MakeCanvas();
  // White, its left half faint (alpha 100), its right half nearly opaque (alpha 200).
  std::vector<uint8_t> rgba(8 * 8 * 4, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) rgba[static_cast<size_t>((y * 8 + x) * 4 + 3)] = x < 4 ? 100 : 200;
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = Texture::FromPixels(8, 8, rgba);
  sprite->rect = {0, 0, 8, 8};
  auto* img = MakeImage(canvas->gameObject(), "Key", {0, 0}, {80, 80}, Color::White())->GetComponent<Image>();
  img->sprite = sprite;
  Draw();
  ExpectColor(At({-20, 0}), {100, 100, 100}, "soft: faint half blends", 8);
  ExpectColor(At({20, 0}), {200, 200, 200}, "soft: dense half blends", 8);
  img->material = Material::Cutout;
  Draw();
  ExpectColor(At({-20, 0}), {0, 0, 0}, "cut out: faint half gone");
  ExpectColor(At({20, 0}), {255, 255, 255}, "cut out: dense half solid");
  img->color.a = 0.5f;  // a fade of the tint still shows through the cut-out
  Draw();
  ExpectColor(At({20, 0}), {128, 128, 128}, "cut out at half alpha", 6);
}

// A sprite from a sheet, turned by quarters or mirrored, shows its own pixels turned with it:
// such quads still cover an axis-aligned rectangle, where the sheet's neighbour must not show.
TEST_F(RenderTest, ASheetSpriteTurnedByQuartersOrMirroredIsDrawnTurned) {
  renderer->clearColor = Color::Black();
  Canvas* canvas = MakeCanvas();
  // A sheet 16 x 8: the sprite is its left 8 x 8 (red, green over blue, white), the right half
  // is a yellow neighbour.
  std::vector<uint8_t> rgba(16 * 8 * 4, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* px = &rgba[static_cast<size_t>((y * 16 + x) * 4)];
      Rgb c = x >= 8 ? Rgb{255, 255, 0} : y < 4 ? (x < 4 ? Rgb{255, 0, 0} : Rgb{0, 255, 0}) : (x < 4 ? Rgb{0, 0, 255} : Rgb{255, 255, 255});
      px[0] = uint8_t(c.r), px[1] = uint8_t(c.g), px[2] = uint8_t(c.b);
    }
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = Texture::FromPixels(16, 8, rgba);
  sprite->rect = {0, 0, 8, 8};
  GameObject* obj = MakeImage(canvas->gameObject(), "Piece", {0, 0}, {80, 80}, Color::White());
  obj->GetComponent<Image>()->sprite = sprite;
  const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
  struct Case {
    float z;
    Vec2 scale;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
  };
  for (const Case& c : {Case{0, {1, 1}, red, green, blue, white}, Case{90, {1, 1}, green, white, red, blue},
                        Case{180, {1, 1}, white, blue, green, red}, Case{-90, {1, 1}, blue, red, white, green},
                        Case{270, {1, 1}, blue, red, white, green}, Case{0, {-1, 1}, green, red, white, blue},
                        Case{90, {-1, 1}, red, blue, green, white}}) {
    obj->rect().localEulerAngles.z = c.z;
    obj->rect().localScale = {c.scale.x, c.scale.y, 1};
    Draw();
    std::string what = "turned " + std::to_string(int(c.z)) + (c.scale.x < 0 ? " mirrored" : "");
    ExpectColor(At({-20, 20}), c.topLeft, (what + ", top left").c_str(), 8);
    ExpectColor(At({20, 20}), c.topRight, (what + ", top right").c_str(), 8);
    ExpectColor(At({-20, -20}), c.bottomLeft, (what + ", bottom left").c_str(), 8);
    ExpectColor(At({20, -20}), c.bottomRight, (what + ", bottom right").c_str(), 8);
  }
}

// A sheet read from its file is decoded when first drawn and not held beside the renderer's
// texture; grey and cut-out sprites are copies of their own rect, made from that texture.
TEST_F(RenderTest, ASheetFromAFileIsHeldOnceAndItsGreyAndCutOutSpritesAreCopiesOfTheirOwnRect) {
  renderer->clearColor = Color::Black();
  // A 24 x 8 sheet of three frames: "red" (its lower half blue), "green", and "faint" (white at
  // alpha 100 on its left half, alpha 200 on its right).
  std::string file = WriteResource("Sheets/Trio.png", "");
  SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 24, 8, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(png, nullptr);
  auto fill = [&](int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SDL_Rect rc{x, y, w, h};
    SDL_FillRect(png, &rc, SDL_MapRGBA(png->format, r, g, b, a));
  };
  fill(0, 0, 8, 4, 220, 40, 40, 255);
  fill(0, 4, 8, 4, 40, 40, 220, 255);
  fill(8, 0, 8, 8, 40, 200, 40, 255);
  fill(16, 0, 4, 8, 255, 255, 255, 100);
  fill(20, 0, 4, 8, 255, 255, 255, 200);
  ASSERT_EQ(IMG_SavePNG(png, file.c_str()), 0);
  SDL_FreeSurface(png);
  WriteResource("Sheets/Trio.sheet.json", R"({"frames": [{"name": "red", "rect": [0, 0, 8, 8]},
      {"name": "green", "rect": [8, 0, 8, 8]}, {"name": "faint", "rect": [16, 0, 8, 8]}]})");
  auto red = Resources::LoadSprite("Sheets/Trio/red");
  auto green = Resources::LoadSprite("Sheets/Trio/green");
  auto faint = Resources::LoadSprite("Sheets/Trio/faint");
  ASSERT_TRUE(red && green && faint);
  auto tex = red->texture;
  EXPECT_FALSE(tex->pixelsDecoded()) << "loading a sheet reads its size, not its pixels";

  Canvas* canvas = MakeCanvas();
  auto image = [&](const char* name, Vec2 at, const SpriteRef& sprite) {
    auto* img = MakeImage(canvas->gameObject(), name, at, {80, 80}, Color::White())->GetComponent<Image>();
    img->sprite = sprite;
    return img;
  };
  Image* a = image("A", {-200, 0}, red);
  Image* b = image("B", {0, 0}, green);
  Image* c = image("C", {200, 0}, faint);
  Draw();
  ExpectColor(At({-200, 20}), {220, 40, 40}, "plain red");
  ExpectColor(At({0, 0}), {40, 200, 40}, "plain green");
  EXPECT_EQ(tex->decodeCount(), 1);
  EXPECT_FALSE(tex->pixelsDecoded()) << "the decoded pixels are freed once the renderer holds the texture";

  auto lum = [](int r, int g, int bl) { return int(std::lround(0.299 * r + 0.587 * g + 0.114 * bl)); };
  a->material = Material::GreyScale;
  b->material = Material::GreyScale;
  c->material = Material::Cutout;
  Draw();
  const int lr = lum(220, 40, 40), lb = lum(40, 40, 220), lg = lum(40, 200, 40);
  ExpectColor(At({-200, 20}), {lr, lr, lr}, "grey red", 1);
  ExpectColor(At({-200, -20}), {lb, lb, lb}, "grey blue half", 1);
  ExpectColor(At({0, 0}), {lg, lg, lg}, "grey green", 1);
  // The edges of each copy are its own sprite's, not the neighbour's.
  ExpectColor(At({-162, 20}), {lr, lr, lr}, "grey red at its right edge", 1);
  ExpectColor(At({-38, 0}), {lg, lg, lg}, "grey green at its left edge", 1);
  ExpectColor(At({180, 0}), {0, 0, 0}, "cut out: faint half gone");
  ExpectColor(At({220, 0}), {255, 255, 255}, "cut out: dense half solid");
  // A copy is drawn turned like any sprite.
  a->rectTransform().localEulerAngles.z = 90;
  Draw();
  ExpectColor(At({-220, 0}), {lr, lr, lr}, "grey, turned a quarter: red on the left", 1);
  ExpectColor(At({-180, 0}), {lb, lb, lb}, "grey, turned a quarter: blue on the right", 1);

  EXPECT_EQ(renderer->spriteVariants(), 3u) << "one copy per sprite and material";
  EXPECT_EQ(tex->decodeCount(), 1) << "the copies come from the uploaded texture, not a second decode";
  EXPECT_FALSE(tex->pixelsDecoded());
}

// Frames stepped through the engine with the renderer attached, as the game's window runs them.
class IdleRenderTest : public RenderTest {
 protected:
  IdleRenderTest() {
    if (renderer) renderer->Attach(*engine);
  }
  // Steps `n` frames; returns how many of them were drawn.
  int DrawnOver(int n) {
    int before = renderer->framesDrawn();
    Frames(n);
    return renderer->framesDrawn() - before;
  }
};

TEST_F(IdleRenderTest, AStaticFrameIsNotRedrawnAndEveryKindOfChangeIs) {
  ASSERT_TRUE(renderer);
  Canvas* canvas = MakeCanvas();
  GameObject* box = MakeImage(canvas->gameObject(), "Box", {0, 0}, {100, 100}, Color{1, 0, 0, 1});
  auto* label = GameObject::Create("Label", canvas->gameObject());
  label->rect().anchoredPosition = {300, 0};
  label->rect().sizeDelta = {300, 80};
  auto* text = label->AddComponent<Text>();
  text->text = "Idle";
  text->fontSize = 40;
  EXPECT_EQ(DrawnOver(1), 1) << "the first frame is drawn";
  EXPECT_EQ(DrawnOver(30), 0) << "nothing changed: nothing drawn";
  EXPECT_EQ(renderer->framesSkipped(), 30);
  ExpectColor(At({0, 0}), {255, 0, 0}, "a skipped frame still shows the last drawn one");

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"colour", [&] { box->GetComponent<Image>()->color = {0, 0, 1, 1}; }},
      {"position", [&] { box->rect().anchoredPosition = {10, 0}; }},
      {"size", [&] { box->rect().sizeDelta = {120, 100}; }},
      {"hidden", [&] { box->SetActive(false); }},
      {"shown", [&] { box->SetActive(true); }},
      {"text", [&] { text->text = "Idle!"; }},
      {"group alpha", [&] { canvas->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f; }},
      {"clear colour", [&] { renderer->clearColor = {0.2f, 0.2f, 0.2f, 1}; }},
  };
  for (const auto& c : changes) {
    c.apply();
    EXPECT_EQ(DrawnOver(1), 1) << c.what << " changed: drawn";
    EXPECT_EQ(DrawnOver(5), 0) << c.what << " settled: not drawn again";
  }
  // Light laid over the box: the blend mode alone tells two frames apart.
  auto* fx = canvas->gameObject()->AddComponent<Sparkles>();
  EXPECT_EQ(DrawnOver(1), 1);
  EXPECT_EQ(DrawnOver(3), 0);
  fx->blend = BlendMode::Additive;
  EXPECT_EQ(DrawnOver(1), 1) << "blend mode changed: drawn";
  EXPECT_EQ(DrawnOver(3), 0);
  fx->SetEnabled(false);
  // A change every frame draws every frame.
  int drawn = 0;
  for (int i = 0; i < 10; ++i) {
    box->rect().anchoredPosition = {static_cast<float>(i), 0};
    drawn += DrawnOver(1);
  }
  EXPECT_EQ(drawn, 10);
  // The target was lost (a window exposed): drawn again though nothing moved.
  renderer->Invalidate();
  EXPECT_EQ(DrawnOver(1), 1);
  // The skipped frames left the right picture: blue box at its last place, on the new clear colour.
  box->GetComponent<Image>()->color = {0, 0, 1, 1};
  Frames(1);
  ExpectColor(At({9, 0}), {25, 25, 153}, "half-alpha blue over grey", 6);
}

// A slow drift is drawn once it has moved half a pixel from where the screen shows it; any other
// change of the same quad, and any move of a quad that does not drift, is drawn at once.
TEST_F(IdleRenderTest, ADriftingQuadIsRedrawnOnceItMovedHalfAPixel) {
  ASSERT_TRUE(renderer);
  Canvas* canvas = MakeCanvas();
  auto* fx = canvas->gameObject()->AddComponent<Sparkles>();
  fx->drifting = true;
  ASSERT_EQ(DrawnOver(1), 1);
  // 0.05 world units a frame is 0.192 pixels here (20 units are 76.8 pixels): every third frame
  // has moved more than half a pixel since the last one drawn.
  auto drift = [&](int frames) {
    int drawn = 0;
    for (int i = 0; i < frames; ++i) {
      fx->center.x += 0.05f;
      drawn += DrawnOver(1);
    }
    return drawn;
  };
  EXPECT_EQ(drift(30), 10);
  EXPECT_EQ(renderer->driftTolerance, 0.5f);
  // Drifting back and forth within the tolerance of the frame on screen draws nothing.
  EXPECT_EQ(DrawnOver(1), 0);
  fx->center.x += 0.1f;
  EXPECT_EQ(DrawnOver(1), 0);
  fx->center.x -= 0.2f;
  EXPECT_EQ(DrawnOver(1), 0);
  fx->center.x += 0.1f;
  fx->color = {1, 1, 1, 0.5f};
  EXPECT_EQ(DrawnOver(1), 1) << "a drifting quad's colour change is drawn at once";
  fx->center.y += 0.05f;
  EXPECT_EQ(DrawnOver(1), 0);
  fx->drifting = false;
  EXPECT_EQ(DrawnOver(1), 1) << "a quad that stops drifting is a change";
  EXPECT_EQ(drift(6), 6) << "a quad that does not drift is drawn at every move";
  fx->drifting = true;
  DrawnOver(1);
  renderer->driftTolerance = 0;
  EXPECT_EQ(drift(6), 6) << "no tolerance: every drift is drawn";
}

}  // namespace

namespace {

TEST(FontSetTest, EachFontFileIsOpenedOnceForEverySize) {
  FontSet fonts;
  ASSERT_TRUE(fonts.ok());
  for (int size : {12, 20, 33, 48, 96}) ASSERT_NE(fonts.Font(0, size), nullptr) << size;
  EXPECT_EQ(fonts.openFonts(), 5u);
  EXPECT_EQ(fonts.fileOpens(), 1);
  int index = -1;
  for (int size : {12, 48}) fonts.FontFor(0x4F60, size, &index);  // 你, from the fallback
  ASSERT_GT(index, 0);
  EXPECT_EQ(fonts.fileOpens(), 1 + index) << "the fallback file (and those before it) opened once";
  // Sizes opened again after closing read the same mapping.
  fonts.CloseAll();
  ASSERT_NE(fonts.Font(0, 20), nullptr);
  EXPECT_EQ(fonts.fileOpens(), 1 + index);
}

}  // namespace

// The player's text size: a text with room grows by the factor, one that would then overflow its
// box is made smaller until it fits (never below 70% of its own size), and a smaller step shrinks it.
TEST_F(RenderTest, TheTextSizeScalesTextsWithinTheirBoxes) {
  ASSERT_TRUE(renderer->fonts().ok());
  Canvas* canvas = MakeCanvas();
  auto* g = GameObject::Create("T", canvas->gameObject());
  auto* t = g->AddComponent<Text>();
  struct Case {
    const char* what;
    const char* text;
    float w, h, scale;
    int low, high;  // the fitted size lies in [low, high]
  } cases[] = {
      {"room enough: the full factor", "Options", 1000, 200, 1.3f, 39, 39},
      {"smaller step", "Options", 1000, 200, 0.85f, 26, 26},
      {"would wrap past its height: shrunk between", "Pause when the window is left: On", 600, 40, 1.3f, 31, 38},
      {"cannot fit at all: no smaller than 70% of its own size", "one line\nanother line\na third", 1000, 40, 1.3f, 21, 21},
      {"its own size overflows: shrunk to fit", "one line\nanother line", 1000, 60, 1.f, 21, 29},
      {"no box to fit: as asked", "Options", 0, 0, 1.3f, 39, 39},
      {"Chinese wraps between characters: shrunk between", "这是一个很长的中文句子需要换行显示", 300, 80, 1.3f, 31, 38},
  };
  for (auto& c : cases) {
    t->text = c.text;
    int size = FitTextPixelSize(renderer->fonts(), *t, 30, c.scale, c.w, c.h);
    EXPECT_GE(size, c.low) << c.what;
    EXPECT_LE(size, c.high) << c.what;
    if (c.low != c.high) {
      auto l = LayoutText(renderer->fonts(), *t, size, c.w, c.h);
      EXPECT_LE(l.lineHeight * static_cast<float>(l.lines - 1) + static_cast<float>(size), c.h + 0.5f) << c.what << ": fits its height";
      EXPECT_LE(l.width, c.w + 0.5f) << c.what << ": fits its width";
    }
  }

  // What is drawn follows: the ink of a label is taller at the large step.
  g->rect().sizeDelta = {600, 200};
  t->fontSize = 40;
  t->text = "HHHH";
  t->color = Color::White();
  renderer->clearColor = {0, 0, 0, 1};
  auto inkHeight = [&] {
    Draw();
    int top = -1, bottom = -1;
    for (int y = 284; y < 484; ++y)
      for (int x = 268; x < 868; x += 2)
        if (Unpack(renderer->PixelAt(x, y)).r > 128) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    return top < 0 ? 0 : bottom - top + 1;
  };
  int normal = inkHeight();
  Text::textScale = 1.3f;
  int large = inkHeight();
  Text::textScale = 1;
  ASSERT_GT(normal, 10);
  EXPECT_NEAR(static_cast<float>(large) / static_cast<float>(normal), 1.3f, 0.08f);
}
