// Which web addresses open, and when; the opening itself is the desktop's or the browser's.
#include "platform/ui/url_opener.h"

#include <cctype>

#include "platform/core/log.h"
#include "platform/ui/url_launch.h"

namespace platform {

namespace {
// The static inside the function is the one copy that both the setter and the getter use.
std::vector<std::string>& Command() {
#ifdef __APPLE__
  static std::vector<std::string> cmd{"open"};
#else
  static std::vector<std::string> cmd{"xdg-open"};
#endif
  return cmd;
}

// Only s is lowered, so prefix must be given in lower case. The unsigned char cast is needed
// because tolower is undefined for negative values.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > 4096) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  size_t rest;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return false;
  // A host must follow.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

void SetUrlOpenerCommand(std::vector<std::string> argv) { Command() = std::move(argv); }
const std::vector<std::string>& UrlOpenerCommand() { return Command(); }

namespace {
bool g_logOnly = false;
}
void SetUrlOpenerLogOnly(bool logOnly) { g_logOnly = logOnly; }
bool UrlOpenerLogOnly() { return g_logOnly; }

bool OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("OpenURL: refused to open '" + url.substr(0, 200) + "': only http and https addresses open");
    return false;
  }
  // Comes after the address rule, so a headless run refuses the same addresses as a real one. It
  // returns true, as if the address had opened.
  if (g_logOnly) {
    Log::Info("OpenURL: would open '" + url + "' (nothing is opened in a headless run)");
    return true;
  }
  return LaunchUrl(url);
}

}  // namespace platform
