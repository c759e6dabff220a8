/*
 * Turns pointer events into element movement and keeps sliding blocks from passing through
 * obstacles. DragMovement computes a wanted position, lets its listener change it in
 * OnBeforeDragMove, and then applies it. For a sliding block that listener is
 * DragMovementCollisionDetection, which sweeps the path and shortens the move at the first
 * obstacle. SlideBlockPanel gives the blocks their obstacle lists and passes the end of a drag on
 * to the puzzle logic. The wanted position and the direction flags in DragMovement are the state
 * these steps share, so SetPositionToMove must come before Move.
 */
#include "game/puzzles/drag/drag_movement.h"

#include <algorithm>
#include <cmath>

#include "game/extensions/game_extensions.h"
#include "game/play/gameplay_hub.h"
#include "game/puzzles/puzzle_interfaces.h"
#include "platform/core/log.h"
#include "platform/motion/ui_tweens.h"
#include "platform/ui/graphics.h"

PLATFORM_REGISTER(DragMovement);
PLATFORM_REGISTER(ManualCollisionDetection);
PLATFORM_REGISTER(DragMovementCollisionDetection);
PLATFORM_REGISTER(SlideBlockPanel);

using platform::Vec2;
using ScreenUtilities::ScreenUtil;

// ---- DragMovement ----------------------------------------------------------------------------

void DragMovement::reflect(platform::Reflector& r) {
  r.field("_verticalMoveEnabled", _verticalMoveEnabled);
  r.field("_horizontalMoveEnabled", _horizontalMoveEnabled);
  r.field("_locked", _locked);
}

void DragMovement::Awake() {
  Callback();
  _soundable = GetComponent<Soundable>();
}

// Takes the first other component on the element that implements IDragCallback and keeps it, so a
// second listener on the same element is not called. The result is null when there is none.
IDragCallback* DragMovement::Callback() {
  // A listener added after the element woke is found on first use.
  if (!_dragCallback && gameObject())
    for (auto* c : gameObject()->GetComponents<platform::Component>())
      if (c != this && dynamic_cast<IDragCallback*>(c)) {
        _dragCallback = c;
        break;
      }
  return _dragCallback ? dynamic_cast<IDragCallback*>(_dragCallback.get()) : nullptr;
}

// An element switched off mid-drag (the close-up closing) must not stay selected.
void DragMovement::OnDisable() {
  // There is no pointer event here, so the listener gets a zero position. OnTouchEnd is not sent,
  // so a listener has to cope with a press that never ends.
  if (_selected) EndDragAt(platform::Vec2{});
  _pointerHeld = false;
}

void DragMovement::OnPointerDown(platform::PointerEventData& e) {
  if (_pointerHeld) return;  // a second finger while the first holds the element
  _pointerHeld = true;
  _pointerId = e.pointerId;
  // Sent even when the element is locked; a listener that must not react then has to check its own
  // lock, as ChessPiece does.
  if (auto* cb = Callback()) cb->OnTouchStart();
}

void DragMovement::OnPointerUp(platform::PointerEventData& e) {
  if (!OwnsPointer(e)) return;
  // A drag still running ends first, so the listener sees the element where it was let go.
  if (_selected) EndDragAt(e.position);
  _pointerHeld = false;
  if (auto* cb = Callback()) cb->OnTouchEnd();
}

void DragMovement::OnBeginDrag(platform::PointerEventData& e) {
  if (!OwnsPointer(e) || _selected) return;
  _pointerHeld = true;
  _pointerId = e.pointerId;
  // The point pressed stays under the pointer: a drag begins only once the pointer has moved
  // past the threshold, and on a long frame that first move is large, so a grab taken where the
  // pointer is now would leave the element that far behind the finger.
  BeginDragAt(e.position, e.pressPosition);
}
void DragMovement::OnDrag(platform::PointerEventData& e) {
  if (_selected && OwnsPointer(e)) DragAt(e.position);
}
void DragMovement::OnEndDrag(platform::PointerEventData& e) {
  // If the release has already ended the drag, _selected is false and the listener does not hear a
  // second OnDragEnd.
  if (_selected && OwnsPointer(e)) EndDragAt(e.position);
}

