// The banner and pop-up views over a prepared cache, the icons' links and the link button.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <nlohmann/json.hpp>

#include "framework/tween/components.h"
#include "game/crosspromo/crosspromo_fixture.h"
#include "game/crosspromo/crosspromo_views.h"
#include "game/crosspromo/url_button.h"
#include "platform/core/json_tree.h"
#include "platform/ui/url_opener.h"

using namespace crosspromo_testing;
using platform::GameObject;
using platform::Vec2;
using Position = CrossPromoBanner::Position;

namespace {

// These tests run the cross-promotion views on objects assembled in code, without a renderer or a
// template file. The fixture writes a cache and matching images, initialises a persister from them
// and creates a canvas, and helpers then build icons and banners under that canvas. Preparation
// must come first, then InitView on the view, then Show and stepped UpdateView calls that make
// time pass. Image widths differ by entry, so a sprite's width tells which entry a view is
// displaying. Separate cases cover file names taken from addresses, the load interval and a
// malformed cache.
std::string Entries(int n, const std::string& prefix) {
  platform::Json list = platform::Json::array();
  for (int i = 0; i < n; ++i)
    list.push_back({{"img", "https://cdn.example.org/" + prefix + std::to_string(i) + ".png?raw=1"},
                    {"url", "https://example.org/" + prefix + std::to_string(i)}});
  return list.dump();
}

// Records the addresses handed to the desktop opener.
class OpenedLinks {
 public:
  // Saves the current command before replacing it. In the script $0 is the log file and $1 the
  // address, and each opened address adds one line.
  OpenedLinks() : m_old(platform::UrlOpenerCommand()) {
    platform::SetUrlOpenerCommand({"/bin/sh", "-c", "printf '%s\\n' \"$1\" >> \"$0\"", m_dir.File("opened.txt")});
  }
  // Restores the command while the directory still exists, since members are destroyed after this
  // body. Otherwise a later test would go on writing to a removed path.
  ~OpenedLinks() { platform::SetUrlOpenerCommand(m_old); }
  // The opener runs on its own: wait until `lines` addresses arrived (and a moment for strays).
  std::string Text(size_t lines) const {
    // Gives up after 500 waits of 10 ms and returns whatever was logged, so a link that never
    // opened fails the caller's comparison instead of hanging the test. A log that doesn't exist
    // yet reads as empty.
    std::string text;
    for (int i = 0; i < 500; ++i) {
      text = platform::Files::ReadAllText(m_dir.File("opened.txt")).value_or("");
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return platform::Files::ReadAllText(m_dir.File("opened.txt")).value_or("");
  }

 private:
  testing_support::TempDir m_dir;
  std::vector<std::string> m_old;
};

// Holds the persister and canvas that the helpers share. Both are null until Prepare() runs, and
// MakeBanner() parents its object to the canvas, so Prepare() has to come first.
class CrossPromoViews : public testing_support::EngineTest {
 protected:
  // A cache of `banners` banner and `popups` pop-up entries; images exist except the skipped ones.
  void Prepare(int banners, int popups, std::vector<int> missingBanners = {}) {
    // Entry i of each list points at b<i>.png or p<i>.png, the same names under which the images
    // are written below.
    WriteCache("{\"banners\":" + Entries(banners, "b") + ",\"popups\":" + Entries(popups, "p") + "}");
    for (int i = 0; i < banners; ++i)
      if (std::find(missingBanners.begin(), missingBanners.end(), i) == missingBanners.end())
        WriteImage("b" + std::to_string(i) + ".png", PngBytes(3 + i, 3));
    // Pop-up images are 4 + i wide and banner images 3 + i, which lets tests identify the entry
    // shown: width 5 is banner entry 2 or pop-up entry 1.
    for (int i = 0; i < popups; ++i) WriteImage("p" + std::to_string(i) + ".png", PngBytes(4 + i, 4));
    auto* go = GameObject::Create("Persister");
    persister = go->AddComponent<CrossPromoPersister>();
    // Init reads the cache, so the files have to be in place before this call.
    persister->Init(&serializer);
    canvas = GameObject::Create("Canvas");
    // The layout expectations are calculated from this size; changing it shifts the icon positions
    // along the banner.
    canvas->rect().sizeDelta = {1136, 768};
  }

