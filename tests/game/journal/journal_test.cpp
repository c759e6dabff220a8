// The journal books share the player's lists; the diary pop-up guards its opening.
#include <gtest/gtest.h>

#include "game/journal/journal.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Checks the two journal books and the diary pop-up against the player's lists in
// GameData::Instance, which the tests edit in place through Diaries() and Notes(). The fixture
// writes a text table without "d2", then creates the game data and the text manager before a test
// builds its own objects by hand. Setup or a Show call then picks the page, and Frames() lets
// fades and timers run before the result is read.
class JournalTest : public testing_support::EngineTest {
 protected:
  JournalTest() {
    WriteResource("localized_texts_en.txt", R"({"d0": "First page", "d1": "Second page", "d3": "Fourth page"})");
    LogCapture quiet;  // the other eleven tables are missing in this fixture
    GameObject::Create("GameData")->AddComponent<GameData>();
    GameObject::Create("Texts")->AddComponent<LocalizedTextManager>();
  }
  ~JournalTest() override { GameData::Instance = nullptr; }
  std::vector<uint32_t>& Diaries() { return GameData::Instance->GetPlayerData()._diaries; }
  std::vector<uint32_t>& Notes() { return GameData::Instance->GetPlayerData()._notes; }
};

TEST_F(JournalTest, DiaryBookPagesThroughTheSharedListWithoutWrapping) {
  auto* obj = GameObject::Create("Diary");
  auto* book = obj->AddComponent<UIDiaryContainer>();
  // List values index these ids, while curShownIndex counts positions in the list: with {0, 3},
  // position 1 holds the value 3 and so shows "d3".
  book->_diaryIds = {"d0", "d1", "d2", "d3"};
  book->_diaryText = GameObject::Create("Text", obj)->AddComponent<Text>();
  book->Setup();
  EXPECT_EQ(book->curShownIndex, -1) << "no entries: nothing shown";
  book->ShowNext();
  EXPECT_EQ(book->curShownIndex, -1);

  Diaries() = {0, 3};
  book->ShowLast();
  EXPECT_EQ(book->_diaryText->text, "Fourth page");
  book->ShowPrevious();
  EXPECT_EQ(book->_diaryText->text, "First page");
  book->ShowPrevious();
  EXPECT_EQ(book->curShownIndex, 0) << "the first page does not wrap";
  // The list becomes {0, 3, 1} with no second Setup, so the book has to read it afresh. Two steps
  // from position 0 reach position 2, whose value 1 gives "d1"; the third step stays there.
  Diaries().push_back(1);  // found while the journal is closed
  book->ShowNext();
  book->ShowNext();
  EXPECT_EQ(book->_diaryText->text, "Second page");
  book->ShowNext();
  EXPECT_EQ(book->curShownIndex, 2);
}

TEST_F(JournalTest, NotesBookShowsOnlyTheNewestPageAndTheMorseSheetNeedsItsNote) {
  auto* obj = GameObject::Create("Notes");
  auto* book = obj->AddComponent<UIEntryContainer>();
  book->_entryType = UIEntryType::NOTE;
  std::vector<UIEntry*> pages;
  // Nine pages are needed because the list values index _entries, and the telescope page must sit
  // at 8, the number of its note.
  for (int i = 0; i < 9; ++i) {
    auto* page = GameObject::Create("Note" + std::to_string(i), obj);
    page->SetActive(false);
    UIEntry* e = i == 8 ? page->AddComponent<EntryTelescopeSolution>() : page->AddComponent<UIEntry>();
    e->_canvasGroup = page->AddComponent<CanvasGroup>();
    pages.push_back(e);
    book->_entries.emplace_back(e);
  }
  auto* telescope = static_cast<EntryTelescopeSolution*>(pages[8]);
  telescope->_morseSheet = GameObject::Create("Sheet", pages[8]->gameObject());

  Notes() = {2, 8};
  book->Setup();  // shows the newest: the telescope page
  Frames(30);
  EXPECT_TRUE(pages[8]->IsVisible());
  EXPECT_TRUE(telescope->_morseSheet->activeSelf()) << "the morse note (8) is in the list";
  // Both calls fall in one frame, so page 2 is still on its way in when page 8 is asked for again.
  // The half second that follows must leave no half-finished fade of page 2 visible.
  book->ShowPrevious();
  book->ShowNext();  // two fast flips
  Frames(30);
  EXPECT_TRUE(pages[8]->IsVisible());
  EXPECT_FALSE(pages[2]->IsVisible()) << "only the newest page stays";

  Notes() = {2};
  book->ShowEntryByIndex(0);
  Frames(30);
  EXPECT_TRUE(pages[2]->IsVisible());
}

TEST_F(JournalTest, DiaryPopupIgnoresClosingWhileItOpensAndShowsItsCloseControlOnlyWhenItAnswers) {
  auto* obj = GameObject::Create("Popup");
  auto* book = GameObject::Create("Book", obj)->AddComponent<UIDiaryContainer>();
  book->_diaryIds = {"d0", "d1"};
  auto* popup = obj->AddComponent<UIDiary>();
  popup->_uiDiaryContainer = book;
  popup->_diaryText = GameObject::Create("Text", obj)->AddComponent<Text>();
  auto* close = GameObject::Create("Close", obj);
  popup->_closeControl = close;
  // The second round reuses the same pop-up, so the close control left visible by the first must
  // be hidden again.
  for (int page : {1, 0}) {
    SCOPED_TRACE(page);
    popup->SetDiaryText(page);
    EXPECT_EQ(popup->_diaryText->text, page == 1 ? "Second page" : "First page");
    EXPECT_TRUE(popup->_isDiaryShowing);
    EXPECT_FALSE(close->activeSelf()) << "a control that would not answer is not shown";
    Frames(60);
    popup->HideDiary();
    EXPECT_TRUE(popup->_isDiaryShowing) << "closing within 2.5 s does nothing";
    EXPECT_FALSE(close->activeSelf());
    // 60 + 100 frames is about 2.67 s at 60 frames per second, just past the 2.5 s guard. The flag
    // drops by time alone, since the earlier HideDiary was ignored.
    Frames(100);
    EXPECT_FALSE(popup->_isDiaryShowing);
    EXPECT_TRUE(close->activeSelf()) << "from 2.5 s on the page can be closed";
    popup->HideDiary();
  }
}

}  // namespace
