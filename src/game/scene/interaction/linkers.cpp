/*
 * Turns events raised inside one container into effects on other containers of the scene or on the
 * player's progress. Each ReceiveEvent here first checks that the sender is the composite's own
 * parent container, then tests the event, and only then acts, mostly through SendToTarget with a
 * container type and a unique name. Groups of puzzles go through a shared count:
 * CounterSolvedPuzzleLinker adds to a CounterSolvedPuzzle and, at the maximum, raises
 * ON_MULTIPLE_PUZZLES_SOLVED, which the multi-solved variants wait for instead of a single solve.
 * Restore has to fill in the names and flags before events arrive, and Reset clears the names
 * again.
 */
#include "game/scene/interaction/linkers.h"

#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"

PLATFORM_REGISTER(ToGameSceneLinker);
PLATFORM_REGISTER(ToGameSceneLinkerOnMultiSolved);
PLATFORM_REGISTER(SwitchableToGameSceneLinker);
PLATFORM_REGISTER(ToPuzzleSceneLinker);
PLATFORM_REGISTER(ToPuzzleSceneActivator);
PLATFORM_REGISTER(ClickableActivator);
PLATFORM_REGISTER(ImageActivator);
PLATFORM_REGISTER(ImageActivatorOnMultiSolved);
PLATFORM_REGISTER(MultiSpriteActivator);
PLATFORM_REGISTER(ParticleActivator);
PLATFORM_REGISTER(SaveableValidator);
PLATFORM_REGISTER(AnimLinker);
PLATFORM_REGISTER(AnimLinkerOnMultiSolvedPuzzle);
PLATFORM_REGISTER(AnimLinkerSetPlayOnAwake);
PLATFORM_REGISTER(BGAnimLinker);
PLATFORM_REGISTER(SoundLinker);
PLATFORM_REGISTER(CounterSolvedPuzzle);
PLATFORM_REGISTER(CounterSolvedPuzzleLinker);
PLATFORM_REGISTER(CounterBurnManor);
PLATFORM_REGISTER(HintUpdater);
PLATFORM_REGISTER(MapUpdater);

using interaction::SendToTarget;

namespace {

// A string absent from a record becomes an empty one, so Restore overwrites the old name instead
// of keeping it.
std::string Str(const std::optional<std::string>& s) { return s.value_or(std::string()); }

bool IsOneOf(ComponentEvent ev, std::initializer_list<ComponentEvent> set) {
  for (auto e : set)
    if (e == ev) return true;
  return false;
}

// A puzzle solved and the right item used count as the same thing for the linkers below; changing
// this set changes the doors, close-ups, validators, animations, sounds and hints together.
bool IsSolved(ComponentEvent ev) {
  return IsOneOf(ev, {ComponentEvent::CORRECT_REQUIRE_INVENTORY, ComponentEvent::PUZZLE_SOLVED});
}

// The triggers shared by the activators: a pick, an entry, a solve or the right item.
bool IsActivatorEvent(ComponentEvent ev) {
  return IsOneOf(ev, {ComponentEvent::ON_CLICK_ENTRY, ComponentEvent::HAS_PICKED, ComponentEvent::PUZZLE_SOLVED,
                      ComponentEvent::CORRECT_REQUIRE_INVENTORY});
}

}  // namespace

// ---- doors -------------------------------------------------------------------------------------

void ToGameSceneLinker::reflect(platform::Reflector& r) { r.field("_toGameSceneUniqueName", _toGameSceneUniqueName); }

// Events from other containers are ignored, so a solve elsewhere in the scene does not open this
// door.
void ToGameSceneLinker::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && IsSolved(cEv)) Link();
}

// The result of SendToTarget is passed on because ToGameSceneLinkerOnMultiSolved decides by it
// whether to leave the close-up.
bool ToGameSceneLinker::Link() {
  return SendToTarget(ContainerType::TO_GAME_SCENE, _toGameSceneUniqueName, ComponentEvent::SET_ACCESSIBLE_TO_GAME_SCENE);
}

void ToGameSceneLinker::Reset() {
  Composite::Reset();
  _toGameSceneUniqueName.clear();
}

void ToGameSceneLinker::Save(ToGameSceneLinkerXmlData& rec) const {
  rec._toGameSceneUniqueName = _toGameSceneUniqueName;
}

void ToGameSceneLinker::Restore(const ToGameSceneLinkerXmlData& d) {
  _toGameSceneUniqueName = Str(d._toGameSceneUniqueName);
}

