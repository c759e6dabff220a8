#pragma once
#include <string>

#include "platform/motion/animator.h"

// True when the animator's current state carries `tag`, has run at least one whole pass and no
// blend is running.
bool HasFinishedState(const platform::Animator* animator, const std::string& tag);
