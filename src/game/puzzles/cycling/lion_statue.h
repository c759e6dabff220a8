#pragma once
// The lion statue: each button sends its clock on to the clock's next preset time, the hands
// sweeping forward 6 minutes per frame; the statue opens when every clock shows its answer.
#include <vector>

#include "game/puzzles/cycling/multiple_child.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/ui/views.h"
#include "platform/motion/animator.h"

class PuzzleLionStatue;

class ClockAnimation : public platform::Component, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  static constexpr int A_MINUTE_IN_DEGREE = 6;
  static constexpr float A_MINUTE_IN_HOUR_DEGREE = 0.5f;
  static constexpr int MINUTE_PER_FRAME = 6;

  platform::Ref<PuzzleLionStatue> _puzzleLogic;
  platform::Ref<platform::GameObject> _short;  // hour hand
  platform::Ref<platform::GameObject> _long;   // minute hand
  std::vector<int> _hourTargetList;    // 0-11, entry 0 the starting time
  std::vector<int> _minuteTargetList;  // 0-59
  int _targetHour = 0, _targetMinute = 0, _currentHour = 0, _currentMinute = 0;
  bool _isAnimated = false;
  int _timeIndex = 0;
  double _totalMinuteToGo = 0;
  int minuteDegreePerFrame = 36;
  platform::Ref<Soundable> _solvedSound;
  // The clock's animator (optional): its "Sweeping" bool is on while the hands run, so the
  // minute hand blurs and the clock shudders as they arrive.
  platform::Ref<platform::Animator> _animator;
  static constexpr const char* SWEEPING_PARAMETER = "Sweeping";

  void reflect(platform::Reflector& r) override;
  void Restart();
  void SetTotalMinuteToGo();
  void GoToNextTimeTarget();
  bool IsCorrectClock(int hour, int minute) const { return _currentHour == hour && _currentMinute == minute; }
  bool IsAnimating() const { return _isAnimated; }
  void OnSolved();
  // One frame of the sweep (the per-frame step; frames, not seconds, pace the hands).
  void StepSweep();
  int PresetCount() const;
  // One of its presets is this time.
  bool HasPreset(int hour, int minute) const;
  // The minute hand's whole angle in [0, 360).
  int MinuteHandAngle() const { return _minuteAngle; }

 protected:
  void Start() override;
  void Update(float) override { StepSweep(); }

 private:
  void SetHands();
  void FinishSweep();
  void ShowSweeping(bool on);
  int _minuteAngle = 0;
};

class PuzzleLionStatue : public platform::Component, public IViewListener, public IOnMultiChildClick,
                         public IClickableCondition, public IContentRules, public IToolSolvable {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  static constexpr int LEFT_CLOCK = 0;
  static constexpr float DELAY_PUZZLE_SOLVED = 1.0f;

  platform::Ref<MultipleChildObjectGroup> _objectGroup;
  std::vector<platform::Ref<ClockAnimation>> _clocks;  // clock i belongs to piece i
  std::vector<int> _hourAnswer;
  std::vector<int> _minuteAnswer;
  platform::Ref<Puzzleable> _puzzleable;

  void reflect(platform::Reflector& r) override;
  void Restart();
  bool CanClick() override;
  void OnMultiChildClick(int indexChild) override;
  void OnClockAnimationFinish();
  void PuzzleSolved();
  void OnShow() override {}
  void WillHide() override {}
  void OnHide() override { Restart(); }
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  // Presses each clock's button until the clock shows its answer, every sweep run to its end.
  void SolveByTaps();
  // Opens the statue through its buttons when every clock can reach its answer and the note is
  // held; the statue then opens after its delay.
  bool SolveByTool() override;

 protected:
  void Start() override;

 private:
  bool _isSolving = false;
};
