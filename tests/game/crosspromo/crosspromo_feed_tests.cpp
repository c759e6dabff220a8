// The feed's download through a loopback server: cache creation, storing, reuse and the refusal
// of bad feeds and images.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <nlohmann/json.hpp>

#include "framework/core/engine.h"
#include "game/crosspromo/crosspromo_fixture.h"
#include "game/crosspromo/crosspromo_manager.h"
#include "game/crosspromo/crosspromo_menu.h"
#include "game/persistence/game_constant.h"
#include "platform/core/json_tree.h"
#include "platform/core/resources.h"
#include "platform/net/local_server.h"

using namespace crosspromo_testing;
using Brindle::Core::BrindleEngine;
using platform::LogLevel;

namespace {

// The result is a JSON object as text, ready for `Feed` to paste into a list. The address goes in
// unchecked, so the refusal tests can pass names the game must reject.
std::string Entry(const std::string& img, const std::string& url) {
  return platform::Json{{"img", img}, {"url", url}}.dump();
}
// Builds the feed by joining text instead of through a JSON object, so `extra` can add fields the
// game does not know. `extra` follows the closing bracket of `popups` and must bring its own
// leading comma, as in `,"version":3`. Empty lists give `{"banners":[],"popups":[]}`.
std::string Feed(const std::vector<std::string>& banners, const std::vector<std::string>& popups, const std::string& extra = "") {
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    // The comma depends on `s` being empty, so the first entry gets none: entries x and y give
    // `x,y`.
    for (auto& e : v) s += (s.empty() ? "" : ",") + e;
    return s;
  };
  return "{\"banners\":[" + join(banners) + "],\"popups\":[" + join(popups) + "]" + extra + "}";
}

