/*
 * Runs a block slider with a falling gem, the trunk in front of it, and a shape-fitting puzzle. In
 * the slider, control alternates: a finished drag locks the blocks and frees the gem, then Update
 * moves the gem until it either rests, which unlocks the blocks, or drops below the limit, which
 * solves the puzzle. The trunk watches its item's used flag and fades the slider in on a tap. In
 * shape fitting, each piece judges its own drop and then asks the puzzle whether all are placed.
 * Both puzzles read the solved state from their Puzzleable, and their Start restores the finished
 * look from it.
 */
#include "game/puzzles/drag/slide_puzzles.h"

#include <algorithm>
#include <cmath>

#include "game/play/gameplay_hub.h"
#include "game/puzzles/puzzle_interfaces.h"
#include "platform/core/log.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(PuzzleBlockSlider);
PLATFORM_REGISTER(PuzzleTrunkDiamond);
PLATFORM_METHOD(PuzzleTrunkDiamond, OnClickTrunk);
PLATFORM_REGISTER(TetrisBlock);
PLATFORM_REGISTER(PuzzleTetrisBlocks);

using platform::Vec2;

namespace {
// How long the trunk's slider takes to fade in (the game's scene fade).
constexpr float SCENE_FADE_DURATION = 0.5f;
}  // namespace

// ---- PuzzleBlockSlider -----------------------------------------------------------------------

void PuzzleBlockSlider::reflect(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_slideBlockPanel", _slideBlockPanel);
  r.field("_greenGemStone", _greenGemStone);
  r.field("_greenGemSoundCollision", _greenGemSoundCollision);
  r.field("_gemDrop", _gemDrop);
  r.field("_solutionPositions", _solutionPositions);
}

void PuzzleBlockSlider::Start() {
  // OnHide ignores the view until this is set, because Reset would otherwise move the gem to a
  // position that has not been recorded yet.
  _started = true;
  LogContentProblems(*this, *this);
  _greenGemStoneRectTransform = _greenGemStone ? &_greenGemStone->rectTransform() : nullptr;
  InitPuzzle();
  // A missing block still gets an entry, so an index here matches the block's index in the panel,
  // as Reset expects.
  _blocksPosition.clear();
  if (auto* panel = _slideBlockPanel.get())
    for (auto& b : panel->GetBlocks()) _blocksPosition.push_back(b ? b->rectTransform().position() : Vec2{});
  if (_greenGemStoneRectTransform) _gemPosition = _greenGemStoneRectTransform->position();
  if (IsSolved()) {
    // Solved earlier: the way out stays open and empty.
    _lockedGemMovement = true;
    if (_greenGemStone) _greenGemStone->gameObject()->SetActive(false);
    if (auto* panel = _slideBlockPanel.get())
      for (auto& b : panel->GetBlocks())
        if (b)
          if (auto* img = b->GetComponent<platform::Image>()) img->color.a = 0;
  }
}

void PuzzleBlockSlider::CheckContent(std::vector<std::string>& problems) const {
  if (!_puzzleable) problems.push_back("no Puzzleable, it cannot be solved");
  auto* panel = _slideBlockPanel.get();
  if (!panel) problems.push_back("no slide block panel");
  if (!_greenGemStone) {
    problems.push_back("no gem");
  } else {
    platform::Vec2 size = _greenGemStone->rectTransform().size();
    if (size.x <= 0 || size.y <= 0) problems.push_back("the gem has no size");
    // Only the panel's other objects are stopped by the blocks: any other gem falls through them.
    if (panel && std::none_of(panel->_otherObject.begin(), panel->_otherObject.end(),
                              [&](const auto& o) { return o.get() == _greenGemStone.get(); }))
      problems.push_back("the gem '" + _greenGemStone->gameObject()->name() + "' is not among the panel's other objects, it falls through the blocks");
  }
  // An empty list is accepted because only SlideBlocksToSolution reads it. With 3 positions for 5
  // blocks, the last two would stay where they are.
  if (panel && !_solutionPositions.empty() && _solutionPositions.size() != panel->_blocks.size())
    problems.push_back(std::to_string(_solutionPositions.size()) + " solution positions for " + std::to_string(panel->_blocks.size()) + " blocks");
}

