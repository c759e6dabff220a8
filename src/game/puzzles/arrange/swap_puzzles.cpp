/*
 * Puts each close-up's own effect around the shared swap arrangement. Start first runs the base,
 * then uses IsSolved() to show either the finished look at once or the starting one. When the
 * order comes right, HasArrangedCorrectly runs the effect along with the base step, while the
 * brooches and the vial also watch for their moment in Update. Effects that must not be
 * interrupted set SHOWING_ANIMATION and give PLAY back when they end, so a path that sets the
 * first has to reach the second.
 */
#include "game/puzzles/arrange/swap_puzzles.h"

#include "game/play/gameplay_hub.h"
#include "platform/core/log.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(SwapTilesPuzzle);
PLATFORM_REGISTER(PuzzleBlueFlowerStone);
PLATFORM_REGISTER(PuzzleBrooches);
PLATFORM_REGISTER(PuzzleHandFan);
PLATFORM_REGISTER(PuzzleSwapCandle);
PLATFORM_REGISTER(PuzzleVial);

namespace {
// Without a hub the change is dropped, so callers, including tween callbacks that run later, need
// no check of their own.
void SetGameState(GameState s) {
  if (auto* ctl = GameplayHub::Instance) ctl->SetGameState(s);
}

// A layer at alpha 0 is still there, so both flags go off with a fade; otherwise the unseen pieces
// would keep catching taps.
void SetTakesInput(platform::CanvasGroup* group, bool on) {
  if (!group) return;
  group->interactable = on;
  group->blocksRaycasts = on;
}

}  // namespace

// ---- SwapTilesPuzzle -------------------------------------------------------------------------

void SwapTilesPuzzle::reflect(platform::Reflector& r) {
  ArrangePuzzle::reflect(r);
  r.field("canvasGroup", canvasGroup);
  r.field("_rumbleOnSolved", _rumbleOnSolved);
}

// A solved puzzle opens with the layer already gone, the same end state that HasArrangedCorrectly
// reaches with its fade.
void SwapTilesPuzzle::Start() {
  ArrangePuzzle::Start();
  LogContentProblems(*this, *this);
  if (!canvasGroup) platform::Log::Warning("SwapTilesPuzzle on " + gameObject()->name() + ": no tile layer (canvasGroup)");
  if (IsSolved() && canvasGroup) {
    canvasGroup->alpha = 0;
    SetTakesInput(canvasGroup.get(), false);
  }
}

void SwapTilesPuzzle::HasArrangedCorrectly() {
  // The fade may run after this method has returned, so the lambda holds a reference to the layer
  // and looks it up again; if that gives null, the fade is skipped.
  platform::Ref<platform::CanvasGroup> layer = canvasGroup;
  auto fadeOut = [layer] {
    if (auto* g = layer.get()) {
      SetTakesInput(g, false);
      platform::DOFade(g, 0, 1);
    }
  };
  auto* ctl = GameplayHub::Instance;
  // With the rumble, the fade is handed to the hub with a delay of 1 so the shaking is seen first.
  // Without the flag or a hub it starts at once.
  if (_rumbleOnSolved && ctl) {
    ctl->ShakeScene(2, 0.1f);
    ctl->ProcessEnumerator(fadeOut, 1);
  } else {
    fadeOut();
  }
  // Runs in both cases without waiting for the fade, so solving does not depend on the effect.
  ArrangePuzzle::HasArrangedCorrectly();
}

// ---- PuzzleBlueFlowerStone -------------------------------------------------------------------

void PuzzleBlueFlowerStone::reflect(platform::Reflector& r) {
  ArrangePuzzle::reflect(r);
  r.field("_requireInventory", _requireInventory);
}

void PuzzleBlueFlowerStone::Start() {
  ArrangePuzzle::Start();
  LogContentProblems(*this, *this);
  // Swapping stays closed until the item has been used. With no _requireInventory set, neither
  // this line nor Update opens it.
  if (auto* s = _uiSelection.get()) s->SetSwappable(!IsSolved() && _requireInventory && _requireInventory->_hasInventoryUsed);
}

// The item can be used while the close-up is open, so its flag is polled. The IsSwappable() test
// makes the opening happen once, and IsSolved() keeps a finished puzzle closed.
void PuzzleBlueFlowerStone::Update(float) {
  auto* s = _uiSelection.get();
  if (s && !IsSolved() && !s->IsSwappable() && _requireInventory && _requireInventory->_hasInventoryUsed)
    s->SetSwappable(true);
}

void PuzzleBlueFlowerStone::HasArrangedCorrectly() {
  ArrangePuzzle::HasArrangedCorrectly();
  ReturnToGameScene(true);
  if (auto* ctl = GameplayHub::Instance) ctl->ShakeScene(3, 0.3f);
}

// ---- PuzzleBrooches --------------------------------------------------------------------------

void PuzzleBrooches::reflect(platform::Reflector& r) {
  ArrangePuzzle::reflect(r);
  r.field("_chain", _chain);
  r.field("_chainFinalPos", _chainFinalPos);
}

