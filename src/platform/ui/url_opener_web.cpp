// In the browser a link opens in a new tab (web/platform.js). The address has passed the http(s)
// rule; it reaches the page as a string argument, never as script text. The tap that asked for
// it was a moment ago, so the browser still counts the opening as the player's own and does not
// block it as a pop-up.
#include "platform/core/log.h"
#include "platform/ui/url_launch.h"

extern "C" int escape_open_url(const char* url);

namespace platform {

bool LaunchUrl(const std::string& url) {
  bool opened = escape_open_url(url.c_str()) != 0;
  if (opened) Log::Info("OpenURL: opened '" + url.substr(0, 200) + "' in a new tab");
  else Log::Error("OpenURL: the browser refused to open '" + url.substr(0, 200) + "'");
  return opened;
}

}  // namespace platform
