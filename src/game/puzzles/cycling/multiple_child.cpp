/*
 * Handles pieces that change their visible children with each tap, groups of such pieces, and a
 * flower puzzle that uses a group. OnClick advances a piece and then calls the group's
 * CheckPuzzle, which passes the tap to the puzzle logic and calls PuzzleSolved when every piece
 * shows its answer. The group's CanClick and the piece's own lock both decide whether a tap
 * counts. The active child is counted from 0 in _activeChildIndex but from 1 in
 * _correctActiveChild.
 */
#include "game/puzzles/cycling/multiple_child.h"

#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

PLATFORM_REGISTER(MultipleChildObject);
PLATFORM_REGISTER(MultipleChildObjectGroup);
PLATFORM_REGISTER(PuzzleFlowersGem);
PLATFORM_METHOD(MultipleChildObject, OnTap);
PLATFORM_METHOD(MultipleChildObjectGroup, SolveByTaps);

// ---- MultipleChildObject -----------------------------------------------------------------------

void MultipleChildObject::reflect(platform::Reflector& r) {
  r.field("_childs", _childs);
  r.field("_correctActiveChild", _correctActiveChild);
  r.field("_requireInventory", _requireInventory);
  r.field("_objectGroup", _objectGroup);
  r.field("_alwaysShowOneChild", _alwaysShowOneChild);
  r.field("_soundable", _soundable);
}

void MultipleChildObject::Awake() {
  ListenForTaps(*this, [](MultipleChildObject& p) { p.OnClick(&p); });
}

void MultipleChildObject::CheckContent(std::vector<std::string>& problems) const {
  if (_childs.empty()) problems.push_back("no children, the piece cannot change");
  else if (_correctActiveChild < 1 || _correctActiveChild > static_cast<int>(_childs.size()))
    problems.push_back("answer child " + std::to_string(_correctActiveChild) + " is not one of its " +
                       std::to_string(_childs.size()) + " children");
  for (size_t i = 0; i < _childs.size(); ++i)
    if (!_childs[i]) problems.push_back("child " + std::to_string(i) + " is missing");
}

void MultipleChildObject::Start() {
  if (!_soundable) _soundable = GetComponent<Soundable>();
  _isLocked = false;
  _activeChildIndex = _defaultActiveChildIndex;
  LogContentProblems(*this, *this);
  // Other pieces keep the visibility they came with until a tap or a Restart changes it.
  if (_alwaysShowOneChild) {
    ShowAllChildren(false);
    ShowChild(0, true);
  }
}

// An index past the end or an unset child is skipped, so callers need not check for either.
void MultipleChildObject::ShowChild(size_t index, bool shown) {
  if (index < _childs.size())
    if (auto* c = _childs[index].get()) c->SetActive(shown);
}

void MultipleChildObject::ShowAllChildren(bool shown) {
  for (size_t i = 0; i < _childs.size(); ++i) ShowChild(i, shown);
}

// With _alwaysShowOneChild off a piece loses one child per tap: of three, the first tap leaves
// children 1 and 2, the second leaves 2, and the third wraps to index 0 and shows all again. The
// group is told last because it reads the new _activeChildIndex.
void MultipleChildObject::OnClick(MultipleChildObject*) {
  auto* group = _objectGroup.get();
  if ((group && !group->CanClick()) || _isLocked || !IsItemUsed() || _childs.empty()) return;
  PlaySoundable(_soundable);
  ShowChild(static_cast<size_t>(_activeChildIndex), false);
  ++_activeChildIndex;
  if (_activeChildIndex >= static_cast<int>(_childs.size())) {
    _activeChildIndex = 0;
    if (!_alwaysShowOneChild) ShowAllChildren(true);
  }
  ShowChild(static_cast<size_t>(_activeChildIndex), true);
  if (group) group->CheckPuzzle(this);
}

// Until its item is used a piece is never right, whichever child it shows. An answer of 3 means
// index 2.
bool MultipleChildObject::IsCorrectNumberOfChild() const {
  if (!IsItemUsed() || _childs.empty()) return false;
  return _activeChildIndex + 1 == _correctActiveChild;
}

// With false only the lock is released; the piece keeps its active child.
void MultipleChildObject::Restart(bool isRestartChild) {
  _isLocked = false;
  if (!isRestartChild) return;
  _activeChildIndex = 0;
  // Child 0 alone is the first state of a piece that shows one child; a piece that loses a child
  // per tap starts with all of them.
  ShowAllChildren(!_alwaysShowOneChild);
  ShowChild(0, true);
}

// Forward distance round the children: with 5 children, answer 2 (index 1) and index 3 active, 1 -
// 3 = -2 wraps to 3 taps, through 4, 0 and 1. An answer outside 1 to n gives 0, so no tap is
// tried.
int MultipleChildObject::TapsToAnswer() const {
  int n = static_cast<int>(_childs.size());
  if (n == 0 || _correctActiveChild < 1 || _correctActiveChild > n) return 0;
  return ((_correctActiveChild - 1 - _activeChildIndex) % n + n) % n;
}

