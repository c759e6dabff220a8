// Web addresses: only http and https open, and they reach the opener as one argument.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/ui/url_opener.h"
#include "support/test_support.h"

using namespace platform;

namespace {

TEST(OpenUrl, RefusesEverythingButHttpAndHttps) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/page?a=1&b=2#top", true},
      {"HTTP://Example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"data:text/html,hi", false},
      {"ftp://example.org", false},
      {"https:/example.org", false},
      {"https:///path", false},
      {"https://", false},
      {"https://exa mple.org", false},
      {"https://example.org/\n--help", false},
      {"", false},
      {"-https://example.org", false},
  };
  // The accepted addresses are only checked, not opened. For the refused ones, a command that
  // fails when run would also give false, so the log text below is what shows that the address
  // itself was turned down.
  SetUrlOpenerCommand({"/bin/false"});
  for (auto& c : cases) {
    EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
    if (!c.ok) {
      // A new capture for each address, so that the message of an earlier refusal cannot satisfy
      // this one.
      LogCapture log;
      EXPECT_FALSE(OpenURL(c.url)) << c.url;
      EXPECT_TRUE(log.Contains("refused")) << c.url;
    }
  }
}

TEST(OpenUrl, HttpsAddressReachesTheOpenerAsOneArgument) {
  testing_support::TempDir dir;
  std::string out = dir.File("args.txt");
  // The opener writes how many arguments it got and the first one; the address holds characters
  // a shell would act on.
  SetUrlOpenerCommand({"/bin/sh", "-c", "printf '%s\\n%s' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", out});
  std::string url = "https://example.org/a;b&c=$(touch%20x)|'q'\"";
  ASSERT_TRUE(OpenURL(url));
  std::optional<std::string> got;
  // OpenURL may return before the opener has written, so this polls up to 500 times, 10 ms apart,
  // about 5 seconds. The opener writes to a .tmp name and then renames it, so a file that is found
  // is complete.
  for (int i = 0; i < 500 && !(got = Files::ReadAllText(out)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(got) << "the opener did not run";
  // With sh -c the word after the script becomes $0, here the output path, and the address becomes
  // $1. The count is therefore 1 if the address was not split.
  EXPECT_EQ(*got, "1\n" + url);
  EXPECT_FALSE(Files::Exists(dir.File("x")));

  LogCapture log;
  SetUrlOpenerCommand({"/no/such/opener"});
  EXPECT_FALSE(OpenURL("https://example.org"));
  SetUrlOpenerCommand({"xdg-open"});
}

}  // namespace