void PuzzleBrooches::Start() {
  ArrangePuzzle::Start();
  LogContentProblems(*this, *this);
  auto* chain = _chain.get();
  if (!chain) {
    platform::Log::Warning("PuzzleBrooches on " + gameObject()->name() + ": no chain image");
    return;
  }
  // The enabled flag also tells Update that the chain has been dealt with: a puzzle already solved
  // here starts with it on and gets no slide.
  chain->SetEnabled(IsSolved());
  if (IsSolved()) chain->rectTransform().anchoredPosition = _chainFinalPos;
}

// Catches the first frame in which the puzzle is solved. Enabling the chain makes later frames
// return early, so the slide and the change of game state happen once.
void PuzzleBrooches::Update(float) {
  auto* chain = _chain.get();
  if (!chain || !IsSolved() || chain->enabled()) return;
  chain->SetEnabled(true);
  SetGameState(GameState::SHOWING_ANIMATION);
  platform::DOAnchorPos(chain->rectTransform(), _chainFinalPos, 1)
      .SetEase(platform::Ease::OutExpo)
      .OnComplete([] { SetGameState(GameState::PLAY); });
}

// ---- PuzzleHandFan ---------------------------------------------------------------------------

void PuzzleHandFan::reflect(platform::Reflector& r) {
  ArrangePuzzle::reflect(r);
  r.field("_fullLadyImage", _fullLadyImage);
  r.field("_handsCanvasGroup", _handsCanvasGroup);
}

// A fan already opened shows the whole picture; no hands are left to swap.
void PuzzleHandFan::Start() {
  ArrangePuzzle::Start();
  LogContentProblems(*this, *this);
  if (!IsSolved()) {
    if (auto* lady = _fullLadyImage.get()) lady->SetEnabled(false);
    return;
  }
  // Sets directly what HasArrangedCorrectly reaches by tweens: hands gone and deaf to taps,
  // picture fully opaque.
  if (auto* hands = _handsCanvasGroup.get()) {
    hands->alpha = 0;
    SetTakesInput(hands, false);
  }
  if (auto* lady = _fullLadyImage.get()) {
    lady->SetEnabled(true);
    lady->color.a = 1;
  }
}

// Trades the angles too, so a place in the fan keeps its tilt whichever hand lies there: hands at
// 30 and -30 degrees end at -30 and 30. If either view is null, the angles stay and the base still
// runs.
void PuzzleHandFan::OnAfterSwap(UIView* child, UIView* selectedChild) {
  if (child && selectedChild) {
    auto& a = child->gameObject()->rect();
    auto& b = selectedChild->gameObject()->rect();
    std::swap(a.localEulerAngles, b.localEulerAngles);
  }
  ArrangePuzzle::OnAfterSwap(child, selectedChild);
}

void PuzzleHandFan::HasArrangedCorrectly() {
  ArrangePuzzle::HasArrangedCorrectly();
  SetGameState(GameState::SHOWING_ANIMATION);
  if (auto* hands = _handsCanvasGroup.get()) {
    SetTakesInput(hands, false);
    platform::DOFade(hands, 0, 1);
  }
  // Shared by both endings, so the game state returns to PLAY even when there is no picture to
  // fade in.
  auto done = [] {
    SetGameState(GameState::PLAY);
    ReturnToGameScene(true);
  };
  auto* lady = _fullLadyImage.get();
  if (!lady) {
    platform::Log::Warning("PuzzleHandFan on " + gameObject()->name() + ": no full picture (_fullLadyImage)");
    done();
    return;
  }
  // Start left the picture disabled; it is enabled at alpha 0 so that it fades in from nothing.
  // Its 1.5 outlasts the hands' 1, so the return waits for both.
  lady->SetEnabled(true);
  lady->color.a = 0;
  platform::DOFade(lady, 1, 1.5f).SetEase(platform::Ease::OutExpo).OnComplete(done);
}

// ---- PuzzleSwapCandle ------------------------------------------------------------------------

void PuzzleSwapCandle::Start() {
  ArrangePuzzle::Start();
  LogContentProblems(*this, *this);
}

bool PuzzleSwapCandle::AcceptsSolution() const { return HasSolutionNote(EntryName::PICTURE_CANDLE); }

void PuzzleSwapCandle::HasArrangedCorrectly() {
  // Without the note the order is left unsolved; the next swap tests it again.
  if (AcceptsSolution()) ArrangePuzzle::HasArrangedCorrectly();
}

// ---- PuzzleVial ------------------------------------------------------------------------------

void PuzzleVial::reflect(platform::Reflector& r) {
  ArrangePuzzle::reflect(r);
  r.field("_requireInventoryBeaker", _requireInventoryBeaker);
  r.field("_requireInventoryTowel", _requireInventoryTowel);
  r.field("DROP_Y", DROP_Y);
  r.field("_liquidRectTrans", _liquidRectTrans);
  r.field("_contentRectTrans", _contentRectTrans);
  r.field("_backContentRectTrans", _backContentRectTrans);
  r.field("_dropLiquidSound", _dropLiquidSound);
  r.field("_vialSolvedSound", _vialSolvedSound);
  r.field("_towelImage", _towelImage);
}

