/*
 * Runs a statue of clocks whose buttons step them through preset times until all show their
 * answers. A press arrives at OnMultiChildClick and starts GoToNextTimeTarget; StepSweep turns the
 * hands frame by frame, and FinishSweep reports to OnClockAnimationFinish, which tests every
 * clock. On success PuzzleSolved locks the buttons and hands the opening to the hub with a delay.
 * Clock i, button i and answer i belong together by index. Hiding the view puts the clocks back to
 * 0:00.
 */
#include "game/puzzles/cycling/lion_statue.h"

#include <algorithm>
#include <cmath>

#include "game/play/gameplay_hub.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"

PLATFORM_REGISTER(ClockAnimation);
PLATFORM_REGISTER(PuzzleLionStatue);
PLATFORM_METHOD(PuzzleLionStatue, SolveByTaps);

namespace {
// The % operator keeps the sign of a negative angle, so 360 is added before the second one: -36
// becomes 324.
int WrapDegrees(int degrees) { return ((degrees % 360) + 360) % 360; }
}  // namespace

// ---- ClockAnimation -----------------------------------------------------------------------------

void ClockAnimation::reflect(platform::Reflector& r) {
  r.field("_puzzleLogic", _puzzleLogic);
  r.field("_short", _short);
  r.field("_long", _long);
  r.field("_hourTargetList", _hourTargetList);
  r.field("_minuteTargetList", _minuteTargetList);
  r.field("minuteDegreePerFrame", minuteDegreePerFrame);
  r.field("_solvedSound", _solvedSound);
  r.field("_animator", _animator);
}

// The lists are read in pairs, so the shorter one sets the count and no index below it overruns
// either.
int ClockAnimation::PresetCount() const {
  return static_cast<int>(std::min(_hourTargetList.size(), _minuteTargetList.size()));
}

// Presets are brought into range first, so an hour entry of 12 matches 0 and -1 matches 11. The
// arguments are compared as given: pass an hour of 0-11 and a minute of 0-59.
bool ClockAnimation::HasPreset(int hour, int minute) const {
  for (int i = 0; i < PresetCount(); ++i)
    if ((_hourTargetList[i] % 12 + 12) % 12 == hour && (_minuteTargetList[i] % 60 + 60) % 60 == minute) return true;
  return false;
}

void ClockAnimation::CheckContent(std::vector<std::string>& problems) const {
  int n = PresetCount();
  if (n == 0) problems.push_back("no preset times, its button does nothing");
  else if (_hourTargetList.size() != _minuteTargetList.size())
    problems.push_back("hour and minute presets differ in number, the extra ones are unused");
  // Compares wrapped times, so 12:00 equals 0:00. The loop below tests neighbours, the last with
  // the first, because a press between equal times moves no hand.
  auto same = [&](int a, int b) {
    return (_hourTargetList[a] % 12 + 12) % 12 == (_hourTargetList[b] % 12 + 12) % 12 &&
           (_minuteTargetList[a] % 60 + 60) % 60 == (_minuteTargetList[b] % 60 + 60) % 60;
  };
  for (int i = 0; n > 1 && i < n; ++i)
    if (same(i, (i + 1) % n)) problems.push_back("presets " + std::to_string(i) + " and " + std::to_string((i + 1) % n) + " are the same time");
  if (!_short || !_long) problems.push_back("a hand is missing");
  if (minuteDegreePerFrame <= 0)
    problems.push_back("minuteDegreePerFrame " + std::to_string(minuteDegreePerFrame) + " does not turn the hands forward");
  if (!_puzzleLogic) problems.push_back("no statue to report to");
}

void ClockAnimation::Start() {
  if (!_solvedSound) _solvedSound = GetComponent<Soundable>();
  LogContentProblems(*this, *this);
  Restart();
}

// The clock goes to 0:00 with _timeIndex 0, so the next press leads to preset 1, or to preset 0
// when it is the only one. A sweep under way is dropped without a report to the statue.
void ClockAnimation::Restart() {
  _totalMinuteToGo = 0;
  _targetHour = _targetMinute = _currentHour = _currentMinute = 0;
  _timeIndex = 0;
  _isAnimated = false;
  _minuteAngle = 0;
  SetHands();
  ShowSweeping(false);
}

