#pragma once
// The journal: diary pages and solution notes found during play, shown in books that share the
// player record's lists, and the pop-up that shows a newly found diary page.
#include <cstdint>
#include <string>
#include <vector>

#include "game/persistence/stored_enums.h"
#include "game/ui/views.h"
#include "platform/motion/animator.h"
#include "platform/ui/graphics.h"

PLATFORM_ENUM(UIEntryType, NOTE = 0, DIARY = 1)

class IEntryContainer {
 public:
  virtual ~IEntryContainer() = default;
  virtual void ShowNext() = 0;
  virtual void ShowPrevious() = 0;
  virtual void ShowLast() = 0;
  virtual void ShowEntryByIndex(int nextCurIndex) = 0;
};

// Where a book's entries live: the player record's list, or a list of the book's own before setup.
class EntryList {
 public:
  void Bind(std::vector<uint32_t>* list) { bound_ = list; }
  const std::vector<uint32_t>& get() const { return bound_ ? *bound_ : own_; }
  std::vector<uint32_t>& own() { return own_; }
  int size() const { return static_cast<int>(get().size()); }
  uint32_t at(int i) const { return get()[static_cast<size_t>(i)]; }

 private:
  std::vector<uint32_t>* bound_ = nullptr;
  std::vector<uint32_t> own_;
};

// Tab placement shared by the text books and the sprite books.
struct BookTab {
  platform::Ref<UIView> _tab;
  float _targetTabPosX = 0;
  platform::Vec2 _initialPos{0, 0};
  void reflect(platform::Reflector& r) {
    r.field("_tab", _tab);
    r.field("_targetTabPosX", _targetTabPosX);
    r.field("_initialPos", _initialPos);
  }
  // Takes the resting position and binds the book to the player's list of its kind.
  void Setup(EntryList& entries, UIEntryType type);
  void TakeRestingPosition();
  void Open(bool isDiary);
  void Close(bool isDiary);
};

class AbstractEntryContainer : public UIView, public IEntryContainer {
 public:
  int curShownIndex = -1;
  EntryList savedEntriesData;
  UIEntryType _entryType = UIEntryType::DIARY;
  BookTab tab;

  void reflect(platform::Reflector& r) override;
  void Setup() override;
  void Show() override;
  void Hide(bool force) override;
  void ShowDefault();
  void ShowNext() override;
  void ShowPrevious() override;
  void ShowLast() override;
  void ShowEntryByIndex(int i) override { curShownIndex = i; }
};

class UIDiaryContainer : public AbstractEntryContainer {
 public:
  std::vector<std::string> _diaryIds;
  platform::Ref<platform::Text> _diaryText;

  void reflect(platform::Reflector& r) override;
  void ShowEntryByIndex(int i) override;
  void SetDiaryText(uint32_t number);
};

class UIEntry : public platform::Component {
 public:
  static constexpr float FADE_DURATION = 0.3f;
  platform::Ref<platform::CanvasGroup> _canvasGroup;
  void reflect(platform::Reflector& r) override { r.field("_canvasGroup", _canvasGroup); }
  virtual void SetVisible(bool isVisible);
  bool IsVisible() const { return gameObject()->activeSelf(); }
};

class EntryTelescopeSolution : public UIEntry {
 public:
  static constexpr uint32_t MORSE_CODE_SOLUTION_INDEX = 8;
  platform::Ref<platform::GameObject> _morseSheet;
  void reflect(platform::Reflector& r) override;
  void SetVisible(bool isVisible) override;
};

class UIEntryContainer : public AbstractEntryContainer {
 public:
  std::vector<platform::Ref<UIEntry>> _entries;
  void reflect(platform::Reflector& r) override;
  void ShowEntryByIndex(int i) override;
};

class EntriesViewController : public UIViewController {
 public:
  std::string _flipSound;  // effect clip, optional
  void reflect(platform::Reflector& r) override;
  void Setup() override;
  void ShowNextPage();
  void ShowPreviousPage();
  void PlayFlipSound();
};

class UIEntrySelection : public UISelection {};

class UIEntryView : public UIViewFromList {
 public:
  void ShowDiaryByIndex(int index);
  void ShowDiary(EntryName note) { ShowDiaryByIndex(static_cast<int>(note)); }
  void HideDiary() { Hide(false); }
  void DisappearAnimationFinished() override { _state = EState::STATE_DISAPPEARING; }
};

class UIEntriesBookView : public UIEntryView, public IEntryContainer {
 public:
  int curShownIndex = -1;
  EntryList savedEntriesData;
  UIEntryType _entryType = UIEntryType::DIARY;
  BookTab tab;

  void reflect(platform::Reflector& r) override;
  void Setup() override;
  void ShowLast() override;
  void ShowNext() override;
  void ShowPrevious() override;
  void ShowEntryByIndex(int i) override;
  void Show() override;
  void Hide(bool force) override;
};

class UIDiaryView_Game : public UIEntryView {
 public:
  void SetSprite(platform::SpriteRef sprite);
  void DisappearAnimationFinished() override;
};

// The pop-up of a newly found diary page.
class UIDiary : public platform::Component {
 public:
  platform::Ref<UIDiaryContainer> _uiDiaryContainer;
  platform::Ref<platform::Text> _diaryText;
  platform::Ref<platform::Animator> _openCapsuleAnim;
  bool _isDiaryShowing = false;
  std::string _diaryOpenSound;  // effect clip, optional
  // The close control, optional: kept off while the page opens, so that it is never shown
  // while it would not answer.
  platform::Ref<platform::GameObject> _closeControl;

  void reflect(platform::Reflector& r) override;
  void SetDiaryText(int entryIndex);
  void HideDiary();
};
