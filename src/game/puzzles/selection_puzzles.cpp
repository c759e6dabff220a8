/*
 * Judges puzzles whose pieces are the children of a UISelection, either swapped into an order or
 * switched into a pattern. ArrangePuzzle and TogglePuzzle hook themselves to the selection as its
 * callback, hear of a move once it is done, and ask the logic component on their own object
 * whether the pieces are right. On a yes they switch the selection's swapping off and report to
 * the Puzzleable. SolveByTool works from the same expected tags or indexes and makes its moves
 * through the selection or a piece's own tap, so the usual callbacks take part.
 */
#include "game/puzzles/selection_puzzles.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/core/log.h"

PLATFORM_REGISTER(ArrangePuzzle);
PLATFORM_REGISTER(SwappablePuzzleLogic);
PLATFORM_REGISTER(SwappablePairingLogic);
PLATFORM_REGISTER(TogglePuzzle);
PLATFORM_REGISTER(ToggleablePuzzleLogic);

// Trims blanks at both ends and then demands that the number fills the rest, so " 07 " gives 7
// while "7a", blank text and values too large for an int fail. Go by the return value and not by
// out: "7a" writes 7 there and still returns false.
bool TryParseInt(const std::string& text, int& out) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // from_chars takes a minus sign but no plus, so the plus is stepped over here.
  if (b < e && text[b] == '+') ++b;
  if (b == e) return false;
  auto [p, ec] = std::from_chars(text.data() + b, text.data() + e, out);
  return ec == std::errc() && p == text.data() + e;
}

namespace {
// Makes `self` the selection's swap or toggle callback when the selection sits elsewhere.
template <class Callback>
void Adopt(UISelection* selection, Callback* self, Callback* UISelection::*slot) {
  // Fills an empty slot only, so a callback the selection already has keeps its place.
  if (selection && !(selection->*slot)) selection->*slot = self;
}
template <class Callback>
void Release(UISelection* selection, Callback* self, Callback* UISelection::*slot) {
  // Clears the slot only if it still holds this puzzle; another puzzle's callback must survive the
  // end of this one.
  if (selection && selection->*slot == self) selection->*slot = nullptr;
}
}  // namespace

// ---- ArrangePuzzle ---------------------------------------------------------------------------

void ArrangePuzzle::reflect(platform::Reflector& r) {
  r.field("_uiSelection", _uiSelection);
  r.field("_puzzleable", _puzzleable);
  r.field("_soundable", _soundable);
}

void ArrangePuzzle::Awake() {
  // The interface pointer is cast across to its Component for the reference to hold. With no logic
  // on the object the reference stays empty and no swap ever solves the puzzle.
  _swappablePuzzle.Reset(dynamic_cast<platform::Component*>(GetComponent<ISwappablePuzzle>()));
  if (!_uiSelection) _uiSelection = GetComponentInChildren<UISelection>(true);
  if (!_soundable) _soundable = GetComponent<Soundable>();
}

// The selection looks for its callback on its own object when it wakes; a puzzle placed on
// another object registers itself once everything is awake.
void ArrangePuzzle::Start() { Adopt<ISwapCallback>(_uiSelection.get(), this, &UISelection::_swapCallback); }
void ArrangePuzzle::OnDestroy() { Release<ISwapCallback>(_uiSelection.get(), this, &UISelection::_swapCallback); }

void ArrangePuzzle::OnBeforeSwap(UIView*, UIView*) {}

void ArrangePuzzle::OnAfterSwap(UIView*, UIView*) {
  // Once solved, later swaps make no sound here and can't report a second solution.
  if (IsSolved()) return;
  PlaySoundable(_soundable);
  if (_swappablePuzzle && _swappablePuzzle->CheckHasArrangedCorrectly(_uiSelection.get())) HasArrangedCorrectly();
}

