/*
 * Flies each bird to the feeding place where its seed lies, and away again when the seed is taken.
 * A slot change reaches DidPlaceRequirePickable, which turns the item into a bird number and calls
 * Fly; the end of the tween calls OnMoveEnded, which settles the bird or starts the flight asked
 * for meanwhile. _isMoving and _pendingNextFly keep a bird to one tween at a time, and _isLock
 * holds a bird that is eating. The puzzle recomputes _canToggleChildren in each Update from the
 * gems and the solved state.
 */
#include "game/puzzles/birds/birds_and_seeds.h"

#include "game/play/gameplay_hub.h"
#include "platform/core/log.h"
#include "platform/motion/tween.h"

PLATFORM_REGISTER(Bird);
PLATFORM_REGISTER(PuzzleBirdsAndSeeds);

// ---- Bird ------------------------------------------------------------------------------------

void Bird::reflect(platform::Reflector& r) {
  r.field("_animator", _animator);
  r.field("_index", _index);
}

void Bird::Awake() {
  // Taken at creation: a place may report its restored seed before the bird's first frame.
  _rectTransform = &gameObject()->rect();
  // Only the x scale is kept: its sign turns the bird, positive coming in and negative going away,
  // while y and z are set to 1.
  _defaultScale = _rectTransform->localScale.x;
  _isMoving = false;
  _isLock = false;
  _pendingNextFly = NO_PENDING_FLY;
  _currentStandIndex = FLY_OUT_INDEX;
}

void Bird::Start() {
  if (!_soundable) _soundable = GetComponent<Soundable>();
  if (!_animator) _animator = GetComponent<platform::Animator>();
  LogContentFaults(this);
}

void Bird::CheckContent(std::vector<std::string>& faults) const {
  if (_index < 0 || _index >= BIRD_COUNT) faults.push_back("bird number " + std::to_string(_index) + " is not 0, 1 or 2");
}

// FLY_OUT_INDEX (-1) passes as a place, so a caller must rule it out before indexing
// STAND_POSITION.
bool Bird::ValidPlace(int place) const {
  if (_index >= 0 && _index < BIRD_COUNT && place >= FLY_OUT_INDEX && place < BIRD_COUNT) return true;
  platform::Log::Error(gameObject()->name() + ": no position for bird " + std::to_string(_index) + " at place " +
                       std::to_string(place));
  return false;
}

void Bird::Fire(const char* state) {
  if (auto* a = _animator.get()) a->SetTrigger(state);
  // Fly is not recorded, so Refresh replays a resting state and never a flight.
  if (std::string_view(state) != FLY_ANIMATION_STATE) lastState = state;
}

// Once locked, the bird ignores every later Fly; within this class only Awake clears the lock.
void Bird::Eat() {
  _isLock = true;
  Fire(EAT_ANIMATION_STATE);
}

// Puts the bird down without a flight. _currentStandIndex must be set before CheckCorrectSeeds,
// which compares it with _index: bird 1 at place 1 appears at (-18, 37) and eats, at place 2 it
// appears at (34, 28) and stands.
void Bird::InitialAnimation(int place) {
  if (!ValidPlace(place) || place == FLY_OUT_INDEX) return;
  _currentStandIndex = place;
  _rectTransform->localScale = {_defaultScale, 1, 1};
  _rectTransform->SetPosition({STAND_POSITION[_index][place][0], STAND_POSITION[_index][place][1]});
  CheckCorrectSeeds(true);
}

// Bird n belongs on place n. The sound is left out for a restored position, as nothing has just
// landed.
void Bird::CheckCorrectSeeds(bool isInit) {
  if (_currentStandIndex == _index) {
    if (!isInit) PlaySoundable(_soundable);
    Eat();
  } else {
    Stand();
  }
}