// Sets up a small game on disk: two system templates, two scenes that both carry the engine
// object, and a configuration whose addresses point at the loopback server. A test registers its
// feed and cache files first and then calls `Start`, because the request begins during the scene
// load.
class CrossPromoFeed : public testing_support::EngineTest {
 protected:
  CrossPromoFeed() {
    WriteResource("Startup/GamePersisters.json", R"({"name": "GamePersisters", "components": [{"type": "GamePersisters"}],
        "children": [{"name": "CrossPromoPersister", "components": [{"type": "CrossPromoPersister"}]}]})");
    WriteResource("Startup/CrossPromo.json", R"({"name": "CrossPromo", "components": [{"type": "CrossPromoManager"}]})");
    // The same engine object text goes into both scenes, so either can be loaded first. Tests that
    // change scene go on using the manager pointer from the first one and so rely on the manager
    // outliving the change.
    std::string eng = R"({"name": "BrindleEngine", "components": [{"type": "BrindleEngine",
        "m_systemTemplates": ["Startup/GamePersisters", "Startup/CrossPromo"]}]})";
    WriteScene("build", R"({"scenes": ["MainMenu", "Gameplay", "Loading"]})");
    WriteScene("MainMenu", R"({"name": "MainMenu", "objects": [)" + eng + "]}");
    WriteScene("Gameplay", R"({"name": "Gameplay", "objects": [)" + eng + "]}");
    platform::Resources::InstallSceneLoader(*engine);
    // Writes a default configuration. A test that needs other values calls `Config` again before
    // `Start`, which replaces the whole file.
    Config("");
    // Kept as a member because many tests also write these bytes straight into the image folder.
    // The three pictures differ in colour or size: a.png is 8 x 6, p.png is 4 x 4.
    png = PngBytes(8, 6);
    server.Set("/img/a.png", png, "image/png");
    server.Set("/img/b.png", PngBytes(8, 6, 10), "image/png");
    server.Set("/img/p.png", PngBytes(4, 4, 99), "image/png");
    SettingsConstants::IS_AMAZON = false;
  }
  // The store flag is static and outlives the fixture, so it is reset here as well as in the
  // constructor. Otherwise a test that sets it would change the address used by later tests in the
  // process.
  ~CrossPromoFeed() override { SettingsConstants::IS_AMAZON = false; }

  // `extra` is the inside of a JSON object without its braces, for example `"m_loadJsonInterval":
  // 0`; an empty string gives `{}`. An empty `feedUrl` means the loopback address, so this helper
  // cannot configure an empty one.
  void Config(const std::string& extra, const std::string& feedUrl = "") {
    platform::Json j = platform::Json::parse("{" + extra + "}");
    // The Android address is overwritten even if `extra` contains it, while an Amazon address in
    // `extra` is kept.
    j["m_jsonUrlAndroid"] = feedUrl.empty() ? server.Url("/feed.json") : feedUrl;
    if (!j.contains("m_jsonUrlAmazon")) j["m_jsonUrlAmazon"] = server.Url("/amazon.json");
    content.Write("config/crosspromo.json", j.dump());
  }
  // Returns null when the scene brought no engine object. The manager may already be downloading
  // on return, so what a test checks before stepping frames is the state with the request still
  // open.
  CrossPromoManager* Start(const char* scene = "MainMenu") {
    EXPECT_TRUE(engine->LoadSceneNow(scene));
    auto* be = BrindleEngine::Instance();
    return be ? be->GetSystem<CrossPromoManager>(true) : nullptr;
  }
  // Steps frames until the manager's request has ended (at most 20 s of real time).
  void WaitIdle(CrossPromoManager* m) {
    // Real time is the limit because the answer comes over a socket and a frame count says nothing
    // about it. The short sleep in the loop keeps it from spinning while the server works.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m->IsDownloading() && std::chrono::steady_clock::now() < end) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion in a helper leaves the helper but not the calling test, so after a timeout
    // the test's later checks still run and may fail too.
    ASSERT_FALSE(m->IsDownloading());
  }
  // The `?raw=1` suffix is there on purpose: the stored feed must keep the full address, while the
  // image file is named a.png.
  std::string A() const { return Entry(server.Url("/img/a.png?raw=1"), "https://example.org/a"); }
  std::string B() const { return Entry(server.Url("/img/b.png"), "https://example.org/b"); }
  std::string P() const { return Entry(server.Url("/img/p.png"), "https://example.org/p"); }
  // Parsing and dumping brings the text into the compact form the cache is expected to have, so
  // tests can compare whole strings.
  std::string Stored(const std::vector<std::string>& banners, const std::vector<std::string>& popups) const {
    return platform::Json::parse(Feed(banners, popups)).dump();
  }

  testing_support::LocalServer server;
  std::string png;
};

