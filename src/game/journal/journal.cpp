/*
 * Runs the journal's books and the pop-up for a diary page. Setup binds each book to the player's
 * list of notes or diaries, so a newly found entry appears in the book without being copied. Two
 * numbers are in play throughout: curShownIndex is a position in that list, while the value stored
 * there picks the text, entry object or sprite to show. Text books and sprite books page
 * separately but share BookTab for placing the tab. The pop-up works on its own and refuses to
 * close until its timed opening sequence has finished.
 */
#include "game/journal/journal.h"

#include "game/audio/game_audio.h"
#include "game/play/gameplay_hub.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "platform/core/methods.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(AbstractEntryContainer);
PLATFORM_REGISTER(UIDiaryContainer);
PLATFORM_REGISTER(UIEntry);
PLATFORM_REGISTER(EntryTelescopeSolution);
PLATFORM_REGISTER(UIEntryContainer);
PLATFORM_REGISTER(EntriesViewController);
PLATFORM_REGISTER(UIEntrySelection);
PLATFORM_REGISTER(UIEntryView);
PLATFORM_REGISTER(UIEntriesBookView);
PLATFORM_REGISTER(UIDiaryView_Game);
PLATFORM_REGISTER(UIDiary);

using platform::Ref;

namespace {

void PlayOnce(const std::string& clip) {
  if (auto* sfx = SFXManager::Instance) sfx->PlaySound(clip, 1, false, nullptr);
}

GameplayHub* Ctl() { return GameplayHub::Instance; }

// Returns the live list, not a copy. Null without GameData, in which case a book bound to it falls
// back to its own list.
std::vector<uint32_t>* PlayerList(UIEntryType type) {
  auto* gd = GameData::Instance;
  if (!gd) return nullptr;
  auto& p = gd->GetPlayerData();
  return type == UIEntryType::NOTE ? &p._notes : &p._diaries;
}

}  // namespace

// ---- book tabs -----------------------------------------------------------------------------

void BookTab::Setup(EntryList& entries, UIEntryType type) {
  // The resting position has to be read before Open moves the tab, because Close puts the tab back
  // there.
  TakeRestingPosition();
  entries.Bind(PlayerList(type));
}

void BookTab::TakeRestingPosition() {
  // Reads the tab only while the stored position is practically zero, meaning not set. A squared
  // length under 1e-10 is a distance under 0.00001, so a position such as (3, 4), squared length
  // 25, is kept.
  if (_initialPos.x * _initialPos.x + _initialPos.y * _initialPos.y < 1e-10f)
    if (auto* t = _tab.get()) _initialPos = t->GetPos();
}

void BookTab::Open(bool isDiary) {
  auto* t = _tab.get();
  if (!t) return;
  // Only x moves to the open position; y stays at the resting height.
  t->SetPos({_targetTabPosX, _initialPos.y});
  if (isDiary) t->SetRotation({0, 0, 0});
}

void BookTab::Close(bool isDiary) {
  auto* t = _tab.get();
  if (!t) return;
  t->SetPos(_initialPos);
  if (isDiary) t->SetRotation({0, 0, 180});
}

// ---- text books ----------------------------------------------------------------------------

void AbstractEntryContainer::reflect(platform::Reflector& r) {
  UIView::reflect(r);
  r.field("_entryType", _entryType);
  tab.reflect(r);
}

void AbstractEntryContainer::Setup() {
  tab.Setup(savedEntriesData, _entryType);
  ShowLast();
}

void AbstractEntryContainer::Show() {
  UIView::Show();
  if (auto* ctl = Ctl()) ctl->SetVisibleHUD(false);
  PlayOnce("book_open");
  tab.Open(_entryType == UIEntryType::DIARY);
  ShowDefault();
}

void AbstractEntryContainer::Hide(bool force) {
  UIView::Hide(force);
  tab.Close(_entryType == UIEntryType::DIARY);
}

void AbstractEntryContainer::ShowDefault() {
  // Resumes at the page last shown. An index of -1 means that none was, as when the list was still
  // empty at Setup, and the book opens at its first entry.
  if (savedEntriesData.size() > 0) ShowEntryByIndex(curShownIndex == -1 ? 0 : curShownIndex);
}

void AbstractEntryContainer::ShowNext() {
  // Stops at the last page before any sound is played: with 3 entries and index 2, 3 >= 3 returns.
  if (curShownIndex + 1 >= savedEntriesData.size()) return;
  PlayOnce("page_turn");
  ShowEntryByIndex(++curShownIndex);
}

void AbstractEntryContainer::ShowPrevious() {
  if (curShownIndex <= 0) return;
  PlayOnce("page_turn");
  ShowEntryByIndex(--curShownIndex);
}