// Waits for the whole group of puzzles, not for one solve. Link runs first and its result gates
// the scene change: if the door is not live, the player stays in the close-up.
void ToGameSceneLinkerOnMultiSolved::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && cEv == ComponentEvent::ON_MULTIPLE_PUZZLES_SOLVED && Link())
    interaction::ShowGameSubscene();
}

// Uses the inherited name but not Link, because both the container type searched for and the event
// sent are different.
void SwitchableToGameSceneLinker::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && IsSolved(cEv))
    SendToTarget(ContainerType::SWITCHABLE_TO_GAME_SCENE, _toGameSceneUniqueName, ComponentEvent::SWITCH_TO_GAME_SCENE);
}

// ---- close-ups ---------------------------------------------------------------------------------

void ToPuzzleSceneLinker::reflect(platform::Reflector& r) {
  r.field("_toPuzzleSceneUniqueName", _toPuzzleSceneUniqueName);
}

// Besides a solve, a plain entry click is enough to make the target swap its picture;
// ToPuzzleSceneImage answers CHANGE_SOLVE_SPRITE by calling ChangeSprite.
void ToPuzzleSceneLinker::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && (cEv == ComponentEvent::ON_CLICK_ENTRY || IsSolved(cEv)))
    SendToTarget(ContainerType::TO_PUZZLE_SCENE, _toPuzzleSceneUniqueName, ComponentEvent::CHANGE_SOLVE_SPRITE);
}

void ToPuzzleSceneLinker::Reset() {
  Composite::Reset();
  _toPuzzleSceneUniqueName.clear();
}

void ToPuzzleSceneLinker::Save(ToPuzzleSceneLinkerXmlData& rec) const {
  rec._toPuzzleSceneUniqueName = _toPuzzleSceneUniqueName;
}

void ToPuzzleSceneLinker::Restore(const ToPuzzleSceneLinkerXmlData& d) {
  _toPuzzleSceneUniqueName = Str(d._toPuzzleSceneUniqueName);
}

// Stricter than the base class: an entry click does not count here, only a solve, since this one
// grants access and does not merely change a picture.
void ToPuzzleSceneActivator::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && IsSolved(cEv))
    SendToTarget(ContainerType::TO_PUZZLE_SCENE, _toPuzzleSceneUniqueName, ComponentEvent::SET_ACCESSIBLE_TO_PUZZLE_SCENE);
}

// ---- activators --------------------------------------------------------------------------------

void ClickableActivator::reflect(platform::Reflector& r) {
  r.field("_saveableType", _saveableType);
  r.field("_saveableUniqueName", _saveableUniqueName);
  r.field("_setClickable", _setClickable);
}

// The flag picks the direction, so one class serves both to enable and to disable taps. On a
// Drawable the two events end in SetRaycast, which also stores the choice in its saved flag.
void ClickableActivator::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && IsActivatorEvent(cEv))
    SendToTarget(_saveableType, _saveableUniqueName,
                 _setClickable ? ComponentEvent::SET_CLICKABLE : ComponentEvent::SET_UNCLICKABLE);
}

// The type goes back to EMPTY along with the name, so a reused composite does not keep pointing at
// the target of its former record.
void ClickableActivator::Reset() {
  Composite::Reset();
  _saveableType = ContainerType::EMPTY;
  _saveableUniqueName.clear();
  _setClickable = false;
}

void ClickableActivator::Save(ClickableActivatorXmlData& rec) const {
  rec._saveableType = _saveableType;
  rec._saveableUniqueName = _saveableUniqueName;
  rec._setClickable = _setClickable;
}

void ClickableActivator::Restore(const ClickableActivatorXmlData& d) {
  _saveableType = d._saveableType;
  _saveableUniqueName = Str(d._saveableUniqueName);
  _setClickable = d._setClickable;
}

void ImageActivator::reflect(platform::Reflector& r) {
  r.field("_saveableType", _saveableType);
  r.field("_saveableUniqueName", _saveableUniqueName);
  r.field("_setActive", _setActive);
}

// Takes one trigger more than ClickableActivator: SET_CURRENT_ITEM_REQUIRED_PICKABLE also applies
// the image change.
void ImageActivator::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && (IsActivatorEvent(cEv) || cEv == ComponentEvent::SET_CURRENT_ITEM_REQUIRED_PICKABLE))
    Apply();
}