// Begins a fall: the blocks are locked and the gem is released at -60. MoveGem unlocks the blocks
// once the gem rests, so the player cannot drag during the first drop either.
void PuzzleBlockSlider::InitPuzzle() {
  _gemSpeed = DEFAULT_SPEED;
  _gemDirection = GEM_DIRECTION::DOWN;
  _lockedGemMovement = !_greenGemStone;
  if (auto* panel = _slideBlockPanel.get()) panel->SetLock(true);
}

void PuzzleBlockSlider::Reset() {
  if (auto* panel = _slideBlockPanel.get()) {
    auto& blocks = panel->GetBlocks();
    for (size_t i = 0; i < blocks.size() && i < _blocksPosition.size(); ++i)
      if (blocks[i]) blocks[i]->rectTransform().SetPosition(_blocksPosition[i]);
  }
  if (_greenGemStoneRectTransform) _greenGemStoneRectTransform->SetPosition(_gemPosition);
  InitPuzzle();
}

// Leaving the view abandons an unsolved attempt. While the blocks are fading after a win, _solved
// is not yet set on the Puzzleable, so _solving is what keeps the reset away.
void PuzzleBlockSlider::OnHide() {
  if (!_started || IsSolved() || _solving) return;
  Reset();
}

// A finished block drag lets the gem fall again, since its support may have moved. A drag end that
// arrives while the gem is already moving is ignored, so its speed is not restarted in mid-fall.
void PuzzleBlockSlider::OnDragEnd(Vec2) {
  if (!_lockedGemMovement || IsSolved() || _solving || !_greenGemStone) return;
  _lockedGemMovement = false;
  _gemSpeed = DEFAULT_SPEED;
  _gemDirection = GEM_DIRECTION::DOWN;
  if (auto* panel = _slideBlockPanel.get()) panel->SetLock(true);
}

void PuzzleBlockSlider::Update(float dt) {
  if (_lockedGemMovement || !_greenGemStone || !_greenGemStoneRectTransform) return;
  MoveGem(dt);
}

void PuzzleBlockSlider::MoveGem(float dt) {
  auto* gem = _greenGemStone.get();
  auto& rt = *_greenGemStoneRectTransform;
  Vec2 from = rt.position();
  Vec2 to{from.x, from.y + _gemSpeed * dt};
  // The step above uses the old speed; the tests below see the lowered one. The first call of a
  // fall moves at -60 and leaves -66.
  _gemSpeed -= _gemGrav;
  // The climb is not tested against obstacles. It ends once the speed is zero or less, and the
  // next call falls with the collision test.
  if (_gemDirection == GEM_DIRECTION::BOUNCE_UP) {
    rt.SetPosition(to);
    if (_gemSpeed <= 0) _gemDirection = GEM_DIRECTION::DOWN;
    return;
  }
  // The whole path of this frame, so a fast gem meets a block it would pass between frames.
  const float* size = gem->GetSize();
  // Corners are top-left, then bottom-right. The top comes from the higher end of the step and the
  // bottom from the lower: falling from y 0 to -8 with a vertical size of 20 gives a span from 20
  // to -28.
  std::vector<Vec2> swept{Vec2{to.x - size[0], std::max(from.y, to.y) + size[1]}, Vec2{to.x + size[0], std::min(from.y, to.y) - size[1]}};
  float v = ManualCollisionDetection::MIN_COLLIDED_VALUE;
  if (!gem->CollisionWithOtherObjects(swept, ManualCollisionDetection::MOVE_DOWN, v)) {
    rt.SetPosition(to);
    if (to.y < SOLVED_Y_POSITION) Solve();
    return;
  }
  // Rests the gem on the obstacle's top edge, with a 0.01 gap so that the two do not overlap. An
  // edge at 50 and a size of 20 give y 70.01.
  rt.SetPosition({to.x, v + size[1] + 0.01f});
  // From -60 the speed reaches -90 on the fifth call, so a landing within the first four calls
  // rests and a later one bounces. A bounce climbs for seven calls, from 40 to -2. With equal
  // frame times the gem is back on the same edge at the eighth falling call with -50, and rests.
  if (_gemSpeed <= MINIMUM_SPEED_TO_BOUNCE) {
    _gemSpeed = DEFAULT_BOUNCE_SPEED;
    _gemDirection = GEM_DIRECTION::BOUNCE_UP;
    PlaySoundable(_greenGemSoundCollision);
  } else {
    if (auto* panel = _slideBlockPanel.get()) panel->SetLock(false);
    _lockedGemMovement = true;
    _gemSpeed = DEFAULT_SPEED;
  }
}