// Follows a first start from no cache to a stored feed. The log capture is created before `Start`,
// since some of the expected lines are written during the scene load.
TEST_F(CrossPromoFeed, FirstStartCreatesEmptyCacheThenStoresTheCompleteFeed) {
  server.Set("/feed.json", Feed({A(), B()}, {P()}, R"(,"version":3)"));
  platform::LogCapture log;
  auto* m = Start();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(log.Contains("cross promo : cross promo doesnt exist, create new"));
  EXPECT_EQ(CacheText(), R"({"banners":[],"popups":[]})");  // the request is still on its way
  EXPECT_TRUE(m->IsDownloading());
  EXPECT_TRUE(m->GetIsGameStart());
  EXPECT_TRUE(log.Contains("cross promo : try to load json, but still downloading last request"));  // the scene load

  WaitIdle(m);
  EXPECT_TRUE(log.Contains("cross promo : load json  success"));
  EXPECT_TRUE(log.Contains("cross promo : Start downloading, Image banner total : 2"));
  EXPECT_TRUE(log.Contains("cross promo : Start downloading, Image popup total : 1"));
  EXPECT_TRUE(log.Contains("cross promo : refresh stored json"));
  EXPECT_EQ(CacheText(), Stored({A(), B()}, {P()}));  // other fields are dropped
  // The "?raw=1" address names its file without the suffix; every file decodes.
  for (const char* name : {"a.png", "b.png", "p.png"}) {
    auto tex = CrossPromoUtils::LoadTexture(name);
    ASSERT_TRUE(tex) << name;
    EXPECT_GT(tex->width, 0);
  }
  EXPECT_EQ(CrossPromoUtils::LoadTexture("a.png")->width, 8);
  // Once the feed is stored, the downloaded copy is empty and the stored data holds both banners.
  EXPECT_EQ(m->Persister()->StoredData().banners.size(), 2u);
  EXPECT_TRUE(m->Persister()->DownloadedData().banners.empty());
  // The refresh request stays set until the menu acknowledges it with `MainMenuRefreshDone`.
  EXPECT_TRUE(m->NeedMainMenuRefresh());
  m->MainMenuRefreshDone();
  EXPECT_FALSE(m->NeedMainMenuRefresh());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(CrossPromoFeed, IdenticalFeedIsNotStoredAgainAndKnownImagesAreNotFetched) {
  std::string feed = Feed({A(), B()}, {P()});
  server.Set("/feed.json", feed);
  // The same feed, cached with other spacing: a rewrite would show.
  std::string cached = platform::Json::parse(feed).dump(2);
  // The cache text is indented by two spaces, while a stored feed is compact. If the game wrote
  // the same data again, the text comparison below would fail although the content is equal.
  WriteCache(cached);
  for (const char* name : {"a.png", "b.png", "p.png"}) WriteImage(name, png);
  platform::LogCapture log;
  auto* m = Start();
  WaitIdle(m);
  EXPECT_TRUE(log.Contains("cross promo : load json  success"));
  EXPECT_FALSE(log.Contains("refresh stored json"));
  EXPECT_FALSE(log.Contains("cross promo : Load Icon"));
  EXPECT_EQ(CacheText(), cached);
  EXPECT_FALSE(m->NeedMainMenuRefresh());
  EXPECT_EQ(server.Hits("/img/a.png") + server.Hits("/img/b.png") + server.Hits("/img/p.png"), 0);

  // Same lengths but another order counts as different.
  server.Set("/feed.json", Feed({B(), A()}, {P()}));
  m->Persister()->OnLoadFailed();  // lift the interval
  // Has to come after `OnLoadFailed`: the first download has just succeeded, so without that call
  // this attempt would be refused as too early.
  m->DownloadJson();
  WaitIdle(m);
  EXPECT_EQ(CacheText(), Stored({B(), A()}, {P()}));
  EXPECT_TRUE(m->NeedMainMenuRefresh());
}

TEST_F(CrossPromoFeed, OfflineKeepsTheCacheAndRetriesAtTheNextSceneLoad) {
  std::string cached = Stored({B()}, {});
  WriteCache(cached);
  WriteImage("b.png", png);
  server.Set("/feed.json", Feed({A()}, {}));
  // Stopped after the configuration was written, so the game holds a valid address where nothing
  // listens. `Restart` has to bring the server back at that same address for the second half to
  // work.
  server.Stop();
  platform::LogCapture log;
  auto* m = Start();
  WaitIdle(m);
  EXPECT_TRUE(log.Contains("cross promo : Load Failed"));
  EXPECT_TRUE(log.Contains("-- ConnectionError"));
  EXPECT_EQ(CacheText(), cached);
  EXPECT_EQ(m->Persister()->StoredData().banners.size(), 1u);
  // Zero means that no successful load is on record, so the interval does not hold back the next
  // scene's attempt.
  EXPECT_EQ(m->Persister()->LastTimeLoad(), 0);
  EXPECT_TRUE(m->IsImagesDownloadFailed());

  server.Restart();
  engine->LoadScene("Gameplay");
  // `LoadScene` needs a frame before the new request starts. Without it `WaitIdle` could find the
  // manager idle and return at once.
  Frames(1);
  WaitIdle(m);
  // One hit, not two: the attempt made while the server was stopped never reached it.
  EXPECT_EQ(server.Hits("/feed.json"), 1);
  EXPECT_EQ(CacheText(), Stored({A()}, {}));
  EXPECT_TRUE(m->NeedMainMenuRefresh());
}

TEST_F(CrossPromoFeed, SceneLoadsWithinTheIntervalMakeOneRequest) {
  server.Set("/feed.json", Feed({A()}, {}));
  auto* m = Start();
  WaitIdle(m);
  EXPECT_GT(m->Persister()->LastTimeLoad(), 0);
  // Created after the first download so that its log lines stay out of the count. The two scene
  // changes below then give exactly two Info lines, one refusal each.
  platform::LogCapture log;
  engine->LoadScene("Gameplay");
  Frames(2);
  engine->LoadScene("MainMenu");
  Frames(2);
  EXPECT_FALSE(m->IsDownloading());
  EXPECT_EQ(server.Hits("/feed.json"), 1);
  EXPECT_EQ(log.Texts(LogLevel::Info).size(), 2u) << "one line per refused attempt";
  EXPECT_TRUE(log.Contains("cross promo : try to load json, but interval too short"));
}

TEST_F(CrossPromoFeed, IntervalZeroAllowsEveryAttempt) {
  Config(R"("m_loadJsonInterval": 0)");
  server.Set("/feed.json", Feed({A()}, {}));
  auto* m = Start();
  WaitIdle(m);
  engine->LoadScene("Gameplay");
  Frames(1);
  WaitIdle(m);
  // One request comes from the start and one from the change to Gameplay. With a longer interval
  // the second would be refused.
  EXPECT_EQ(server.Hits("/feed.json"), 2);
}

TEST_F(CrossPromoFeed, EngineHookupChoosesTheStoreAddressFromSettings) {
  // Must be set before `Start`, because the address is chosen while the engine object is being set
  // up.
  SettingsConstants::IS_AMAZON = true;
  server.Set("/amazon.json", Feed({A()}, {}));
  auto* m = Start();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->JsonUrl(), server.Url("/amazon.json"));
  EXPECT_NE(m->Persisters(), nullptr);
  EXPECT_EQ(m->Persisters()->GetPersister<CrossPromoPersister>(), m->Persister());
  EXPECT_TRUE(platform::Files::IsDirectory(CrossPromoUtils::FolderPath()));
  WaitIdle(m);
  EXPECT_EQ(server.Hits("/amazon.json"), 1);
  EXPECT_EQ(server.Hits("/feed.json"), 0);
  m->SetIsGameStart(false);
  EXPECT_FALSE(m->GetIsGameStart());
}

