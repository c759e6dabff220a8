// Downloads in the browser build are switched off. A page may read another site only when that
// site allows it across origins, which the feed's server would have to be set up for; a worker
// thread needs shared memory that the page would have to opt into. The cross-promotion feed then
// shows nothing, as it does offline, and each request says so in one log line.
#include "platform/core/log.h"
#include "platform/net/http.h"

namespace platform {

std::unique_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpOptions options) {
  auto req = std::make_unique<HttpRequest>(Key(), std::move(url), options);
  req->m_response.result = HttpResult::ConnectionError;
  req->m_response.error = "downloads are off in the browser build";
  Log::Info("HttpRequest: downloads are off in the browser build; '" + req->m_url.substr(0, 200) + "' is not fetched");
  req->m_done.store(true, std::memory_order_release);
  return req;
}

}  // namespace platform