void AbstractEntryContainer::ShowLast() {
  if (savedEntriesData.size() > 0) ShowEntryByIndex(savedEntriesData.size() - 1);
}

void UIDiaryContainer::reflect(platform::Reflector& r) {
  AbstractEntryContainer::reflect(r);
  r.field("_diaryIds", _diaryIds);
  r.field("_diaryText", _diaryText);
}

void UIDiaryContainer::ShowEntryByIndex(int i) {
  // The index is stored even when it is out of range; only the text depends on the check below.
  curShownIndex = i;
  if (i >= 0 && i < savedEntriesData.size()) SetDiaryText(savedEntriesData.at(i));
}

void UIDiaryContainer::SetDiaryText(uint32_t number) {
  auto* t = _diaryText.get();
  if (!LocalizedTextManager::Instance || !t) return;
  // The entry number is an index into _diaryIds. A number past its end leaves the old text, which
  // still fades in.
  if (number < _diaryIds.size()) t->text = LocalizedTextManager::Get(_diaryIds[number]);
  t->color.a = 0;
  platform::DOFade(t, 1, 0.3f);
}

void UIEntry::SetVisible(bool isVisible) {
  auto* g = _canvasGroup.get();
  // An earlier fade on this group is dropped first, so it doesn't compete with the new one when an
  // entry is hidden and shown again at once.
  if (g) platform::Tweens::Kill(g);
  gameObject()->SetActive(true);
  if (!g) {
    gameObject()->SetActive(isVisible);
    return;
  }
  g->alpha = isVisible ? 0.f : 1.f;
  // The entry may be destroyed before the fade ends, so the callback tests this reference before
  // using it.
  Ref<UIEntry> self(this);
  platform::DOFade(g, isVisible ? 1.f : 0.f, FADE_DURATION).OnComplete([self, isVisible] {
    if (self) self->gameObject()->SetActive(isVisible);
  });
}

void EntryTelescopeSolution::reflect(platform::Reflector& r) {
  UIEntry::reflect(r);
  r.field("_morseSheet", _morseSheet);
}

void EntryTelescopeSolution::SetVisible(bool isVisible) {
  UIEntry::SetVisible(isVisible);
  bool found = false;
  // Looks in the player's notes directly, so the sheet follows whether note 8 has been found, not
  // which page the book is on.
  if (auto* notes = PlayerList(UIEntryType::NOTE))
    found = std::find(notes->begin(), notes->end(), MORSE_CODE_SOLUTION_INDEX) != notes->end();
  if (auto* m = _morseSheet.get()) m->SetActive(found);
}

void UIEntryContainer::reflect(platform::Reflector& r) {
  AbstractEntryContainer::reflect(r);
  r.field("_entries", _entries);
}

void UIEntryContainer::ShowEntryByIndex(int i) {
  curShownIndex = i;
  // Hiding comes before showing. If the requested entry is already on view, it is told to hide and
  // then to show, and the later call wins; in the other order it would end up hidden.
  for (auto& e : _entries)
    if (e && e->IsVisible()) e->SetVisible(false);
  if (i < 0 || i >= savedEntriesData.size()) return;
  // Converts position to entry number: with the list {4, 1}, position 0 shows _entries[4].
  uint32_t number = savedEntriesData.at(i);
  if (number < _entries.size() && _entries[number]) _entries[number]->SetVisible(true);
}

void EntriesViewController::reflect(platform::Reflector& r) {
  UIViewController::reflect(r);
  r.field("_flipSound", _flipSound);
}

void EntriesViewController::Setup() {
  for (auto& v : _views)
    if (v) v->Setup();
}

void EntriesViewController::ShowNextPage() {
  // The active view is asked for the paging interface at run time; a view that isn't a book yields
  // null and the call does nothing.
  if (auto* c = dynamic_cast<IEntryContainer*>(curActiveView.get())) c->ShowNext();
}

void EntriesViewController::ShowPreviousPage() {
  if (auto* c = dynamic_cast<IEntryContainer*>(curActiveView.get())) c->ShowPrevious();
}

void EntriesViewController::PlayFlipSound() {
  if (!_flipSound.empty()) PlayOnce(_flipSound);
}

// ---- sprite books --------------------------------------------------------------------------

void UIEntryView::ShowDiaryByIndex(int index) {
  if (auto* img = _curImage.get()) img->SetEnabled(true);
  // The sprite is chosen before Show, so the view doesn't appear with the previous picture. Show
  // is virtual: in a sprite book it also moves the tab to its open position.
  SetSprite(index);
  Show();
}

void UIEntriesBookView::reflect(platform::Reflector& r) {
  UIEntryView::reflect(r);
  r.field("_entryType", _entryType);
  tab.reflect(r);
}

void UIEntriesBookView::Setup() {
  tab.Setup(savedEntriesData, _entryType);
  ShowLast();
}