void DragMovement::SetClickedPosition(Vec2 touchPosition) {
  // Keeps the distance from the element's position to the point grabbed. An element at x = 20
  // grabbed at 23 stores 3, so a pointer at 40 later puts it at 37 and it does not jump to centre
  // itself under the finger.
  _clickedPosition = ScreenUtil::ScreenToWorldPosition(rectTransform(), touchPosition) - rectTransform().position();
}

void DragMovement::BeginDragAt(Vec2 screen) { BeginDragAt(screen, screen); }

void DragMovement::BeginDragAt(Vec2 screen, Vec2 grabbedAt) {
  _selected = true;
  SetClickedPosition(grabbedAt);
  PlaySoundable(_soundable);
  if (auto* cb = Callback()) cb->OnDragStart(screen);
}

void DragMovement::DragAt(Vec2 screen) {
  if (!_selected) return;
  Vec2 world = ScreenUtil::ScreenToWorldPosition(rectTransform(), screen);
  // Starting from the present position leaves a disabled axis where it is.
  Vec2 target = rectTransform().position();
  if (_horizontalMoveEnabled) target.x = world.x - _clickedPosition.x;
  if (_verticalMoveEnabled) target.y = world.y - _clickedPosition.y;
  SetPositionToMove(target);
  Move();
  // OnDrag follows the pointer, not the element: it is sent even when a lock kept the element
  // still.
  if (auto* cb = Callback()) cb->OnDrag(screen);
}

void DragMovement::EndDragAt(Vec2 screen) {
  if (!_selected) return;
  _selected = false;
  // Otherwise the next drag would begin with the directions of this one.
  std::fill(std::begin(_moveDirections), std::end(_moveDirections), false);
  if (auto* cb = Callback()) cb->OnDragEnd(screen);
}

void DragMovement::SetPositionToMove(Vec2 p) {
  if (_locked) return;
  // The flags compare the wanted position with the present one. Within an axis one direction
  // switches the other off, and an axis without change keeps its earlier flag.
  _positionToMove = p;
  Vec2 cur = rectTransform().position();
  if (p.x > cur.x) _moveDirections[RIGHT] = true, _moveDirections[LEFT] = false;
  else if (p.x < cur.x) _moveDirections[LEFT] = true, _moveDirections[RIGHT] = false;
  if (p.y > cur.y) _moveDirections[UP] = true, _moveDirections[DOWN] = false;
  else if (p.y < cur.y) _moveDirections[DOWN] = true, _moveDirections[UP] = false;
}

void DragMovement::Move() {
  if (_locked) return;
  _prevPosition = rectTransform().position();
  // The listener may call SetPositionToMove here, which is why _positionToMove is read only after
  // this call.
  if (auto* cb = Callback()) cb->OnBeforeDragMove();
  if (_locked) return;  // the listener may lock the element in its step
  rectTransform().SetPosition(_positionToMove);
  if (auto* cb = Callback()) cb->OnAfterDragMove();
}

// ---- ManualCollisionDetection ----------------------------------------------------------------

const bool ManualCollisionDetection::MOVE_LEFT[4] = {true, false, false, false};
const bool ManualCollisionDetection::MOVE_UP[4] = {false, true, false, false};
const bool ManualCollisionDetection::MOVE_RIGHT[4] = {false, false, true, false};
const bool ManualCollisionDetection::MOVE_DOWN[4] = {false, false, false, true};

void ManualCollisionDetection::reflect(platform::Reflector& r) { r.field("_objectsToCollided", _objectsToCollided); }

void ManualCollisionDetection::Measure() {
  _measured = true;
  auto* canvas = platform::Canvas::RootOf(gameObject());
  _scaleFactor = canvas ? canvas->scaleFactor() : 1.f;
  auto s = ScreenUtil::GetSizeInWorldPoint(rectTransform(), _scaleFactor);
  // The first two values serve as the distances from the position to the side edges and to the top
  // and bottom edges, so they must not be negative.
  for (int i = 0; i < 4; ++i) _size[i] = std::fabs(s[i]);
  // A quarter turn either way swaps the extents; a half turn does not.
  float turn = std::fmod(std::fabs(rectTransform().WorldRotation()), 180.f);
  // A rotation of -90 or 270 degrees leaves 90 and counts as turned, while 180 leaves 0 and does
  // not.
  _isRotate = turn > 45.f && turn < 135.f;
  if (_isRotate) {
    std::swap(_size[0], _size[1]);
    std::swap(_size[2], _size[3]);
  }
}

