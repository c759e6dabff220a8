#pragma once
// Opens an address OpenURL has already let through: the desktop's opener program, or a new tab
// of the browser the game runs in.
#include <string>

namespace platform {

bool LaunchUrl(const std::string& url);

}  // namespace platform
