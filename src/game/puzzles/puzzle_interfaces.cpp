/*
 * Gives puzzle close-ups shared steps that tolerate missing references: playing a sound, logging
 * content faults, asking the gameplay hub for a note and switching back to the game scene. Without
 * a hub the note test answers false and the scene switch does nothing. PuzzlePieceTap finds its
 * selection and view on waking, then turns each tap into a swap or toggle request unless a
 * condition vetoes it.
 */
#include "game/puzzles/puzzle_interfaces.h"

#include "game/play/gameplay_hub.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

PLATFORM_REGISTER(PuzzlePieceTap);
PLATFORM_METHOD(PuzzlePieceTap, OnTap);

void PlaySoundable(const platform::Ref<Soundable>& soundable) {
  if (auto* s = soundable.get()) s->PlaySound();
}

void LogContentFaults(const platform::Component* component) {
  auto* rules = dynamic_cast<const IContentRules*>(component);
  // A null component ends here too, since dynamic_cast of a null pointer gives null.
  if (!rules) return;
  for (auto& f : ContentProblems(*rules)) platform::Log::Error(component->gameObject()->name() + ": " + f);
}

bool HasSolutionNote(EntryName note) {
  auto* ctl = GameplayHub::Instance;
  return ctl && ctl->DoesNoteExist(note);
}

void ReturnToGameScene(bool onlyWhenNotCurrent) {
  auto* ctl = GameplayHub::Instance;
  if (!ctl) return;
  if (onlyWhenNotCurrent) ctl->ShowAnotherSubscene(SubsceneName::Gameplay_Game);
  else ctl->ShowSubscene(SubsceneName::Gameplay_Game);
}

// ---- PuzzlePieceTap --------------------------------------------------------------------------

void PuzzlePieceTap::reflect(platform::Reflector& r) {
  r.field("_uiSelection", _uiSelection);
  r.field("_view", _view);
  r.field("_puzzleLogic", _puzzleLogic);
  r.field("_action", _action);
}

void PuzzlePieceTap::Awake() {
  if (!_view) _view = GetComponent<UIView>();
  // The search starts at the parent, so a selection on the piece's own object is not considered.
  if (!_uiSelection)
    if (auto* parent = gameObject()->parent()) _uiSelection = parent->GetComponentInParent<UISelection>();
  ListenForTaps(*this, [](PuzzlePieceTap& p) { p.OnTap(); });
}

void PuzzlePieceTap::OnTap() {
  auto* selection = _uiSelection.get();
  auto* view = _view.get();
  if (!selection || !view) return;
  // Looked up anew on each tap; logic that is missing or lacks the interface vetoes nothing.
  InterfaceRef<IClickableCondition> condition(_puzzleLogic.get());
  if (condition && !condition->CanClick()) return;
  if (_action == PieceTapAction::SWAP) selection->EnableChildAndSwap(view);
  else selection->ToggleEnableChild(view);
}