// Skipping the object itself and duplicates lets the panel give the same full list of blocks to
// every block.
void ManualCollisionDetection::AddObjectToCollided(ManualCollisionDetection* obj) {
  if (!obj || obj == this) return;
  for (auto& o : _objectsToCollided)
    if (o.get() == obj) return;
  _objectsToCollided.emplace_back(obj);
}

void ManualCollisionDetection::AddObjectsToCollided(const std::vector<platform::Ref<ManualCollisionDetection>>& list) {
  for (auto& o : list) AddObjectToCollided(o.get());
}

std::vector<Vec2> ManualCollisionDetection::GetOffsetInWorldPoint() { return GetOffsetInWorldPoint(rectTransform().position()); }

std::vector<Vec2> ManualCollisionDetection::GetOffsetInWorldPoint(Vec2 p) {
  EnsureMeasured();
  // The top left corner comes first, then the bottom right, with y growing upwards. Position (10,
  // 5) with distances 3 and 2 gives (7, 7) and (13, 3).
  return {Vec2{p.x - _size[0], p.y + _size[1]}, Vec2{p.x + _size[0], p.y - _size[1]}};
}

// Narrows v to the obstacle edge that is met first in the direction of movement, and tells whether
// this obstacle supplied it. Moving right, left edges at 30, 24 and 28 bring v to 30, then 24, and
// the last changes nothing. Both axes write to the same v, so dir should carry a single direction.
bool ManualCollisionDetection::IsCollidedPositionUpdated(const std::vector<Vec2>& bound, const bool* dir, float& v) {
  float left = bound[0].x, top = bound[0].y, right = bound[1].x, bottom = bound[1].y;
  bool result = false;
  if (dir[RIGHT] && left <= v) {
    v = left;
    result = true;
  } else if (dir[LEFT] && v <= right) {
    v = right;
    result = true;
  }
  if (dir[UP] && bottom <= v) {
    v = bottom;
    return true;
  }
  if (dir[DOWN] && v <= top) {
    v = top;
    return true;
  }
  return result;
}

ManualCollisionDetection* ManualCollisionDetection::CollisionWithOtherObjects(const bool* dir, float& v) {
  return CollisionWithOtherObjects(GetOffsetInWorldPoint(), dir, v);
}

ManualCollisionDetection* ManualCollisionDetection::CollisionWithOtherObjects(const std::vector<Vec2>& mine, const bool* dir, float& v) {
  ManualCollisionDetection* hit = nullptr;
  for (auto& ref : _objectsToCollided) {
    auto* other = ref.get();
    // Objects that are switched off do not block.
    if (!other || other == this || !other->gameObject()->activeInHierarchy()) continue;
    auto theirs = other->GetOffsetInWorldPoint();
    if (CollisionRectangle::CollisionRect::IsCollisionRect(mine[0], mine[1], theirs[0], theirs[1], 0, 0) &&
        IsCollidedPositionUpdated(theirs, dir, v))
      hit = other;
  }
  // The last object to change v is the one with the nearest edge, or one level with it.
  return hit;
}

// ---- DragMovementCollisionDetection ----------------------------------------------------------

void DragMovementCollisionDetection::reflect(platform::Reflector& r) {
  ManualCollisionDetection::reflect(r);
  r.field("_dragMovement", _dragMovement);
}

void DragMovementCollisionDetection::Awake() {
  ManualCollisionDetection::Awake();
  if (!_dragMovement) _dragMovement = GetComponent<DragMovement>();
}

// A block slides on one axis only: along its length as it stands on screen.
void DragMovementCollisionDetection::Start() {
  auto* drag = _dragMovement.get();
  if (!drag) return;
  // The axis left enabled also tells CheckDragCollision and StickWithCollidedObject which way to
  // work.
  if (_isRotate) drag->SetHorizontalMove(false);
  else drag->SetVerticalMove(false);
}

void DragMovementCollisionDetection::SetLock(bool locked) {
  if (auto* d = _dragMovement.get()) d->SetLocked(locked);
}

