#pragma once
// Opening an external web address in the desktop's browser. Only http and https addresses are
// handed on, as one argument of the opener program (no shell ever sees them); anything else is
// refused with a log line.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether an address may be opened: http or https, a host, no spaces or control characters.
bool IsOpenableUrl(std::string_view url);
// Starts the opener with the address; false when refused or when the opener could not start.
bool OpenURL(const std::string& url);
// The opener program and its leading arguments; the address is appended as the last argument.
// Default: xdg-open (open on macOS).
void SetUrlOpenerCommand(std::vector<std::string> argv);
const std::vector<std::string>& UrlOpenerCommand();
// A run with no desktop to open into (headless): an openable address is named in the log and
// nothing is started.
void SetUrlOpenerLogOnly(bool logOnly);
bool UrlOpenerLogOnly();

}  // namespace platform
