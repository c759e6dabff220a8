// The browser's frame loop: one frame per animation frame of the page (requestAnimationFrame),
// so the tab sleeps between frames and the browser stops the frames of a hidden tab.
#include <emscripten.h>

#include <memory>

#include "platform/ui/frame_loop.h"

extern "C" void escape_frame_tick();  // web/platform.js

namespace platform {

namespace {
FrameLoop& Current() {
  static FrameLoop loop;
  return loop;
}

void OneFrame() {
  FrameLoop& loop = Current();
  escape_frame_tick();
  if (loop.frame()) return;
  emscripten_cancel_main_loop();
  if (loop.finish) loop.finish();
}
}  // namespace

void RunFrameLoop(FrameLoop loop) {
  Current() = std::move(loop);
  // 0 frames a second: the page's animation frames. Not returning keeps the caller's stack,
  // which holds the shell the frames run on.
  emscripten_set_main_loop(OneFrame, 0, 1);
}

}  // namespace platform