  // Builds an icon with the parts a banner icon refers to: an image, a holder that shakes and a
  // label. The base size of 80 enters the expected positions, multiplied by the banner's scale.
  BannerIcon* MakeIcon(GameObject* parent, int i) {
    auto* go = GameObject::Create("Icon" + std::to_string(i), parent);
    go->rect().sizeDelta = {80, 80};
    auto* icon = go->AddComponent<BannerIcon>();
    icon->m_image.Reset(go->AddComponent<platform::Image>());
    auto* holder = GameObject::Create("Holder", go);
    // Each of the two tweens turns the holder to 12 degrees and back to 0 in two steps of 0.1 s,
    // so a single shake lasts about 0.2 s and ends upright.
    for (const char* id : {"tw_shake1", "tw_shake2"}) {
      auto* tw = holder->AddComponent<Brindle::Tween::TweenRotation>();
      tw->m_tweenData.m_id = id;
      tw->m_rotationData = {Brindle::Tween::RotationData(12, 0.1f, Brindle::Tween::Easing::Linear, 0),
                            Brindle::Tween::RotationData(0, 0.1f, Brindle::Tween::Easing::Linear, 0)};
    }
    icon->m_placeHolder.Reset(holder);
    auto* ad = GameObject::Create("Ad", go);
    ad->rect().sizeDelta = {60, 24};
    // The text must be the label's first child, because the delay test reads it through child(0).
    GameObject::Create("Label", ad)->AddComponent<platform::Text>()->text = "AD";
    icon->m_adText.Reset(ad);
    return icon;
  }

  // Leaves the banner uninitialised so that a test can still adjust it. The zero size is
  // deliberate: InitView has to set the size, anchors and pivot itself.
  CrossPromoBanner* MakeBanner(Position pos, int icons, float scale, float offset) {
    auto* go = GameObject::Create("Banner", canvas);
    go->rect().sizeDelta = {0, 0};
    auto* b = go->AddComponent<CrossPromoBanner>();
    b->m_position = pos;
    b->m_scaleSize = scale;
    b->m_offset = offset;
    for (int i = 0; i < icons; ++i) b->m_icons.emplace_back(MakeIcon(go, i));
    return b;
  }

  // Advances only the view, with no engine frames, so timing depends solely on the steps passed
  // in. The count is rounded to the nearest frame: 0.15 s is 9 steps and 4.9 s is 294.
  void Run(ICrossPromoView* view, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) view->UpdateView(1.f / 60);
  }

  Brindle::Serialization::JsonDataSerializer serializer;
  CrossPromoPersister* persister = nullptr;
  GameObject* canvas = nullptr;
};

struct LayoutCase {
  Position position;
  Vec2 anchorMin, anchorMax, pivot, hidden;
  // The icons' shared offset from the banner's centre line, measured across its thickness: y for
  // top and bottom, x for left and right.
  float across;
  // Icon centres along the banner's length, measured from its middle.
  float along[3];
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << platform::EnumName(c.position); }
};

class BannerLayout : public CrossPromoViews, public ::testing::WithParamInterface<LayoutCase> {};