// Stops the gem at once but reports the solve only after the blocks have faded. Until then
// _solving blocks resets, new drops and the tool.
void PuzzleBlockSlider::Solve() {
  _lockedGemMovement = true;
  _solving = true;
  _greenGemStone->gameObject()->SetActive(false);
  auto* panel = _slideBlockPanel.get();
  if (!panel) {
    if (auto* p = _puzzleable.get()) p->PuzzleSolved();
    return;
  }
  panel->SetLock(true);
  platform::Ref<PuzzleBlockSlider> self(this);
  // The fade ends later, so the component is held through a Ref and checked before use.
  panel->BlockFadeOut([self] {
    if (!self) return;
    self->_solving = false;
    if (auto* p = self->_puzzleable.get()) p->PuzzleSolved();
    // The reward is shown by the solve; only a gem seen dropping out falls (one loaded from a
    // save lies at rest).
    if (auto* drop = self->_gemDrop.get()) drop->SetTrigger(DROP_TRIGGER);
  });
}

// True means that the blocks were moved and the gem was asked to fall, not that the puzzle is
// solved: the fall still takes later Update calls.
bool PuzzleBlockSlider::SlideBlocksToSolution() {
  auto* panel = _slideBlockPanel.get();
  if (!panel || IsSolved() || _solving || !_lockedGemMovement) return false;
  auto& blocks = panel->GetBlocks();
  for (size_t i = 0; i < blocks.size() && i < _solutionPositions.size(); ++i) {
    auto* block = blocks[i].get();
    auto* drag = block ? block->_dragMovement.get() : nullptr;
    if (!drag || drag->IsLocked()) continue;
    Vec2 target = block->rectTransform().position();
    // Only an enabled axis takes the solution's coordinate; on the other one the block keeps its
    // own.
    if (drag->IsHorizontalMoveEnabled()) target.x = _solutionPositions[i].x;
    if (drag->IsVerticalMoveEnabled()) target.y = _solutionPositions[i].y;
    drag->SetPositionToMove(target);
    drag->Move();
  }
  // Releases the gem just as a player's last drag would. The position argument is not used.
  OnDragEnd({});
  return true;
}

// ---- PuzzleTrunkDiamond ----------------------------------------------------------------------

void PuzzleTrunkDiamond::reflect(platform::Reflector& r) {
  r.field("_requireInventory", _requireInventory);
  r.field("_blockSliderCanvasGroup", _blockSliderCanvasGroup);
  r.field("_trunkImg", _trunkImg);
  r.field("_trunkAnim", _trunkAnim);
}

void PuzzleTrunkDiamond::Awake() { LogContentProblems(*this, *this); }

void PuzzleTrunkDiamond::CheckContent(std::vector<std::string>& problems) const {
  if (!_requireInventory) problems.push_back("no RequireInventory, the trunk never opens");
  if (!_blockSliderCanvasGroup) problems.push_back("no block slider canvas group");
}

