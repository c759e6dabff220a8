// What both forms of downloads share: the address rule, waiting, the response, PNG files.
#include "platform/net/http.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <chrono>
#include <cstring>

#include "platform/core/files.h"

namespace platform {

namespace {

// Only `s` is lowered, so `prefix` must be given in lower case. The cast matters because tolower
// is undefined for negative char values.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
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

HttpRequest::HttpRequest(Key, std::string url, HttpOptions options) : m_url(std::move(url)), m_options(options) {}

HttpRequest::~HttpRequest() {
  // The flag must be set before the join, or the join would wait for the transfer to end by
  // itself. A request that Get finished at once has no thread, hence the joinable test.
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
  // Until m_done is set the worker may be writing m_response, so callers get this constant
  // stand-by object instead.
  static const HttpResponse running;
  return IsDone() ? m_response : running;
}

bool SavePng(const Texture& texture, const std::string& path) {
  auto* pixels = texture.Pixels();
  if (texture.width <= 0 || texture.height <= 0 || !pixels) return false;
  // The surface borrows the texture's pixels without copying them, so they must stay in place
  // until SDL_FreeSurface. Rows are tightly packed at four bytes a pixel.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels->data()), texture.width,
                                                      texture.height, 32, texture.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return false;
  std::string tmp = path + ".tmp";
  bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
  SDL_FreeSurface(s);
  // The target is touched only after a complete write; a failed save removes the temporary file.
  if (ok) ok = Files::Move(tmp, path);
  if (!ok && Files::Exists(tmp)) Files::Delete(tmp);
  return ok;
}

}  // namespace platform