// While a tween runs only the latest request is kept: asked for -1 and then 2, the bird remembers
// 2. The place is checked when its flight starts, not when it is stored.
void Bird::Fly(int place) {
  if (_isLock) return;
  if (_isMoving) {
    _pendingNextFly = place;
    return;
  }
  if (!ValidPlace(place)) return;
  _currentStandIndex = place;
  if (place == FLY_OUT_INDEX) {
    _rectTransform->localScale = {-_defaultScale, 1, 1};
    Move({DEFAULT_POSITION[_index][0], DEFAULT_POSITION[_index][1]}, FLY_OUT_TIME, false);
  } else {
    _rectTransform->localScale = {_defaultScale, 1, 1};
    Move({STAND_POSITION[_index][place][0], STAND_POSITION[_index][place][1]}, FLY_IN_TIME, true);
  }
}

void Bird::Move(platform::Vec2 target, float time, bool isFlyIn) {
  Fire(FLY_ANIMATION_STATE);
  _isMoving = true;
  // The tween may end after the bird is gone, so the callback holds a Ref and tests it.
  platform::Ref<Bird> self(this);
  platform::DOMove(*_rectTransform, target, time).OnComplete([self, isFlyIn] {
    if (self) self->OnMoveEnded(isFlyIn);
  });
}

// A bird never flies straight from one place to another. If bird 0 is on its way to place 1 when
// the seed moves to place 2, it lands at 1, flies out with 2 still pending, and from its away
// position flies in to 2.
void Bird::OnMoveEnded(bool isFlyIn) {
  _isMoving = false;
  if (isFlyIn) {
    if (_pendingNextFly != NO_PENDING_FLY) {
      // The seed was lifted and put back during the flight, so the bird is already where it is
      // wanted and settles below.
      if (_pendingNextFly == _currentStandIndex) {
        _pendingNextFly = NO_PENDING_FLY;
      } else {
        // Away first; a pending place is kept for the landing there, a pending flight away is
        // this flight itself.
        if (_pendingNextFly == FLY_OUT_INDEX) _pendingNextFly = NO_PENDING_FLY;
        Fly(FLY_OUT_INDEX);
        return;
      }
    }
    CheckCorrectSeeds(false);
  } else {
    int pending = _pendingNextFly;
    // Cleared before going on: a leftover -1 would send the bird off again after its next landing.
    _pendingNextFly = NO_PENDING_FLY;
    if (pending >= 0) Fly(pending);
    else Idle();
  }
}

void Bird::Refresh() {
  if (lastState.empty()) return;
  gameObject()->SetActive(true);
  platform::Ref<Bird> self(this);
  // lastState is read when this runs, so a state entered after Refresh was called is the one
  // replayed.
  auto again = [self] {
    if (self)
      if (auto* a = self->_animator.get()) a->SetTrigger(self->lastState);
  };
  if (auto* hub = GameplayHub::Instance) hub->ProcessEnumerator(again, 0.2f);
  else again();
}

// ---- PuzzleBirdsAndSeeds ---------------------------------------------------------------------

void PuzzleBirdsAndSeeds::reflect(platform::Reflector& r) {
  ToggleRequirePickablePuzzle::reflect(r);
  r.field("_bird", _bird);
  r.field("placedSeedsIndex", placedSeedsIndex);
  r.field("_requireInventories", _requireInventories);
}

void PuzzleBirdsAndSeeds::Start() {
  ToggleRequirePickablePuzzle::Start();
  LogContentFaults(this);
  UpdateCanToggle();
}

void PuzzleBirdsAndSeeds::CheckContent(std::vector<std::string>& faults) const {
  if (!_puzzleable) faults.push_back("_puzzleable is not set");
  if (!_toggleRequireContainer) faults.push_back("_toggleRequireContainer is not set");
  if (!dynamic_cast<IToggleRequirePickableLogic*>(_toggleLogicObject.get()))
    faults.push_back("_toggleLogicObject is not an item-slot logic");
  if (placedSeedsIndex.empty()) faults.push_back("placedSeedsIndex is empty");
  if (_bird.size() < placedSeedsIndex.size())
    faults.push_back(std::to_string(placedSeedsIndex.size()) + " seeds but only " + std::to_string(_bird.size()) +
                     " birds");
  for (size_t i = 0; i < _bird.size(); ++i)
    if (!_bird[i]) faults.push_back("_bird[" + std::to_string(i) + "] is not set");
}