// Three icons of 80 scaled by 1.5 at offset 10 for five entries: gaps of (length - 360) / 4.
TEST_P(BannerLayout, MoreEntriesThanIconsAreLaidOutEvenly) {
  const LayoutCase& c = GetParam();
  // Entry 1 has no image file, and entries 3 and 4 have no icon to go to.
  Prepare(5, 0, {1});
  auto* banner = MakeBanner(c.position, 3, 1.5f, 10);
  banner->InitView(persister, false);
  auto& rt = banner->gameObject()->rect();
  EXPECT_EQ(rt.anchorMin, c.anchorMin);
  EXPECT_EQ(rt.anchorMax, c.anchorMax);
  EXPECT_EQ(rt.pivot, c.pivot);
  bool horizontal = c.position == Position::top || c.position == Position::bottom;
  EXPECT_FLOAT_EQ(horizontal ? rt.size().y : rt.size().x, 100);
  EXPECT_FLOAT_EQ(horizontal ? rt.size().x : rt.size().y, horizontal ? 1136 : 768);
  // Hidden means moved outwards by the full thickness of 100, so the banner lies just outside its
  // edge.
  EXPECT_EQ(rt.anchoredPosition, c.hidden);
  EXPECT_FALSE(banner->IsVisible());

  // Along 1136 the gap is (1136 - 360) / 4 = 194 and the first centre -568 + 194 + 60 = -314.
  // Along 768 the gap is 102, giving -384 + 102 + 60 = -222. The gaps count all three icons, so
  // the hidden one still keeps its place.
  for (int i = 0; i < 3; ++i) {
    auto* icon = banner->m_icons[static_cast<size_t>(i)].get();
    Vec2 p = icon->gameObject()->rect().anchoredPosition;
    Vec2 want = horizontal ? Vec2{c.along[i], c.across} : Vec2{c.across, c.along[i]};
    EXPECT_NEAR(p.x, want.x, 1e-3) << i;
    EXPECT_NEAR(p.y, want.y, 1e-3) << i;
    EXPECT_FLOAT_EQ(icon->gameObject()->rect().localScale.x, 1.5f);
  }
  // The entry whose image is missing leaves its icon hidden; the others carry sprite and link.
  EXPECT_TRUE(banner->m_icons[0]->gameObject()->activeSelf());
  EXPECT_FALSE(banner->m_icons[1]->gameObject()->activeSelf());
  EXPECT_TRUE(banner->m_icons[2]->gameObject()->activeSelf());
  EXPECT_EQ(banner->m_icons[2]->Url(), "https://example.org/b2");
  // Entry 2's image is 3 + 2 = 5 wide, so the third icon kept its own entry and the missing image
  // did not shift the list.
  EXPECT_EQ(banner->m_icons[2]->m_image->sprite->texture->width, 5);

  banner->Show(0);
  // Visibility changes as soon as Show(0) returns, before the slide has moved at all.
  EXPECT_TRUE(banner->IsVisible());
  Run(banner, 0.15f);
  Vec2 mid = rt.anchoredPosition;
  // After 9 steps the banner must be strictly between its two end positions. One coordinate stays
  // 0, so the sum is the distance left to travel for any of the four sides.
  EXPECT_GT(std::abs(mid.x) + std::abs(mid.y), 0.5f);
  EXPECT_LT(std::abs(mid.x) + std::abs(mid.y), 99.5f);
  Run(banner, 0.2f);
  // At 21 steps, 0.35 s in total, the slide must have landed exactly on its target.
  EXPECT_EQ(rt.anchoredPosition, banner->ShowPos());
  banner->Hide();
  EXPECT_FALSE(banner->IsVisible());
  // Hiding takes effect at once; no steps are run between Hide and this check.
  EXPECT_EQ(rt.anchoredPosition, c.hidden);
}