namespace {
// Taps piece `a`, then piece `b`: the selection swaps them as a player's two taps would.
void TapSwap(UISelection& selection, UIView* a, UIView* b) {
  // A piece still selected would count as the first of the two taps and be swapped with `a`, so it
  // is deselected and switched off first.
  if (auto* selected = selection.GetSelectedChild()) {
    selection.SetSelectedChild(nullptr);
    selected->SetEnabled(false, false);
  }
  selection.EnableChildAndSwap(a);
  selection.EnableChildAndSwap(b);
}
}  // namespace

bool ArrangePuzzle::SolveByTool() {
  auto* selection = _uiSelection.get();
  auto* logic = _swappablePuzzle.get();
  // Everything that could refuse the solution is asked before a piece moves, so a refusal leaves
  // the arrangement as it was.
  if (!selection || !logic || IsSolved() || !selection->IsSwappable() || !AcceptsSolution()) return false;
  if (auto* tags = dynamic_cast<SwappablePuzzleLogic*>(logic)) {
    auto& children = selection->UIChildren;
    // Fills the positions from the front. With 1, 2, 3 wanted and 3, 1, 2 present, position 0
    // fetches the 1 from behind it, giving 1, 3, 2; position 1 then fetches the 2, giving 1, 2, 3.
    for (size_t i = 0; i < tags->_correctViewTag.size() && i < children.size(); ++i) {
      int want = 0, have = 0;
      // An entry that is no integer is skipped here because the check skips it too.
      if (!children[i] || !TryParseInt(tags->_correctViewTag[i], want)) continue;
      if (TryParseInt(children[i]->_viewTag, have) && have == want) continue;
      // The search starts behind i, so positions already settled are not disturbed when tags
      // repeat.
      for (size_t j = i + 1; j < children.size(); ++j) {
        if (children[j] && TryParseInt(children[j]->_viewTag, have) && have == want) {
          TapSwap(*selection, children[i].get(), children[j].get());
          break;
        }
      }
    }
  } else {
    logic->ArrangeAllCorrectly(selection);
  }
  // The swaps tell this puzzle as they happen; a selection whose callback is another's does not.
  if (!IsSolved() && logic->CheckHasArrangedCorrectly(selection)) HasArrangedCorrectly();
  return IsSolved();
}

void ArrangePuzzle::HasArrangedCorrectly() {
  // Swapping is switched off before the solution is reported, so the pieces are already locked
  // when the Puzzleable reacts.
  if (auto* selection = _uiSelection.get()) selection->SetSwappable(false);
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
}

// ---- SwappablePuzzleLogic --------------------------------------------------------------------

void SwappablePuzzleLogic::reflect(platform::Reflector& r) {
  r.field("_correctViewTag", _correctViewTag);
  r.field("_swapSound", _swapSound);
}

bool SwappablePuzzleLogic::CheckHasArrangedCorrectly(UISelection* uiSelection) {
  // Sounds on every check, whether the order is right or wrong, and so also on the extra check
  // SolveByTool may make.
  PlaySoundable(_swapSound);
  if (!uiSelection) return false;
  auto& children = uiSelection->UIChildren;
  // Stops at the shorter of the two lists: children beyond the listed tags are not compared, and
  // an empty list accepts any selection.
  for (size_t i = 0; i < children.size() && i < _correctViewTag.size(); ++i) {
    if (!children[i]) return false;
    int have = 0, want = 0;
    // Tags are compared as numbers, so "07" matches "7".
    if (!TryParseInt(children[i]->_viewTag, have) || !TryParseInt(_correctViewTag[i], want)) continue;
    if (have != want) return false;
  }
  return true;
}

