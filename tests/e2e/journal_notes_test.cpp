// The journal's notes book on the real demo content: a player who already holds three solution
// notes and two diary pages, playing in German, opens the journal from the bar's journal slot,
// switches to the notes and turns their pages. The script's marks are the moments the test reads
// the live object tree: which page is shown, how far its fade has gone, and the texts on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "game/audio/game_audio.h"
#include "game/flow/gameplay_controller.h"
#include "game/journal/journal.h"
#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/ui/graphics.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Save files are written first, then a whole shell run plays on top of them, and the object tree
// is compared with what those files should produce. In the scripted test the shell calls back at
// each mark, and the mark's name picks the group of checks for that moment. The other test has no
// script and reads the tree once the run is over, which works because the fixture keeps the shell
// alive after Run returns. Lookups go by path from the root objects, and a missing object gives a
// value that the comparisons can report.
const std::string kDiary = "Canvas/Subscenes/Diary";
// Built from the constant above it, so the order of these definitions matters: within one source
// file such strings are initialised from top to bottom.
const std::string kBooks = kDiary + "/Books";
const std::string kNotes = kBooks + "/NotesBook";

// The notes in the order they were found: the shed's lamps, the library's bookcase, the crypt's morse.
const std::vector<uint32_t> kFoundNotes = {static_cast<uint32_t>(EntryName::LAMPS), static_cast<uint32_t>(EntryName::LIBRARY_BOOKCASE),
                                           static_cast<uint32_t>(EntryName::MORSE_CODE)};

// Must be called before the shell runs, since the files are what the game starts from. Each record
// is Reset first and then given only the fields the tests depend on, and it is written with the
// game's own serializer, so the format follows the game's. The return type is void because the
// ASSERT macros leave the function with a plain return.
void WritePlayerAndSettings(const std::string& data, const std::string& language) {
  PlayerDataPersister player;
  player.Reset();
  player._currentScene = "Scene1";
  player._previousScene = "Scene1";
  player._hasPlayedIntro = true;
  player._notes = kFoundNotes;
  player._diaries = {static_cast<uint32_t>(DiaryName::DIARY_1), static_cast<uint32_t>(DiaryName::DIARY_17a)};
  // The same seven scenes whose map labels are read at the map_open mark.
  player._openedScenes = {"Scene1", "Scene2", "Scene3", "Scene4", "Scene5", "Scene6", "Scene85"};
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(data, "PlayerData.xml"), XMLDataSerializer::Write(player)));
  SettingsData settings;
  settings.Reset();
  settings._language = language;
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(data, "SettingsData.xml"), XMLDataSerializer::Write(settings)));
}

// Without a script nothing else here sets the length of the run, so it gets 60 frames; with one,
// the frame count stays as demo_run::Options set it.
ShellOptions NotesRun(const std::string& data, const std::string& shots, const std::string& script) {
  ShellOptions o = demo_run::Options(data, shots, script, "Gameplay", 23);
  if (script.empty()) o.frames = 60;
  return o;
}

// Holds one shell with its directories, the path lookups and the checks for each mark. The shell
// is created in the test body, after the save files are written, so the lookups may only be used
// from then on.
class JournalNotes : public ::testing::Test {
 protected:
  JournalNotes() {
    const char* keep = std::getenv("ESCAPE_SHOTS_DIR");
    shotsDir = keep ? keep : shots.path();
  }