// The across value is the icon's distance from the edge less half the thickness: 10 x 1.5 + 60 =
// 75, minus 50, leaves 25 towards the middle of the screen. That is positive for bottom and left,
// negative for top and right.
INSTANTIATE_TEST_SUITE_P(
    Positions, BannerLayout,
    ::testing::Values(LayoutCase{Position::top, {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, -25, {-314, 0, 314}},
                      LayoutCase{Position::bottom, {0, 0}, {1, 0}, {0.5f, 0}, {0, -100}, 25, {-314, 0, 314}},
                      LayoutCase{Position::left, {0, 0}, {0, 1}, {0, 0.5f}, {-100, 0}, 25, {-222, 0, 222}},
                      LayoutCase{Position::right, {1, 0}, {1, 1}, {1, 0.5f}, {100, 0}, -25, {-222, 0, 222}}),
    [](const auto& info) { return platform::EnumName(info.param.position); });

TEST_F(CrossPromoViews, BannerShowsAfterItsDelayAndIconsShakeAtRandomIntervals) {
  Prepare(2, 0);
  auto* banner = MakeBanner(Position::bottom, 2, 0, 0);
  banner->InitView(persister, true);
  // The store variant without ads says "New!" on a smaller label.
  auto* ad = banner->m_icons[0]->m_adText.get();
  // The second argument of InitView selects this variant; the icon was built with the text "AD".
  EXPECT_EQ(ad->child(0)->GetComponent<platform::Text>()->text, "New!");
  EXPECT_EQ(ad->rect().sizeDelta, (Vec2{40, 30}));
  EXPECT_FLOAT_EQ(banner->m_scaleSize, 1);  // 0 counts as 1

  banner->Show(5);
  banner->Show(0);  // ignored while the delay runs
  Run(banner, 4.9f);
  // Had the second Show replaced the delay, the banner would already be visible here, after 294
  // steps. The 12 steps that follow pass the five-second mark.
  EXPECT_FALSE(banner->IsVisible());
  Run(banner, 0.2f);
  EXPECT_TRUE(banner->IsVisible());

  bool shook[2] = {false, false};
  bool rotated = false;
  bool waitedAgain[2] = {false, false};
  // The intervals are random, so the loop watches 14 s of steps and records what it has seen
  // rather than expecting a shake at a fixed time.
  for (int f = 0; f < 60 * 14; ++f) {
    banner->UpdateView(1.f / 60);
    for (int i = 0; i < 2; ++i) {
      auto* icon = banner->m_icons[static_cast<size_t>(i)].get();
      if (icon->IsShaking()) shook[i] = true;
      // Counts a wait only after the same icon has shaken, which proves that the cycle starts over
      // and is not just the initial wait.
      if (shook[i] && !icon->IsShaking() && icon->IsWaiting()) waitedAgain[i] = true;
      if (std::abs(icon->m_placeHolder->rect().localEulerAngles.z) > 1) rotated = true;
    }
  }
  EXPECT_TRUE(shook[0] && shook[1]);
  EXPECT_TRUE(waitedAgain[0] && waitedAgain[1]);
  EXPECT_TRUE(rotated);

  // Hidden, the icons finish their shake and wait no more.
  banner->Hide();
  Run(banner, 7);
  for (auto& icon : banner->m_icons) {
    EXPECT_FALSE(icon->IsWaiting());
    EXPECT_FALSE(icon->IsShaking());
  }
}

TEST_F(CrossPromoViews, EmptyCacheShowsNoIcons) {
  Prepare(0, 0);
  auto* banner = MakeBanner(Position::top, 2, 1, 0);
  banner->InitView(persister, false);
  // With no entries the icons built for the banner must be switched off, not left showing an empty
  // image.
  for (auto& icon : banner->m_icons) EXPECT_FALSE(icon->gameObject()->activeSelf());
  EXPECT_TRUE(persister->StoredData().banners.empty());
}

TEST_F(CrossPromoViews, PopupCyclesItsEntriesAndFadesIn) {
  Prepare(0, 3);
  OpenedLinks links;
  auto* go = GameObject::Create("Popup", canvas);
  auto* popup = go->AddComponent<CrossPromoPopup>();
  auto* iconGo = GameObject::Create("Icon", go);
  iconGo->rect().sizeDelta = {100, 60};
  auto* icon = iconGo->AddComponent<PopupIcon>();
  icon->m_image.Reset(iconGo->AddComponent<platform::Image>());
  popup->m_icon.Reset(icon);
  popup->m_closeButton.Reset(GameObject::Create("Close", go));
  popup->m_scaleSize = 2;
  popup->InitView(persister, false);

  auto* group = go->GetComponent<platform::CanvasGroup>();
  // The test adds no CanvasGroup, so the pop-up must have supplied one by the time InitView
  // returns.
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // The close button sits 5 scaled units inside the icon's top-left corner.
  EXPECT_EQ(popup->m_closeButton->rect().anchoredPosition, (Vec2{-90, 50}));
  EXPECT_FLOAT_EQ(popup->m_closeButton->rect().localScale.x, 2);
  // Reads the sprite anew on each call, because closing the pop-up swaps in the next entry's
  // picture.
  auto width = [&] { return icon->m_image->sprite->texture->width; };
  EXPECT_EQ(width(), 4);
  EXPECT_EQ(icon->Url(), "https://example.org/p0");

  popup->Show(0);
  EXPECT_TRUE(popup->IsVisible());
  Run(popup, 0.1f);
  // Six steps land in the middle of the fade; nine more bring it to 0.25 s, by when it must be
  // complete.
  EXPECT_GT(group->alpha, 0.2f);
  EXPECT_LT(group->alpha, 0.8f);
  Run(popup, 0.15f);
  EXPECT_FLOAT_EQ(group->alpha, 1);

  popup->OnClose();
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // Closing also advances the stored index, so the next picture is loaded before the pop-up is
  // shown again.
  EXPECT_EQ(persister->IndexPopup(), 1);
  EXPECT_EQ(width(), 5);

  icon->OnPress();  // opens its link and moves on like the close button
  EXPECT_EQ(links.Text(1), "https://example.org/p1\n");
  EXPECT_EQ(persister->IndexPopup(), 2);
  EXPECT_EQ(width(), 6);
  popup->OnClose();
  EXPECT_EQ(persister->IndexPopup(), 0);  // back to the first after the last
  EXPECT_EQ(width(), 4);

  popup->Show(1);
  Run(popup, 0.5f);
  // The delay of one second is probed from both sides, at 0.5 s and at 1.1 s.
  EXPECT_FALSE(popup->IsVisible());
  Run(popup, 0.6f);
  EXPECT_TRUE(popup->IsVisible());
}

TEST_F(CrossPromoViews, IconsAndLinkButtonOpenOnlyWebLinks) {
  Prepare(1, 0);
  OpenedLinks links;
  auto* banner = MakeBanner(Position::bottom, 1, 1, 0);
  banner->InitView(persister, false);
  auto* icon = banner->m_icons[0].get();
  // Starts after the setup, so the warning count covers just the presses in the loop.
  platform::LogCapture log;
  for (const char* url : {"https://example.org/ok", "file:///etc/passwd", "javascript:alert(1)", "",
                          "https://example.org/a b", "http://example.org/also-ok;rm -rf ~"}) {
    // A null sprite is enough here: pressing depends on the address, not on a picture being
    // present.
    icon->SetSpriteAndUrl(nullptr, url);
    icon->OnPress();
  }
  // The second and last bad addresses would pass a check of the scheme alone if they were web
  // links; the two with an http or https prefix are refused although that prefix is accepted.
  EXPECT_EQ(links.Text(1), "https://example.org/ok\n");
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 4);  // one refusal line per bad link; "" opens nothing

  auto* go = GameObject::Create("Link", canvas);
  auto* button = go->AddComponent<Brindle::Parlor::UrlButton>();
  button->LinkAndroid = "https://example.org/android";
  button->LinkIOS = "https://example.org/ios";
  Frames(1);  // first-activation hook
  // The button is created without a trigger, so its first activation has to add one; taps reach it
  // through that component.
  EXPECT_NE(go->GetComponent<platform::EventTrigger>(), nullptr);
  EXPECT_TRUE(button->IsPulsing());
  Frames(30);
  // The pulse must have enlarged the button visibly after half a second's worth of frames at 60
  // per second, yet stay below a tenth.
  EXPECT_GT(go->rect().localScale.x, 1.01f);
  EXPECT_LT(go->rect().localScale.x, 1.1f);
  Frames(90);
  EXPECT_TRUE(button->IsPulsing());  // endless
  button->OnTap();
  button->LinkAndroid = "ftp://example.org/x";
  button->OnTap();
  // The Android address is the one used, and changing it to ftp before the second tap adds nothing
  // to the log.
  EXPECT_EQ(links.Text(2), "https://example.org/ok\nhttps://example.org/android\n");
}

