// The views as content makes them: a template with a banner of three icons and a pop-up, drawn
// headless and tapped through the event system. Set CROSSPROMO_SHOTS_DIR to keep the PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "game/crosspromo/crosspromo_fixture.h"
#include "game/crosspromo/crosspromo_views.h"
#include "platform/core/resources.h"
#include "platform/ui/events.h"
#include "platform/ui/renderer.h"
#include "platform/ui/url_opener.h"

using namespace crosspromo_testing;
using platform::Vec2;

namespace {

// Text builders produce a view hierarchy as JSON, and the fixture supplies an offscreen renderer,
// an event system and a shell command that logs opened addresses to a file. The test writes the
// cache and its images first, then initialises the persister, loads and instantiates the template,
// and passes the persister to both views. From there it alternates between advancing time,
// rendering a frame and tapping, and judges the result by pixel colours, view visibility and the
// logged addresses. Pixels are those of the last rendered frame, so a shot has to precede any
// colour check.
std::string IconJson(int i) {
  std::string n = "Banner/Icon" + std::to_string(i);
  // The raw string is closed and reopened wherever the icon's own path is spliced in. References
  // are paths that start below the template root, so icon 1 points at "Banner/Icon1/Holder";
  // renaming a node means changing the paths that lead through it.
  return R"({ "name": "Icon)" + std::to_string(i) + R"(", "rect": { "size": [96, 96] },
    "components": [ { "type": "Image" }, { "type": "Button", "onClick": [ { "target": { "ref": ")" + n +
         R"(", "component": "BannerIcon" }, "method": "OnPress" } ] },
      { "type": "BannerIcon", "m_image": { "ref": ")" + n + R"(", "component": "Image" },
        "m_placeHolder": { "ref": ")" + n + R"(/Holder" }, "m_adText": { "ref": ")" + n + R"(/Ad" } } ],
    "children": [
      { "name": "Holder", "components": [
        { "type": "TweenRotation", "m_tweenData": { "m_id": "tw_shake1" }, "m_type": "RectTransform",
          "m_rotationData": [ { "m_rotation": 10, "m_tween": { "m_timeData": { "m_duration": { "m_min": 0.1, "m_max": 0.1 } } } },
                              { "m_rotation": 0, "m_tween": { "m_timeData": { "m_duration": { "m_min": 0.1, "m_max": 0.1 } } } } ] },
        { "type": "TweenRotation", "m_tweenData": { "m_id": "tw_shake2" }, "m_type": "RectTransform",
          "m_rotationData": [ { "m_rotation": -10, "m_tween": { "m_timeData": { "m_duration": { "m_min": 0.1, "m_max": 0.1 } } } },
                              { "m_rotation": 0, "m_tween": { "m_timeData": { "m_duration": { "m_min": 0.1, "m_max": 0.1 } } } } ] } ] },
      { "name": "Ad", "rect": { "anchorMin": [1, 1], "anchorMax": [1, 1], "size": [60, 24] },
        "components": [ { "type": "Image", "color": "D03030FF", "raycastTarget": false } ],
        "children": [ { "name": "Label", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
                        "components": [ { "type": "Text", "text": "AD", "fontSize": 16 } ] } ] } ] })";
}

// The numbers here are repeated in the test: the link button is tapped at its centre (420, 300),
// and the pop-up's 400 x 240 picture around (0, 80) spans x -200 to 200 and y -40 to 200. The
// banner's scale 0.8 and offset 6 give the expected icon positions, so moving anything here means
// recalculating the taps and pixel probes.
std::string ViewsTemplate() {
  return R"({ "name": "CrossPromoViews", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "MoreGames", "rect": { "pos": [420, 300], "size": [160, 80] },
      "components": [ { "type": "Image", "color": "8050C0FF" },
                      { "type": "UrlButton", "LinkAndroid": "https://example.org/more", "LinkIOS": "https://example.org/ios" } ] },
    { "name": "Banner", "rect": { "size": [0, 0] },
      "components": [ { "type": "Image", "color": "30384AFF" },
                      { "type": "CrossPromoBanner", "m_position": "bottom", "m_scaleSize": 0.8, "m_offset": 6,
                        "m_icons": [ { "ref": "Banner/Icon0", "component": "BannerIcon" },
                                     { "ref": "Banner/Icon1", "component": "BannerIcon" },
                                     { "ref": "Banner/Icon2", "component": "BannerIcon" } ] } ],
      "children": [ )" + IconJson(0) + "," + IconJson(1) + "," + IconJson(2) + R"( ] },
    { "name": "Popup", "rect": { "pos": [0, 80], "size": [400, 240] },
      "components": [ { "type": "CanvasGroup" },
                      { "type": "CrossPromoPopup", "m_scaleSize": 1,
                        "m_icon": { "ref": "Popup/Icon", "component": "PopupIcon" }, "m_closeButton": { "ref": "Popup/Close" } } ],
      "children": [
        { "name": "Icon", "rect": { "size": [400, 240] },
          "components": [ { "type": "Image" }, { "type": "Button", "onClick": [ { "target": { "ref": "Popup/Icon", "component": "PopupIcon" }, "method": "OnPress" } ] },
                          { "type": "PopupIcon", "m_image": { "ref": "Popup/Icon", "component": "Image" } } ] },
        { "name": "Close", "rect": { "size": [40, 40] },
          "components": [ { "type": "Image", "color": "EEEEEEFF" },
                          { "type": "Button", "onClick": [ { "target": { "ref": "Popup", "component": "CrossPromoPopup" }, "method": "OnClose" } ] } ] } ] } ] })";
}

