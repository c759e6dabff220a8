// The desktop frame loop: frames until one says stop, then the finish once; the pace is asked
// before every wait, so a game that changes its frame rate is followed at once.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/frame_loop.h"

using namespace platform;

TEST(FrameLoop, RunsFramesUntilOneStopsThenFinishesOnce) {
  std::string trace;
  int frames = 0, paceAsked = 0;
  FrameLoop loop;
  loop.frame = [&] {
    trace += 'f';
    return ++frames < 4;
  };
  loop.finish = [&] { trace += 'F'; };
  loop.framesPerSecond = [&] {
    ++paceAsked;
    return 0.0;  // back to back: no wait
  };
  RunFrameLoop(std::move(loop));
  EXPECT_EQ(trace, "ffffF");
  EXPECT_EQ(paceAsked, 3) << "the pace is asked after every frame that goes on, not after the last";
}

TEST(FrameLoop, RunsWithoutPaceOrFinish) {
  int frames = 0;
  FrameLoop loop;
  loop.frame = [&] { return ++frames < 2; };
  RunFrameLoop(std::move(loop));
  EXPECT_EQ(frames, 2);
}
