/*
 * Fetches from loopback servers and checks which HttpResult each outcome maps to, along with the
 * body, status and error text that go with it. Most tests call Fetch, which starts a request and
 * blocks until it is done; those about time-outs, cancelling and refused addresses hold the
 * request themselves to observe its state. Two tests run their own httplib server, because they
 * need a redirect or a look at the request headers. The last one leaves the network aside and
 * checks image decoding.
 */
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "platform/net/local_server.h"
#include "support/test_support.h"

using platform::HttpOptions;
using platform::HttpRequest;
using platform::HttpResult;
using testing_support::LocalServer;

namespace {

platform::HttpResponse Fetch(const std::string& url, HttpOptions opt = {}) {
  auto req = HttpRequest::Get(url, opt);
  // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void; after
  // a time-out the response is returned as it stands.
  EXPECT_TRUE(req->WaitFor(20)) << url;
  return req->Response();
}

// A 2 x 1 picture as PNG bytes, made through the encoder under test.
std::string PngBytes(const testing_support::TempDir& dir) {
  // Four bytes per pixel in the order red, green, blue, alpha: an opaque red pixel, then a blue
  // one with alpha 128.
  auto tex = platform::Texture::FromPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
  std::string path = dir.File("two.png");
  EXPECT_TRUE(platform::SavePng(*tex, path));
  return platform::Files::ReadAllText(path).value_or("");
}

}  // namespace

TEST(Http, DownloadsBodyAndReportsFailuresByKind) {
  LocalServer server;
  server.Set("/feed.json", R"({"banners":[]})");
  server.Set("/gone", "no", "text/plain", 404);

  auto ok = Fetch(server.Url("/feed.json"));
  EXPECT_EQ(ok.result, HttpResult::Success);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, R"({"banners":[]})");

  auto missing = Fetch(server.Url("/gone"));
  EXPECT_EQ(missing.result, HttpResult::ProtocolError);
  EXPECT_EQ(missing.status, 404);
  // The server did send "no", but the body of an error reply is not handed on.
  EXPECT_TRUE(missing.body.empty());
  EXPECT_NE(missing.error.find("404"), std::string::npos);

  int port = server.port();
  // Frees the port, so the next fetch finds nobody listening there.
  server.Stop();
  auto offline = Fetch("http://127.0.0.1:" + std::to_string(port) + "/feed.json");
  EXPECT_EQ(offline.result, HttpResult::ConnectionError);
  EXPECT_FALSE(offline.error.empty());
}

TEST(Http, RefusesOversizedBodies) {
  LocalServer server;
  server.Set("/big", std::string(50u << 20, 'x'), "application/octet-stream");
  // Exactly at the limit of 1000 bytes, which must still pass: the limit is inclusive.
  server.Set("/exact", std::string(1000, 'y'), "application/octet-stream");
  HttpOptions opt;
  opt.maxBytes = 1000;
  EXPECT_EQ(Fetch(server.Url("/exact"), opt).result, HttpResult::Success);
  auto big = Fetch(server.Url("/big"), opt);
  EXPECT_EQ(big.result, HttpResult::DataProcessingError);
  // An oversized download yields no partial data.
  EXPECT_TRUE(big.body.empty());
  EXPECT_NE(big.error.find("larger"), std::string::npos);
}

TEST(Http, GivesUpOnAServerThatNeverAnswers) {
  testing_support::SilentServer silent;
  HttpOptions opt;
  opt.timeoutSeconds = 1;
  auto req = HttpRequest::Get(silent.Url("/feed.json"), opt);
  EXPECT_FALSE(req->IsDone());  // the call returned at once; the worker waits
  // ASSERT, since the response is read next. Ten seconds leave ample room for the time-out of one.
  ASSERT_TRUE(req->WaitFor(10));
  EXPECT_EQ(req->Response().result, HttpResult::ConnectionError);
}