TEST(CrossPromoUtilsTest, FileNamesComeFromTheLastSegment) {
  // Each row gives an address, the name expected from it and whether that name may be used as a
  // file name. Extraction doesn't reject anything itself: ".." comes back unchanged and the second
  // function turns it down.
  struct Case {
    const char* address;
    const char* name;
    bool safe;
  } cases[] = {
      {"https://cdn.example.org/games/icon.png?raw=1", "icon.png", true},
      {"https://www.dropbox.example/s/abc/banner-2_x.jpg?raw=1", "banner-2_x.jpg", true},
      {"icon.png", "icon.png", true},
      {"https://h/dir/", "", false},
      {"https://h/..", "..", false},
      {"https://h/.", ".", false},
      {"https://h/a\\..\\..\\x.png", "a\\..\\..\\x.png", false},
      {"https://h/a.png?x=1", "a.png", true},
      // The query and fragment never name the file, whatever slashes they hold.
      {"https://h/ok.png?a=/../../x", "ok.png", true},
      {"https://h/p/ok.png#/x/y", "ok.png", true},
      {"https://h/p/?x=a.png", "", false},
      {"https://h/a b.png", "a b.png", false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(CrossPromoUtils::GetFileName(c.address), c.name) << c.address;
    EXPECT_EQ(CrossPromoUtils::IsSafeFileName(CrossPromoUtils::GetFileName(c.address)), c.safe) << c.address;
  }
  // The explicit length keeps the zero byte inside the string; built from the bare literal it
  // would end after "a".
  EXPECT_FALSE(CrossPromoUtils::IsSafeFileName(std::string("a\0b", 3)));
  // The loader applies the restriction too, so a name that leads out of the directory yields no
  // texture.
  EXPECT_FALSE(CrossPromoUtils::LoadTexture("../crosspromo.txt"));
  int64_t now = CrossPromoUtils::GetCurrentSecond();
  EXPECT_GT(now, 1700000000);
}

TEST_F(CrossPromoViews, PersisterIntervalAndStoredLookups) {
  Prepare(2, 2);
  // A successful check starts the interval, so the same question right afterwards is refused. An
  // interval of 0 passes regardless, and a failed load clears the record so that a retry needn't
  // wait the hour.
  EXPECT_TRUE(persister->IsIntervalValid(3600));
  EXPECT_FALSE(persister->IsIntervalValid(3600));
  EXPECT_TRUE(persister->IsIntervalValid(0));
  persister->OnLoadFailed();
  EXPECT_TRUE(persister->IsIntervalValid(3600));

  auto& stored = persister->StoredData().banners;
  // A copy of entry 1, compared by content with the stored list, which has two entries at indexes
  // 0 and 1.
  IconData second = stored[1];
  EXPECT_TRUE(CrossPromoPersister::IsInStoredData(stored, second, 1));
  EXPECT_FALSE(CrossPromoPersister::IsInStoredData(stored, second, 0));  // by position inside the list
  EXPECT_TRUE(CrossPromoPersister::IsInStoredData(stored, second, 7));   // anywhere outside it
  EXPECT_FALSE(CrossPromoPersister::IsInStoredData(stored, IconData{"x", "y"}, 7));

  // A cache file that is not a feed counts as none and is recreated empty.
  WriteCache(R"({"banners": 3})");
  platform::LogCapture log;
  // Initialising the same persister again makes it reread the cache. The log capture is set up
  // first because the message is written during this call.
  persister->Init(&serializer);
  EXPECT_TRUE(log.Contains("cross promo : cross promo doesnt exist, create new"));
  EXPECT_EQ(CacheText(), R"({"banners":[],"popups":[]})");
  // An empty pop-up list gives an empty name instead of an out-of-range lookup.
  EXPECT_EQ(persister->GetPopupImage(), "");
}

}  // namespace
