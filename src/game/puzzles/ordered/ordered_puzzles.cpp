/*
 * Guards four puzzles that share one order-checking engine, deciding whether a completed order
 * counts and what follows when it does. The engine calls PuzzleSolved on the puzzle, which tests
 * AcceptsSolution, plays its own ending and passes the result to its Puzzleable, whose _hasSolved
 * is the lasting mark behind IsSolved. Clicking and accepting are separate gates, so a player
 * without the note can still enter the order, but it is refused. Restart clears the engine's
 * progress, never that lasting mark.
 */
#include "game/puzzles/ordered/ordered_puzzles.h"

#include "game/play/gameplay_hub.h"
#include "game/persistence/persisters.h"
#include "platform/core/log.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(PuzzleHarp);
PLATFORM_REGISTER(PuzzleWindChimeBell);
PLATFORM_REGISTER(PuzzleLeverBookcase);
PLATFORM_REGISTER(PuzzleTelephone);

namespace {
GameplayHub* Hub() { return GameplayHub::Instance; }
bool InPlay() { return Hub() && Hub()->GetGameState() == GameState::PLAY; }
}  // namespace

// ---- OrderedPuzzleBase -----------------------------------------------------------------------

void OrderedPuzzleBase::ReflectBase(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_selectObjectByOrder", _selectObjectByOrder);
}

std::string OrderedPuzzleBase::Who() const { return gameObject() ? gameObject()->name() : std::string("?"); }

void OrderedPuzzleBase::Restart() {
  if (auto* engine = _selectObjectByOrder.get()) engine->Restart();
}

// The gate is tested before anything is reset, so a refused call leaves the player's progress
// alone. The engine's Restart is still needed first: after an order entered too early the engine
// counts itself solved, and EnterSolution would return false.
bool OrderedPuzzleBase::SolveByTool() {
  auto* engine = _selectObjectByOrder.get();
  if (!engine || IsSolved() || !AcceptsSolution()) return false;
  engine->Restart();
  return engine->EnterSolution();
}

// ---- PuzzleHarp ------------------------------------------------------------------------------

void PuzzleHarp::reflect(platform::Reflector& r) {
  ReflectBase(r);
  r.field("_requiredInventory", _requiredInventory);
}

// Asks for the item but not the note, so the strings can be played before the note is found.
bool PuzzleHarp::CanClick() { return _requiredInventory && _requiredInventory->_hasInventoryUsed && InPlay(); }

bool PuzzleHarp::AcceptsSolution() {
  return _requiredInventory && _requiredInventory->_hasInventoryUsed && HasSolutionNote(EntryName::HARP);
}

// The IsSolved test matters because the engine forgets its own solved state on Restart, so the
// right order can be entered again later. Without it the shake and the scene change would repeat.
void PuzzleHarp::PuzzleSolved() {
  if (IsSolved() || !AcceptsSolution()) return;
  if (auto* ctl = Hub()) ctl->ShakeScene(2, 0.1f);
  ReturnToGameScene(false);
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
}

// ---- PuzzleWindChimeBell ---------------------------------------------------------------------

bool PuzzleWindChimeBell::AcceptsSolution() { return HasSolutionNote(EntryName::WIND_CHIME_BELL); }

// This puzzle sets no click condition of its own, so the solution note and the solved mark are
// checked only here, once the whole order has been entered.
void PuzzleWindChimeBell::PuzzleSolved() {
  if (IsSolved() || !AcceptsSolution()) return;
  if (auto* ctl = Hub()) ctl->ShakeScene(2, 0.3f);
  ReturnToGameScene(true);
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
}

// ---- PuzzleLeverBookcase ---------------------------------------------------------------------

void PuzzleLeverBookcase::reflect(platform::Reflector& r) {
  ReflectBase(r);
  r.field("_requiredInventory", _requiredInventory);
  r.field("_leverRotationAngles", _leverRotationAngles);
  r.field("_lever", _lever);
  r.field("_indicator", _indicator);
  r.field("_otherSceneModifierAnim", _otherSceneModifierAnim);
  r.field("_otherSceneModifierToGameScene", _otherSceneModifierToGameScene);
  r.field("_correctSound", _correctSound);
  r.field("_onSolvedToGameScene", _onSolvedToGameScene);
  r.field("_flashes", _flashes);
}