void ClockAnimation::ShowSweeping(bool on) {
  if (auto* animator = _animator.get()) animator->SetBool(SWEEPING_PARAMETER, on);
}

// Clockwise is negative z. _minuteAngle already falls as time passes; the hour hand is worked out
// from the time, so 1:30 gives -(30 * 0.5 + 1 * 30) = -45.
void ClockAnimation::SetHands() {
  if (auto* hand = _long.get()) hand->rect().localEulerAngles.z = static_cast<float>(_minuteAngle);
  if (auto* hand = _short.get())
    hand->rect().localEulerAngles.z = -(_currentMinute * A_MINUTE_IN_HOUR_DEGREE + _currentHour * 30.0f);
}

// Counts minutes on a dial of 720. From 11:30 (690) to 1:00 (60) the target lies behind, so 60 +
// 720 - 690 = 90 minutes remain; equal times give 0.
void ClockAnimation::SetTotalMinuteToGo() {
  int target = _targetHour * 60 + _targetMinute;
  int current = _currentHour * 60 + _currentMinute;
  // Forward only: at most twelve hours round.
  _totalMinuteToGo = target < current ? target + 720 - current : target - current;
}

void ClockAnimation::GoToNextTimeTarget() {
  int n = PresetCount();
  // Also keeps the % n below from dividing by zero.
  if (n == 0) return;
  _isAnimated = true;
  _timeIndex = (_timeIndex + 1) % n;
  _targetHour = ((_hourTargetList[_timeIndex] % 12) + 12) % 12;
  _targetMinute = ((_minuteTargetList[_timeIndex] % 60) + 60) % 60;
  SetTotalMinuteToGo();
  ShowSweeping(true);
  // A preset equal to the time shown leaves nothing to sweep; the sweep ends at once rather than
  // keeping the clock "animated" (and every button refused) for good.
  if (_totalMinuteToGo <= 0) FinishSweep();
}

// A full step is 6 minutes, turned as minuteDegreePerFrame degrees; the two agree at 36, and the
// time is read back from the angle. From 0:00 to 1:30 the 90 minutes take 15 steps: the tenth
// brings the angle to 0 and the hour to 1, the fifteenth ends at 180, which reads as minute 30.
void ClockAnimation::StepSweep() {
  if (!_isAnimated || _totalMinuteToGo <= 0) return;
  int previous = _minuteAngle;
  bool over = false;
  if (_totalMinuteToGo > MINUTE_PER_FRAME) {
    _totalMinuteToGo -= MINUTE_PER_FRAME;
    _minuteAngle = WrapDegrees(previous - minuteDegreePerFrame);
  } else {
    // The last step turns just what is left, so 4 minutes give 24 degrees and the hand stops on
    // the preset.
    _minuteAngle = WrapDegrees(previous - static_cast<int>(_totalMinuteToGo * A_MINUTE_IN_DEGREE));
    _totalMinuteToGo = 0;
    over = true;
  }
  // The hour moves on when the minute hand reaches 12 or passes it in this frame (its angle grew
  // although it turned clockwise), the last, shorter step included.
  bool passedTwelve = _minuteAngle > previous && previous != 0;
  // Going from 12 to 336 passes the top, so the hour moves. Leaving 0 for 324 also grows the
  // angle, but that hour was counted on arrival, hence the test on previous.
  if (passedTwelve || _minuteAngle == 0) _currentHour = (_currentHour + 1) % 12;
  // The angle runs backwards: 330 reads as 60 - 55 = 5 minutes, and 0 reads as 60, which becomes
  // 0.
  _currentMinute = 60 - _minuteAngle / A_MINUTE_IN_DEGREE;
  if (_currentMinute == 60) _currentMinute = 0;
  SetHands();
  if (over) FinishSweep();
}

void ClockAnimation::FinishSweep() {
  // Cleared before the statue is told, so this clock no longer blocks CanClick while the statue
  // tests it.
  _isAnimated = false;
  ShowSweeping(false);
  _totalMinuteToGo = 0;
  if (auto* statue = _puzzleLogic.get()) statue->OnClockAnimationFinish();
}

