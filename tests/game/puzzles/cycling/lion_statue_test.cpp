// The lion statue's clocks: forward sweeps of 6 minutes a frame through twelve, the hour hand
// following, taps refused mid-sweep, the answer check with its note, the reset on hiding, and
// clocks without presets.
#include <gtest/gtest.h>

#include "game/puzzles/cycling/lion_statue.h"
#include "game/puzzles/puzzle_fixture.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Builds a statue whose buttons each move one clock to its next preset time, and checks the sweep,
// the hands and the opening. A tap goes through the button group to the statue, which starts the
// clock with the same index; until that clock stops, the statue refuses every button. The answers
// are checked when a sweep ends, so tests step frame by frame until the clock is still before
// pressing again. Each clock starts at its first preset, so the first press leads to the second
// one, and after the last preset it returns to the first.
struct Time {
  int hour, minute;
};

class LionStatueTest : public puzzle_testing::PlayFixture {
 protected:
  // A statue with one clock and one button per entry of `presets`, answers `answers`.
  PuzzleBox Statue(const std::vector<std::vector<Time>>& presets, const std::vector<Time>& answers) {
    // Indexes tie everything together: button i, clock i and answer i belong to each other, and
    // the hour and minute lists are parallel. Two faces per button are enough to see whether a
    // press moved it. The pointers and vectors are refilled on each call, so they refer to the
    // latest statue.
    return MakePuzzle("Lion", [&](GameObject& g, PuzzleBox& b) {
      statue = g.AddComponent<PuzzleLionStatue>();
      statue->_puzzleable = b.puzzleable;
      auto groupObj = GameObject::CreateDetached("Buttons");
      group = groupObj->AddComponent<MultipleChildObjectGroup>();
      group->_puzzleLogic = statue;
      statue->_objectGroup = group;
      clocks.clear();
      buttons.clear();
      for (size_t i = 0; i < presets.size(); ++i) {
        auto button = GameObject::CreateDetached("Button" + std::to_string(i));
        auto* piece = button->AddComponent<MultipleChildObject>();
        for (int c = 0; c < 2; ++c) {
          auto child = GameObject::CreateDetached("Face" + std::to_string(c));
          piece->_childs.emplace_back(child.get());
          button->AdoptChild(std::move(child));
        }
        group->_objects.emplace_back(piece);
        buttons.push_back(piece);
        groupObj->AdoptChild(std::move(button));

        auto clockObj = GameObject::CreateDetached("Clock" + std::to_string(i));
        auto* clock = clockObj->AddComponent<ClockAnimation>();
        clock->_puzzleLogic = statue;
        auto hand = [&](const char* name) {
          auto h = GameObject::CreateDetached(name);
          // The raw pointer is taken before the owner is moved into the clock, since `h` is empty
          // afterwards.
          auto* raw = h.get();
          clockObj->AdoptChild(std::move(h));
          return raw;
        };
        clock->_short = hand("Short");
        clock->_long = hand("Long");
        for (auto& t : presets[i]) {
          clock->_hourTargetList.push_back(t.hour);
          clock->_minuteTargetList.push_back(t.minute);
        }
        clocks.push_back(clock);
        statue->_clocks.emplace_back(clock);
        g.AdoptChild(std::move(clockObj));
      }
      for (auto& a : answers) {
        statue->_hourAnswer.push_back(a.hour);
        statue->_minuteAnswer.push_back(a.minute);
      }
      g.AdoptChild(std::move(groupObj));
    });
  }
  // Presses button i and counts the frames until its clock stops.
  int PressAndSweep(size_t i) {
    // A refused tap, or a preset equal to the current time, starts no sweep and gives 0.
    buttons[i]->OnTap();
    int frames = 0;
    // Even a full turn of 720 minutes takes 120 frames at 6 minutes each. The limit of 500 makes a
    // sweep that doesn't end fail the test instead of hanging it.
    while (clocks[i]->IsAnimating() && frames < 500) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
  static float Z(const Ref<GameObject>& hand) { return hand->rect().localEulerAngles.z; }

  PuzzleLionStatue* statue = nullptr;
  MultipleChildObjectGroup* group = nullptr;
  std::vector<MultipleChildObject*> buttons;
  std::vector<ClockAnimation*> clocks;
};

TEST_F(LionStatueTest, ClocksSweepForwardSixMinutesAFrameAndTheHourFollowsThroughTwelve) {
  // The frame count is the forward distance in minutes divided by 6, rounded up. From 3:30 to 3:00
  // it is 720 - 30 = 690 minutes, so 115 frames; from 2:00 to 5:45 it is 225 minutes, or 37.5, so
  // 38.
  struct Case {
    Time from, to;
    int frames;
  } cases[] = {
      {{0, 0}, {0, 6}, 1},      {{11, 54}, {0, 6}, 2},  // passes 12: the hour wraps from 11 to 0
      {{11, 58}, {0, 2}, 1},                            // a short last step past 12 still counts
      {{3, 30}, {3, 0}, 115},                           // backwards means nearly twelve hours on
      {{2, 0}, {5, 45}, 38},   {{9, 10}, {9, 12}, 1},   {{6, 0}, {0, 0}, 60},
  };
  LogCapture log;  // some tables repeat a time in the presets
  for (auto& c : cases) {
    // The leading 0:00 is where the clock starts: the first press brings it to `from` and the
    // second makes the measured sweep. The answer 7:07 is not among the presets, so the statue
    // can't open and lock the buttons.
    Statue({{{0, 0}, c.from, c.to}}, {{7, 7}});
    Frames(1);
    PressAndSweep(0);
    ASSERT_TRUE(clocks[0]->IsCorrectClock(c.from.hour, c.from.minute)) << c.from.hour << ":" << c.from.minute;
    int frames = PressAndSweep(0);
    EXPECT_EQ(frames, c.frames) << c.from.hour << ":" << c.from.minute << " to " << c.to.hour << ":" << c.to.minute;
    EXPECT_EQ(clocks[0]->_currentHour, c.to.hour) << c.to.hour << ":" << c.to.minute;
    EXPECT_EQ(clocks[0]->_currentMinute, c.to.minute) << c.to.hour << ":" << c.to.minute;
    // The minute hand turns 6 degrees a minute and is kept within 0 to 359, so minute 45 gives 90
    // and minute 0 gives 0 rather than 360.
    EXPECT_FLOAT_EQ(Z(clocks[0]->_long), static_cast<float>((360 - c.to.minute * 6) % 360));
    // The hour hand turns 30 degrees an hour and half a degree a minute, and stays negative: 5:45
    // gives -(22.5 + 150) = -172.5.
    EXPECT_FLOAT_EQ(Z(clocks[0]->_short), -(c.to.minute * 0.5f + c.to.hour * 30));
    engine->Clear();
  }
}

TEST_F(LionStatueTest, MidSweepTheHandsStandBetweenAndEveryButtonIsRefused) {
  Statue({{{0, 0}, {1, 0}}, {{0, 0}, {0, 30}}}, {{7, 7}, {7, 7}});
  Frames(1);
  buttons[0]->OnTap();
  Frames(4);
  EXPECT_TRUE(clocks[0]->IsAnimating());
  // Four frames of 6 minutes make 0:24. The long hand is then at 360 - 144 = 216 and the short one
  // at -12.
  EXPECT_EQ(clocks[0]->_currentMinute, 24);
  EXPECT_FLOAT_EQ(Z(clocks[0]->_long), 216);
  EXPECT_FLOAT_EQ(Z(clocks[0]->_short), -12);
  EXPECT_FALSE(statue->CanClick());
  buttons[1]->OnTap();
  buttons[0]->OnTap();
  EXPECT_EQ(buttons[1]->_activeChildIndex, 0) << "the button did not move";
  EXPECT_FALSE(clocks[1]->IsAnimating());
  // The sweep to 1:00 needs 10 frames in all and 6 are left, so this is more than enough for a
  // queued press to show itself.
  Frames(10);
  EXPECT_TRUE(clocks[0]->IsCorrectClock(1, 0));
  EXPECT_TRUE(statue->CanClick());
  // With two presets, one more press would have brought the index back to 0.
  EXPECT_EQ(clocks[0]->_timeIndex, 1) << "the press during the sweep was not queued";
}

TEST_F(LionStatueTest, TheStatueOpensOnlyWithEveryClockRightAndTheNote) {
  auto box = Statue({{{0, 0}, {3, 0}, {6, 0}}, {{0, 0}, {0, 30}}}, {{6, 0}, {0, 30}});
  Frames(1);
  // Two presses take the first clock through 3:00 to 6:00 and one takes the second to 0:30, so
  // both clocks match their answers and the note is all that is lacking.
  PressAndSweep(0);
  PressAndSweep(0);
  PressAndSweep(1);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "no NIXIE_CLOCK note";
  ctl->AddNewNoteSolution(EntryName::NIXIE_CLOCK);
  PressAndSweep(1);  // 0:30 -> 0:00
  PressAndSweep(1);  // -> 0:30 again: the test runs after this sweep
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "opens a second after the shake starts";
  // The buttons lock as soon as the answer is accepted, so no clock can be moved off it during the
  // second before the opening.
  EXPECT_TRUE(buttons[0]->_isLocked && buttons[1]->_isLocked);
  Seconds(1.05f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  EXPECT_FALSE(clocks[0]->gameObject()->activeSelf()) << "the first clock goes";
  EXPECT_TRUE(clocks[1]->gameObject()->activeSelf());
}

TEST_F(LionStatueTest, HidingPutsEveryClockBackToMidnightAndEveryButtonToItsFirstChild) {
  Statue({{{0, 0}, {4, 12}}, {{0, 0}, {8, 0}}}, {{1, 1}, {1, 1}});
  Frames(1);
  // One after the other, because the second button would be refused while the first clock still
  // moves.
  PressAndSweep(0);
  PressAndSweep(1);
  statue->OnHide();
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(clocks[i]->IsCorrectClock(0, 0));
    EXPECT_EQ(clocks[i]->_timeIndex, 0);
    EXPECT_FLOAT_EQ(Z(clocks[i]->_long), 0);
    EXPECT_FLOAT_EQ(Z(clocks[i]->_short), 0);
    EXPECT_EQ(buttons[i]->_activeChildIndex, 0);
  }
  // 4:12 is 252 minutes, or 42 frames. Had the preset index not been reset, this press would have
  // led to another time.
  EXPECT_EQ(PressAndSweep(0), 42) << "4:12 from midnight again";
}

TEST_F(LionStatueTest, TheToolPressesEachButtonUntilItsClockIsRight) {
  // The first clock needs two presses and must stop at 9:30, with 11:00 still to come; the second
  // needs one. A tool that pressed each button a fixed number of times would miss one of them.
  auto box = Statue({{{0, 0}, {2, 0}, {9, 30}, {11, 0}}, {{0, 0}, {5, 5}}}, {{9, 30}, {5, 5}});
  ctl->AddNewNoteSolution(EntryName::NIXIE_CLOCK);
  Frames(1);
  EXPECT_TRUE(statue->SolveByTool());
  Seconds(1.05f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

TEST_F(LionStatueTest, ClocksWithoutPresetsOrWithARepeatedTimeNeverJamTheButtons) {
  // Has to exist before the statue, whose complaints about its setup come by the first frame.
  LogCapture log;
  auto box = Statue({{}, {{0, 0}, {0, 0}, {2, 0}}}, {{0, 0}});
  Frames(1);
  EXPECT_TRUE(log.Contains("ClockAnimation on Clock0: no preset times"));
  EXPECT_TRUE(log.Contains("PuzzleLionStatue on Lion: fewer answers than clocks"));
  // A clock with no presets has nowhere to go, so the press must not leave it sweeping and block
  // the other button.
  buttons[0]->OnTap();
  Frames(2);
  EXPECT_FALSE(clocks[0]->IsAnimating());
  buttons[1]->OnTap();  // 0:00 again: nothing to sweep
  EXPECT_FALSE(clocks[1]->IsAnimating()) << "a repeated preset ends at once";
  EXPECT_TRUE(statue->CanClick());
  // The next preset is 2:00, 120 minutes on, so 20 frames: the clock still works after the
  // repeated time.
  EXPECT_EQ(PressAndSweep(1), 20);
  // Calls the statue directly with an index beyond its two clocks, which the two buttons can't
  // produce. It must log the number and carry on.
  statue->OnMultiChildClick(5);
  EXPECT_TRUE(log.Contains("PuzzleLionStatue on Lion: button 5 has no clock"));
  Frames(5);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
}

}  // namespace
