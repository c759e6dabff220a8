#pragma once
// Shared by the harnesses: one engine, the demo content as the resource root (templates and
// sprites that inputs name resolve as in the game), and the log kept quiet.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace fuzzing {

// Call at the start of every input.
inline void Setup() {
  static platform::LogCapture quiet;  // keeps the readers' fault lines off stderr
  quiet.Clear();
  static bool done = [] {
    static auto engine = std::make_unique<platform::Engine>();
    engine->SetFixedDeltaTime(1.f / 60.f);
    platform::Resources::SetContentRoot(ESCAPE_SOURCE_DIR "/content");
    return true;
  }();
  (void)done;
}

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzzing
