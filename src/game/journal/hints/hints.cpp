/*
 * Shows the journal's hints one at a time and fades the pictures that go with them. HintContainer
 * searches the saved hint list by position, passes over hints that are solved or not its own, and
 * hands the index to ShowHintByIndex, which sets the text and, for a hint with a picture, sends
 * the hint id on to HintImageContainer. Each picture unit there is faded in or out by comparing
 * ids. The searches return -1 when they find nothing, and ShowHintByIndex ignores that value, so
 * the hint on view stays.
 */
#include "game/journal/hints/hints.h"

#include <algorithm>

#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "platform/core/methods.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(HintImageUnit);
PLATFORM_REGISTER(HintImageContainer);
PLATFORM_REGISTER(HintContainer);

// ---- HintImageUnit -------------------------------------------------------------------------

void HintImageUnit::reflect(platform::Reflector& r) {
  r.field("_hintId", _hintId);
  r.field("_canvasGroup", _canvasGroup);
}

void HintImageUnit::Awake() {
  if (!_canvasGroup) _canvasGroup = GetComponent<platform::CanvasGroup>();
}

void HintImageUnit::SetVisible(bool isVisible) {
  // A fade-out needs an active object as much as a fade-in does, so a hidden unit is switched off
  // only when its tween completes.
  gameObject()->SetActive(true);
  auto* group = _canvasGroup.get();
  if (!group) {
    gameObject()->SetActive(isVisible);
    return;
  }
  // Two fades on one group would both drive its alpha, so the earlier one goes first.
  platform::Tweens::Kill(group);
  group->alpha = isVisible ? 0.f : 1.f;
  platform::Ref<HintImageUnit> self(this);
  platform::DOFade(group, isVisible ? 1.f : 0.f, FADE_DURATION).OnComplete([self, isVisible] {
    if (self) self->gameObject()->SetActive(isVisible);
  });
}

// ---- HintImageContainer --------------------------------------------------------------------

void HintImageContainer::reflect(platform::Reflector& r) { r.field("_hintImageUnits", _hintImageUnits); }

void HintImageContainer::ShowHintImage(const std::string& hintId) {
  for (auto& u : _hintImageUnits)
    if (auto* unit = u.get()) unit->SetVisible(unit->_hintId == hintId);
}

// ---- HintContainer -------------------------------------------------------------------------

void HintContainer::reflect(platform::Reflector& r) {
  r.field("_hintText", _hintText);
  r.field("_hintImageContainer", _hintImageContainer);
  r.field("_showImageButton", _showImageButton);
  r.field("_hintIds", _hintIds);
}

bool HintContainer::IsOffered(const HintData& hint) const {
  if (hint._hasSolved) return false;
  return _hintIds.empty() || std::find(_hintIds.begin(), _hintIds.end(), hint._hintId) != _hintIds.end();
}

// Points into the saved data instead of copying it, so each search sees the current solved flags;
// null until GameData exists.
const std::vector<HintData>* HintContainer::Hints() const {
  return GameData::Instance ? &GameData::Instance->GetHintData()._hints : nullptr;
}

int HintContainer::GetCurAvailableHint() const {
  const auto* hints = Hints();
  if (!hints) return -1;
  for (size_t i = 0; i < hints->size(); ++i)
    if (IsOffered((*hints)[i])) return static_cast<int>(i);
  return -1;
}

int HintContainer::GetNextAvailableHint() const {
  const auto* hints = Hints();
  if (!hints) return -1;
  // Starting from -1, before anything was shown, the search begins at position 0.
  for (int i = _curShownHint + 1; i < static_cast<int>(hints->size()); ++i)
    if (IsOffered((*hints)[i])) return i;
  return -1;
}

int HintContainer::GetPreviousAvailableHint() const {
  const auto* hints = Hints();
  if (!hints) return -1;
  // The clamp keeps the start inside a list shorter than the shown index: index 7 with 5 hints
  // starts at 4.
  for (int i = std::min(_curShownHint, static_cast<int>(hints->size())) - 1; i >= 0; --i)
    if (IsOffered((*hints)[i])) return i;
  return -1;
}

void HintContainer::ShowNextHint() {
  const auto* hints = Hints();
  if (hints && _curShownHint + 1 < static_cast<int>(hints->size())) ShowHintByIndex(GetNextAvailableHint());
}

void HintContainer::ShowPreviousHint() {
  if (_curShownHint > 0) ShowHintByIndex(GetPreviousAvailableHint());
}

void HintContainer::ShowHintByIndex(int index) {
  const auto* hints = Hints();
  if (index < 0 || !hints || index >= static_cast<int>(hints->size())) return;
  _curShownHint = index;
  // Kept as a copy, so later changes to the list don't alter the hint on view.
  _curHintData = (*hints)[index];
  ShowHintText(_curHintData._textId);
  if (auto* button = _showImageButton.get()) button->gameObject()->SetActive(_curHintData._hasImage);
  if (_curHintData._hasImage)
    if (auto* images = _hintImageContainer.get()) images->ShowHintImage(_curHintData._hintId);
}

void HintContainer::ShowHintText(const std::string& textId) {
  if (auto* t = _hintText.get()) t->text = LocalizedTextManager::Get(textId);
}

PLATFORM_METHOD(HintContainer, ShowNextHint);
PLATFORM_METHOD(HintContainer, ShowPreviousHint);