void PuzzleBirdsAndSeeds::Update(float) { UpdateCanToggle(); }

void PuzzleBirdsAndSeeds::UpdateCanToggle() {
  // The places wait for the gems; once solved they stay shut.
  if (auto* container = _toggleRequireContainer.get()) container->_canToggleChildren = AreAllGemsUsed() && !IsSolved();
}

// An unset gem counts as unused and keeps the places shut; an empty list counts as all used.
bool PuzzleBirdsAndSeeds::AreAllGemsUsed() const {
  for (auto& gem : _requireInventories)
    if (!gem || !gem->_hasInventoryUsed) return false;
  return true;
}

// An empty item is refused first, or a blank entry in placedSeedsIndex would match it. If a seed
// is listed twice, the first bird gets it.
int PuzzleBirdsAndSeeds::BirdOfSeed(const std::string& item) const {
  if (item.empty()) return -1;
  for (size_t j = 0; j < placedSeedsIndex.size(); ++j)
    if (placedSeedsIndex[j] == item) return static_cast<int>(j);
  return -1;
}

// Gives null for -1 and for a seed without a bird, so the result of BirdOfSeed can be passed in
// unchecked.
Bird* PuzzleBirdsAndSeeds::BirdAt(int index) const {
  return index >= 0 && index < static_cast<int>(_bird.size()) ? _bird[index].get() : nullptr;
}

void PuzzleBirdsAndSeeds::InitialItem(int index, const std::string& curItem) {
  if (auto* bird = BirdAt(BirdOfSeed(curItem))) bird->InitialAnimation(index);
}

void PuzzleBirdsAndSeeds::DidPlaceRequirePickable(int index, const std::string& curItem, const std::string& prevItem,
                                                  PlacementType placementType, bool isPlacedCorrectly) {
  // A seed just put down is in curItem, one just picked up is in prevItem. Picking
  // placedSeedsIndex[2] therefore sends bird 2 to FLY_OUT_INDEX, whichever slot it lay in.
  int seed = -1;
  int place = index;
  if (placementType == PlacementType::PUT) seed = BirdOfSeed(curItem);
  else if (placementType == PlacementType::PICK) seed = BirdOfSeed(prevItem), place = Bird::FLY_OUT_INDEX;
  if (seed < 0) return;
  if (auto* bird = BirdAt(seed)) bird->Fly(place);
  ToggleRequirePickablePuzzle::DidPlaceRequirePickable(index, curItem, prevItem, placementType, isPlacedCorrectly);
}

void PuzzleBirdsAndSeeds::OnShow() {
  for (auto& b : _bird)
    if (auto* bird = b.get()) bird->Refresh();
}

bool PuzzleBirdsAndSeeds::PlaceSelectedSeed() {
  auto* hub = GameplayHub::Instance;
  auto* bar = hub ? hub->GetInventoryBar() : nullptr;
  auto* selected = bar ? bar->GetSelectedInventory() : nullptr;
  auto* container = _toggleRequireContainer.get();
  if (!selected || !container) return false;
  for (auto& s : container->_toggleRequirePickables) {
    auto* slot = s.get();
    if (slot && slot->GetCurrentItem().empty() && slot->_correctItem == selected->GetCollectibleName()) {
      container->ToggleChild(slot);
      // The slot is read back because success depends on what it now holds, not on the toggle
      // having been asked for.
      return slot->GetCurrentItem() == slot->_correctItem;
    }
  }
  return false;
}

bool PuzzleBirdsAndSeeds::SolveByTool() {
  auto* container = _toggleRequireContainer.get();
  if (!container || IsSolved() || !AreAllGemsUsed()) return false;
  // Brought up to date here so that the slots do not work from the flag of the last Update.
  UpdateCanToggle();
  // The seeds come from the bar as the player's taps bring them (and a wrong one goes back
  // there): the slots' own solve refuses, moving nothing, while the bar lacks one.
  return ToggleRequirePickablePuzzle::SolveByTool();
}