// Kept apart from ReceiveEvent so that ImageActivatorOnMultiSolved can reuse the effect with a
// different trigger. A Drawable answers SET_ACTIVE with full opacity and SET_INACTIVE with
// ClearPicture.
void ImageActivator::Apply() {
  SendToTarget(_saveableType, _saveableUniqueName, _setActive ? ComponentEvent::SET_ACTIVE : ComponentEvent::SET_INACTIVE);
}

void ImageActivator::Reset() {
  Composite::Reset();
  _saveableType = ContainerType::EMPTY;
  _saveableUniqueName.clear();
  _setActive = false;
}

void ImageActivator::Save(ImageActivatorXmlData& rec) const {
  rec._saveableType = _saveableType;
  rec._saveableUniqueName = _saveableUniqueName;
  rec._setActive = _setActive;
}

void ImageActivator::Restore(const ImageActivatorXmlData& d) {
  _saveableType = d._saveableType;
  _saveableUniqueName = Str(d._saveableUniqueName);
  _setActive = d._setActive;
}

// Replaces the base triggers instead of adding to them: a single solve or a pick does nothing
// here.
void ImageActivatorOnMultiSolved::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && cEv == ComponentEvent::ON_MULTIPLE_PUZZLES_SOLVED) Apply();
}

// Sends the event that makes MultiSpriteChangeableImage clear _dontSaveChangedSprite, so from then
// on the picture keeps its current state when the scene is entered again, instead of going back to
// state 0.
void MultiSpriteActivator::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && (IsActivatorEvent(cEv) || cEv == ComponentEvent::SET_CURRENT_ITEM_REQUIRED_PICKABLE))
    SendToTarget(ContainerType::MULTI_SPRITE_ADD_ON, _uniqueName,
                 ComponentEvent::SET_CHANGE_MULTIPLE_SAVE_SPRITE_ON_CHANGE_SCENE);
}

// Uses the shared activator triggers without the extra SET_CURRENT_ITEM_REQUIRED_PICKABLE that the
// image and multi-sprite activators accept.
void ParticleActivator::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && IsActivatorEvent(cEv))
    SendToTarget(ContainerType::PARTICLE_TRIGGER, _uniqueName, ComponentEvent::TRIGGER_PARTICLE);
}

void SaveableValidator::reflect(platform::Reflector& r) {
  r.field("_saveableType", _saveableType);
  r.field("_saveableUniqueName", _saveableUniqueName);
  r.field("_setInvalid", _setInvalid);
}

void SaveableValidator::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender) || !IsSolved(cEv)) return;
  // The flag is written straight into the target, so its composites get no event about it. With
  // _setInvalid false the same path makes a spent container valid again.
  if (auto* target = interaction::FindLiveTarget(_saveableType, _saveableUniqueName)) target->_isInvalid = _setInvalid;
}

void SaveableValidator::Reset() {
  Composite::Reset();
  _saveableType = ContainerType::EMPTY;
  _saveableUniqueName.clear();
  _setInvalid = false;
}

void SaveableValidator::Save(SaveableValidatorXmlData& rec) const {
  rec._saveableType = _saveableType;
  rec._saveableUniqueName = _saveableUniqueName;
  rec._setInvalid = _setInvalid;
}

void SaveableValidator::Restore(const SaveableValidatorXmlData& d) {
  _saveableType = d._saveableType;
  _saveableUniqueName = Str(d._saveableUniqueName);
  _setInvalid = d._setInvalid;
}

// ---- animation and sound linkers ---------------------------------------------------------------

void AnimLinker::reflect(platform::Reflector& r) {
  r.field("_animUniqueName", _animUniqueName);
  r.field("_backToGameOnSolved", _backToGameOnSolved);
}

// Gives derived classes the same test as IsSolved, which is local to this source file and cannot
// be named from the header.
bool AnimLinker::IsSolvedEvent(ComponentEvent cEv) { return IsSolved(cEv); }

void AnimLinker::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender) || !IsSolved(cEv)) return;
  // The close-up goes first so the animation plays in the scene the player now sees.
  if (_backToGameOnSolved) interaction::ShowGameSubscene();
  SendToTarget(ContainerType::ANIMATION, _animUniqueName, ComponentEvent::PLAY_ANIMATION);
}

// Only the name is cleared. _backToGameOnSolved holds its value until Restore overwrites it from
// the next record.
void AnimLinker::Reset() {
  Composite::Reset();
  _animUniqueName.clear();
}