void PuzzleLeverBookcase::CheckContent(std::vector<std::string>& faults) const {
  const std::string who = "PuzzleLeverBookcase on " + Who();
  if (auto* engine = _selectObjectByOrder.get()) {
    size_t pieces = engine->Pieces().size();
    // Spare angles are accepted; only a shortage is reported. With five pieces and four angles,
    // the fifth piece asks SelectStep for index 4, which returns without moving the lever.
    if (_leverRotationAngles.size() < pieces)
      faults.push_back(who + ": " + std::to_string(_leverRotationAngles.size()) + " lever angles for " +
                       std::to_string(pieces) + " positions");
  } else {
    faults.push_back(who + ": no SelectObjectByOrder");
  }
  if (!_lever) faults.push_back(who + ": no lever image");
}

bool PuzzleLeverBookcase::IsLeverShown() const {
  auto* lever = _lever.get();
  return lever && lever->gameObject()->activeSelf();
}

void PuzzleLeverBookcase::Start() {
  for (auto& fault : ContentProblems(*this)) platform::Log::Error(fault);
  Restart();
  // Showing the lever here also keeps Update from treating it as newly revealed, which is why the
  // flashes have to be started separately below.
  if (auto* lever = _lever.get()) lever->gameObject()->SetActive(IsItemUsed());
  // A lever already out when the close-up is created flashes its numbers too, as it does when
  // it first comes out.
  if (IsItemUsed() && !IsSolved()) StartFlashes();
}

// Also runs when the close-up hides, so the lever jumps to its rest angle instead of turning
// there.
void PuzzleLeverBookcase::Restart() {
  OrderedPuzzleBase::Restart();
  SelectStep(0, true);
}

// Waits for the item to be used while the close-up exists. Activating the lever makes IsLeverShown
// true, so the reveal does not run again on the next frame.
void PuzzleLeverBookcase::Update(float) {
  if (!IsItemUsed() || IsSolved() || !_lever || IsLeverShown()) return;
  StartFlashes();
  _lever->gameObject()->SetActive(true);
  SelectStep(0, true);
}

// Running fades are killed first so that two never work on the same image. The lowest alpha tells
// the numbers apart: entry 0 fades from 1 to 0, entry 1 to 0.3, entry 2 to 0.6. With reduced
// motion entry 1 rests at 0.5 * 1.3 = 0.65. A null entry is skipped but still uses up its index,
// so the others keep their levels.
void PuzzleLeverBookcase::StartFlashes() {
  for (size_t i = 0; i < _flashes.size(); ++i) {
    auto* flash = _flashes[i].get();
    if (!flash) continue;
    platform::Tweens::Kill(flash);
    flash->color = platform::Color::White();
    float low = 0.3f * static_cast<float>(i);
    // Calmer motion: each number stays at the middle of its pulse, so the order still shows.
    if (OptionsData::Current()._reducedMotion) flash->color.a = 0.5f * (1 + low);
    else platform::DOFade(flash, low, 1.5f).SetLoops(-1, platform::LoopType::Restart);
  }
}

// _isAnimating covers both the lever's turn and the step's light, so the next piece has to wait
// for whichever ends last.
bool PuzzleLeverBookcase::CanClick() { return !_isAnimating && !IsSolved() && IsItemUsed(); }

// Takes a zero-based index. The range tests come before the Kill, so an index without an angle
// leaves a turn in progress undisturbed.
void PuzzleLeverBookcase::SelectStep(int index, bool force) {
  auto* lever = _lever.get();
  if (!lever || index < 0) return;
  if (index >= static_cast<int>(_leverRotationAngles.size())) return;  // reported when created
  auto& rect = lever->rectTransform();
  float z = _leverRotationAngles[static_cast<size_t>(index)];
  platform::Tweens::Kill(&rect);
  if (force) {
    rect.localEulerAngles.z = z;
    return;
  }
  _isAnimating = true;
  platform::Ref<PuzzleLeverBookcase> self(this);
  platform::DOLocalRotate(rect, z, 0.5f).OnComplete([self] {
    // The light of the step may still be fading; it clears the flag itself.
    if (self && !self->_lightRunning) self->_isAnimating = false;
  });
}

