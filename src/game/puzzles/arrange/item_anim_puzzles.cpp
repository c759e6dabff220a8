/*
 * Implements close-up puzzles that play an animation and then hand out a result: an item, a note,
 * a lamp chain in the room, or a light and a sound. Most build on PuzzleRequireWithAnim and extend
 * its Start, Update and animation callbacks, running the base step first and their own after it.
 * Bar, journal, particles and game state are reached through GameplayHub::Instance, which may be
 * null and is tested at each use. RagMirrorArea stands apart: it counts drags over a mirror and
 * solves the puzzle it refers to.
 */
#include "game/puzzles/arrange/item_anim_puzzles.h"

#include "game/play/gameplay_hub.h"
#include "game/ui/sprite_collection.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(PuzzleRequireAnimReceiveInventory);
PLATFORM_REGISTER(PuzzleFillBucket);
PLATFORM_REGISTER(PuzzleGasPump);
PLATFORM_REGISTER(PuzzleRequireAnimReceiveSolution);
PLATFORM_REGISTER(PuzzleFireplace);
PLATFORM_REGISTER(PuzzleRagMirror);
PLATFORM_REGISTER(PuzzleGramophone);
PLATFORM_REGISTER(PuzzleJewelryBox);
PLATFORM_REGISTER(RequireAnimHarpCoin);
PLATFORM_REGISTER(PuzzleFishingDiamond);
PLATFORM_REGISTER(RagMirrorArea);
PLATFORM_METHOD(PuzzleFishingDiamond, OnBackOutPuzzle);

namespace {
// Switches the image component, not its object, and accepts null so that an image left out of the
// content is simply skipped.
void ShowImage(platform::Image* image, bool on) {
  if (image) image->SetEnabled(on);
}
}  // namespace

// ---- rewards at the end ----------------------------------------------------------------------

void PuzzleRequireAnimReceiveInventory::reflect(platform::Reflector& r) {
  PuzzleRequireWithAnim::reflect(r);
  r.field("_inventoryName", _inventoryName);
}

void PuzzleRequireAnimReceiveInventory::HasPlayedAnimCallback() {
  PuzzleRequireWithAnim::HasPlayedAnimCallback();
  // Without a name the base step has still run, so the puzzle finishes and just the gift is left
  // out.
  if (_inventoryName.empty()) {
    platform::Log::Warning(std::string(TypeName()) + " on " + gameObject()->name() + ": no item to give (_inventoryName)");
    return;
  }
  if (auto* ctl = GameplayHub::Instance)
    if (auto* bar = ctl->GetInventoryBar()) bar->AddInventory(_inventoryName, true);
}

void PuzzleRequireAnimReceiveSolution::reflect(platform::Reflector& r) {
  PuzzleRequireWithAnim::reflect(r);
  r.field("_noteSolution", _noteSolution);
}

void PuzzleRequireAnimReceiveSolution::HasPlayedAnimCallback() {
  PuzzleRequireWithAnim::HasPlayedAnimCallback();
  if (auto* ctl = GameplayHub::Instance) ctl->AddNewNoteSolution(_noteSolution);
}

// Stops the fire effect when a solved close-up is hidden; an unsolved one leaves the effects
// alone.
void PuzzleFireplace::OnHide() {
  if (!IsSolved()) return;
  if (auto* ctl = GameplayHub::Instance)
    if (auto* fx = ctl->particleCollection()) fx->StopParticle(ParticleType::FIREPLACE);
}

// The note is fixed here, while PuzzleRequireAnimReceiveSolution takes its note from the content.
void PuzzleRagMirror::HasPlayedAnimCallback() {
  PuzzleRequireWithAnim::HasPlayedAnimCallback();
  if (auto* ctl = GameplayHub::Instance) ctl->AddNewNoteSolution(EntryName::CRANK_LIBRARY);
}

// ---- PuzzleGramophone ------------------------------------------------------------------------

void PuzzleGramophone::reflect(platform::Reflector& r) {
  PuzzleRequireWithAnim::reflect(r);
  r.field("_pickableKey", _pickableKey);
  r.field("_pickableKeyImage", _pickableKeyImage);
  r.field("_gramophoneDoor", _gramophoneDoor);
}

void PuzzleGramophone::Start() {
  PuzzleRequireWithAnim::Start();
  _soundable = GetComponent<Soundable>();
  // Door and key image are opposites: when the animation can already play, the door is hidden and
  // the key shown, otherwise the reverse.
  bool allUsed = CanPlayAnim();
  ShowImage(_gramophoneDoor.get(), !allUsed);
  ShowImage(_pickableKeyImage.get(), allUsed);
}