void AnimLinker::Save(AnimLinkerXmlData& rec) const {
  rec._animUniqueName = _animUniqueName;
  rec._backToGameOnSolved = _backToGameOnSolved;
}

void AnimLinker::Restore(const AnimLinkerXmlData& d) {
  _animUniqueName = Str(d._animUniqueName);
  _backToGameOnSolved = d._backToGameOnSolved;
}

// Here the animation is started before the close-up is left, the reverse of AnimLinker, and the
// scene shake comes last.
void AnimLinkerOnMultiSolvedPuzzle::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender) || cEv != ComponentEvent::ON_MULTIPLE_PUZZLES_SOLVED) return;
  SendToTarget(ContainerType::ANIMATION, _animUniqueName, ComponentEvent::PLAY_ANIMATION);
  if (_backToGameOnSolved) interaction::ShowGameSubscene();
  // The shake does not depend on _backToGameOnSolved; it is skipped only when there is no
  // GameplayHub instance.
  if (auto* ctl = GameplayHub::Instance) ctl->ShakeScene(SHAKE_DURATION, SHAKE_MAGNITUDE);
}

// Differs from AnimLinker in the event it sends, PLAY_ANIMATION_ON_AWAKE, and in sending it before
// the close-up is left.
void AnimLinkerSetPlayOnAwake::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender) || !IsSolvedEvent(cEv)) return;
  SendToTarget(ContainerType::ANIMATION, _animUniqueName, ComponentEvent::PLAY_ANIMATION_ON_AWAKE);
  if (_backToGameOnSolved) interaction::ShowGameSubscene();
}

// Same trigger and flag as AnimLinker, but the name is looked up among BG_ANIMATION containers, so
// an ANIMATION container of that name is not found.
void BGAnimLinker::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender) || !IsSolvedEvent(cEv)) return;
  SendToTarget(ContainerType::BG_ANIMATION, _animUniqueName, ComponentEvent::PLAY_ANIMATION);
  if (_backToGameOnSolved) interaction::ShowGameSubscene();
}

void SoundLinker::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && IsSolved(cEv))
    SendToTarget(ContainerType::SOUND, _soundUniqueName, ComponentEvent::PLAY_AWAKE_LOOP_SOUND);
}

// ---- counters ----------------------------------------------------------------------------------

void CounterSolvedPuzzle::reflect(platform::Reflector& r) {
  r.field("_maxSolvedPuzzle", _maxSolvedPuzzle);
  r.field("_currentSolvedPuzzle", _currentSolvedPuzzle);
}

// The maximum is cleared too. With 0 as maximum the first increment gives 1, which does not match,
// so an unconfigured counter does not report a finished group.
void CounterSolvedPuzzle::Reset() {
  Composite::Reset();
  _maxSolvedPuzzle = 0;
  _currentSolvedPuzzle = 0;
}

// The running count is saved next to the maximum, so a group solved over several visits goes on
// from where it stood.
void CounterSolvedPuzzle::Save(CounterSolvedPuzzleXmlData& rec) const {
  rec._currentSolvedPuzzle = _currentSolvedPuzzle;
  rec._maxSolvedPuzzle = _maxSolvedPuzzle;
}

void CounterSolvedPuzzle::Restore(const CounterSolvedPuzzleXmlData& d) {
  _currentSolvedPuzzle = d._currentSolvedPuzzle;
  _maxSolvedPuzzle = d._maxSolvedPuzzle;
}

// Tests for equality, not for "at least", so the group is reported once. With a maximum of 3 the
// calls return false, false, true, and a fourth call makes the count 4 and returns false again.
bool CounterSolvedPuzzle::IncrementAndCheckHasMax() { return ++_currentSolvedPuzzle == _maxSolvedPuzzle; }

void CounterSolvedPuzzleLinker::reflect(platform::Reflector& r) {
  r.field("_counterSolvedUniqueName", _counterSolvedUniqueName);
}