void UIEntriesBookView::ShowLast() {
  if (savedEntriesData.size() == 0) {
    // With no entries there is no page to draw, so the book is hidden and its tab goes back to
    // rest.
    Hide(true);
    return;
  }
  curShownIndex = savedEntriesData.size() - 1;
  ShowDiaryByIndex(static_cast<int>(savedEntriesData.at(curShownIndex)));
}

void UIEntriesBookView::ShowNext() {
  if (curShownIndex + 1 >= savedEntriesData.size()) return;
  ShowEntryByIndex(curShownIndex + 1);
}

void UIEntriesBookView::ShowPrevious() {
  if (curShownIndex <= 0) return;
  ShowEntryByIndex(curShownIndex - 1);
}

void UIEntriesBookView::ShowEntryByIndex(int i) {
  // Unlike the text books, an index out of range is rejected before it is stored, so curShownIndex
  // keeps its last valid value.
  if (i < 0 || i >= savedEntriesData.size()) return;
  curShownIndex = i;
  ShowDiaryByIndex(static_cast<int>(savedEntriesData.at(i)));
}

void UIEntriesBookView::Show() {
  tab.Open(_entryType == UIEntryType::DIARY);
  UIView::Show();
}

void UIEntriesBookView::Hide(bool force) {
  UIView::Hide(force);
  tab.Close(_entryType == UIEntryType::DIARY);
}

void UIDiaryView_Game::SetSprite(platform::SpriteRef sprite) {
  if (auto* img = _curImage.get()) img->sprite = std::move(sprite);
}

void UIDiaryView_Game::DisappearAnimationFinished() {
  _state = EState::STATE_DISAPPEARING;
  if (auto* ctl = Ctl())
    if (auto* inv = ctl->GetInventoryBar()) inv->SetOpenDiary();
}

// ---- the diary pop-up ----------------------------------------------------------------------

void UIDiary::reflect(platform::Reflector& r) {
  r.field("_uiDiaryContainer", _uiDiaryContainer);
  r.field("_diaryText", _diaryText);
  r.field("_openCapsuleAnim", _openCapsuleAnim);
  r.field("_diaryOpenSound", _diaryOpenSound);
  r.field("_closeControl", _closeControl);
}

namespace {
// Plays the opening sound after 1.5 seconds and allows closing after 2.5 in total. The diary can
// be destroyed during either wait, so the reference is tested again after each one.
platform::Sequence DiaryOpening(Ref<UIDiary> diary) {
  co_await platform::WaitSeconds{1.5f};
  if (diary && !diary->_diaryOpenSound.empty()) PlayOnce(diary->_diaryOpenSound);
  co_await platform::WaitSeconds{1.0f};
  if (!diary) co_return;
  // The flag is cleared before the close control appears, because HideDiary ignores calls while it
  // is set.
  diary->_isDiaryShowing = false;
  if (auto* close = diary->_closeControl.get()) close->SetActive(true);
}
}  // namespace

void UIDiary::SetDiaryText(int entryIndex) {
  // Leaves before the flag is set; otherwise the pop-up would be locked with no sequence started
  // to unlock it.
  if (!LocalizedTextManager::Instance) return;
  _isDiaryShowing = true;
  if (auto* close = _closeControl.get()) close->SetActive(false);
  auto* ctl = Ctl();
  if (ctl) {
    ctl->SetGameState(GameState::SHOWING_ANIMATION);
    if (auto* line = ctl->GetStoryLine()) line->SetVisible(false);
  }
  if (auto* a = _openCapsuleAnim.get()) a->SetTrigger("OnPlay");
  if (auto* t = _diaryText.get()) {
    auto* book = _uiDiaryContainer.get();
    // An index outside the book's ids leaves the pop-up's text as it was, while the animation and
    // the sequence still run.
    if (book && entryIndex >= 0 && static_cast<size_t>(entryIndex) < book->_diaryIds.size())
      t->text = LocalizedTextManager::Get(book->_diaryIds[static_cast<size_t>(entryIndex)]);
  }
  StartSequence(DiaryOpening(Ref<UIDiary>(this)));
}

void UIDiary::HideDiary() {
  // Closing during the opening would return the game to PLAY while the animation is still running.
  if (_isDiaryShowing) return;
  if (auto* a = _openCapsuleAnim.get()) a->SetTrigger("OnIdle");
  auto* ctl = Ctl();
  if (ctl) {
    if (auto* inv = ctl->GetInventoryBar()) inv->SetOpenDiary();
    ctl->SetGameState(GameState::PLAY);
  }
}

PLATFORM_METHOD(UIDiary, HideDiary);
PLATFORM_METHOD(EntriesViewController, ShowNextPage);
PLATFORM_METHOD(EntriesViewController, ShowPreviousPage);