void PuzzleVial::SetTowelTappable(bool on) {
  if (auto* towel = _towelImage.get()) towel->raycastTarget = on;
}

// Rebuilds the vial from two facts, beaker used and order solved. With both true it opens filled
// and _isContentFull stops Update from pouring again; with one missing it opens unfilled.
void PuzzleVial::Start() {
  ArrangePuzzle::Start();
  LogContentProblems(*this, *this);
  _isContentFull = false;
  _animated = false;
  _dropCount = 0;
  // Taken before any pouring moves the drop, because every fall starts again from here.
  if (auto* drop = _liquidRectTrans.get()) _defaultPos = drop->rect().position();
  if (auto* c = _contentRectTrans.get()) _contentImage = c->GetComponent<platform::Image>();
  if (auto* c = _backContentRectTrans.get()) _backContentImage = c->GetComponent<platform::Image>();
  if (!_contentRectTrans) platform::Log::Warning("PuzzleVial on " + gameObject()->name() + ": no content (_contentRectTrans)");
  SetTowelTappable(BeakerUsed());
  if (BeakerUsed() && IsSolved()) {
    if (auto* c = _contentRectTrans.get()) c->rect().localScale = {1, 1, 1};
    if (auto* img = _contentImage.get()) img->color = platform::Color::White();
    _isContentFull = true;
  }
  if (auto* s = _uiSelection.get()) {
    if (IsSolved() && _swappablePuzzle) _swappablePuzzle->ArrangeAllCorrectly(s);
    s->SetSwappable(!IsSolved());
  }
}

// If the beaker has not been used yet, pouring is left to Update, which starts it once it has.
void PuzzleVial::HasArrangedCorrectly() {
  PlaySoundable(_vialSolvedSound);
  ArrangePuzzle::HasArrangedCorrectly();
  if (BeakerUsed()) StartPouring();
}

void PuzzleVial::StartPouring() {
  SetGameState(GameState::SHOWING_ANIMATION);
  _animated = true;
  if (auto* drop = _liquidRectTrans.get()) drop->SetActive(true);
  PlaySoundable(_dropLiquidSound);
}

// Two drops only count; the third resets the counter and raises the content by FILL_STEP. From a
// height of 0 that makes 5 steps of 3 drops, 15 in all.
void PuzzleVial::CountDrop() {
  if (++_dropCount < DROP_COUNT_TI_FILL) return;
  _dropCount = 0;
  auto* content = _contentRectTrans.get();
  if (!content) {
    // Nothing to fill: the vial counts as full so the towel can still be used.
    _isContentFull = true;
    return;
  }
  auto& scale = content->rect().localScale;
  scale.y = std::min(1.f, scale.y + FILL_STEP);
  if (auto* img = _contentImage.get()) {
    // The content jumps to its new height unseen and fades in, while the back image keeps the
    // previous level. Only when the fade ends does the back take over the new height, ready for
    // the next step.
    img->color = platform::Color(1, 1, 1, 0);
    platform::Ref<platform::GameObject> contentRef = _contentRectTrans;
    platform::Ref<platform::GameObject> backRef = _backContentRectTrans;
    platform::Ref<platform::Image> backImage = _backContentImage;
    platform::DOFade(img, 1, 0.5f).OnComplete([contentRef, backRef, backImage] {
      if (auto* b = backImage.get()) b->color = platform::Color::White();
      if (backRef && contentRef) backRef->rect().localScale = contentRef->rect().localScale;
    });
  }
  // Five steps of 0.2 add up to a hair under or over 1 in floats.
  if (scale.y >= 1 - 1e-4f) {
    scale.y = 1;
    _isContentFull = true;
  }
}

void PuzzleVial::Update(float dt) {
  // Not pouring: the only thing to wait for is a beaker used after the order was solved.
  // _isContentFull keeps a finished vial from starting over.
  if (!_animated) {
    if (BeakerUsed() && IsSolved() && !_isContentFull) StartPouring();
    return;
  }
  if (auto* drop = _liquidRectTrans.get()) {
    auto& rt = drop->rect();
    platform::Vec2 pos = rt.position();
    pos.y -= SPEED * dt;
    // With dt = 0.02 the drop falls 3.4 units a frame. Reaching DROP_Y sends it back to the top
    // and drops the overshoot, so one frame counts one drop at most, however long it was.
    if (pos.y <= DROP_Y) {
      rt.SetPosition(_defaultPos);
      CountDrop();
    } else {
      rt.SetPosition(pos);
    }
  } else {
    CountDrop();  // without a drop to watch, one drop a frame
  }
  // Tested after CountDrop so that the filling frame also ends the pouring. This gives back the
  // PLAY state that StartPouring took away.
  if (_isContentFull) {
    _animated = false;
    if (auto* drop = _liquidRectTrans.get()) drop->SetActive(false);
    SetTowelTappable(true);
    SetGameState(GameState::PLAY);
  }
}