// Counts PUZZLE_SOLVED only; using the right item on a container does not add to the count, unlike
// in the linkers that go through IsSolved.
void CounterSolvedPuzzleLinker::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender) || cEv != ComponentEvent::PUZZLE_SOLVED) return;
  // The count lives in another container, which lets several linkers with the same name add to one
  // total.
  auto* target = interaction::FindLiveTarget(ContainerType::COUNTER_PUZZLE_SOLVED, _counterSolvedUniqueName);
  // A target that is not live, or one without a CounterSolvedPuzzle, leaves the pointer null; the
  // solve is then not counted and no event is raised.
  auto* counter = target ? target->GetComponentByType<CounterSolvedPuzzle>() : nullptr;
  // The event is raised by the linker whose solve completed the group, not by the counter.
  // Multi-solved composites react only if their own parent container is the sender, so they belong
  // beside the linkers.
  if (counter && counter->IncrementAndCheckHasMax()) SendEvent(ComponentEvent::ON_MULTIPLE_PUZZLES_SOLVED);
}

void CounterSolvedPuzzleLinker::Reset() {
  Composite::Reset();
  _counterSolvedUniqueName.clear();
}

void CounterSolvedPuzzleLinker::Save(CounterSolvedPuzzleLinkerXmlData& rec) const {
  rec._counterSolvedUniqueName = _counterSolvedUniqueName;
}

void CounterSolvedPuzzleLinker::Restore(const CounterSolvedPuzzleLinkerXmlData& d) {
  _counterSolvedUniqueName = Str(d._counterSolvedUniqueName);
}

// Either event adds one step. The count is kept in the player data and not in this composite, so
// there is nothing here to reset or restore.
void CounterBurnManor::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender) ||
      !IsOneOf(cEv, {ComponentEvent::ALL_PUZZLE_SOLVED_SET_INVALID, ComponentEvent::PUZZLE_SOLVED}))
    return;
  auto* gd = GameData::Instance;
  if (!gd) return;
  // Must stay a reference: the increment below has to land in the player data itself.
  int& counter = gd->GetPlayerData()._burnManorCounter;
  // Stops at the limit: from one below MAX_BURN_MANOR the count rises to it, and further events
  // leave it there.
  if (counter < GameConstant::MAX_BURN_MANOR) ++counter;
}

// ---- progress updaters -------------------------------------------------------------------------

void HintUpdater::reflect(platform::Reflector& r) {
  r.field("_hintId", _hintId);
  r.field("_hasUpdated", _hasUpdated);
}

// SET_INACTIVE counts as well as a solve, so a hint can also move on when its container is
// switched off.
void HintUpdater::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && (IsSolved(cEv) || cEv == ComponentEvent::SET_INACTIVE)) UpdateHint();
}

// Runs its effect once per record. The flag is saved, so coming back to the scene and repeating
// the trigger does not update the hint again; Reset rearms it.
void HintUpdater::UpdateHint() {
  if (_hasUpdated) return;
  _hasUpdated = true;
  if (auto* gd = GameData::Instance) gd->GetHintData().UpdateHint(_hintId);
}

void HintUpdater::Reset() {
  Composite::Reset();
  _hintId.clear();
  _hasUpdated = false;
}

void HintUpdater::Save(HintUpdaterXmlData& rec) const {
  rec._hintId = _hintId;
  rec._hasUpdated = _hasUpdated;
}

void HintUpdater::Restore(const HintUpdaterXmlData& d) {
  _hintId = Str(d._hintId);
  _hasUpdated = d._hasUpdated;
}

void MapUpdater::reflect(platform::Reflector& r) {
  r.field("_sceneId", _sceneId);
  r.field("_hasUpdated", _hasUpdated);
}

// Triggered by entering, not by solving: the container's own TO_ACTIVATE is enough.
void MapUpdater::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && cEv == ComponentEvent::TO_ACTIVATE) UpdateMap();
}

// The saved flag matters because TO_ACTIVATE comes on every entry; without it the scene id would
// be appended to _openedScenes once per visit.
void MapUpdater::UpdateMap() {
  if (_hasUpdated) return;
  _hasUpdated = true;
  if (auto* gd = GameData::Instance) gd->GetPlayerData()._openedScenes.push_back(_sceneId);
}

void MapUpdater::Reset() {
  Composite::Reset();
  _sceneId.clear();
  _hasUpdated = false;
}

void MapUpdater::Save(MapUpdaterXmlData& rec) const {
  rec._sceneId = _sceneId;
  rec._hasUpdated = _hasUpdated;
}

// Bringing back _hasUpdated before the container is activated is what keeps a visited scene from
// being listed again.
void MapUpdater::Restore(const MapUpdaterXmlData& d) {
  _sceneId = Str(d._sceneId);
  _hasUpdated = d._hasUpdated;
}