  // Looks inactive objects up too: closed screens are what the labels test reads.
  GameObject* Obj(const std::string& path) {
    // The part before the first slash names the root and the rest is searched below it:
    // "Canvas/Subscenes/Diary" looks for "Subscenes/Diary" under "Canvas". With no slash, substr
    // takes the whole path and the root itself is returned. The first root with a matching name
    // decides, even when the search below it finds nothing.
    size_t slash = path.find('/');
    for (auto* root : shell->engine().roots())
      if (root->name() == path.substr(0, slash)) return slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
    return nullptr;
  }
  // A missing object or Text gives a message holding the path, so a failed comparison says what
  // was not found.
  std::string TextAt(const std::string& path) {
    auto* o = Obj(path);
    auto* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
  // Reads the object's own flag, not that of its parents. A missing object is recorded as a
  // failure, because a plain false would let the checks that expect something closed pass on a
  // mistyped path.
  bool On(const std::string& path) {
    auto* o = Obj(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeSelf();
  }
  UIDiaryContainer* DiaryBook() {
    auto* o = Obj(kBooks + "/DiaryBook");
    return o ? o->GetComponent<UIDiaryContainer>() : nullptr;
  }
  // Unlike On, a missing page simply counts as not shown; OnlyPage still fails for it, since the
  // expected page has to be active.
  bool Active(const std::string& page) {
    auto* o = Obj(kNotes + "/" + page);
    return o && o->activeSelf();
  }
  // -1 lies outside the range of an alpha, so a missing page or group cannot pass for a fully
  // faded-in one.
  float Alpha(const std::string& page) {
    auto* o = Obj(kNotes + "/" + page);
    auto* g = o ? o->GetComponent<CanvasGroup>() : nullptr;
    return g ? g->alpha : -1;
  }
  UIEntryContainer* NotesBook() {
    auto* o = Obj(kNotes);
    return o ? o->GetComponent<UIEntryContainer>() : nullptr;
  }
  // The book the journal's controller holds as current, as a UIView, so it can be compared by
  // address with DiaryBook() and NotesBook().
  UIView* BookOnView() {
    auto* o = Obj(kBooks);
    auto* vc = o ? o->GetComponent<EntriesViewController>() : nullptr;
    return vc ? vc->curActiveView.get() : nullptr;
  }
  // The fallback is far from each position the checks expect, so a missing ribbon fails the
  // comparison instead of crashing.
  Vec2 RibbonPos(const std::string& name) {
    auto* o = Obj(kBooks + "/" + name);
    return o ? o->rect().anchoredPosition : Vec2{-9999, -9999};
  }
  float DiaryRibbonTurn() {
    auto* o = Obj(kBooks + "/DiaryRibbon");
    return o ? o->rect().localEulerAngles.z : -1;
  }
  // Exactly one note page is up, fully faded in, and it reads as expected.
  void OnlyPage(const std::string& page, const std::string& germanStart) {
    // Goes through all three pages, so a page left active by an unfinished or interrupted turn
    // fails here as well as a wrong one.
    for (const char* p : {"NoteLamps", "NoteBookcase", "NoteMorse"})
      EXPECT_EQ(Active(p), page == p) << p;
    EXPECT_FLOAT_EQ(Alpha(page), 1.f);
    // rfind with position 0 can only match at the very start, so a result of 0 means the text
    // begins with germanStart; otherwise it is npos. The full text is printed on failure.
    EXPECT_EQ(TextAt(kNotes + "/" + page + "/Text").rfind(germanStart, 0), 0u) << TextAt(kNotes + "/" + page + "/Text");
  }

  // The name is recorded before the checks run, so the list compared at the end shows which marks
  // were reached even when a check fails. The result of CheckMark is passed back to the shell as
  // the callback's answer.
  bool Mark(const std::string& name) {
    marks.push_back(name);
    return demo_run::CheckMark(name, [&] { Check(name); });
  }

  // A name with no branch here passes without a check; the list of marks compared after the run is
  // what catches a renamed or added mark. A failing ASSERT leaves only this function, so it skips
  // the rest of its own mark.
  void Check(const std::string& name) {
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    if (name == "arrived") {
      EXPECT_EQ(GameData::Instance->GetSettingsData()._language, "de");
      EXPECT_EQ(ctl->curScene, "Scene1");
      // Every fixed English label of the gameplay screens is German now.
      for (const char* back : {"Puzzle", "Diary", "Map", "Hint"})
        EXPECT_EQ(TextAt("Canvas/Subscenes/" + std::string(back) + "/Back/Label"), "Zurück") << back;
      EXPECT_EQ(TextAt(kDiary + "/DiaryTab/Label"), "Tagebuch");
      EXPECT_EQ(TextAt(kDiary + "/NotesTab/Label"), "Notizen");
      EXPECT_FALSE(On(kDiary)) << "the journal is closed";
    } else if (name == "diary_open") {
      EXPECT_EQ(ctl->curActiveView.get(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Diary)) << "the journal slot opened the journal";
      EXPECT_EQ(BookOnView(), DiaryBook()) << "the diary is the default book";
      EXPECT_EQ(TextAt(kBooks + "/DiaryBook/Text").rfind("Ich verschließe den Schuppen doppelt", 0), 0u) << "the newest page, in German";
      // An open book's ribbon and a resting one differ in x alone: the diary's goes between -325
      // and 400, the notes' between -85 and 350, both at y 175. The parentheses around Vec2 keep
      // the comma inside the braces from splitting the macro's arguments.
      EXPECT_EQ(RibbonPos("DiaryRibbon"), (Vec2{-325, 175})) << "the open book's ribbon moves under its tab";
      EXPECT_EQ(RibbonPos("NotesRibbon"), (Vec2{350, 175}));
      EXPECT_FLOAT_EQ(DiaryRibbonTurn(), 0);
      EXPECT_FALSE(On(kNotes));
      EXPECT_EQ(ctl->_hud->alpha, 0) << "the HUD hides under the book";
    } else if (name == "notes_open") {
      EXPECT_EQ(BookOnView(), NotesBook());
      EXPECT_FALSE(On(kBooks + "/DiaryBook"));
      ASSERT_NE(NotesBook(), nullptr);
      EXPECT_EQ(NotesBook()->savedEntriesData.get(), kFoundNotes) << "the book reads the player's list";
      // Three notes were saved, so the newest one, last in the list, has index 2.
      EXPECT_EQ(NotesBook()->curShownIndex, 2) << "opens on the newest note";
      OnlyPage("NoteMorse", "Innen in den Deckel des Steinsargs");
      EXPECT_TRUE(On(kNotes + "/NoteMorse/MorseSheet")) << "the morse note is found: its sheet shows";
      EXPECT_EQ(RibbonPos("NotesRibbon"), (Vec2{-85, 175}));
      EXPECT_EQ(RibbonPos("DiaryRibbon"), (Vec2{400, 175})) << "the closed diary's ribbon is back at rest";
      EXPECT_FLOAT_EQ(DiaryRibbonTurn(), 180) << "and turned over";
    } else if (name == "turning") {
      EXPECT_TRUE(SFXManager::Instance && SFXManager::Instance->IsSoundPlaying("page_turn")) << "turning a page sounds";
      // This mark has to fall inside the fade, when both pages are active at once; OnlyPage would
      // fail here, and a mark set too late in the script would find the morse note already gone.
      EXPECT_TRUE(Active("NoteBookcase") && Alpha("NoteBookcase") < 1.f) << "the previous note fades in";
      EXPECT_TRUE(Active("NoteMorse") && Alpha("NoteMorse") > 0.f) << "the morse note is still fading out";
    } else if (name == "turned_back") {
      EXPECT_EQ(NotesBook()->curShownIndex, 1);
      OnlyPage("NoteBookcase", "Auf der Tafel hinter dem Gemälde steht I, III, IV.");
    } else if (name == "first_page") {
      EXPECT_EQ(NotesBook()->curShownIndex, 0) << "the first page does not wrap";
      OnlyPage("NoteLamps", "Im Sicherungskasten des Schuppens");
    } else if (name == "fast_flips") {
      // After quick turns the index alone is not enough: OnlyPage also shows that no earlier fade
      // left a second page up or the last one half transparent.
      EXPECT_EQ(NotesBook()->curShownIndex, 2);
      OnlyPage("NoteMorse", "Innen in den Deckel des Steinsargs");
    } else if (name == "diary_again") {
      EXPECT_EQ(BookOnView(), DiaryBook());
      EXPECT_FALSE(On(kNotes));
      EXPECT_EQ(RibbonPos("NotesRibbon"), (Vec2{350, 175}));
    } else if (name == "back_in_game") {
      EXPECT_EQ(ctl->curActiveView.get(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Game));
      EXPECT_EQ(ctl->_hud->alpha, 1);
    } else if (name == "map_open") {
      EXPECT_EQ(ctl->curActiveView.get(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Map));
      const std::map<std::string, std::string> german = {{"Scene1", "Diele"},    {"Scene2", "Garten"}, {"Scene3", "Bibliothek"},
                                                         {"Scene4", "Keller"},   {"Scene5", "Schuppen"}, {"Scene6", "Gruft"},
                                                         {"Scene85", "Draußen"}};
      for (auto& [unit, label] : german) EXPECT_EQ(TextAt("Canvas/Subscenes/Map/Board/" + unit + "/Label"), label) << unit;
      // A language switch reaches every new label through the controller's list.
      ctl->SetLocalizedTexts("fr");
      // Read straight after the call with no frame in between, so SetLocalizedTexts has to change
      // the labels at once, including those of the journal, which is not the current view at this
      // point.
      EXPECT_EQ(TextAt("Canvas/Subscenes/Map/Back/Label"), "Retour");
      EXPECT_EQ(TextAt("Canvas/Subscenes/Map/Board/Scene6/Label"), "Crypte");
      EXPECT_EQ(TextAt(kDiary + "/DiaryTab/Label"), "Journal intime");
      EXPECT_EQ(TextAt(kNotes + "/NoteMorse/Text").rfind("Gravés à l'intérieur du couvercle", 0), 0u);
      // Puts German back for whatever is left of the run, and one label confirms that the switch
      // works in both directions.
      ctl->SetLocalizedTexts("de");
      EXPECT_EQ(TextAt("Canvas/Subscenes/Map/Back/Label"), "Zurück");
    }
  }

  // Members are destroyed in reverse order, so the shell goes before the directories it works in.
  // The directories also have to stand above shotsDir, as the constructor body takes its default
  // from shots.
  testing_support::TempDir data, shots;
  std::string shotsDir;
  std::unique_ptr<GameShell> shell;
  std::vector<std::string> marks;
};

TEST_F(JournalNotes, TheNotesBookPagesThroughTheFoundNotesInGerman) {
  WritePlayerAndSettings(data.path(), "de");
  // The order is fixed: the save files first, then the shell, then the callback, and Run last,
  // because the marks are reported while Run is playing the script.
  shell = std::make_unique<GameShell>(NotesRun(data.path(), shotsDir, "notes_journal.script"));
  shell->onMark = [this](const std::string& name) { return Mark(name); };
  ASSERT_EQ(shell->Run(), shell_exit::Ok) << shell->error();
  // Comparing the whole list proves that each group of checks ran, once and in the script's order;
  // a script that stopped early would otherwise pass with its later checks never made.
  EXPECT_EQ(marks, (std::vector<std::string>{"arrived", "diary_open", "notes_open", "turning", "turned_back", "first_page",
                                             "fast_flips", "diary_again", "back_in_game", "map_open"}));
  EXPECT_EQ(shell->screenshotsWritten(), 8) << "six of the script, the first and the last frame";
  EXPECT_EQ(GameData::Instance->GetPlayerData()._notes, kFoundNotes) << "reading the notes adds none";
}

// The labels in a script other than the Latin one, with the pop-up's button whose text differs
// from English, straight after the game starts.
TEST_F(JournalNotes, JapaneseLabelsAreSetAtTheStart) {
  WritePlayerAndSettings(data.path(), "jp");
  // No callback is set, as there are no marks; the labels are read from the tree as the 60 frames
  // leave it.
  shell = std::make_unique<GameShell>(NotesRun(data.path(), shotsDir, ""));
  ASSERT_EQ(shell->Run(), shell_exit::Ok) << shell->error();
  EXPECT_EQ(TextAt("Canvas/DiaryPopup/Panel/Close/Label"), "閉じる");
  EXPECT_EQ(TextAt("Canvas/Subscenes/Hint/Back/Label"), "戻る");
  EXPECT_EQ(TextAt(kDiary + "/NotesTab/Label"), "メモ");
  EXPECT_EQ(TextAt("Canvas/Subscenes/Map/Board/Scene5/Label"), "物置小屋");
  EXPECT_EQ(TextAt(kNotes + "/NoteLamps/Text").rfind("物置のヒューズ箱", 0), 0u) << "a page not yet shown is localised too";
}

}  // namespace