void DragMovementCollisionDetection::OnDragEnd(Vec2 dragPosition) {
  if (auto* p = _parentDragCallBack.get()) p->OnDragEnd(dragPosition);
}

void DragMovementCollisionDetection::OnBeforeDragMove() {
  // Runs inside DragMovement::Move, before the position is applied; a collision answers by
  // replacing the wanted position.
  if (auto* d = _dragMovement.get()) CheckDragCollision(d->GetPositionToMove());
}

void DragMovementCollisionDetection::CheckDragCollision(Vec2 target) {
  auto* drag = _dragMovement.get();
  if (!drag) return;
  EnsureMeasured();
  const bool* flags = drag->GetMoveDirection();
  bool horizontal = drag->IsHorizontalMoveEnabled();
  Vec2 pos = rectTransform().position();
  bool moving, negative;
  float step, c, g;
  if (horizontal) {
    moving = flags[LEFT] || flags[RIGHT];
    negative = flags[LEFT];
    step = std::min(_size[2], _size[3]);
    c = pos.x;
    g = target.x;
  } else {
    moving = flags[UP] || flags[DOWN];
    negative = flags[DOWN];
    step = std::min(_size[2], _size[3]);
    c = pos.y;
    g = target.y;
  }
  if (!moving) return;
  // Steps no longer than the block's extent on its axis, so that no obstacle falls between two
  // tested positions, whatever the block's shape.
  // A block without extent still sweeps, in steps of one world unit, so it cannot skip.
  if (step <= 0) step = 1;
  if (negative) step = -step;
  const bool* dir = horizontal ? (negative ? MOVE_LEFT : MOVE_RIGHT) : (negative ? MOVE_DOWN : MOVE_UP);
  while (c != g) {
    // Clamping to the target makes the last step land on it exactly, which is what ends the loop.
    // From 0 to 25 in steps of 10 the tested positions are 10, 20 and 25; the starting position
    // itself is not tested.
    c = negative ? std::max(c + step, g) : std::min(c + step, g);
    Vec2 at = horizontal ? Vec2{c, pos.y} : Vec2{pos.x, c};
    // Starts at the far end for the direction, so that the first edge found replaces it. A value
    // still at that end afterwards means nothing was hit.
    float v = negative ? MIN_COLLIDED_VALUE : MAX_COLLIDED_VALUE;
    CollisionWithOtherObjects(GetOffsetInWorldPoint(at), dir, v);
    if (v > MIN_COLLIDED_VALUE && v < MAX_COLLIDED_VALUE) {
      StickWithCollidedObject(dir, v);
      return;
    }
  }
}

void DragMovementCollisionDetection::StickWithCollidedObject(const bool* dir, float v) {
  auto* drag = _dragMovement.get();
  if (!drag) return;
  Vec2 p = drag->GetPositionToMove();
  Vec2 cur = rectTransform().position();
  if (drag->IsHorizontalMoveEnabled()) {
    p.y = cur.y;
    // The block stops with its leading edge 0.01 short of the obstacle. With an obstacle edge at
    // 50 and a distance of 8 its position becomes 41.99; moving left against an edge at 10 it
    // becomes 18.01.
    if (dir[RIGHT]) p.x = v - _size[0] - 0.01f;
    else if (dir[LEFT]) p.x = v + _size[0] + 0.01f;
  } else {
    p.x = cur.x;
    if (dir[UP]) p.y = v - _size[1] - 0.01f;
    else if (dir[DOWN]) p.y = v + _size[1] + 0.01f;
  }
  drag->SetPositionToMove(p);
}

// ---- SlideBlockPanel -------------------------------------------------------------------------

void SlideBlockPanel::reflect(platform::Reflector& r) {
  r.field("_blocks", _blocks);
  r.field("_walls", _walls);
  r.field("_otherObject", _otherObject);
  r.field("_puzzleLogic", _puzzleLogic);
}

void SlideBlockPanel::Awake() {}