// The slider waits behind the trunk until the player opens it.
void PuzzleTrunkDiamond::Start() {
  if (auto* g = _blockSliderCanvasGroup.get()) {
    g->alpha = 0;
    g->interactable = false;
    g->blocksRaycasts = false;
  }
  Refresh();
}

// The item may be used while the close-up is on view.
void PuzzleTrunkDiamond::Update(float) {
  // The flag is compared each frame with the state last shown, so the trunk is refreshed only when
  // it changes.
  if (ItemUsed() != _shownUsed) Refresh();
}

void PuzzleTrunkDiamond::Refresh() {
  _shownUsed = ItemUsed();
  // The image catches the pointer only until the item has been used.
  if (auto* img = _trunkImg.get()) img->raycastTarget = !_shownUsed;
  if (auto* anim = _trunkAnim.get()) anim->SetEnabled(!_shownUsed);
}

void PuzzleTrunkDiamond::OnClickTrunk() {
  auto* hub = GameplayHub::Instance;
  if (!ItemUsed() || _sliderShown || !hub || hub->GetGameState() != GameState::PLAY) return;
  // Set before the fade starts, so a second tap during it cannot start another.
  _sliderShown = true;
  if (auto* bar = hub->GetInventoryBar()) bar->SetVisible(false, false);
  auto* group = _blockSliderCanvasGroup.get();
  if (!group) return;
  platform::Ref<platform::CanvasGroup> ref(group);
  // The slider takes input only when fully visible, so no block can be dragged during the
  // half-second fade.
  platform::DOFade(group, 1, SCENE_FADE_DURATION).OnComplete([ref] {
    if (!ref) return;
    ref->interactable = true;
    ref->blocksRaycasts = true;
  });
}

// ---- TetrisBlock -----------------------------------------------------------------------------

void TetrisBlock::reflect(platform::Reflector& r) {
  r.field("_puzzleTetrisBlock", _puzzleTetrisBlock);
  r.field("_correctPos", _correctPos);
  r.field("_soundable", _soundable);
  r.field("_dragMovement", _dragMovement);
}

void TetrisBlock::Awake() {
  // A piece dropped too far from its place returns to this position and scale.
  _initialPos = rectTransform().anchoredPosition;
  _initialScale = rectTransform().localScale;
  if (!_dragMovement) _dragMovement = GetComponent<DragMovement>();
  LogContentProblems(*this, *this);
}

void TetrisBlock::CheckContent(std::vector<std::string>& problems) const {
  // Looks on the object as well, because the field may still be empty if this runs before Awake
  // fills it.
  if (!_dragMovement && !GetComponent<DragMovement>()) problems.push_back("no DragMovement, the piece cannot move");
}

void TetrisBlock::OnDragStart(Vec2) {
  if (_hasBeenCorrectlyPlaced) return;
  auto& rt = rectTransform();
  gameObject()->SetAsLastSibling();
  platform::DOScale(rt, 1.f, 0.1f);
}

// Decides whether the piece stays. The limit is inclusive: an offset of (15, 20) is exactly 25 and
// snaps, while (20, 20) is about 28.3 and goes back.
void TetrisBlock::OnDragEnd(Vec2) {
  if (_hasBeenCorrectlyPlaced) return;
  auto& rt = rectTransform();
  Vec2 d = rt.anchoredPosition - _correctPos;
  if (std::sqrt(d.x * d.x + d.y * d.y) <= DISTANCE_LIMIT) {
    PlaySoundable(_soundable);
    // The piece must be marked as placed before CheckSolved runs, or the last piece would not
    // count.
    SetUndraggable();
    if (auto* puzzle = _puzzleTetrisBlock.get()) puzzle->CheckSolved();
    return;
  }
  // After a very short drag the 0.1 s growth may still be running and would overwrite the restored
  // scale.
  platform::Tweens::Kill(&rt);
  rt.anchoredPosition = _initialPos;
  rt.localScale = _initialScale;
}

