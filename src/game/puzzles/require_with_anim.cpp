#include "game/puzzles/require_with_anim.h"

#include <set>
#include <string>
#include <utility>

#include "game/play/gameplay_hub.h"
#include "game/ui/animator_state.h"
#include "game/puzzles/puzzle_interfaces.h"
#include "game/scene/structural_composites.h"

PLATFORM_REGISTER(PuzzleRequireWithAnim);

void PuzzleRequireWithAnim::reflect(platform::Reflector& r) {
  r.field("_animator", _animator);
  r.field("_puzzleable", _puzzleable);
  r.field("_requireInventories", _requireInventories);
  r.field("_backToGameSceneOnSolved", _backToGameSceneOnSolved);
}

bool PuzzleRequireWithAnim::CanPlayAnim() const {
  for (auto& r : _requireInventories)
    if (!r || !r->_hasInventoryUsed) return false;
  return true;
}

namespace {

// The tap entry of the container that holds `r`: the player uses an item by tapping that.
Clickable* TapEntryOf(const RequireInventory& r) {
  auto* container = dynamic_cast<ContainerObject*>(r._parentContainer.get());
  if (!container) return nullptr;
  for (auto& c : container->_components)
    if (auto* click = dynamic_cast<Clickable*>(c.get())) return click;
  return nullptr;
}

}  // namespace

bool PuzzleRequireWithAnim::SolveByTool() {
  if (!_animator || IsSolved() || _isPlayingAnim) return false;
  auto* hub = GameplayHub::Instance;
  auto* bar = hub ? hub->GetInventoryBar() : nullptr;
  if (!hub || !bar || hub->GetGameState() != GameState::PLAY) return false;
  // Everything is checked before anything is tapped, so that a refusal moves nothing: every item
  // still missing is in the bar, and the thing it goes on takes a tap. An item asked for twice is
  // refused: the bar can tell that it holds one, not how many.
  std::vector<std::pair<Clickable*, std::string>> taps;
  std::set<std::string> asked;
  for (auto& ref : _requireInventories) {
    RequireInventory* r = ref.get();
    if (!r) return false;
    if (r->_hasInventoryUsed) continue;
    Clickable* click = TapEntryOf(*r);
    const std::string& item = r->_requiredInventoryName;
    if (!click || !click->gameObject()->activeInHierarchy() || click->IsParentInvalid() || item.empty() ||
        !bar->HasInventory(item) || !asked.insert(item).second)
      return false;
    taps.emplace_back(click, item);
  }
  // As the player does it: select the item in the bar, tap the thing; the item's own composite
  // spends it and tells the container's tree.
  for (auto& [click, item] : taps) {
    if (!bar->SelectInventory(item)) return false;
    click->OnClick();
  }
  return CanPlayAnim();
}

bool PuzzleRequireWithAnim::IsSolved() const { return _puzzleable ? _puzzleable->_hasSolved : _endReported; }

void PuzzleRequireWithAnim::Start() {
  if (!_animator) _animator = GetComponent<platform::Animator>();
  if (auto* a = _animator.get()) a->SetEnabled(false);
}

void PuzzleRequireWithAnim::Update(float) {
  auto* animator = _animator.get();
  if (!animator) return;
  if (!_isPlayingAnim && !IsSolved() && CanPlayAnim()) {
    animator->SetEnabled(true);
    _isPlayingAnim = true;
    animator->SetTrigger(PLAY_ANIM_NAME);
    OnStartPlayingAnimCallback();
  }
  if (_isPlayingAnim && !_endReported && !IsSolved() && HasFinishedState(animator, PLAY_ANIM_NAME)) {
    _endReported = true;
    if (auto* p = _puzzleable.get()) p->PuzzleSolved();
    HasPlayedAnimCallback();
  }
}

void PuzzleRequireWithAnim::OnStartPlayingAnimCallback() {
  if (auto* ctl = GameplayHub::Instance) ctl->SetGameState(GameState::SHOWING_ANIMATION);
}

void PuzzleRequireWithAnim::HasPlayedAnimCallback() {
  if (auto* ctl = GameplayHub::Instance) ctl->SetGameState(GameState::PLAY);
  if (_backToGameSceneOnSolved) ReturnToGameScene(true);
}
