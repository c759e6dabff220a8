#include "platform/net/http.h"

#include <SDL.h>
#include <SDL_image.h>
#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/core/files.h"

namespace platform {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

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

bool IsFetchableUrl(std::string_view url) {
  size_t skip = 0;
  if (StartsWithNoCase(url, "https://")) skip = 8;
  else if (StartsWithNoCase(url, "http://")) skip = 7;
  else return false;
  if (url.size() <= skip || url[skip] == '/' || url[skip] == '?' || url[skip] == '#') return false;  // no host
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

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

HttpRequest::HttpRequest(Key, std::string url, HttpOptions options) : m_url(std::move(url)), m_options(options) {}

HttpRequest::~HttpRequest() {
  m_cancel.store(true, std::memory_order_relaxed);
  if (m_worker.joinable()) m_worker.join();
}

bool HttpRequest::WaitFor(double seconds) const {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!IsDone()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

const HttpResponse& HttpRequest::Response() const {
  static const HttpResponse running;
  return IsDone() ? m_response : running;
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

bool SavePng(const Texture& texture, const std::string& path) {
  auto* pixels = texture.Pixels();
  if (texture.width <= 0 || texture.height <= 0 || !pixels) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels->data()), texture.width,
                                                      texture.height, 32, texture.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return false;
  std::string tmp = path + ".tmp";
  bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
  SDL_FreeSurface(s);
  if (ok) ok = Files::Move(tmp, path);
  if (!ok && Files::Exists(tmp)) Files::Delete(tmp);
  return ok;
}

}  // namespace platform
