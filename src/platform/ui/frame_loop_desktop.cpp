// The desktop's frame loop: each frame, then a sleep for what is left of its share of a second.
#include <chrono>
#include <thread>

#include "platform/ui/frame_loop.h"

namespace platform {

void RunFrameLoop(FrameLoop loop) {
  auto frameStart = std::chrono::steady_clock::now();
  while (loop.frame()) {
    double fps = loop.framesPerSecond ? loop.framesPerSecond() : 0;
    if (fps > 0) {
      auto budget = std::chrono::duration<double>(1.0 / fps);
      auto spent = std::chrono::steady_clock::now() - frameStart;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
      frameStart = std::chrono::steady_clock::now();
    }
  }
  if (loop.finish) loop.finish();
}

}  // namespace platform