void ClockAnimation::OnSolved() {
  PlaySoundable(_solvedSound);
  gameObject()->SetActive(false);
}

// ---- PuzzleLionStatue -----------------------------------------------------------------------------

void PuzzleLionStatue::reflect(platform::Reflector& r) {
  r.field("_objectGroup", _objectGroup);
  r.field("_clocks", _clocks);
  r.field("_hourAnswer", _hourAnswer);
  r.field("_minuteAnswer", _minuteAnswer);
  r.field("_puzzleable", _puzzleable);
}

void PuzzleLionStatue::CheckContent(std::vector<std::string>& problems) const {
  if (!_objectGroup) problems.push_back("no button group");
  if (_clocks.empty()) problems.push_back("no clocks");
  for (size_t i = 0; i < _clocks.size(); ++i)
    if (!_clocks[i]) problems.push_back("clock " + std::to_string(i) + " is missing");
  if (_hourAnswer.size() < _clocks.size() || _minuteAnswer.size() < _clocks.size())
    problems.push_back("fewer answers than clocks, it cannot be solved");
  // The buttons only step through the presets: an answer that is none of them is never shown.
  for (size_t i = 0; i < _clocks.size() && i < _hourAnswer.size() && i < _minuteAnswer.size(); ++i)
    if (auto* clock = _clocks[i].get(); clock && clock->PresetCount() > 0 && !clock->HasPreset(_hourAnswer[i], _minuteAnswer[i])) {
      std::string minute = std::to_string(_minuteAnswer[i]);
      problems.push_back("clock " + std::to_string(i) + " never shows its answer " + std::to_string(_hourAnswer[i]) + ":" +
                         (minute.size() < 2 ? "0" : "") + minute + ", it cannot be solved");
    }
  if (auto* g = _objectGroup.get(); g && g->_objects.size() < _clocks.size()) problems.push_back("fewer buttons than clocks");
  if (!_puzzleable) problems.push_back("no Puzzleable, it cannot be solved");
}

void PuzzleLionStatue::Start() {
  LogContentProblems(*this, *this);
  Restart();
  // An open statue has its left clock hidden, as OnSolved leaves it, so one that was solved
  // earlier starts the same way.
  if (!_clocks.empty())
    if (auto* first = _clocks[LEFT_CLOCK].get()) first->gameObject()->SetActive(!IsSolved());
}

void PuzzleLionStatue::Restart() {
  // This also releases every piece's lock, which is why the lock has to be set again at the end.
  if (auto* g = _objectGroup.get()) g->Restart(true);
  for (auto& clock : _clocks)
    if (auto* c = clock.get()) c->Restart();
  // A statue that has opened takes no more presses.
  if (_isSolving || IsSolved())
    if (auto* g = _objectGroup.get()) g->SetLock(true);
}

// One sweeping clock blocks all the buttons, so a sweep is tested before the next can begin.
bool PuzzleLionStatue::CanClick() {
  for (auto& clock : _clocks)
    if (clock && clock->IsAnimating()) return false;
  return true;
}

// The group passes the tapped piece's index after that piece has already changed its child.
void PuzzleLionStatue::OnMultiChildClick(int indexChild) {
  if (indexChild < 0 || indexChild >= static_cast<int>(_clocks.size()) || !_clocks[indexChild]) {
    platform::Log::Warning("PuzzleLionStatue on " + gameObject()->name() + ": button " + std::to_string(indexChild) +
                           " has no clock");
    return;
  }
  _clocks[indexChild]->GoToNextTimeTarget();
}

// Runs at the end of each sweep. Without the note nothing is locked, so a later sweep that ends
// with all the answers showing can still open the statue. The size test keeps the answer lists
// from being read past their end.
void PuzzleLionStatue::OnClockAnimationFinish() {
  if (_isSolving || IsSolved() || _clocks.empty()) return;
  if (_hourAnswer.size() < _clocks.size() || _minuteAnswer.size() < _clocks.size()) return;
  for (size_t i = 0; i < _clocks.size(); ++i)
    if (!_clocks[i] || !_clocks[i]->IsCorrectClock(_hourAnswer[i], _minuteAnswer[i])) return;
  if (!HasSolutionNote(EntryName::NIXIE_CLOCK)) return;
  if (auto* g = _objectGroup.get()) g->SetLock(true);
  PuzzleSolved();
}

