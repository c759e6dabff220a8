#pragma once
// Scene-object walking and the silent debug log.
#include <functional>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace Brindle {

// Decides, for a visited child, whether its own children are visited too.
using ShouldRecursive = std::function<bool(platform::GameObject*)>;

// Depth first over the children of `obj`, in order.
inline void IterateChildren(platform::GameObject* obj, const ShouldRecursive& shouldRecursive) {
  if (!obj) return;
  for (auto* child : obj->children())
    if (shouldRecursive && shouldRecursive(child)) IterateChildren(child, shouldRecursive);
}

struct Log {
  // Debug lines are compiled out of the shipped game.
  static void D(std::string_view, platform::Color = {}) {}
};

}  // namespace Brindle