TEST(Http, DroppingARunningRequestCancelsIt) {
  testing_support::SilentServer silent;
  auto req = HttpRequest::Get(silent.Url("/x"));  // 30 s time-out
  auto start = std::chrono::steady_clock::now();
  // Dropping the request must end its work early; waiting for the time-out instead would take 30 s
  // and break the 5 s bound.
  req.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Http, FetchesOnlyHttpAndHttps) {
  struct Case {
    const char* url;
    bool fetchable;
  } cases[] = {
      {"http://example.org/a.png", true}, {"HTTPS://example.org/feed?raw=1", true},
      {"file:///etc/passwd", false},      {"ftp://example.org/a", false},
      {"gopher://x", false},              {"http://", false},
      {"https:///path", false},           {"http://a b/", false},
      {"http://host/\nx", false},         {"", false},
      {"javascript:alert(1)", false},     {"//example.org/a", false},
  };
  // The table pins three rules: the scheme is matched regardless of case, a host is required, and
  // spaces or line breaks are refused.
  for (auto& c : cases) EXPECT_EQ(platform::IsFetchableUrl(c.url), c.fetchable) << c.url;

  testing_support::TempDir dir;
  // The file exists and can be read, so the failure below comes from the scheme and not from a
  // missing path.
  std::string secret = dir.Write("secret.txt", "private");
  auto req = HttpRequest::Get("file://" + secret);
  // Done straight away, without any WaitFor: the address is refused inside Get.
  ASSERT_TRUE(req->IsDone());
  EXPECT_EQ(req->Response().result, HttpResult::ConnectionError);
  EXPECT_TRUE(req->Response().body.empty());
}

TEST(Http, RedirectsToOtherSchemesAreRefused) {
  LocalServer server;
  testing_support::TempDir dir;
  std::string secret = dir.Write("secret.txt", "private");
  // A route that redirects to a file address.
  httplib::Server redirector;
  redirector.Get("/r", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("file://" + secret); });
  // Binding comes before the thread starts, so the port number is known when the address is built.
  int port = redirector.bind_to_any_port("127.0.0.1");
  std::thread t([&] { redirector.listen_after_bind(); });
  auto res = Fetch("http://127.0.0.1:" + std::to_string(port) + "/r");
  // listen_after_bind returns only once the server is stopped, so joining first would block
  // forever.
  redirector.stop();
  t.join();
  // Leaves the kind of failure open; what counts is that the fetch fails and the file's text does
  // not come through.
  EXPECT_NE(res.result, HttpResult::Success);
  EXPECT_EQ(res.body.find("private"), std::string::npos);
}

// The program names itself to servers; the network layer adds no name of its own.
TEST(Http, SendsTheUserAgentItIsGivenAndNoneByDefault) {
  httplib::Server echo;
  echo.Get("/ua", [](const httplib::Request& req, httplib::Response& res) {
    // The brackets tell an empty header, which would give "[]", from one that was not sent at all.
    res.set_content(req.has_header("User-Agent") ? "[" + req.get_header_value("User-Agent") + "]" : "none", "text/plain");
  });
  int port = echo.bind_to_any_port("127.0.0.1");
  std::thread t([&] { echo.listen_after_bind(); });
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/ua";
  HttpOptions named;
  named.userAgent = "someprogram/2.1";
  auto withName = Fetch(url, named);
  auto plain = Fetch(url);
  echo.stop();
  t.join();
  EXPECT_EQ(withName.body, "[someprogram/2.1]");
  EXPECT_EQ(plain.body, "none");
}

TEST(Http, DecodesImagesAndRejectsOtherBytes) {
  testing_support::TempDir dir;
  std::string png = PngBytes(dir);
  auto tex = platform::DecodeImage(png);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 2);
  EXPECT_EQ(tex->height, 1);
  // Pixels read back as 0xRRGGBBAA, so the alpha of 128 shows up as the final 80.
  EXPECT_EQ(tex->PixelAt(0, 0), 0xFF0000FFu);
  EXPECT_EQ(tex->PixelAt(1, 0), 0x0000FF80u);

  EXPECT_FALSE(platform::DecodeImage(""));
  EXPECT_FALSE(platform::DecodeImage("<html>not a picture</html>"));
  EXPECT_FALSE(platform::DecodeImage(png.substr(0, png.size() / 2)));  // truncated
  // Saving must leave no temporary file beside the picture.
  EXPECT_FALSE(platform::Files::Exists(dir.File("two.png.tmp")));
}
