// Downloads on the desktop: libcurl on a worker thread.
#include <curl/curl.h>

#include <mutex>

#include "platform/net/http.h"

namespace platform {

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string* body;
  size_t maxBytes;
  bool tooLarge = false;
  const std::atomic<bool>* cancel;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body->size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->body->append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

std::unique_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpOptions options) {
  InitCurlOnce();
  auto req = std::make_unique<HttpRequest>(Key(), std::move(url), options);
  if (!IsFetchableUrl(req->m_url)) {
    req->m_response.result = HttpResult::ConnectionError;
    req->m_response.error = "only http and https addresses are fetched";
    req->m_done.store(true, std::memory_order_release);
    return req;
  }
  req->m_worker = std::thread([r = req.get()] { r->Run(); });
  return req;
}

void HttpRequest::Run() {
  HttpResponse out;
  std::string body;
  Transfer t{&body, m_options.maxBytes, false, &m_cancel};
  CURL* curl = curl_easy_init();
  if (!curl) {
    out.result = HttpResult::ConnectionError;
    out.error = "cannot start a transfer";
  } else {
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, m_options.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker thread: no alarm signals
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_options.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_options.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    if (!m_options.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, m_options.userAgent.c_str());
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
      out.result = HttpResult::DataProcessingError;
      out.error = "response larger than " + std::to_string(m_options.maxBytes) + " bytes";
    } else if (rc != CURLE_OK) {
      out.result = HttpResult::ConnectionError;
      out.error = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    } else if (out.status >= 400) {
      out.result = HttpResult::ProtocolError;
      out.error = "HTTP/1.1 " + std::to_string(out.status);
    } else {
      out.result = HttpResult::Success;
      out.body = std::move(body);
    }
    curl_easy_cleanup(curl);
  }
  m_response = std::move(out);
  m_done.store(true, std::memory_order_release);
}

}  // namespace platform