void PuzzleGramophone::OnStartPlayingAnimCallback() {
  PuzzleRequireWithAnim::OnStartPlayingAnimCallback();
  ShowImage(_pickableKeyImage.get(), true);
  PlaySoundable(_soundable);
}

// ---- PuzzleJewelryBox ------------------------------------------------------------------------

void PuzzleJewelryBox::reflect(platform::Reflector& r) {
  PuzzleRequireWithAnim::reflect(r);
  r.field("_lampChainDrawable", _lampChainDrawable);
  r.field("_lampChainContainerType", _lampChainContainerType);
  r.field("_lampChainUniqueName", _lampChainUniqueName);
  r.field("_chestOpen", _chestOpen);
}

// A direct reference wins; otherwise the room's container is looked up by type and unique name.
// The result is not cached, so each call sees the container that is live at that moment. Null
// means no hub, no name, no such container or one without a Drawable.
Drawable* PuzzleJewelryBox::FindLampChain() const {
  if (auto* chain = _lampChainDrawable.get()) return chain;
  auto* hub = GameplayHub::Instance;
  if (!hub || _lampChainUniqueName.empty()) return nullptr;
  auto* container = hub->GetGameContainer(_lampChainContainerType, _lampChainUniqueName);
  return container ? container->GetComponent<Drawable>() : nullptr;
}

void PuzzleJewelryBox::Start() {
  PuzzleRequireWithAnim::Start();
  // The open chest and the animated object exclude each other, so a puzzle that is already solved
  // opens on its end state.
  ShowImage(_chestOpen.get(), IsSolved());
  if (auto* a = _animator.get()) a->gameObject()->SetActive(!IsSolved());
  LogContentProblems(*this, *this);
}

void PuzzleJewelryBox::HasPlayedAnimCallback() {
  PuzzleRequireWithAnim::HasPlayedAnimCallback();
  auto* chain = FindLampChain();
  if (!chain) {
    // An empty name is not logged here, since CheckContent already lists a chain with neither
    // reference nor name.
    if (!_lampChainUniqueName.empty())
      platform::Log::Warning("PuzzleJewelryBox on " + gameObject()->name() + ": the room has no lamp chain " +
                             _lampChainUniqueName);
    return;
  }
  // The order matters: flags first, then the sprite, and visibility last, so that the image is not
  // switched on before its sprite has been looked up.
  chain->_disabledOnAwake = false;
  chain->_unclickable = false;
  // A chain kept hidden since the room was shown was never given its sprite: showing its image
  // alone would show a blank rectangle.
  if (!chain->GetSprite()) {
    auto* sprites = SpriteCollection::Instance;
    auto sprite = sprites ? sprites->GetSprite(chain->_spriteName) : nullptr;
    if (sprite) chain->SetSprite(sprite);
    else platform::Log::Warning("PuzzleJewelryBox on " + gameObject()->name() + ": no sprite " + chain->_spriteName +
                                " for the lamp chain");
  }
  chain->SetVisible(true);
}

// ---- RequireAnimHarpCoin ---------------------------------------------------------------------

void RequireAnimHarpCoin::reflect(platform::Reflector& r) {
  PuzzleRequireWithAnim::reflect(r);
  r.field("_greenLight", _greenLight);
  r.field("_buttonOnSound", _buttonOnSound);
  r.field("_harpOnSound", _harpOnSound);
}

void RequireAnimHarpCoin::Start() {
  PuzzleRequireWithAnim::Start();
  // A solved puzzle starts with the light fully on and no fade; an unsolved one starts
  // transparent, ready for the fade in HasPlayedAnimCallback.
  if (auto* light = _greenLight.get()) light->color.a = IsSolved() ? 1.f : 0.f;
}

void RequireAnimHarpCoin::HasPlayedAnimCallback() {
  PuzzleRequireWithAnim::HasPlayedAnimCallback();
  PlaySoundable(_buttonOnSound);
  // The callback runs after the 0.3 second fade, so it captures a copy of the reference rather
  // than `this`, which may be gone by then. With no light to wait for, the harp sounds at once.
  platform::Ref<Soundable> harp = _harpOnSound;
  if (auto* light = _greenLight.get()) platform::DOFade(light, 1, 0.3f).OnComplete([harp] { PlaySoundable(harp); });
  else PlaySoundable(harp);
}

// ---- PuzzleFishingDiamond --------------------------------------------------------------------

void PuzzleFishingDiamond::reflect(platform::Reflector& r) {
  PuzzleRequireWithAnim::reflect(r);
  r.field("_rootSaveable", _rootSaveable);
  r.field("_objCanvasGroup", _objCanvasGroup);
  r.field("_backButton", _backButton);
}