// Returns the encoded bytes of a one-colour opaque PNG by saving it to a temporary directory and
// reading it back. If the file can't be read the result is an empty string, which shows up later
// as a missing picture.
std::string Colored(uint8_t r, uint8_t g, uint8_t b, int w, int h) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, 255});
  auto tex = platform::Texture::FromPixels(w, h, std::move(px));
  testing_support::TempDir dir;
  platform::SavePng(*tex, dir.File("c.png"));
  return platform::Files::ReadAllText(dir.File("c.png")).value_or("");
}

// The opener command is process-wide, so the fixture keeps the previous one and puts it back when
// the test ends.
class CrossPromoTemplate : public testing_support::EngineTest {
 protected:
  CrossPromoTemplate() : events(*engine) {
    platform::Screen::SetSize(1136, 768);
    renderer = platform::Renderer::CreateOffscreen(1136, 768);
    oldOpener = platform::UrlOpenerCommand();
    // With sh -c the first argument after the script becomes $0, here the log file, and the
    // address the opener adds becomes $1. Appending keeps earlier addresses, so one test can check
    // the whole sequence of opened links.
    platform::SetUrlOpenerCommand({"/bin/sh", "-c", "printf '%s\\n' \"$1\" >> \"$0\"", shots.File("opened.txt")});
  }
  ~CrossPromoTemplate() override {
    platform::SetUrlOpenerCommand(oldOpener);
    // Runs in the destructor body, while the renderer and event system members still exist; they
    // are destroyed after it.
    engine->Clear();
  }
  // Also refreshes the pixels that At() reads. The PNG goes to the test's temporary directory
  // unless the environment variable names another one.
  void Shot(const std::string& name) {
    renderer->RenderFrame(*engine);
    const char* dir = std::getenv("CROSSPROMO_SHOTS_DIR");
    EXPECT_TRUE(renderer->SaveScreenshot((dir ? std::string(dir) : shots.path()) + "/" + name + ".png"));
  }
  // Pixel at a canvas point from the centre, y up.
  uint32_t At(Vec2 p) { return renderer->PixelAt(static_cast<int>(568 + p.x), static_cast<int>(384 - p.y)); }
  // Takes the same centre-based coordinates as At(), but pointer positions count y upwards while
  // pixel rows count down. The point (420, 300) becomes pointer position (988, 684), whereas its
  // pixel row is 84. A frame runs after the press and another after the release, so the two are
  // handled separately.
  void Tap(Vec2 p) {
    Vec2 screen{568 + p.x, 384 + p.y};
    events.PointerDown(-1, screen);
    Frames(1);
    events.PointerUp(-1, screen);
    Frames(1);
  }
  // Advances the engine and then both views by whole frames of 1/60 s. Adding 0.5 rounds to the
  // nearest frame, so float error can't drop one: 0.65 s gives 39 frames and 0.3 s gives 18.
  void Step(ICrossPromoView* a, ICrossPromoView* b, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) {
      Frames(1);
      a->UpdateView(1.f / 60);
      b->UpdateView(1.f / 60);
    }
  }
  // The opener's shell runs on its own, so this polls for up to about five seconds until the log
  // holds at least the given number of lines. On a timeout it returns what is there, and the
  // caller's comparison fails. The second read after the pause lets an unexpected extra address
  // appear in the result.
  std::string Opened(size_t lines) {
    std::string text;
    for (int i = 0; i < 500; ++i) {
      text = platform::Files::ReadAllText(shots.File("opened.txt")).value_or("");
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // room for a stray one
    return platform::Files::ReadAllText(shots.File("opened.txt")).value_or("");
  }

  platform::EventSystem events;
  std::unique_ptr<platform::Renderer> renderer;
  // Holds the opener's log as well as the default screenshots.
  testing_support::TempDir shots;
  std::vector<std::string> oldOpener;
};