// The engine calls this right after SelectStep, so the light and the lever run together. The turn
// takes 0.5 seconds and the light 0.3 + 0.3 = 0.6, so normally the turn ends first, sees
// _lightRunning and leaves the flag for the light to clear. Without a light child, a right step
// only plays its sound and a wrong one does nothing.
void PuzzleLeverBookcase::IsStepCorrect(bool isCorrect) {
  auto* indicator = _indicator.get();
  size_t childIndex = isCorrect ? 1 : 0;
  if (!indicator || indicator->childCount() <= childIndex) {
    if (isCorrect) PlaySoundable(_correctSound);
    return;
  }
  auto* light = indicator->child(childIndex)->GetComponent<platform::Image>();
  if (!light) return;
  _isAnimating = true;
  _lightRunning = true;
  platform::Tweens::Kill(light);
  light->color = {1, 1, 1, 0};
  light->gameObject()->SetActive(true);
  platform::Ref<PuzzleLeverBookcase> self(this);
  platform::Ref<platform::Image> lightRef(light);
  auto seq = platform::Tweens::Sequence();
  seq.Append(platform::DOFade(light, 1, 0.3f))
      .AppendCallback([self, isCorrect] {
        if (self && isCorrect) PlaySoundable(self->_correctSound);
      })
      .Append(platform::DOFade(light, 0, 0.3f))
      .AppendCallback([self, lightRef] {
        // The light is held by its own reference, so it is switched off even if the puzzle has
        // gone by now.
        if (auto* l = lightRef.get()) l->gameObject()->SetActive(false);
        if (!self) return;
        self->_lightRunning = false;
        auto* lever = self->_lever.get();
        // If the lever is still turning, the flag stays set and the turn's completion clears it,
        // since _lightRunning is already false.
        self->_isAnimating = lever && platform::Tweens::IsTweening(&lever->rectTransform());
      });
  seq.SetTarget(light, light);
}

bool PuzzleLeverBookcase::AcceptsSolution() { return IsItemUsed() && HasSolutionNote(EntryName::CRANK_LIBRARY); }

// The engine reports the last step to IsStepCorrect before calling this, so that step's turn and
// light are already under way. The ending is therefore handed to the hub, and runs at once only
// when there is none.
void PuzzleLeverBookcase::PuzzleSolved() {
  if (IsSolved() || !AcceptsSolution()) return;
  platform::Ref<PuzzleLeverBookcase> self(this);
  auto step = [self] {
    if (self) self->RunSolution();
  };
  if (auto* ctl = Hub()) ctl->ProcessEnumerator(step, 1);
  else step();
}

void PuzzleLeverBookcase::RunSolution() {
  // Tested again because two queued endings could both have passed the test in PuzzleSolved.
  if (IsSolved()) return;
  auto* ctl = Hub();
  if (ctl) ctl->ShakeScene(3, 0.2f);
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
  if (auto* m = _otherSceneModifierAnim.get()) m->UpdateTheObject();
  if (auto* m = _otherSceneModifierToGameScene.get()) m->UpdateTheObject();
  // The solved mark and the changes to other scenes are made even without a hub; only the scene
  // changes below need one.
  if (!ctl) return;
  if (!_onSolvedToGameScene.empty()) ctl->ShowSceneAndBackAgain(_onSolvedToGameScene, 3);
  if (auto* line = ctl->GetStoryLine()) line->SetVisible(false);
  ReturnToGameScene(true);
}

// ---- PuzzleTelephone -------------------------------------------------------------------------

void PuzzleTelephone::reflect(platform::Reflector& r) {
  ReflectBase(r);
  r.field("_middleCanvasGroup", _middleCanvasGroup);
}

void PuzzleTelephone::Start() {
  Restart();
  // A telephone already solved when created gets at once the state that the fade in PuzzleSolved
  // ends in.
  if (!IsSolved()) return;
  if (auto* dial = _middleCanvasGroup.get()) {
    dial->alpha = 0;
    dial->interactable = false;
    dial->blocksRaycasts = false;
  }
}

bool PuzzleTelephone::CanClick() { return InPlay() && !IsSolved(); }

// Including CanClick means an accepted order implies a live hub in PLAY and an unsolved puzzle.
// PuzzleSolved relies on this when it uses the hub without a null test.
bool PuzzleTelephone::AcceptsSolution() {
  return HasSolutionNote(EntryName::FATE) && HasSolutionNote(EntryName::MORSE_CODE) && CanClick();
}

void PuzzleTelephone::PuzzleSolved() {
  if (!AcceptsSolution()) return;
  auto* ctl = Hub();
  ctl->SetGameState(GameState::SHOWING_ANIMATION);
  platform::Ref<PuzzleTelephone> self(this);
  ctl->ProcessEnumerator(
      [self] {
        if (!self) return;
        auto finish = [self] {
          // Comes before the test of self, so play resumes even if the close-up is destroyed
          // during the fade.
          if (auto* c = Hub()) c->SetGameState(GameState::PLAY);
          if (!self) return;
          if (auto* p = self->_puzzleable.get()) p->PuzzleSolved();
          if (auto* dial = self->_middleCanvasGroup.get()) {
            dial->interactable = false;
            dial->blocksRaycasts = false;
          }
        };
        // The Puzzleable is told only after the fade; without a dial there is nothing to wait for.
        if (auto* dial = self->_middleCanvasGroup.get())
          platform::DOFade(dial, 0, 1).SetEase(platform::Ease::InBack).OnComplete(finish);
        else
          finish();
      },
      0.5f);
}