void PuzzleFishingDiamond::Start() {
  PuzzleRequireWithAnim::Start();
  // A root set in the content is kept; the search through the parents only fills an empty
  // reference.
  if (!_rootSaveable) _rootSaveable = GetComponentInParent<SaveableContainerObject>();
  _hasBackButtonActivated = false;
  if (auto* b = _backButton.get()) b->color.a = 0;
}

void PuzzleFishingDiamond::Update(float dt) {
  PuzzleRequireWithAnim::Update(dt);
  // The root's state is polled each frame. The flag is set before the fade starts, so the button
  // fades in once, also when the root was invalid from the beginning.
  if (_hasBackButtonActivated || !RootInvalid()) return;
  _hasBackButtonActivated = true;
  if (auto* b = _backButton.get()) platform::DOFade(b, 1, 0.3f);
}

void PuzzleFishingDiamond::OnBackOutPuzzle() {
  // The button is transparent but still present before this point, so an early tap has to be
  // ignored here.
  if (!RootInvalid()) return;
  auto* ctl = GameplayHub::Instance;
  if (ctl)
    if (auto* bar = ctl->GetInventoryBar()) bar->SetVisible(false, false);
  if (ctl) ctl->SetGameState(GameState::IN_TRANSITION);
  // Captures nothing and looks the hub up again, because the hub may have changed or gone by the
  // time the fade ends.
  auto toPlay = [] {
    if (auto* c = GameplayHub::Instance) c->SetGameState(GameState::PLAY);
  };
  auto* group = _objCanvasGroup.get();
  // With nothing to fade, play resumes at once; otherwise the game would stay in IN_TRANSITION.
  if (!group) {
    toPlay();
    return;
  }
  // Input is turned off before the fade, so the vanishing close-up takes no further taps.
  group->interactable = false;
  group->blocksRaycasts = false;
  platform::DOFade(group, 0, FADE_OUT_BG_DURATION).OnComplete(toPlay);
}

// ---- RagMirrorArea ---------------------------------------------------------------------------

void RagMirrorArea::reflect(platform::Reflector& r) {
  r.field("_requiredInventoryName", _requiredInventoryName);
  r.field("_puzzleable", _puzzleable);
  r.field("_mirrorMask", _mirrorMask);
}

void RagMirrorArea::Awake() {
  onSolvingCounter = 0;
  // Holds the mask's game object, despite the name; OnDrag reaches the rect through it.
  if (auto* mask = _mirrorMask.get()) _mirrorMaskRectTransform = mask->gameObject();
  LogContentProblems(*this, *this);
}

// The mask follows the pointer on every drag, whichever item is selected; CountDrag decides
// separately whether the drag counts.
void RagMirrorArea::OnDrag(platform::PointerEventData& e) {
  if (auto* mask = _mirrorMaskRectTransform.get()) mask->rect().SetPosition(e.WorldPosition(mask));
  CountDrag();
}

// Counts a drag while the puzzle is unsolved and the required item is selected. The count is not
// reset when another item is chosen, so rubbing can be interrupted and resumed.
void RagMirrorArea::CountDrag() {
  auto* puzzleable = _puzzleable.get();
  if (!puzzleable || puzzleable->_hasSolved) return;
  auto* ctl = GameplayHub::Instance;
  auto* bar = ctl ? ctl->GetInventoryBar() : nullptr;
  auto* selected = bar ? bar->GetSelectedInventory() : nullptr;
  if (!selected || selected->GetCollectibleName() != _requiredInventoryName) return;
  // The drag that brings the counter to ON_SOLVED_COUNT is the one that solves: with a limit of 3,
  // counts 1 and 2 return and 3 goes on.
  if (++onSolvingCounter < ON_SOLVED_COUNT) return;
  // `selected` is not used after this line, since removing the item may end its life.
  bar->RemoveCurrentSelectedInventory();
  puzzleable->PuzzleSolved();
}

// Solves through the same counting as real drags, so earlier drags shorten the loop. Returns false
// when the puzzle is missing or already solved, or when the bar cannot select the item.
bool RagMirrorArea::SolveByTool() {
  if (!_puzzleable || _puzzleable->_hasSolved) return false;
  auto* hub = GameplayHub::Instance;
  auto* bar = hub ? hub->GetInventoryBar() : nullptr;
  if (!bar || !bar->SelectInventory(_requiredInventoryName)) return false;
  while (!_puzzleable->_hasSolved) {
    // A pass that leaves the counter unchanged was refused by CountDrag and would be refused
    // again, so the comparison keeps the loop from running forever.
    int before = onSolvingCounter;
    CountDrag();
    if (onSolvingCounter == before && !_puzzleable->_hasSolved) return false;  // no rag selected
  }
  return true;
}
