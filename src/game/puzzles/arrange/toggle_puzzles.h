#pragma once
// Close-ups solved by switching pieces on and off: the note-gated toggle patterns, and the lamp
// switches whose answer is the list of switches that must be on.
#include <vector>

#include "game/puzzles/selection_puzzles.h"
#include "platform/motion/animator.h"

// Shared by the toggle puzzles that accept a solution after a delay: the delayed step runs once.
class DelayedTogglePuzzle : public TogglePuzzle {
 protected:
  void SolveAfterDelay(bool togglesOffNow);
  bool _solving = false;
};

class PuzzleFlipEmblems : public DelayedTogglePuzzle {
 public:
  void AllIndexesEnabled() override;

 protected:
  bool AcceptsSolution() const override;
};

class PuzzleSunGate : public TogglePuzzle {
 public:
  static constexpr const char* PLAY_ANIM_NAME = "OnPlay";

  platform::Ref<RequireInventory> _requireInventory;
  platform::Ref<platform::Animator> _onSolvedAnim;

  void reflect(platform::Reflector& r) override;
  void AllIndexesEnabled() override;

 protected:
  bool AcceptsSolution() const override;
  void Start() override;
  void Update(float dt) override;

 private:
  bool _watchingAnim = false;
};

class TogglePuzzleRequireNote : public DelayedTogglePuzzle {
 public:
  EntryName _entryName = EntryName::WIND_CHIME_BELL;

  void reflect(platform::Reflector& r) override;
  void AllIndexesEnabled() override;

 protected:
  bool AcceptsSolution() const override;
};

class ToggleObjectGroup;

// One lamp switch: a tap flips it and shows the objects of its new state.
class ClickableToggleVisibility : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> _OnObjects;
  std::vector<platform::Ref<platform::GameObject>> _OffObjects;
  platform::Ref<ToggleObjectGroup> _toggleObjectGroup;
  bool _isOn = false;
  bool _isLocked = false;
  platform::Ref<Soundable> _soundable;

  void reflect(platform::Reflector& r) override;
  void OnClick(platform::GameObject* obj);
  void OnTap() { OnClick(gameObject()); }
  void Restart();
  void SetLock(bool locked) { _isLocked = locked; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ShowState();
};

class ToggleObjectGroup : public platform::Component, public IContentRules {
 public:
  std::vector<platform::Ref<ClickableToggleVisibility>> _clickedObjects;
  std::vector<int> _solverList;  // 1-based numbers of the switches that must be on, ascending
  platform::Ref<platform::Component> _puzzleLogic;

  void reflect(platform::Reflector& r) override;
  // The 1-based numbers of the switches that are on, in switch order.
  std::vector<int> SwitchesOn() const;
  void CheckAnswer();
  void SetLock(bool locked);
  // Taps the switches whose state differs from the answer; the solver of tools and tests.
  void Solve();
  // The solver list must name existing switches, in ascending order.
  void CheckContent(std::vector<std::string>& problems) const override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  InterfaceRef<IPuzzleable> _puzzleableLogic;
};

class PuzzleLampSwitch : public platform::Component, public IPuzzleable, public IToolSolvable {
 public:
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<ToggleObjectGroup> _toggleObjectGroup;

  void reflect(platform::Reflector& r) override;
  void PuzzleSolved() override;
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  // Flips the switches that differ from the answer (once the note is held).
  bool SolveByTool() override;

 private:
  bool AcceptsSolution() const;
};