void SwappablePuzzleLogic::ArrangeAllCorrectly(UISelection* uiSelection) {
  if (!uiSelection) return;
  // Swaps are forced on for the moves below, and the old setting is remembered for the last line.
  const bool wasSwappable = uiSelection->IsSwappable();
  uiSelection->SetSwappable(true);
  // A leftover selection would pair up with the first tap below and swap the wrong pieces.
  if (auto* selected = uiSelection->GetSelectedChild()) {
    uiSelection->SetSelectedChild(nullptr);
    selected->SetEnabled(false, false);
  }
  auto& children = uiSelection->UIChildren;
  // Yields a tag only if the position exists, holds a piece and the tag is an integer; each other
  // case reads as no match.
  auto tagAt = [&](size_t i, int& tag) { return i < children.size() && children[i] && TryParseInt(children[i]->_viewTag, tag); };
  for (size_t i = 0; i < _correctViewTag.size() && i < children.size(); ++i) {
    int want = 0, have = 0;
    if (!TryParseInt(_correctViewTag[i], want) || (tagAt(i, have) && have == want)) continue;
    // Only behind position i, so the pieces already placed stay.
    UIView* other = nullptr;
    for (size_t j = i + 1; j < children.size() && !other; ++j)
      if (int t = 0; tagAt(j, t) && t == want) other = children[j].get();
    // With no later piece carrying the wanted tag, the position is left as it is and the next one
    // is tried.
    if (!other || !children[i]) continue;
    uiSelection->EnableChildAndSwap(children[i].get());
    uiSelection->EnableChildAndSwap(other);
  }
  // If the swaps solved the puzzle, HasArrangedCorrectly has switched swapping off meanwhile.
  // Requiring both values keeps it off then, and also restores an earlier off.
  uiSelection->SetSwappable(wasSwappable && uiSelection->IsSwappable());
}

// ---- SwappablePairingLogic -------------------------------------------------------------------

void SwappablePairingLogic::reflect(platform::Reflector& r) { r.field("_correctTagView", _correctTagView); }

void SwappablePairingLogic::Awake() {
  if (_correctTagView.size() % 2 != 0)
    platform::Log::Warning("SwappablePairingLogic on " + gameObject()->name() + ": odd number of tags, the last is unpaired");
}

bool SwappablePairingLogic::CheckHasArrangedCorrectly(UISelection* uiSelection) {
  if (!uiSelection) return false;
  auto& children = uiSelection->UIChildren;
  // Only full pairs are visited: with five tags k runs over 0 and 1, and the fifth tag is never
  // checked.
  for (size_t k = 0; 2 * k + 1 < _correctTagView.size(); ++k) {
    // A pair without both of its pieces fails, where SwappablePuzzleLogic would simply stop at the
    // end of the children.
    if (2 * k + 1 >= children.size() || !children[2 * k] || !children[2 * k + 1]) return false;
    const std::string& a = children[2 * k]->_viewTag;
    const std::string& b = children[2 * k + 1]->_viewTag;
    const std::string& p = _correctTagView[2 * k];
    const std::string& q = _correctTagView[2 * k + 1];
    // Tags are compared as text here. For the pair A, B the pieces may stand as A, B or as B, A.
    if (!((a == p && b == q) || (a == q && b == p))) return false;
  }
  return true;
}

void SwappablePairingLogic::ArrangeAllCorrectly(UISelection* uiSelection) {
  if (!uiSelection) return;
  // A solved puzzle has switched swaps off; arranging it must still move the pieces.
  bool wasSwappable = uiSelection->IsSwappable();
  uiSelection->SetSwappable(true);
  if (auto* selected = uiSelection->GetSelectedChild()) {
    uiSelection->SetSelectedChild(nullptr);
    selected->SetEnabled(false, false);
  }
  auto& children = uiSelection->UIChildren;
  for (size_t i = 0; i < _correctTagView.size() && i < children.size(); ++i) {
    // Stricter than the check: pieces standing B, A for the pair A, B already pass it, yet they
    // are swapped here to match the list exactly.
    if (!children[i] || children[i]->_viewTag == _correctTagView[i]) continue;
    // Look only behind position i, so pieces already in place stay there when tags repeat.
    UIView* other = nullptr;
    for (size_t j = i + 1; j < children.size() && !other; ++j)
      if (children[j] && children[j]->_viewTag == _correctTagView[i]) other = children[j].get();
    if (!other) continue;
    uiSelection->EnableChildAndSwap(children[i].get());
    uiSelection->EnableChildAndSwap(other);
  }
  // Swapping ends up on only if it was on before and no solution switched it off during the swaps.
  uiSelection->SetSwappable(wasSwappable && uiSelection->IsSwappable());
}