void SlideBlockPanel::CheckContent(std::vector<std::string>& problems) const {
  if (_blocks.empty()) problems.push_back("no blocks");
  auto listCheck = [&](const char* what, const auto& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      auto* o = list[i].get();
      if (!o) {
        problems.push_back(std::string(what) + " " + std::to_string(i) + " is missing");
        continue;
      }
      platform::Vec2 size = o->rectTransform().size();
      if (size.x <= 0 || size.y <= 0)
        problems.push_back(std::string(what) + " '" + o->gameObject()->name() + "' has no size, it collides as a point");
    }
  };
  listCheck("block", _blocks);
  listCheck("wall", _walls);
  listCheck("other object", _otherObject);
  // A DragMovement on the block itself is enough, since Awake picks it up when the field is empty.
  for (auto& b : _blocks)
    if (b && !b->_dragMovement && !b->GetComponent<DragMovement>())
      problems.push_back("block '" + b->gameObject()->name() + "' has no DragMovement, it cannot slide");
  // Having no puzzle logic at all is accepted; drag ends then go nowhere.
  if (_puzzleLogic && !dynamic_cast<IDragCallback*>(_puzzleLogic.get())) problems.push_back("the puzzle logic does not take drag ends");
}

void SlideBlockPanel::ResolvePuzzleLogic() {
  _puzzleLogicDragCallback = _puzzleLogic ? dynamic_cast<IDragCallback*>(_puzzleLogic.get()) : nullptr;
}

void SlideBlockPanel::Start() {
  // Setup happens once, even if Start is called again.
  if (_setUp) return;
  _setUp = true;
  ResolvePuzzleLogic();
  LogContentProblems(*this, *this);
  // The same blocks as references to the base type, which is what the obstacle lists hold.
  std::vector<platform::Ref<ManualCollisionDetection>> blocks;
  for (auto& b : _blocks)
    if (b) blocks.emplace_back(b.get());
  for (auto& b : _blocks) {
    if (!b) continue;
    b->Setup(this);
    b->AddObjectsToCollided(blocks);
    b->AddObjectsToCollided(_walls);
    b->AddObjectsToCollided(_otherObject);
  }
  // The other objects are tested against the blocks as well, but they are not given the walls.
  for (auto& o : _otherObject)
    if (o) o->AddObjectsToCollided(blocks);
}

DragMovementCollisionDetection* SlideBlockPanel::GetBlock(int index) const {
  if (index < 0 || index >= static_cast<int>(_blocks.size())) return nullptr;
  return _blocks[index].get();
}

void SlideBlockPanel::SetLock(bool locked) {
  for (auto& b : _blocks)
    if (b) b->SetLock(locked);
}

void SlideBlockPanel::OnDragEnd(Vec2 dragPosition) {
  // The reference is tested first because the plain callback pointer cannot show by itself that
  // the component is gone.
  if (_puzzleLogic && _puzzleLogicDragCallback) _puzzleLogicDragCallback->OnDragEnd(dragPosition);
}

void SlideBlockPanel::BlockFadeOut(_OnFadeBlockFadeFinish callback) {
  struct Pending {
    int left = 0;
    _OnFadeBlockFadeFinish done;
  };
  // Shared by the fade callbacks, which run after this method has returned.
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(callback);
  std::vector<platform::Image*> images;
  for (auto& b : _blocks)
    if (b)
      if (auto* img = b->GetComponent<platform::Image>()) images.push_back(img);
  // Set to the full count before any fade starts, so an early finish cannot bring it to zero while
  // others are still to come. Blocks without an Image are not counted.
  pending->left = static_cast<int>(images.size());
  auto finishOne = [pending] {
    if (--pending->left == 0 && pending->done) {
      // Taken out before the call, so the callback is released afterwards and cannot run twice.
      auto done = std::move(pending->done);
      pending->done = nullptr;
      done();
    }
  };
  if (images.empty()) {
    // Nothing to fade: the caller still hears the end, after the same wait.
    pending->left = 1;
    // The 0.6 seconds match the 0.3 delay plus the 0.3 fade below. Without a hub the callback runs
    // at once, before this method returns.
    if (auto* hub = GameplayHub::Instance) hub->ProcessEnumerator(finishOne, 0.6f);
    else finishOne();
    return;
  }
  for (auto* img : images) platform::DOFade(img, 0, 0.3f).SetDelay(0.3f).OnComplete(finishOne);
}
