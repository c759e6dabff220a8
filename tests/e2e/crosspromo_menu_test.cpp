// The main menu of the demo, with its feed address pointed at a loopback server: the feed and its
// icons download, and on the next start the banner slides in with them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <nlohmann/json.hpp>

#include "game/crosspromo/crosspromo_views.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/net/local_server.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Steps sixty frames for each second asked for, sleeping 2 ms after each. Play(shell, 3) is 180
// frames of game time but takes at least 0.36 s of real time, which is what the downloads have to
// finish in.
void Play(GameShell& shell, float seconds) {
  // Downloads run on a worker thread in real time; give them a moment between frames.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    shell.engine().Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Two starts share one data directory: the first fetches the feed and icons, and the second must
// show the banner.
TEST(CrossPromoMenu, BannerSlidesInWithTheDownloadedIcons) {
  testing_support::TempDir content, data, tmpShots;
  const std::string source = testing_support::SourceDir() + "/content";
  // The demo content is copied because its cross-promotion settings are overwritten below, which
  // must not touch the source tree.
  fs::copy(source, content.path(), fs::copy_options::recursive);
  testing_support::LocalServer server;
  // One existing picture stands in for each icon; value() throws if it cannot be read.
  std::string png = Files::ReadAllText(source + "/Resources/BG/BG_Hall.png").value();
  for (const char* n : {"/img/a.png", "/img/b.png", "/img/c.png", "/img/p.png"}) server.Set(n, png, "image/png");
  auto entry = [&](const char* img, const char* url) { return Json{{"img", server.Url(img)}, {"url", url}}; };
  Json feed{{"banners", Json::array({entry("/img/a.png", "https://example.org/a"), entry("/img/b.png", "https://example.org/b"),
                                     entry("/img/c.png", "https://example.org/c")})},
            {"popups", Json::array({entry("/img/p.png", "https://example.org/p")})}};
  server.Set("/feed.json", feed.dump());
  // The three platform addresses all lead to the same feed, so the test does not depend on which
  // one is used.
  Json config{{"m_jsonUrlIOS", server.Url("/feed.json")}, {"m_jsonUrlAndroid", server.Url("/feed.json")},
              {"m_jsonUrlAmazon", server.Url("/feed.json")}, {"m_loadJsonInterval", 0}};
  ASSERT_TRUE(Files::WriteAllText(content.File("config/crosspromo.json"), config.dump()));

  // With ESCAPE_SHOTS_DIR set, the pictures go there instead of the temporary directory.
  const char* keep = std::getenv("ESCAPE_SHOTS_DIR");
  ShellOptions o;
  o.content = content.path();
  o.dataDir = data.path();
  o.scene = "MainMenu";
  o.headless = true;
  o.frames = 0;
  o.screenshotDir = keep ? keep : tmpShots.path();
  {
    // This shell is destroyed before the second starts. Hits are checked as at least one, so
    // repeated fetches are allowed.
    GameShell shell(o);
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    Play(shell, 3);
    EXPECT_GE(server.Hits("/feed.json"), 1);
    EXPECT_GE(server.Hits("/img/a.png"), 1);
  }
  {
    GameShell shell(o);
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    Play(shell, 5.6f);
    auto* bannerObj = shell.engine().Find("Canvas/Menu/Title/CrossPromo/Banner");
    ASSERT_NE(bannerObj, nullptr) << "the banner is shown on the title";
    // Taken 5.6 s after the start, with another a second later, to picture the banner at two
    // moments.
    EXPECT_TRUE(shell.Screenshot("banner_sliding"));
    Play(shell, 1.0f);
    EXPECT_TRUE(shell.Screenshot("banner"));
  }
}

}  // namespace