// ---- TogglePuzzle ----------------------------------------------------------------------------

void TogglePuzzle::reflect(platform::Reflector& r) {
  r.field("_uiSelection", _uiSelection);
  r.field("_puzzleable", _puzzleable);
  r.field("_toggleSounds", _toggleSounds);
}

void TogglePuzzle::Awake() {
  _toggleablePuzzle.Reset(dynamic_cast<platform::Component*>(GetComponent<IToggleablePuzzle>()));
  if (!_uiSelection) _uiSelection = GetComponentInChildren<UISelection>(true);
}

void TogglePuzzle::Start() { Adopt<IToggleCallback>(_uiSelection.get(), this, &UISelection::_toggleCallback); }
void TogglePuzzle::OnDestroy() { Release<IToggleCallback>(_uiSelection.get(), this, &UISelection::_toggleCallback); }

void TogglePuzzle::OnEndToggle(bool isEnabled) {
  size_t entry = isEnabled ? 1 : 0;
  // A list with fewer than two entries leaves the missing direction silent.
  if (entry < _toggleSounds.size()) PlaySoundable(_toggleSounds[entry]);
  if (IsSolved()) return;  // a pattern found again after the solution changes nothing
  if (_toggleablePuzzle && _toggleablePuzzle->AreAllIndexesEnabled(_uiSelection.get())) AllIndexesEnabled();
}

bool TogglePuzzle::SolveByTool() {
  auto* selection = _uiSelection.get();
  // The tool needs the wanted state of each single index, which only ToggleablePuzzleLogic offers
  // here; for another kind of logic it gives up.
  auto* logic = dynamic_cast<ToggleablePuzzleLogic*>(_toggleablePuzzle.get());
  if (!selection || !logic || IsSolved() || !selection->IsSwappable() || !AcceptsSolution()) return false;
  // The differing pieces are gathered before the first tap, so each is tapped once, judged by the
  // state the tool found.
  std::vector<UIView*> wrong;
  for (size_t i = 0; i < selection->UIChildren.size(); ++i) {
    auto* child = selection->UIChildren[i].get();
    if (child && child->IsEnabled() != logic->IsEnabledIndex(static_cast<int>(i))) wrong.push_back(child);
  }
  for (auto* child : wrong) {
    // The piece's own tap where it has one, so that what may refuse a tap refuses this one too.
    if (auto* tap = child->GetComponent<PuzzlePieceTap>()) tap->OnTap();
    else selection->ToggleEnableChild(child);
  }
  // Covers a selection whose toggle callback belongs to another object and so never told this
  // puzzle.
  if (!IsSolved() && logic->AreAllIndexesEnabled(selection)) AllIndexesEnabled();
  // A pattern that counts a moment later (the note-gated ones) was still solved by these moves:
  // saying otherwise would hide moves that were made.
  return IsSolved() || logic->AreAllIndexesEnabled(selection);
}

void TogglePuzzle::AllIndexesEnabled() {
  // Switching swapping off also makes a later SolveByTool refuse, as it asks IsSwappable first.
  if (auto* selection = _uiSelection.get()) selection->SetSwappable(false);
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
}

// ---- ToggleablePuzzleLogic -------------------------------------------------------------------

bool ToggleablePuzzleLogic::IsEnabledIndex(int index) const {
  // A duplicate index changes nothing, and one that is negative or beyond the last child never
  // matches a piece.
  return std::find(_enabledIndexes.begin(), _enabledIndexes.end(), index) != _enabledIndexes.end();
}

bool ToggleablePuzzleLogic::AreAllIndexesEnabled(UISelection* uiSelection) {
  if (!uiSelection) return false;
  auto& children = uiSelection->UIChildren;
  for (size_t i = 0; i < children.size(); ++i) {
    if (!children[i]) return false;
    // Both directions count: with 0 and 2 listed for four pieces the pattern must be on, off, on,
    // off, and a piece on without being listed fails it.
    if (children[i]->IsEnabled() != IsEnabledIndex(static_cast<int>(i))) return false;
  }
  return true;
}
