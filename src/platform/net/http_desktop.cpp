// Downloads on the desktop: libcurl on a worker thread. The library (and the TLS and protocol
// libraries it brings) is loaded at the first download, not when the game starts: most runs
// never download, and loading it costs every start a share of its time.
#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>

#include "platform/net/http.h"

namespace platform {

namespace {

// The few libcurl calls a download makes, found in the library once it is loaded.
struct Curl {
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  std::string error;  // why it could not be loaded; empty once loaded
};

// Casts the symbol to the type of the field that receives it. Nothing checks that type against the
// library, so the declarations in Curl must match libcurl's own.
template <class F>
bool Find(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

// Reached from Get and again from the worker in Run. call_once makes the loading happen once, and
// a thread arriving meanwhile waits until the table is filled. A failure is kept too: later calls
// return the same error without another attempt.
const Curl& LoadCurl() {
  static Curl curl;
  static std::once_flag once;
  std::call_once(once, [] {
    // Kept loaded for the program's life: transfers may run on worker threads at exit.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      curl.error = std::string("cannot load the download library libcurl.so.4") + (why ? std::string(": ") + why : "");
      return;
    }
    if (!(Find(lib, "curl_global_init", curl.global_init) && Find(lib, "curl_easy_init", curl.easy_init) &&
          Find(lib, "curl_easy_setopt", curl.easy_setopt) && Find(lib, "curl_easy_perform", curl.easy_perform) &&
          Find(lib, "curl_easy_getinfo", curl.easy_getinfo) && Find(lib, "curl_easy_strerror", curl.easy_strerror) &&
          Find(lib, "curl_easy_cleanup", curl.easy_cleanup))) {
      curl.error = "the download library libcurl.so.4 lacks a function it should have";
      // Run tests only easy_init before using the table, so clearing it keeps a partly filled
      // table from being used.
      curl.easy_init = nullptr;
      return;
    }
    curl.global_init(CURL_GLOBAL_DEFAULT);
  });
  return curl;
}

// Shared by the two callbacks below. It lives on Run's stack and points to the body there, so it
// is valid only while Run is executing.
struct Transfer {
  std::string* body;
  size_t maxBytes;
  bool tooLarge = false;
  const std::atomic<bool>* cancel;
};

// Keeps the body within maxBytes even when the server declares no length. With a limit of 1000 and
// 900 bytes held, a block of 200 is refused whole. Returning less than n makes libcurl fail with a
// write error, and tooLarge lets Run tell this from other failures.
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

// A non-zero return makes libcurl abort, which is how the destructor's m_cancel stops a running
// transfer. The stop takes effect when libcurl next calls this, not at once.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

// Failures before the transfer are reported as an already finished request, never as null, so
// callers poll IsDone in the same way for every outcome.
std::unique_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpOptions options) {
  auto req = std::make_unique<HttpRequest>(Key(), std::move(url), options);
  if (!IsFetchableUrl(req->m_url)) {
    req->m_response.result = HttpResult::ConnectionError;
    req->m_response.error = "only http and https addresses are fetched";
    req->m_done.store(true, std::memory_order_release);
    return req;
  }
  // This runs on the caller's thread, so the first valid download pays for loading the library
  // here, before a worker exists.
  if (const Curl& curl = LoadCurl(); !curl.error.empty()) {
    req->m_response.result = HttpResult::ConnectionError;
    req->m_response.error = curl.error;
    req->m_done.store(true, std::memory_order_release);
    return req;
  }
  // The raw pointer stays valid because the destructor joins the thread before the members go.
  req->m_worker = std::thread([r = req.get()] { r->Run(); });
  return req;
}

// Works on local variables and publishes the result in one step at the end, so m_response never
// holds a half-built answer.
void HttpRequest::Run() {
  HttpResponse out;
  std::string body;
  Transfer t{&body, m_options.maxBytes, false, &m_cancel};
  const Curl& lib = LoadCurl();
  CURL* curl = lib.easy_init ? lib.easy_init() : nullptr;
  if (!curl) {
    out.result = HttpResult::ConnectionError;
    out.error = "cannot start a transfer";
  } else {
    char errbuf[CURL_ERROR_SIZE] = {0};
    // easy_setopt is variadic and converts nothing: numeric options must be passed as long, hence
    // the L suffixes, and sizes as curl_off_t.
    lib.easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    lib.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsFetchableUrl saw only the first address; this holds redirect targets to the same schemes.
    lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easy_setopt(curl, CURLOPT_MAXREDIRS, m_options.maxRedirects);
    lib.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker thread: no alarm signals
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_options.connectTimeoutSeconds);
    lib.easy_setopt(curl, CURLOPT_TIMEOUT, m_options.timeoutSeconds);
    // Refuses early when the declared length is too large; OnData covers lengths that are unknown
    // beforehand.
    lib.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_options.maxBytes));
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    lib.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default, and without this line OnProgress would not run and
    // cancelling would have no effect.
    lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    if (!m_options.userAgent.empty()) lib.easy_setopt(curl, CURLOPT_USERAGENT, m_options.userAgent.c_str());
    CURLcode rc = lib.easy_perform(curl);
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    // Must come before the general rc test: a stop by OnData also gives an error code and would
    // otherwise be reported as a connection error.
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
      out.result = HttpResult::DataProcessingError;
      out.error = "response larger than " + std::to_string(m_options.maxBytes) + " bytes";
    } else if (rc != CURLE_OK) {
      out.result = HttpResult::ConnectionError;
      out.error = errbuf[0] ? std::string(errbuf) : std::string(lib.easy_strerror(rc));
    } else if (out.status >= 400) {
      out.result = HttpResult::ProtocolError;
      out.error = "HTTP/1.1 " + std::to_string(out.status);
    } else {
      out.result = HttpResult::Success;
      out.body = std::move(body);
    }
    lib.easy_cleanup(curl);
  }
  m_response = std::move(out);
  // The release store pairs with the acquire load in IsDone, so a thread that sees true also sees
  // the whole response. It must stay after the move.
  m_done.store(true, std::memory_order_release);
}

}  // namespace platform
