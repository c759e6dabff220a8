#pragma once
// Puzzles whose pieces are the children of a UISelection: arrangement by swapping two pieces,
// and patterns of pieces switched on and off.
#include <string>
#include <vector>

#include "game/puzzles/puzzle_interfaces.h"
#include "game/puzzles/tool_solvable.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/ui/views.h"

// Checks the arrangement after every swap and reports the solution through its Puzzleable.
class ArrangePuzzle : public platform::Component, public ISwapCallback, public IToolSolvable {
 public:
  platform::Ref<UISelection> _uiSelection;  // default: the first selection on or below this object
  InterfaceRef<ISwappablePuzzle> _swappablePuzzle;  // the logic on this object
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<Soundable> _soundable;  // default: the Soundable on this object

  void reflect(platform::Reflector& r) override;
  void OnBeforeSwap(UIView* child, UIView* selectedChild) override;
  void OnAfterSwap(UIView* child, UIView* selectedChild) override;
  virtual void HasArrangedCorrectly();
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  // Swaps pieces, through the selection's own taps, until the logic reports them in order (the
  // listed integer tags, or the listed pairs).
  bool SolveByTool() override;

 protected:
  // Whether a right arrangement counts now (a note gate); the tool asks before it moves anything.
  virtual bool AcceptsSolution() const { return true; }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

// Children must carry the listed integer tags in order; positions where the tag or the entry is
// not an integer are not checked.
class SwappablePuzzleLogic : public platform::Component, public ISwappablePuzzle {
 public:
  std::vector<std::string> _correctViewTag;
  platform::Ref<Soundable> _swapSound;

  void reflect(platform::Reflector& r) override;
  bool CheckHasArrangedCorrectly(UISelection* uiSelection) override;
  // Brings the pieces into the listed order through the selection's own swaps.
  void ArrangeAllCorrectly(UISelection* uiSelection) override;
};

// Children at positions 2k and 2k+1 must carry the two tags of pair k, in either order.
class SwappablePairingLogic : public platform::Component, public ISwappablePuzzle {
 public:
  std::vector<std::string> _correctTagView;

  void reflect(platform::Reflector& r) override;
  bool CheckHasArrangedCorrectly(UISelection* uiSelection) override;
  // Brings the pieces into exactly the listed order through the selection's own swaps.
  void ArrangeAllCorrectly(UISelection* uiSelection) override;

 protected:
  void Awake() override;
};

// Checks the pattern after every toggle and reports the solution through its Puzzleable.
class TogglePuzzle : public platform::Component, public IToggleCallback, public IToolSolvable {
 public:
  platform::Ref<UISelection> _uiSelection;  // default: the first selection on or below this object
  InterfaceRef<IToggleablePuzzle> _toggleablePuzzle;  // the logic on this object
  platform::Ref<Puzzleable> _puzzleable;
  // Entry 0 plays when a piece turns off, entry 1 when it turns on.
  std::vector<platform::Ref<Soundable>> _toggleSounds;

  void reflect(platform::Reflector& r) override;
  void OnEndToggle(bool isEnabled) override;
  virtual void AllIndexesEnabled();
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  // Toggles, through the selection's own taps, the pieces that differ from the logic's pattern.
  bool SolveByTool() override;

 protected:
  // Whether a right pattern counts now (a note gate); the tool asks before it moves anything.
  virtual bool AcceptsSolution() const { return true; }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

// Pieces whose index is listed must be on, all others off.
class ToggleablePuzzleLogic : public platform::Component, public IToggleablePuzzle {
 public:
  std::vector<int> _enabledIndexes;

  void reflect(platform::Reflector& r) override { r.field("_enabledIndexes", _enabledIndexes); }
  bool IsEnabledIndex(int index) const;
  bool AreAllIndexesEnabled(UISelection* uiSelection) override;
};

// Reads a whole text as a decimal integer (surrounding blanks and a sign allowed).
bool TryParseInt(const std::string& text, int& out);