// ---- MultipleChildObjectGroup ------------------------------------------------------------------

void MultipleChildObjectGroup::reflect(platform::Reflector& r) {
  r.field("_objects", _objects);
  r.field("_puzzleLogic", _puzzleLogic);
}

void MultipleChildObjectGroup::CheckContent(std::vector<std::string>& problems) const {
  if (_objects.empty()) problems.push_back("no pieces");
  for (size_t i = 0; i < _objects.size(); ++i)
    if (!_objects[i]) problems.push_back("piece " + std::to_string(i) + " is missing");
}

void MultipleChildObjectGroup::Awake() {
  // One object may serve as puzzle, click listener and click condition; each link is tested before
  // it is used.
  _iPuzzleable.Reset(_puzzleLogic.get());
  _iOnMultiChildClick.Reset(_puzzleLogic.get());
  _clickableCondition.Reset(_puzzleLogic.get());
  LogContentProblems(*this, *this);
  // A piece that already names a group keeps it. The others are joined here, or their taps would
  // reach no group.
  for (auto& piece : _objects)
    if (auto* p = piece.get(); p && !p->_objectGroup) p->_objectGroup = this;
}

int MultipleChildObjectGroup::IndexOf(const MultipleChildObject* piece) const {
  for (size_t i = 0; i < _objects.size(); ++i)
    if (_objects[i].get() == piece) return static_cast<int>(i);
  return -1;
}

// The click listener hears of the tap first, whether or not the piece is right. One unset piece
// keeps the group from being solved. PuzzleSolved is called on every tap that leaves all pieces
// right, so its receiver must cope with repeats.
void MultipleChildObjectGroup::CheckPuzzle(MultipleChildObject* tapped) {
  int index = IndexOf(tapped);
  if (_iOnMultiChildClick && index >= 0) _iOnMultiChildClick->OnMultiChildClick(index);
  if (_objects.empty() || !_iPuzzleable) return;
  for (auto& piece : _objects)
    if (!piece || !piece->IsCorrectNumberOfChild()) return;
  _iPuzzleable->PuzzleSolved();
}

// Without a click condition the group allows every tap.
bool MultipleChildObjectGroup::CanClick() { return _clickableCondition ? _clickableCondition->CanClick() : true; }

void MultipleChildObjectGroup::Restart(bool isRestartChild) {
  for (auto& piece : _objects)
    if (auto* p = piece.get()) p->Restart(isRestartChild);
}

void MultipleChildObjectGroup::SetLock(bool isLocked) {
  for (auto& piece : _objects)
    if (auto* p = piece.get()) p->SetLock(isLocked);
}

void MultipleChildObjectGroup::SolveByTaps() {
  for (auto& piece : _objects) {
    auto* p = piece.get();
    if (!p) continue;
    // The count is taken once and runs down, so a piece whose taps are refused cannot loop
    // forever. The solving tap may lock the pieces, which also ends the loop.
    for (int taps = p->TapsToAnswer(); taps > 0 && !p->_isLocked; --taps) p->OnClick(p);
  }
}

// ---- PuzzleFlowersGem ---------------------------------------------------------------------------

void PuzzleFlowersGem::reflect(platform::Reflector& r) {
  r.field("_objectGroup", _objectGroup);
  r.field("_puzzleable", _puzzleable);
}

void PuzzleFlowersGem::CheckContent(std::vector<std::string>& problems) const {
  if (!_objectGroup) problems.push_back("no flower group");
  if (!_puzzleable) problems.push_back("no Puzzleable, it cannot be solved");
}

void PuzzleFlowersGem::Start() {
  LogContentProblems(*this, *this);
  OnHide();
}

// Passing false unlocks the pieces but leaves the flowers as the player set them.
void PuzzleFlowersGem::OnHide() {
  if (auto* g = _objectGroup.get()) g->Restart(false);
}

// Taps can be refused on the way, so the result is read from _hasSolved afterwards.
bool PuzzleFlowersGem::SolveByTool() {
  auto* group = _objectGroup.get();
  auto* p = _puzzleable.get();
  if (!group || !p || p->_hasSolved || !HasSolutionNote(EntryName::FLOWER_PETALS)) return false;
  group->SolveByTaps();
  return p->_hasSolved;
}

// Without the note a right arrangement is ignored and the pieces stay unlocked, so a later tap
// that completes it again can count. With the note the pieces are locked before the Puzzleable is
// told.
void PuzzleFlowersGem::PuzzleSolved() {
  if (!HasSolutionNote(EntryName::FLOWER_PETALS)) return;
  auto* p = _puzzleable.get();
  if (!p || p->_hasSolved) return;
  if (auto* g = _objectGroup.get()) g->SetLock(true);
  p->PuzzleSolved();
}
