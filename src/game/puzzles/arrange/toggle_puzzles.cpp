/*
 * Decides when a pattern of switched pieces counts as solved and what follows. The toggle patterns
 * ask for a journal note first, then either wait a moment or play an animation before returning to
 * the game scene. For the lamps, a tap flips a switch, which asks its group to compare all
 * switches with the answer; a match goes through IPuzzleable to PuzzleLampSwitch, which checks the
 * note, locks the switches and reports to the Puzzleable.
 */
#include "game/puzzles/arrange/toggle_puzzles.h"

#include <algorithm>

#include "game/play/gameplay_hub.h"
#include "game/ui/animator_state.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

PLATFORM_REGISTER(PuzzleFlipEmblems);
PLATFORM_REGISTER(PuzzleSunGate);
PLATFORM_REGISTER(TogglePuzzleRequireNote);
PLATFORM_REGISTER(ClickableToggleVisibility);
PLATFORM_REGISTER(ToggleObjectGroup);
PLATFORM_REGISTER(PuzzleLampSwitch);
PLATFORM_METHOD(ClickableToggleVisibility, OnTap);
PLATFORM_METHOD(ClickableToggleVisibility, Restart);
PLATFORM_METHOD(ToggleObjectGroup, Solve);

// ---- the note-gated patterns -----------------------------------------------------------------

void DelayedTogglePuzzle::SolveAfterDelay(bool togglesOffNow) {
  // The pattern can be reported again while the step is pending; nothing here clears the flag, so
  // one step is queued at most.
  if (_solving) return;
  _solving = true;
  if (togglesOffNow)
    if (auto* s = _uiSelection.get()) s->SetSwappable(false);
  // The step may outlive the close-up, so it holds a reference and gives up if the puzzle is gone.
  platform::Ref<DelayedTogglePuzzle> self(this);
  auto step = [self] {
    if (!self) return;
    // Names the base class on purpose: a virtual call would land in the override, which leads back
    // to SolveAfterDelay and stops at _solving.
    self->TogglePuzzle::AllIndexesEnabled();
    ReturnToGameScene(true);
  };
  if (auto* ctl = GameplayHub::Instance) ctl->ProcessEnumerator(step, 1);
  else step();
}

bool PuzzleFlipEmblems::AcceptsSolution() const { return HasSolutionNote(EntryName::ASYLUM_DOOR); }

void PuzzleFlipEmblems::AllIndexesEnabled() {
  // Without the note nothing is queued and the pattern stays unsolved. Passing false leaves the
  // pieces switchable during the wait.
  if (AcceptsSolution()) SolveAfterDelay(false);
}

void TogglePuzzleRequireNote::reflect(platform::Reflector& r) {
  TogglePuzzle::reflect(r);
  r.field("_entryName", _entryName);
}

bool TogglePuzzleRequireNote::AcceptsSolution() const { return HasSolutionNote(_entryName); }

void TogglePuzzleRequireNote::AllIndexesEnabled() {
  // Passing true closes the selection at once, so the finished pattern cannot be changed during
  // the wait.
  if (AcceptsSolution()) SolveAfterDelay(true);
}

// ---- PuzzleSunGate ---------------------------------------------------------------------------

void PuzzleSunGate::reflect(platform::Reflector& r) {
  TogglePuzzle::reflect(r);
  r.field("_requireInventory", _requireInventory);
  r.field("_onSolvedAnim", _onSolvedAnim);
}

void PuzzleSunGate::Start() {
  TogglePuzzle::Start();
  // Kept off so that the animation does not run before the pattern is solved; AllIndexesEnabled
  // turns it on.
  if (auto* a = _onSolvedAnim.get()) a->SetEnabled(false);
  bool used = _requireInventory && _requireInventory->_hasInventoryUsed;
  if (auto* s = _uiSelection.get()) s->SetSwappable(used && !IsSolved());
}

void PuzzleSunGate::Update(float) {
  auto* s = _uiSelection.get();
  if (s && !IsSolved() && !s->IsSwappable() && _requireInventory && _requireInventory->_hasInventoryUsed)
    s->SetSwappable(true);
  // The return waits for the animation, whose end is found by polling. Clearing the flag first
  // makes it happen once.
  if (_watchingAnim && HasFinishedState(_onSolvedAnim.get(), PLAY_ANIM_NAME)) {
    _watchingAnim = false;
    ReturnToGameScene(true);
  }
}

bool PuzzleSunGate::AcceptsSolution() const { return HasSolutionNote(EntryName::FIREPLACE); }

void PuzzleSunGate::AllIndexesEnabled() {
  if (!AcceptsSolution()) return;
  // The puzzle is solved before the animation starts, so a missing animator costs only the show
  // and the return follows at once.
  TogglePuzzle::AllIndexesEnabled();
  auto* anim = _onSolvedAnim.get();
  if (!anim) {
    platform::Log::Warning("PuzzleSunGate on " + gameObject()->name() + ": no solved animation (_onSolvedAnim)");
    ReturnToGameScene(true);
    return;
  }
  anim->SetEnabled(true);
  anim->SetTrigger(PLAY_ANIM_NAME);
  _watchingAnim = true;
}

