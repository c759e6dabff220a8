#pragma once
// Web downloads: a GET runs on a worker thread and its result is picked up on the main thread
// (a timed sequence waits on IsDone), so a frame never blocks on the network. Only http and
// https are fetched (redirects included), TLS certificates are checked, and every request has a
// body size limit and time-outs.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/reflect.h"
#include "platform/core/image_decode.h"  // DecodeImage for downloaded pictures
#include "platform/core/resources.h"

namespace platform {

// How a request ended; the names are what log lines show.
PLATFORM_ENUM(HttpResult, InProgress, Success, ConnectionError, ProtocolError, DataProcessingError)

struct HttpOptions {
  size_t maxBytes = 1u << 20;     // a larger body is refused
  long connectTimeoutSeconds = 10;
  long timeoutSeconds = 30;       // the whole transfer
  long maxRedirects = 5;
  std::string userAgent;  // the User-Agent header; empty: none is sent
};

struct HttpResponse {
  HttpResult result = HttpResult::InProgress;
  long status = 0;      // HTTP status, 0 without an answer
  std::string body;     // empty unless Success
  std::string error;    // why it failed, for log lines
  bool ok() const { return result == HttpResult::Success; }
};

// Whether an address may be fetched: http:// or https:// with a host, no spaces or controls.
bool IsFetchableUrl(std::string_view url);

// One GET request. Destroying it cancels the transfer and waits for the worker to stop.
class HttpRequest {
 public:
  static std::unique_ptr<HttpRequest> Get(std::string url, HttpOptions options = {});
  // Made only by Get.
  class Key {
    friend class HttpRequest;
    Key() = default;
  };
  HttpRequest(Key, std::string url, HttpOptions options);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& url() const { return m_url; }
  // True once the worker has finished; the response may then be read.
  bool IsDone() const { return m_done.load(std::memory_order_acquire); }
  // Blocks up to `seconds` for the worker (tools and tests; the game polls IsDone).
  bool WaitFor(double seconds) const;
  // The finished response (InProgress while the worker still runs).
  const HttpResponse& Response() const;

 private:
  void Run();

  std::string m_url;
  HttpOptions m_options;
  HttpResponse m_response;  // written by the worker before m_done is set
  std::atomic<bool> m_done{false};
  std::atomic<bool> m_cancel{false};
  std::thread m_worker;
};

// Writes the texture as PNG, atomically (temporary file renamed over the target).
bool SavePng(const Texture& texture, const std::string& path);

}  // namespace platform