// Places the piece without a sound or a solve check, so Start can use it for restored and
// head-start pieces.
void TetrisBlock::SetUndraggable() {
  auto& rt = rectTransform();
  platform::Tweens::Kill(&rt);
  rt.anchoredPosition = _correctPos;
  rt.localScale = {1, 1, 1};
  gameObject()->SetAsFirstSibling();
  if (auto* d = _dragMovement.get()) d->SetLocked(true);
  _hasBeenCorrectlyPlaced = true;
}

// ---- PuzzleTetrisBlocks ----------------------------------------------------------------------

void PuzzleTetrisBlocks::reflect(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_tetrisBlocks", _tetrisBlocks);
  r.field("_coverCanvasGroup", _coverCanvasGroup);
  r.field("_headStartBlocks", _headStartBlocks);
}

void PuzzleTetrisBlocks::CheckContent(std::vector<std::string>& problems) const {
  if (!_puzzleable) problems.push_back("no Puzzleable, it cannot be solved");
  if (_tetrisBlocks.empty()) problems.push_back("no pieces, it cannot be solved");
  for (size_t i = 0; i < _tetrisBlocks.size(); ++i)
    if (!_tetrisBlocks[i]) problems.push_back("piece " + std::to_string(i) + " is missing, it cannot be solved");
  for (auto& h : _headStartBlocks) {
    if (!h) continue;
    if (std::none_of(_tetrisBlocks.begin(), _tetrisBlocks.end(), [&](const auto& b) { return b.get() == h.get(); }))
      problems.push_back("head-start piece '" + h->gameObject()->name() + "' is not one of its pieces");
  }
}

void PuzzleTetrisBlocks::Start() {
  LogContentProblems(*this, *this);
  // A puzzle already assigned to a piece is kept; only empty links are filled, since a piece
  // reports its placement through them.
  for (auto& b : _tetrisBlocks)
    if (b && !b->_puzzleTetrisBlock) b->_puzzleTetrisBlock = this;
  if (IsSolved()) {
    if (auto* cover = _coverCanvasGroup.get()) cover->gameObject()->SetActive(false);
    // The finished picture, not a tray of loose pieces.
    for (auto& b : _tetrisBlocks)
      if (b) b->SetUndraggable();
    return;
  }
  for (auto& b : _headStartBlocks)
    if (b) b->SetUndraggable();
}

void PuzzleTetrisBlocks::CheckSolved() {
  // A solved puzzle returns here, so the solve is not reported again. A missing piece below counts
  // as not placed.
  if (IsSolved() || _tetrisBlocks.empty()) return;
  for (auto& b : _tetrisBlocks)
    if (!b || !b->HasBeenCorrectlyPlaced()) return;
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
  if (auto* cover = _coverCanvasGroup.get()) {
    platform::Ref<platform::CanvasGroup> ref(cover);
    platform::DOFade(cover, 0, 0.5f).OnComplete([ref] {
      if (ref) ref->blocksRaycasts = false;
    });
  }
}

bool PuzzleTetrisBlocks::SolveByTool() {
  if (IsSolved() || _tetrisBlocks.empty()) return false;
  PlaceAllPieces();
  return IsSolved();
}

// Each piece is put at distance zero and then dropped through OnDragEnd, so the sound, the lock
// and the solve check all run as usual. The check passes only once the last loose piece is placed.
void PuzzleTetrisBlocks::PlaceAllPieces() {
  for (auto& b : _tetrisBlocks) {
    if (!b || b->HasBeenCorrectlyPlaced()) continue;
    platform::Tweens::Kill(&b->rectTransform());
    b->rectTransform().anchoredPosition = b->_correctPos;
    b->OnDragEnd({});
  }
}