// _isSolving covers the time until open runs: the Puzzleable is not marked yet, and a second call
// would shake the scene and open again.
void PuzzleLionStatue::PuzzleSolved() {
  if (_isSolving || IsSolved()) return;
  _isSolving = true;
  if (auto* g = _objectGroup.get()) g->SetLock(true);
  // The statue may be gone when the delayed call runs, so it holds a Ref and tests it first.
  platform::Ref<PuzzleLionStatue> self(this);
  auto open = [self] {
    if (!self) return;
    if (auto* p = self->_puzzleable.get()) p->PuzzleSolved();
    if (!self->_clocks.empty())
      if (auto* first = self->_clocks[LEFT_CLOCK].get()) first->OnSolved();
    self->_isSolving = false;
  };
  auto* ctl = GameplayHub::Instance;
  // With no hub to run the delay the statue opens at once, and _isSolving is false again on
  // return.
  if (!ctl) {
    open();
    return;
  }
  ctl->ShakeScene(3, 0.2f);
  ctl->ProcessEnumerator(open, DELAY_PUZZLE_SOLVED);
}

// Presses go through OnClick, so locks and conditions count as for a tap, and each sweep is
// stepped to its end here without waiting for frames. PresetCount presses visit every preset once,
// which bounds the loop if an answer is never reached. The extra round at the end serves clocks
// set right earlier, for example before the note was held.
void PuzzleLionStatue::SolveByTaps() {
  auto* group = _objectGroup.get();
  if (!group) return;
  auto press = [](MultipleChildObject* button, ClockAnimation* clock) {
    button->OnClick(button);
    // Twelve hours at 6 minutes a frame: at most 120 frames.
    for (int frame = 0; frame <= 120 && clock->IsAnimating(); ++frame) clock->StepSweep();
  };
  for (size_t i = 0; i < _clocks.size() && i < group->_objects.size(); ++i) {
    auto* clock = _clocks[i].get();
    auto* button = group->_objects[i].get();
    if (!clock || !button || i >= _hourAnswer.size() || i >= _minuteAnswer.size()) continue;
    for (int presses = 0; presses < clock->PresetCount() && !clock->IsCorrectClock(_hourAnswer[i], _minuteAnswer[i]);
         ++presses)
      press(button, clock);
  }
  // Clocks that already showed their answers are tested only after a sweep: one clock sent once
  // round its presets comes back to its answer and sets the test off.
  if (!_isSolving && !IsSolved() && !_clocks.empty() && !group->_objects.empty())
    if (auto* clock = _clocks[0].get(); clock)
      if (auto* button = group->_objects[0].get(); button)
        for (int presses = 0; presses < clock->PresetCount() && !_isSolving && !IsSolved(); ++presses) press(button, clock);
}

// All conditions are checked before the first press, so a refusal there leaves the clocks as they
// were. True may mean the opening is still pending, with _isSolving set until the delayed call
// runs.
bool PuzzleLionStatue::SolveByTool() {
  auto* group = _objectGroup.get();
  if (!group || _isSolving || IsSolved() || !_puzzleable || _clocks.empty() || !CanClick() ||
      !HasSolutionNote(EntryName::NIXIE_CLOCK))
    return false;
  if (_hourAnswer.size() < _clocks.size() || _minuteAnswer.size() < _clocks.size() || group->_objects.size() < _clocks.size())
    return false;
  for (size_t i = 0; i < _clocks.size(); ++i) {
    auto* clock = _clocks[i].get();
    auto* button = group->_objects[i].get();
    if (!clock || !button || !button->CanTapNow() || !clock->HasPreset(_hourAnswer[i], _minuteAnswer[i])) return false;
  }
  SolveByTaps();
  return _isSolving || IsSolved();
}
