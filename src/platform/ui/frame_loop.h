#pragma once
// Who calls the frames: a loop of the program's own on the desktop, the page's animation frames
// in the browser. Either way no frame is drawn twice for nothing: the renderer still draws only
// a frame that changed, and between frames the program sleeps or returns to the browser.
#include <functional>

namespace platform {

struct FrameLoop {
  // One frame; false ends the loop.
  std::function<bool()> frame;
  // Runs once, after the last frame.
  std::function<void()> finish;
  // The frames a second to pace the loop at, asked before each wait; 0 runs frames back to back
  // (headless runs). The browser paces at the display's rate and ignores it.
  std::function<double()> framesPerSecond;
};

// Desktop: runs the frames, then `finish`, and returns. Browser: hands the frames to the page
// and never returns to its caller, whose stack (the shell) stays alive for the frames to come.
void RunFrameLoop(FrameLoop loop);

}  // namespace platform