TEST_F(CrossPromoTemplate, BannerSlidesInWithIconsAndTapsOpenTheirLinks) {
  // Stops here if no offscreen renderer could be created, because the shots below dereference it.
  ASSERT_TRUE(renderer);
  WriteCache(R"({"banners":[{"img":"https://cdn.example.org/red.png?raw=1","url":"https://example.org/red"},
                            {"img":"https://cdn.example.org/green.png","url":"https://example.org/green"},
                            {"img":"https://cdn.example.org/blue.png","url":"https://example.org/blue"}],
                 "popups":[{"img":"https://cdn.example.org/wide.png","url":"https://example.org/wide"}]})");
  // Images are stored under the last path segment of their address without the query, so
  // "red.png?raw=1" is looked up as red.png.
  WriteImage("red.png", Colored(230, 40, 40, 64, 64));
  WriteImage("green.png", Colored(40, 200, 60, 64, 64));
  WriteImage("blue.png", Colored(40, 80, 230, 64, 64));
  WriteImage("wide.png", Colored(240, 200, 40, 200, 120));
  Brindle::Serialization::JsonDataSerializer serializer;
  auto* persister = platform::GameObject::Create("Persister")->AddComponent<CrossPromoPersister>();
  persister->Init(&serializer);

  WriteResource("UI/CrossPromoViews.json", ViewsTemplate());
  const platform::GameObject* tmpl = platform::Resources::LoadTemplate("UI/CrossPromoViews");
  ASSERT_NE(tmpl, nullptr);
  auto* root = platform::Instantiate(tmpl, nullptr);
  root->GetComponent<platform::Canvas>()->ApplyScaler();
  auto* banner = root->Find("Banner")->GetComponent<CrossPromoBanner>();
  auto* popup = root->Find("Popup")->GetComponent<CrossPromoPopup>();
  ASSERT_TRUE(banner && popup);
  ASSERT_EQ(banner->m_icons.size(), 3u);
  EXPECT_EQ(banner->m_position, CrossPromoBanner::Position::bottom);

  banner->InitView(persister, false);
  popup->InitView(persister, false);
  banner->Show(0.5f);
  // The first 30 frames use up the delay of 0.5 s; the remaining nine stop the banner partway
  // through its slide.
  Step(banner, popup, 0.5f + 0.15f);
  Shot("banner_sliding");
  Step(banner, popup, 0.3f);
  Shot("banner_shown");

  // Icons of 96 x 0.8 = 76.8, gap (1136 - 230.4) / 4, centred 6 x 0.8 + 38.4 above the bottom edge.
  float gap = (1136 - 3 * 76.8f) / 4;
  float y = -384 + 4.8f + 38.4f;
  // The fill colours as RGBA hex: 230, 40, 40 is E62828, with FF for full opacity.
  uint32_t colours[] = {0xE62828FF, 0x28C83CFF, 0x2850E6FF};
  for (int i = 0; i < 3; ++i) {
    // The gap is 226.4, so the centres fall at -303.2, 0 and 303.2: one step is an icon's 76.8
    // plus a gap.
    float x = -568 + gap + 38.4f + static_cast<float>(i) * (76.8f + gap);
    EXPECT_EQ(At({x, y}), colours[i]) << "icon " << i;
  }
  // The middle icon reaches 4.8 + 76.8 = 81.6 above the bottom edge, so a probe at 95 clears it
  // and hits the background.
  EXPECT_EQ(At({0, -384 + 95}), 0x30384AFFu);  // the banner's own colour inside its 100 units

  Tap({-568 + gap + 38.4f + 76.8f + gap, y});  // the green icon
  EXPECT_EQ(Opened(1), "https://example.org/green\n");
  EXPECT_TRUE(banner->IsVisible());

  Tap({420, 300});  // the link button, through its gesture handler
  // The log accumulates, so the green link is still its first line. The new line is the button's
  // Android address.
  EXPECT_EQ(Opened(2), "https://example.org/green\nhttps://example.org/more\n");

  popup->Show(0);
  Step(banner, popup, 0.3f);
  Shot("popup_shown");
  // 240, 200, 40 at full strength also shows that the fade has finished, since a partly
  // transparent picture would blend with what lies behind it.
  EXPECT_EQ(At({0, 80}), 0xF0C828FFu);
  // The close button sits at the picture's top-left corner, 5 units inside.
  Tap({-200 + 5, 80 + 120 - 5});
  EXPECT_FALSE(popup->IsVisible());
  // The close button overlaps the picture, which opens a link when pressed. Two lines are already
  // logged, so the polling ends at once and the closing pause is what would catch a third.
  EXPECT_EQ(Opened(2), "https://example.org/green\nhttps://example.org/more\n");  // closing opens nothing
}

}  // namespace