TEST_F(CrossPromoFeed, EmptyAddressMakesNoRequest) {
  // Written directly because `Config` would replace an empty address with the loopback one. The
  // zero interval rules out the interval as the reason for the absent request.
  content.Write("config/crosspromo.json", R"({"m_jsonUrlAndroid": "", "m_loadJsonInterval": 0})");
  platform::LogCapture log;
  auto* m = Start();
  EXPECT_FALSE(m->IsDownloading());
  EXPECT_EQ(log.Texts(LogLevel::Info).size(), 3u);
  EXPECT_TRUE(log.Contains("cross promo : empty json url"));
  EXPECT_EQ(server.Hits("/feed.json"), 0);
}

TEST_F(CrossPromoFeed, AServerThatNeverAnswersTimesOut) {
  testing_support::SilentServer silent;
  // The one-second limit is well below the 20 s that `WaitIdle` allows, so the request has to end
  // by its own timeout for the wait to succeed.
  Config(R"("m_timeoutSeconds": 1)", silent.Url("/feed.json"));
  platform::LogCapture log;
  auto* m = Start();
  WaitIdle(m);
  EXPECT_TRUE(log.Contains("cross promo : Load Failed"));
  EXPECT_EQ(m->Persister()->LastTimeLoad(), 0);
  // The cache is the empty one created at start; the timeout leaves it unchanged.
  EXPECT_EQ(CacheText(), R"({"banners":[],"popups":[]})");
}