// ---- ClickableToggleVisibility ---------------------------------------------------------------

void ClickableToggleVisibility::reflect(platform::Reflector& r) {
  r.field("_OnObjects", _OnObjects);
  r.field("_OffObjects", _OffObjects);
  r.field("_toggleObjectGroup", _toggleObjectGroup);
}

void ClickableToggleVisibility::Awake() {
  ListenForTaps(*this, [](ClickableToggleVisibility& p) { p.OnTap(); });
}

void ClickableToggleVisibility::Start() {
  _soundable = GetComponent<Soundable>();
  _isOn = false;
  _isLocked = false;
}

void ClickableToggleVisibility::Restart() {
  _isOn = false;
  _isLocked = false;
}

void ClickableToggleVisibility::ShowState() {
  for (auto& o : _OnObjects)
    if (o) o->SetActive(_isOn);
  for (auto& o : _OffObjects)
    if (o) o->SetActive(!_isOn);
}

void ClickableToggleVisibility::OnClick(platform::GameObject*) {
  PlaySoundable(_soundable);
  // A locked switch only clicks: flipping it unseen would leave its lamps out of step.
  if (_isLocked) return;
  _isOn = !_isOn;
  ShowState();
  // Must come after the flip, since the group reads _isOn from its switches to judge the answer.
  if (auto* group = _toggleObjectGroup.get()) group->CheckAnswer();
}

// ---- ToggleObjectGroup -----------------------------------------------------------------------

void ToggleObjectGroup::reflect(platform::Reflector& r) {
  r.field("_clickedObjects", _clickedObjects);
  r.field("_solverList", _solverList);
  r.field("_puzzleLogic", _puzzleLogic);
}

// Looks up the interface on the component set in content. If it has none, the reference stays
// empty: Start warns and CheckAnswer reports nothing.
void ToggleObjectGroup::Awake() { _puzzleableLogic.Reset(_puzzleLogic.get()); }

void ToggleObjectGroup::Start() {
  // Points the listed switches back at this group, replacing any group set on them, so that their
  // taps reach CheckAnswer.
  for (auto& s : _clickedObjects)
    if (s) s->_toggleObjectGroup = this;
  LogContentProblems(*this, *this);
  const std::string who = "ToggleObjectGroup on " + gameObject()->name();
  if (!_puzzleableLogic) platform::Log::Warning(who + ": _puzzleLogic is no IPuzzleable");
}

std::vector<int> ToggleObjectGroup::SwitchesOn() const {
  std::vector<int> on;
  // An empty entry is never on but still uses up its number, so the switches after it keep theirs.
  for (size_t i = 0; i < _clickedObjects.size(); ++i)
    if (_clickedObjects[i] && _clickedObjects[i]->_isOn) on.push_back(static_cast<int>(i) + 1);
  return on;
}

void ToggleObjectGroup::CheckAnswer() {
  // The lists must be equal item by item: for the answer {1, 3}, switches {1, 2, 3} fail.
  // SwitchesOn counts upwards, so a list in another order could not match.
  if (SwitchesOn() == _solverList && _puzzleableLogic) _puzzleableLogic->PuzzleSolved();
}

void ToggleObjectGroup::SetLock(bool locked) {
  for (auto& s : _clickedObjects)
    if (s) s->SetLock(locked);
}

// Uses real taps, so sound, lamps and the answer check run as they do for a finger. With the
// answer {1, 3} and switches {2, 3} on, it taps 1, giving {1, 2, 3}, then 2, giving {1, 3}, which
// matches. Locked switches ignore it.
void ToggleObjectGroup::Solve() {
  for (size_t i = 0; i < _clickedObjects.size(); ++i) {
    auto* s = _clickedObjects[i].get();
    bool wanted = std::find(_solverList.begin(), _solverList.end(), static_cast<int>(i) + 1) != _solverList.end();
    if (s && s->_isOn != wanted) s->OnTap();
  }
}

// ---- PuzzleLampSwitch ------------------------------------------------------------------------

void PuzzleLampSwitch::reflect(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_toggleObjectGroup", _toggleObjectGroup);
}

bool PuzzleLampSwitch::AcceptsSolution() const { return HasSolutionNote(EntryName::LAMPS); }

void PuzzleLampSwitch::PuzzleSolved() {
  // Without the note the switches stay unlocked, so the player can come back with it and tap the
  // answer again.
  if (!AcceptsSolution()) return;
  if (_puzzleable && _puzzleable->_hasSolved) return;
  ReturnToGameScene(true);
  // Locked so that the lamps keep showing the answer after the puzzle is solved.
  if (auto* g = _toggleObjectGroup.get()) g->SetLock(true);
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
}

bool PuzzleLampSwitch::SolveByTool() {
  auto* group = _toggleObjectGroup.get();
  if (!group || !_puzzleable || IsSolved() || !AcceptsSolution()) return false;
  group->Solve();
  // The taps run the whole check within Solve(), so the result can be read back straight away.
  return IsSolved();
}