TEST_F(CrossPromoFeed, LeavingDuringARequestCancelsIt) {
  testing_support::SilentServer silent;
  // The timeout is far above the 5 s limit checked below. If `Clear` waited for the request to run
  // out, it would take about 30 s and the test would fail.
  Config(R"("m_timeoutSeconds": 30)", silent.Url("/feed.json"));
  auto* m = Start();
  Frames(3);
  ASSERT_TRUE(m->IsDownloading());
  auto start = std::chrono::steady_clock::now();
  // `m` must not be used after this call.
  engine->Clear();  // the engine object goes, and its request with it
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// ---- feeds that are refused -----------------------------------------------------------------

struct BadFeed {
  const char* name;
  std::string body;
  int status;
  bool warning;            // parse failures warn; transfer failures log a failed load
  const char* logFragment;
  friend void PrintTo(const BadFeed& c, std::ostream* os) { *os << c.name; }
};

class CrossPromoBadFeed : public CrossPromoFeed, public ::testing::WithParamInterface<BadFeed> {};

// Starts from a cache with one banner, so an unchanged cache can be told from one that was emptied
// or created anew.
TEST_P(CrossPromoBadFeed, LeavesTheCacheAsItWas) {
  const BadFeed& c = GetParam();
  std::string cached = Stored({B()}, {});
  WriteCache(cached);
  WriteImage("b.png", png);
  server.Set("/feed.json", c.body, "application/json", c.status);
  platform::LogCapture log;
  auto* m = Start();
  WaitIdle(m);
  EXPECT_EQ(CacheText(), cached);
  EXPECT_EQ(m->Persister()->StoredData().banners.size(), 1u);
  EXPECT_FALSE(m->NeedMainMenuRefresh());
  EXPECT_EQ(log.Count(LogLevel::Warning), c.warning ? 1 : 0);
  EXPECT_TRUE(log.Contains(c.logFragment)) << c.logFragment;
  // A refused feed must not lead to image requests.
  EXPECT_EQ(server.Hits("/img/a.png"), 0);
  // The load time is checked just for transfer failures, where it stays 0 and leaves the next
  // attempt open.
  if (!c.warning) {
    EXPECT_EQ(m->Persister()->LastTimeLoad(), 0);
  }
}

// The first five bodies arrive with status 200 and fail in parsing, hence one warning each. The
// last two fail as transfers: status 500, and a body of 50 << 20 = 52,428,800 spaces, which is
// refused for its size before parsing can complain.
INSTANTIATE_TEST_SUITE_P(
    Feeds, CrossPromoBadFeed,
    ::testing::Values(BadFeed{"InvalidJson", R"({"banners":[{"img":)", 200, true, "cross promo : json feed rejected"},
                      BadFeed{"NotAnObject", R"([1,2])", 200, true, "not a JSON object"},
                      BadFeed{"ListNotArray", R"({"banners":{"img":"x"}})", 200, true, "is not an array"},
                      BadFeed{"FieldNotString", R"({"banners":[{"img":5,"url":"u"}]})", 200, true, "is not a string"},
                      BadFeed{"EntryNotObject", R"({"popups":["a.png"]})", 200, true, "is not an object"},
                      BadFeed{"ServerError", "oops", 500, false, "-- ProtocolError"},
                      BadFeed{"FiftyMegabytes", std::string(50u << 20, ' '), 200, false, "-- DataProcessingError"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- images that are refused ----------------------------------------------------------------

struct BadImage {
  const char* name;
  std::string path;  // address path on the server ("" for an absolute address in `absolute`)
  std::string absolute;
  bool inPopups;
  const char* logFragment;
  friend void PrintTo(const BadImage& c, std::ostream* os) { *os << c.name; }
};

class CrossPromoBadImage : public CrossPromoFeed, public ::testing::WithParamInterface<BadImage> {
 protected:
  // The base constructor has already run, so `png` is filled and the default configuration
  // written. Most of the pictures below are announced as image/png whatever they contain, so the
  // refusal has to come from the bytes.
  CrossPromoBadImage() {
    server.Set("/img/page.png", "<html>not a picture</html>", "text/html");
    server.Set("/img/huge.png", std::string(300000, 'x') , "image/png");
    // A valid picture, so that cases whose names point to it can fail because of the name and not
    // the content.
    server.Set("/img/evil.png", png, "image/png");
    // Formats the image decoder refuses by their first bytes, and a header too large to decode.
    for (const char* f : {"gif_108_lzw.gif", "gif_65535x65535.gif", "svg_6gb.svg", "xcf_39.xcf", "png_65535x65535.png"})
      server.Set(std::string("/img/") + f,
                 platform::Files::ReadAllText(testing_support::SourceDir() + "/fuzz/regressions/image/" + f).value(), "image/png");
    // The limit lies between the normal pictures and huge.png: 300,000 bytes exceed 200,000, so
    // that transfer is cut off as too large.
    Config(R"("m_maxImageBytes": 200000)");
  }
};

TEST_P(CrossPromoBadImage, FailsTheWholeFeedAndWritesNothingOutsideTheFolder) {
  const BadImage& c = GetParam();
  std::string cached = Stored({B()}, {});
  WriteCache(cached);
  WriteImage("b.png", png);
  std::string bad = Entry(c.absolute.empty() ? server.Url(c.path) : c.absolute, "https://example.org/bad");
  // A bad banner stands before the good one; a bad pop-up comes with a good banner. Both cases
  // check that one failing image discards the whole feed, including its good entries.
  server.Set("/feed.json", c.inPopups ? Feed({A()}, {bad}) : Feed({bad, A()}, {}));
  platform::LogCapture log;
  auto* m = Start();
  WaitIdle(m);
  EXPECT_TRUE(log.Contains("cross promo : Load Failed")) << c.name;
  EXPECT_TRUE(log.Contains(c.logFragment)) << c.logFragment;
  EXPECT_TRUE(m->IsImagesDownloadFailed());
  EXPECT_EQ(m->Persister()->LastTimeLoad(), 0);
  EXPECT_EQ(CacheText(), cached);
  EXPECT_FALSE(m->NeedMainMenuRefresh());
  // Banners are handled before pop-ups, so the pop-up total may appear in the log just when the
  // bad image is a pop-up.
  EXPECT_FALSE(log.Contains("Image popup total") && !c.inPopups) << "a banner failure ends the process";
  // The data folder holds the cache, the image folder and nothing else; no stray file beside it.
  EXPECT_EQ(platform::Files::ListDirectory(platform::Files::PersistentDataPath()),
            (std::vector<std::string>{"crosspromo", "crosspromo.txt"}));
  // b.png was put there by the test. a.png is allowed because a good banner may have been saved
  // before a later pop-up failed.
  for (auto& f : platform::Files::ListDirectory(CrossPromoUtils::FolderPath()))
    EXPECT_TRUE(f == "a.png" || f == "b.png") << f;
  EXPECT_FALSE(platform::Files::Exists(content.File("evil.png")));
}

// The `..` cases, with and without a query, check the name left after the suffix is cut; a path
// ending in a slash leaves an empty name. The NUL case passes the length 15 (13 characters, the
// NUL and an x), since a plain literal would end at the NUL and name a valid picture. PngHuge is a
// PNG by its first bytes and fails on its 65535 x 65535 size.
INSTANTIATE_TEST_SUITE_P(
    Images, CrossPromoBadImage,
    ::testing::Values(BadImage{"Missing", "/img/none.png", "", false, "-- ProtocolError"},
                      BadImage{"NotAnImage", "/img/page.png", "", false, "cannot be decoded"},
                      BadImage{"TooLarge", "/img/huge.png", "", false, "-- DataProcessingError"},
                      BadImage{"Gif", "/img/gif_108_lzw.gif", "", false, "cannot be decoded: not a PNG or JPEG image"},
                      BadImage{"GifHuge", "/img/gif_65535x65535.gif", "", true, "cannot be decoded: not a PNG or JPEG image"},
                      BadImage{"Svg", "/img/svg_6gb.svg", "", false, "cannot be decoded: not a PNG or JPEG image"},
                      BadImage{"Xcf", "/img/xcf_39.xcf", "", false, "cannot be decoded: not a PNG or JPEG image"},
                      BadImage{"PngHuge", "/img/png_65535x65535.png", "", false, "65535 x 65535 pixels, more than 4096"},
                      BadImage{"DotDot", "/img/..", "", false, "unsafe image file name"},
                      BadImage{"DotDotRaw", "/img/..?raw=1", "", false, "unsafe image file name"},
                      BadImage{"Backslash", "/img/..\\evil.png", "", false, "unsafe image file name"},
                      BadImage{"EmptyName", "/img/", "", false, "unsafe image file name"},
                      BadImage{"NulInName", std::string("/img/evil.png\0x", 15), "", false, "unsafe image file name"},
                      BadImage{"FileAddress", "", "file:///etc/hostname", false, "-- ConnectionError"},
                      BadImage{"BadPopup", "/img/none.png", "", true, "-- ProtocolError"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---- the main menu's use ----------------------------------------------------------------------

namespace {

// Runs the menu views against a live manager: first with the cached single banner, then with the
// feed that arrives while the menu is open. Icons are attached to banner and pop-up before
// `Setup`, which fills them from the stored data.
TEST_F(CrossPromoFeed, MainMenuShowsCachedBannerLaterAndANewFeedAtOnce) {
  WriteCache(Stored({B()}, {}));
  WriteImage("b.png", png);
  server.Set("/feed.json", Feed({A(), B()}, {P()}));
  auto* m = Start();
  auto* canvas = platform::GameObject::Create("Canvas");
  canvas->rect().sizeDelta = {1136, 768};
  auto* bannerGo = platform::GameObject::Create("Banner", canvas);
  auto* banner = bannerGo->AddComponent<CrossPromoBanner>();
  // Two icons but one cached entry, so the second icon must be switched off at first and come on
  // with the two-banner feed.
  for (int i = 0; i < 2; ++i) {
    auto* go = platform::GameObject::Create("Icon" + std::to_string(i), bannerGo);
    auto* icon = go->AddComponent<BannerIcon>();
    icon->m_image.Reset(go->AddComponent<platform::Image>());
    banner->m_icons.emplace_back(icon);
  }
  auto* popupGo = platform::GameObject::Create("Popup", canvas);
  auto* popup = popupGo->AddComponent<CrossPromoPopup>();
  auto* popupIcon = platform::GameObject::Create("Icon", popupGo)->AddComponent<PopupIcon>();
  popupIcon->m_image.Reset(popupIcon->gameObject()->AddComponent<platform::Image>());
  popup->m_icon.Reset(popupIcon);

  CrossPromoMenuViews menu;
  ASSERT_TRUE(menu.Setup(banner, popup));
  // `Setup` clears the game-start flag.
  EXPECT_FALSE(m->GetIsGameStart());
  EXPECT_FALSE(banner->IsVisible());
  EXPECT_TRUE(banner->IsWaitingToShow());  // the cached entry shows after 5 s
  EXPECT_TRUE(banner->m_icons[0]->gameObject()->activeSelf());
  EXPECT_FALSE(banner->m_icons[1]->gameObject()->activeSelf());

  // The new feed arrives: both icons, the banner at once, the pop-up still hidden.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!banner->IsVisible() && std::chrono::steady_clock::now() < end) {
    Frames(1);
    // The menu gets its time by hand, 1/60 s per pass, separate from the engine's frames.
    menu.Update(1.f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(banner->IsVisible());
  EXPECT_FALSE(m->NeedMainMenuRefresh());
  // These icon checks tell the new feed from the cached one, which would leave the second icon off
  // and the address of B in the first.
  EXPECT_TRUE(banner->m_icons[1]->gameObject()->activeSelf());
  EXPECT_EQ(banner->m_icons[0]->Url(), "https://example.org/a");
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_TRUE(popupIcon->gameObject()->activeSelf());  // ready, if shown
}

// `Start` is not called, so there is no engine object to find. `Setup` must report false, and an
// `Update` after that must cope with views that were never set.
TEST_F(CrossPromoFeed, MainMenuWithoutEngineLeavesViewsAlone) {
  CrossPromoMenuViews menu;
  platform::LogCapture log;
  EXPECT_FALSE(menu.Setup(nullptr, nullptr));
  menu.Update(0.1f);
}

}  // namespace
