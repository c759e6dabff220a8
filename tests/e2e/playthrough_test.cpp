// The whole demo, played headless by input scripts the way a player would: from the title
// through the intro, every room, item, close-up, the journal, hints and map, to the ending credits
// that reset the game and bring back the title. The scripts mark the moments to check:
//
//   mark door_SceneN    just walked through a door into SceneN: the files on disk say so, and
//                       hold exactly what the game holds in memory
//   mark restart_here   the first script ends here; a new start must resume from the files
//   mark resumed        the second start is back in the game: same scene, bar, journal, hints,
//                       map places as when the first run stopped
//   mark title_again    the ending credits are over and the title is up: every file is new
//   mark reset_done     the same after a confirmed reset from the settings
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "game/flow/gameplay_controller.h"
#include "game/flow/items_pool.h"
#include "game/flow/subscenes.h"
#include "game/inventory/inventory.h"
#include "game/journal/story_text.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "game/puzzles/birds/birds_and_seeds.h"
#include "game/puzzles/cycling/lion_statue.h"
#include "game/puzzles/rotation/rotate_click.h"
#include "game/puzzles/single/single_action_puzzles.h"
#include "game/puzzles/swipe/swipe_controls.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/ui/views.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "platform/media/particles.h"
#include "platform/ui/renderer.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// A run from the title with the script at `script`, a path below the source folder: the two
// halves of the playthrough ship with the content (`make play` runs them without a display).
ShellOptions PlayOptions(const std::string& data, const std::string& shots, const std::string& script) {
  ShellOptions o = demo_run::Options(data, shots, "", "MainMenu", 5);
  o.script = testing_support::SourceDir() + "/" + script;
  return o;
}

using demo_run::FileText;
using demo_run::Normalised;

// What the player holds and has found, as the game knows it or as a file tells it.
struct Progress {
  std::string scene;
  std::vector<std::string> items;
  std::vector<uint32_t> notes, diaries;
  std::vector<std::string> openedScenes;
  std::set<std::string> solvedHints;
  bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Progress& p) {
  os << "scene " << p.scene << "; items";
  for (auto& i : p.items) os << ' ' << i;
  os << "; notes";
  for (auto n : p.notes) os << ' ' << n;
  os << "; diaries";
  for (auto d : p.diaries) os << ' ' << d;
  os << "; map";
  for (auto& s : p.openedScenes) os << ' ' << s;
  os << "; hints";
  for (auto& h : p.solvedHints) os << ' ' << h;
  return os;
}

Progress ProgressOf(const PlayerDataPersister& player, const HintsPersister& hints) {
  Progress p;
  p.scene = player._currentScene;
  for (auto& i : player._inventories) p.items.push_back(i._collectibleName);
  p.notes = player._notes;
  p.diaries = player._diaries;
  p.openedScenes = player._openedScenes;
  for (auto& h : hints._hints)
    if (h._hasSolved) p.solvedHints.insert(h._hintId);
  return p;
}

std::optional<Progress> ProgressOnDisk(const std::string& dir) {
  auto player = XMLDataSerializer::Read(FileText(dir, "PlayerData.xml"));
  auto hints = XMLDataSerializer::Read(FileText(dir, "HintsData.xml"));
  auto* p = dynamic_cast<PlayerDataPersister*>(player.record.get());
  auto* h = dynamic_cast<HintsPersister*>(hints.record.get());
  if (!p || !h) return std::nullopt;
  return ProgressOf(*p, *h);
}

// What the live game shows: the scene on screen and the items in the bar, page by page.
Progress LiveProgress() {
  auto& data = *GameData::Instance;
  Progress p = ProgressOf(data.GetPlayerData(), data.GetHintData());
  auto* ctl = GameplaySubsceneController::Instance;
  p.scene = ctl ? ctl->curScene : "<no game>";
  p.items.clear();
  if (ctl && ctl->InventoryBarControllerRef) {
    for (auto& bar : ctl->InventoryBarControllerRef->_inventoryBars)
      for (int i = 0; i < InventoryBar::MAX_INVENTORY_ITEM; ++i)
        if (auto* item = bar->GetInventoryItemByIndex(i); item && !item->IsEmpty())
          p.items.push_back(item->_collectibleName);
  }
  return p;
}

class Playthrough : public ::testing::Test {
 protected:
  Playthrough() { shotsDir = demo_run::ShotsDir(shots.path()); }

  // The checks of one `mark`; every failure is reported, and a failed mark stops the script.
  bool Mark(const std::string& name) {
    marks.push_back(name);
    return demo_run::CheckMark(name, [&] {
      if (name.rfind("door_", 0) == 0) CheckDoor(name.substr(5));
      else if (name == "restart_here") atRestart = LiveProgress();
      else if (name == "resumed") CheckResumed();
      else if (name == "title_again") CheckReset("after the ending");
      else if (name == "reset_done") CheckReset("after a reset from the settings");
      else if (name == "diary_page_opening") CheckDiaryOpening();
      else if (name == "locked_door_answers") CheckLockedDoorAnswers();
      else if (name == "niche_opening") CheckNicheOpening();
      else if (name == "medallion_ready") CheckMedallionReady();
      else if (name == "garden_door_open") CheckShows("Hall_Door_Garden_Open", "Door_Garden_Open");
      else if (name == "drag_maze_started_over") CheckMazeStartedOver();
      else if (name == "well_still_there") CheckWellStillThere();
      else if (name == "sun_refused_by_the_moon_hollow") CheckSunRefused();
      else if (name == "finale_page") CheckFinalePage();
      else if (name == "credits_at_rest") CheckCreditsAtRest();
      else if (name == "coffin_lid_open") CheckCoffinLid();
      else if (name == "arrange_candles_in_order_unsolved") CheckPieces("Workshop_Candles_CloseUp", "2 4 1 5 3", false);
      else if (name == "arrange_candles_started_over") CheckPieces("Workshop_Candles_CloseUp", "3 5 1 4 2", false);
      else if (name == "arrange_sungate_waits_for_its_note") CheckSunGateWaits();
      else if (name == "arrange_wing_start") burnAtWingStart = GameData::Instance->GetPlayerData()._burnManorCounter;
      else if (name == "arrange_wing_done") CheckArrangeWingDone();
      else if (name == "scrape_refused_without_the_tool") CheckScrapeRefused();
      else if (name == "truck_coughed") CheckTruckCoughed();
      else if (name == "portraits_reset") CheckPortraitsReset();
      else if (name == "feeder_kept_its_gem") CheckFeederKeptItsGem();
      else if (name == "gem_refused_by_the_wrong_hollow") CheckGemRefused();
      else if (name == "bird_in_flight") CheckBirdInFlight();
      else if (name == "rotation_blocks_kept") CheckRotationBlocksKept();
      else if (name == "rotation_clocks_reset") CheckRotationClocksReset();
      // any other mark only names a moment for the screenshots and the list of marks
    });
  }

  void CheckDoor(const std::string& scene) {
    SCOPED_TRACE("walked into " + scene);
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->curScene, scene);
    auto& data = *GameData::Instance;
    // The player file names the new scene and the one just left.
    auto& player = data.GetPlayerData();
    EXPECT_EQ(player._currentScene, scene);
    if (!lastScene.empty()) {
      EXPECT_EQ(player._previousScene, lastScene);
    }
    // The files hold what the game held when it left the other room: the new room may already
    // have changed its own record and the map since it was shown.
    EXPECT_EQ(Normalised(FileText(data_.path(), "HintsData.xml")), XMLDataSerializer::Write(data.GetHintData()));
    for (auto& s : sceneNames) {
      if (s == scene) continue;
      auto* live = data.GetEditableSceneData(s);
      ASSERT_NE(live, nullptr) << s;
      EXPECT_EQ(Normalised(FileText(data_.path(), s + "_Editable.xml")), XMLDataSerializer::Write(*live)) << s;
    }
    auto disk = ProgressOnDisk(data_.path());
    ASSERT_TRUE(disk);
    Progress live = LiveProgress();
    std::erase(live.openedScenes, scene);
    std::erase(disk->openedScenes, scene);
    EXPECT_EQ(live, *disk) << "the bar shows what the player file lists";
    // The rooms left behind gave their containers back to the pools: what is live belongs to
    // this room, once each.
    std::set<std::string> here, liveNames;
    if (auto* scn = data.GetEditableSceneData(scene)) {
      for (auto* list : scn->Saveables)
        for (auto& r : *list) here.insert(r._uniqueName);
    }
    if (auto* game = ctl->GameSubsceneRef()) {
      for (auto& pool : game->ItemsPoolsRef) {
        if (!pool) continue;
        for (auto& obj : pool->SaveableObjects) {
          if (!obj || !obj->gameObject()->activeSelf()) continue;
          EXPECT_TRUE(liveNames.insert(obj->_uniqueName).second) << obj->_uniqueName << " is live twice";
          EXPECT_TRUE(here.count(obj->_uniqueName))
              << "'" << obj->_uniqueName << "' of the pool " << pool->gameObject()->name() << " is still live after leaving its room";
        }
      }
    }
    // What the scripts did in the room just left shows in its file.
    auto left = expectedOnLeaving.find(lastScene + ">" + scene);
    if (left != expectedOnLeaving.end()) {
      checkedLeaving.insert(left->first);
      for (auto& needle : left->second)
        EXPECT_NE(FileText(data_.path(), lastScene + "_Editable.xml").find(needle), std::string::npos) << needle;
    }
    lastScene = scene;
    ++doors;
  }

  // The box of stones, closed half-done and opened again: its blocks stand (and are drawn) where
  // they were left, as long as the room is not left.
  void CheckRotationBlocksKept() {
    const std::string blocks = "Canvas/Subscenes/Puzzle/RotationNatureSymbols/Lid/Blocks/";
    for (auto [piece, position] : {std::pair{"A", 1}, std::pair{"B", 4}, std::pair{"C", 2}}) {
      auto* obj = engine->Find(blocks + piece);
      ASSERT_NE(obj, nullptr) << piece;
      auto* block = obj->GetComponent<RotateClick>();
      ASSERT_NE(block, nullptr) << piece;
      EXPECT_EQ(block->_rotationIndex, position) << piece;
      EXPECT_NEAR(NormalizeAngle(obj->rect().localEulerAngles.z), NormalizeAngle(-90.0f * position), 0.01f) << piece;
    }
  }

  // The lion statue, closed with a clock moved on and opened again: both clocks show twelve.
  void CheckRotationClocksReset() {
    for (const char* name : {"ClockL", "ClockR"}) {
      auto* obj = engine->Find(std::string("Canvas/Subscenes/Puzzle/CyclingLionStatue/") + name);
      ASSERT_NE(obj, nullptr) << name;
      auto* clock = obj->GetComponent<ClockAnimation>();
      ASSERT_NE(clock, nullptr) << name;
      EXPECT_TRUE(clock->IsCorrectClock(0, 0)) << name << " shows " << clock->_currentHour << ":" << clock->_currentMinute;
      EXPECT_FALSE(clock->IsAnimating()) << name;
      EXPECT_EQ(clock->MinuteHandAngle(), 0) << name;
    }
  }

  // A page that has just opened shows no close control: it would not answer yet.
  void CheckDiaryOpening() {
    auto* panel = engine->Find("Canvas/DiaryPopup/Panel");
    ASSERT_NE(panel, nullptr) << "the page is up";
    auto* close = panel->FindChild("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->activeSelf()) << "OK is drawn only once it closes the page";
  }

  static StoryTextUI* StoryLine() {
    auto* ctl = GameplaySubsceneController::Instance;
    return ctl ? ctl->StoryTextUIRef.get() : nullptr;
  }

  // The corners of an object as the canvas draws it: left, bottom, right, top.
  static std::array<float, 4> Box(const GameObject* obj) {
    Vec2 c[4];
    obj->rect().GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
  }
  static bool Overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
  }

  // A locked door answers a tap, on a story line that covers none of the HUD's buttons and not
  // the room's title.
  void CheckLockedDoorAnswers() {
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->curScene, "Scene1") << "the locked door did not lead out";
    auto* line = StoryLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->_curMessage, LocalizedTextManager::Get("text_DoorWontOpen"));
    auto* panel = engine->Find("Canvas/StoryText");
    ASSERT_NE(panel, nullptr);
    auto linebox = Box(panel);
    for (const char* button : {"PauseButton", "HintButton", "MapButton"}) {
      auto* b = engine->Find(std::string("Canvas/HUD/") + button);
      ASSERT_NE(b, nullptr) << button;
      EXPECT_FALSE(Overlap(linebox, Box(b))) << "the story line covers the " << button;
    }
    EXPECT_FALSE(Overlap(linebox, RoomTitle())) << "the story line covers the room's title";
    // Every story text stays inside the line, in every language, so no text spills over them.
    std::vector<std::string> texts;
    for (auto& [id, text] : LocalizedTextManager::Instance->localizedTexts.at("en"))
      if (id.rfind("text_", 0) == 0) texts.push_back(id);
    ASSERT_NE(line->StoryText.get(), nullptr);
    ExpectFitsInEveryLanguage(*line->StoryText, texts);
  }

  // While the seal crumbles the medallion behind it is not drawn: it could not be taken yet.
  void CheckNicheOpening() {
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    EXPECT_NE(ctl->GetGameState(), GameState::PLAY) << "the seal is still crumbling";
    auto* medallion = ctl->FindLiveContainer("Niche_Medallion");
    auto* image = medallion ? medallion->GetComponent<Image>() : nullptr;
    EXPECT_TRUE(!image || !image->enabled() || !medallion->activeInHierarchy()) << "the medallion shows before it can be taken";
  }

  // Once drawn, the medallion takes a tap: no animation holds the game.
  void CheckMedallionReady() {
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    auto* medallion = ctl->FindLiveContainer("Niche_Medallion");
    ASSERT_NE(medallion, nullptr) << "the medallion is shown";
    auto* image = medallion->GetComponent<Image>();
    ASSERT_TRUE(image && image->enabled() && image->raycastTarget) << "the medallion is shown";
    EXPECT_EQ(ctl->GetGameState(), GameState::PLAY) << "the medallion is shown but taps are refused";
  }

  // A picture left in a room by something the player did, as the room shows it now.
  void CheckShows(const std::string& uniqueName, const std::string& sprite) {
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    auto* obj = ctl->FindLiveContainer(uniqueName);
    ASSERT_NE(obj, nullptr) << uniqueName << " is not in " << ctl->curScene;
    auto* image = obj->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->enabled());
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name, sprite);
    EXPECT_NEAR(image->color.a, 1, 1e-3) << uniqueName << " is invisible";
  }

  // The trunk's maze, left unsolved and opened again, has started over: the first block is back
  // under the shaft (the player had slid it aside) and the gem, dropped again from the top, rests
  // on it.
  void CheckMazeStartedOver() {
    const std::string panel = "Canvas/Subscenes/Puzzle/DragTrunk/Slider/Panel/";
    auto* block = engine->Find(panel + "BlockA");
    auto* gem = engine->Find(panel + "Gem");
    ASSERT_NE(block, nullptr);
    ASSERT_NE(gem, nullptr);
    EXPECT_NEAR(block->rect().anchoredPosition.x, 0, 1e-3);
    EXPECT_NEAR(gem->rect().anchoredPosition.x, 0, 1e-3);
    float blockTop = block->rect().anchoredPosition.y + block->rect().size().y / 2;
    EXPECT_NEAR(gem->rect().anchoredPosition.y, blockTop + gem->rect().size().y / 2, 0.5f) << "the gem rests on the first block";
  }

  // A component of the open close-up, by its path below the puzzle subscene.
  template <class T>
  T* InCloseUp(const std::string& path) {
    auto* obj = engine->Find("Canvas/Subscenes/Puzzle/" + path);
    return obj ? obj->GetComponent<T>() : nullptr;
  }

  void ExpectStoryLine(const std::string& textId) {
    auto* line = StoryLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->_curMessage, LocalizedTextManager::Get(textId));
  }

  // A cover tapped without the scraper selected says why and stays whole.
  void CheckScrapeRefused() {
    auto* wall = InCloseUp<PuzzleScrapeWall>("SingleScrapeWall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->ScrapedCount(), 0);
    ExpectStoryLine("text_ScrapeWall_NeedTool");
  }

  // Two quick taps on the key made one try: the engine coughed, and the truck still waits.
  void CheckTruckCoughed() {
    auto* truck = InCloseUp<PuzzleIgniteTruck>("SingleIgniteTruck");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->_igniteCounter, 1);
    EXPECT_FALSE(truck->_isPlayingAnim);
    ASSERT_TRUE(truck->_puzzleable);
    EXPECT_FALSE(truck->_puzzleable->_hasSolved);
    ExpectStoryLine(PuzzleIgniteTruck::KEY_TEXT_ID);
  }

  // The first portrait was stretched on the last visit; the room built anew hangs them as at first.
  void CheckPortraitsReset() {
    for (int i = 0; i < 3; ++i) {
      auto* p = InCloseUp<StretchablePortrait>("SwipePortraits/Portraits/P" + std::to_string(i));
      ASSERT_NE(p, nullptr) << i;
      EXPECT_FLOAT_EQ(p->GetFillAmount(), p->_initialFillAmount) << "portrait " << i;
    }
  }

  // The bird table left with one gem in it still holds that gem, and only that one.
  void CheckFeederKeptItsGem() {
    auto* left = InCloseUp<RequireInventory>("BirdsFeeder/GemLock/SocketL");
    auto* right = InCloseUp<RequireInventory>("BirdsFeeder/GemLock/SocketR");
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->_hasInventoryUsed);
    EXPECT_FALSE(right->_hasInventoryUsed);
  }

  // The green gem in the blue gem's hollow: refused, kept in hand, and the hollow says why.
  void CheckGemRefused() {
    auto* right = InCloseUp<RequireInventory>("BirdsFeeder/GemLock/SocketR");
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(right->_hasInventoryUsed);
    auto items = LiveProgress().items;
    EXPECT_NE(std::find(items.begin(), items.end(), "Gem_Jade"), items.end()) << "the green gem stays in the bar";
    ExpectStoryLine("text_Feeder_WantsBlue");
  }

  // The sloes on the first dish have called the blue bird, which is on its way there.
  void CheckBirdInFlight() {
    auto* bird = InCloseUp<Bird>("BirdsFeeder/Bird2");
    ASSERT_NE(bird, nullptr);
    EXPECT_TRUE(bird->_isMoving);
    EXPECT_EQ(bird->_currentStandIndex, 0);
  }

  // The solved well stays in the garden after the player has left and come back.
  // The pieces of a close-up's selection, by tag in their order (a toggle piece that is on is
  // marked with a star), and whether the close-up counts as solved.
  struct Pieces {
    std::string order;
    bool solved = false;
  };
  Pieces PiecesOf(const std::string& closeUp) {
    Pieces out;
    auto* obj = GameplaySubsceneController::Instance->FindLiveContainer(closeUp);
    if (!obj) {
      ADD_FAILURE() << "no live close-up " << closeUp;
      return out;
    }
    auto* selection = obj->GetComponentInChildren<UISelection>(true);
    if (!selection) {
      ADD_FAILURE() << closeUp << " has no pieces";
      return out;
    }
    for (auto& view : selection->UIChildren) {
      if (!out.order.empty()) out.order += " ";
      out.order += view ? view->_viewTag + (view->IsEnabled() ? "*" : "") : "?";
    }
    auto* puzzle = obj->GetComponent<Puzzleable>();
    out.solved = puzzle && puzzle->_hasSolved;
    return out;
  }
  void CheckPieces(const std::string& closeUp, const std::string& order, bool solved) {
    auto pieces = PiecesOf(closeUp);
    EXPECT_EQ(pieces.order, order) << closeUp;
    EXPECT_EQ(pieces.solved, solved) << closeUp;
  }
  // The sun gate's rays are in the fire's pattern, but the fire has not been lit: no note, no gate.
  void CheckSunGateWaits() {
    EXPECT_FALSE(GameplaySubsceneController::Instance->DoesNoteExist(EntryName::FIREPLACE));
    CheckPieces("Workshop_SunGate_CloseUp", "1* 2 3* 4 5* 6", false);
  }

  // Back in the hall from the workshop wing: its notes are in the journal (the mirror's is the one
  // the library's lever bookcase needs), its reward is in the bar, and the burning manor's count
  // went up by the wing's counted solves.
  void CheckArrangeWingDone() {
    auto* ctl = GameplaySubsceneController::Instance;
    for (auto note : {EntryName::CRANK_LIBRARY, EntryName::FIREPLACE, EntryName::PICTURE_CANDLE, EntryName::ASYLUM_DOOR})
      EXPECT_TRUE(ctl->DoesNoteExist(note)) << static_cast<int>(note);
    auto items = LiveProgress().items;
    EXPECT_NE(std::find(items.begin(), items.end(), "Medallion_Star"), items.end());
    ASSERT_TRUE(burnAtWingStart);
    EXPECT_GE(GameData::Instance->GetPlayerData()._burnManorCounter, std::min(*burnAtWingStart + 3, GameConstant::MAX_BURN_MANOR));
  }

  void CheckWellStillThere() {
    CheckShows("Garden_Well_Solved", "Well_Rope");
    EXPECT_EQ(GameplaySubsceneController::Instance->FindLiveContainer("Garden_Well"), nullptr) << "its rope is spent";
  }

  // Whether `textId` laid out in `text`'s font and box fits the box's height in every language.
  static void ExpectFitsInEveryLanguage(const Text& text, const std::vector<std::string>& textIds) {
    FontSet fonts;
    ASSERT_TRUE(fonts.ok());
    const float w = text.rectTransform().rect().width, h = text.rectTransform().rect().height;
    for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES)
      for (auto& id : textIds) {
        Text copy;
        copy.text = LocalizedTextManager::Instance->GetLocalizedText(code, id);
        copy.fontSize = text.fontSize;
        copy.wrap = text.wrap;
        copy.lineSpacing = text.lineSpacing;
        auto laid = LayoutText(fonts, copy, text.fontSize, w, h);
        EXPECT_LE(laid.lines * laid.lineHeight, h + 0.5f) << id << " in " << language << " runs out of its box (" << laid.lines << " lines)";
        EXPECT_LE(laid.width, w + 0.5f) << id << " in " << language;
      }
  }

  // The last page: its text stays on the paper in every language, and the sparkles of the
  // solved door keep off it.
  void CheckFinalePage() {
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    auto* seal = ctl->FindLiveContainer("FrontDoorSeal");
    ASSERT_NE(seal, nullptr);
    auto* page = seal->Find("Finale/Page");
    ASSERT_TRUE(page && page->activeInHierarchy());
    auto* text = page->Find("Text")->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    // The page's picture has a frame round it: the paper is its middle four fifths.
    auto p = Box(page);
    const float mx = (p[2] - p[0]) / 10, my = (p[3] - p[1]) / 10;
    auto t = Box(text->gameObject());
    EXPECT_TRUE(t[0] >= p[0] + mx && t[2] <= p[2] - mx && t[1] >= p[1] + my && t[3] <= p[3] - my) << "the text box is not on the paper";
    ExpectFitsInEveryLanguage(*text, {"diary_finale"});
    // The way out is the button to the right of the page, and the hint says so.
    auto* button = seal->Find("Finale/FinaleButton");
    ASSERT_NE(button, nullptr);
    EXPECT_GT(Box(button)[0], p[2]) << "the button is right of the page";
    std::string hint = LocalizedTextManager::Instance->GetLocalizedText("en", "hint_PuzzleOrnateKey");
    EXPECT_NE(hint.find("right"), std::string::npos) << hint;
    EXPECT_EQ(hint.find("beneath"), std::string::npos) << hint;
    auto* glow = engine->Find("Canvas/Particles/DiaryGlow/Emitter");
    ASSERT_NE(glow, nullptr) << "the door's sparkles are playing";
    auto* emitter = glow->GetComponent<ParticleSystem>();
    ASSERT_NE(emitter, nullptr);
    ASSERT_FALSE(emitter->particles().empty());
    auto toWorld = emitter->rectTransform().LocalToWorld();
    for (auto& particle : emitter->particles()) {
      Vec2 at = emitter->space == ParticleSpace::World ? particle.position : toWorld.Apply(particle.position);
      EXPECT_FALSE(at.x > p[0] && at.x < p[2] && at.y > p[1] && at.y < p[3]) << "a sparkle over the page at " << at.x << ", " << at.y;
    }
  }

  // The slid-open coffin lid stays inside its close-up's frame, turned corners and all.
  void CheckCoffinLid() {
    auto* closeUp = engine->Find("Canvas/Subscenes/Puzzle/Sarcophagus");
    ASSERT_NE(closeUp, nullptr) << "the coffin's close-up is open";
    auto* lid = closeUp->FindChild("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_NE(lid->rect().anchoredPosition.x, 0) << "the lid has slid";
    auto frame = Box(closeUp);
    Vec2 corners[4];
    lid->rect().GetWorldCorners(corners);
    for (auto& c : corners)
      EXPECT_TRUE(c.x >= frame[0] && c.x <= frame[2] && c.y >= frame[1] && c.y <= frame[3])
          << "a corner of the lid at " << c.x << ", " << c.y << " sticks out of the close-up";
  }

  // The room's title, drawn by the game in the top left of the HUD.
  std::array<float, 4> RoomTitle() {
    auto* title = engine->Find("Canvas/HUD/RoomTitle/Text");
    if (!title) {
      ADD_FAILURE() << "no room title";
      return {};
    }
    return Box(title);
  }

  // Once the credits have rolled up, their lines rest below the room's title and apart from
  // the thanks that fade in after them.
  void CheckCreditsAtRest() {
    auto* credits = engine->Find("EndingCredits");
    ASSERT_NE(credits, nullptr) << "the credits are up";
    auto title = RoomTitle();
    auto* thanks = credits->Find("Thanks");
    ASSERT_NE(thanks, nullptr);
    for (const char* line : {"Roll/Title", "Roll/Line1", "Roll/Line2", "Roll/Line3"}) {
      auto* obj = credits->Find(line);
      ASSERT_NE(obj, nullptr) << line;
      EXPECT_FALSE(Overlap(Box(obj), title)) << line << " rests under the room's title";
      EXPECT_FALSE(Overlap(Box(obj), Box(thanks))) << line << " rests under the thanks";
    }
  }

  // Each hollow of the front door takes only its own medallion, and says so.
  void CheckSunRefused() {
    auto items = LiveProgress().items;
    EXPECT_NE(std::find(items.begin(), items.end(), "Medallion_Sun"), items.end()) << "the sun medallion stays in the bar";
    auto* line = StoryLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->_curMessage, LocalizedTextManager::Get("text_FrontDoorRecess_WantsMoon"));
  }

  void CheckResumed() {
    ASSERT_TRUE(atRestart);
    EXPECT_EQ(LiveProgress(), *atRestart) << "play resumes where the first run stopped";
  }

  // After a reset, every scene file is its fixed file again and the player and hints are new.
  void CheckReset(const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(engine->activeScene().name, "MainMenu");
    demo_run::ExpectNewGame(data_.path());
  }

  // Runs one script in a new start of the game on the same data folder.
  void Play(const std::string& script) {
    GameShell shell(PlayOptions(data_.path(), shotsDir, script));
    shell.onMark = [&](const std::string& name) { return Mark(name); };
    shell.onEngineReady = [&](Engine& e) {
      engine = &e;
      e.AddSceneLoadedListener([&](const SceneInfo& s) { loaded.push_back(s.name); });
      sceneNames.clear();
      for (auto& res : Resources::ListFolder("XmlData", {".xml"})) sceneNames.push_back(res.substr(res.rfind('/') + 1));
    };
    ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
    engine = nullptr;
  }

  testing_support::TempDir data_, shots;
  std::string shotsDir;
  Engine* engine = nullptr;
  std::vector<std::string> sceneNames;  // every scene with a fixed file
  std::vector<std::string> marks, loaded;
  std::string lastScene;
  int doors = 0;
  std::optional<Progress> atRestart;
  std::optional<int> burnAtWingStart;
  // "Left>Entered" -> texts the left scene's file must hold by then.
  std::map<std::string, std::vector<std::string>> expectedOnLeaving;
  std::set<std::string> checkedLeaving;
};

// The record of a container the player has used up, as the scene files write it.
std::string Spent(const std::string& name, const std::string& prefab, const std::string& type) {
  return "uniqueName=\"" + name + "\" prefabName=\"" + prefab + "\" containerType=\"" + type + "\" isInvalid=\"true\"";
}

// What the playthrough's segments say the rooms' files must hold after a door: the lines
// "#! saved FROM>TO spent NAME PREFAB TYPE" and "#! saved FROM>TO text NEEDLE" of a script and of
// the scripts it includes, in order.
void ReadSavedExpectations(const std::string& file, std::map<std::string, std::vector<std::string>>& out, int depth = 0) {
  ASSERT_LT(depth, 8) << file;
  auto text = Files::ReadAllText(file);
  ASSERT_TRUE(text) << "cannot read " << file;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first, door, kind;
    words >> first;
    if (first == "include") {
      std::string name;
      words >> name;
      ReadSavedExpectations(file.substr(0, file.rfind('/') + 1) + name, out, depth + 1);
    } else if (first == "#!") {
      words >> kind >> door;
      ASSERT_EQ(kind, "saved") << file << ": " << line;
      std::string what;
      words >> what;
      if (what == "spent") {
        std::string name, prefab, type;
        words >> name >> prefab >> type;
        ASSERT_FALSE(type.empty()) << file << ": " << line;
        out[door].push_back(Spent(name, prefab, type));
      } else {
        ASSERT_EQ(what, "text") << file << ": " << line;
        std::string needle;
        words >> needle;
        ASSERT_FALSE(needle.empty()) << file << ": " << line;
        out[door].push_back(needle);
      }
    }
  }
}

TEST_F(Playthrough, FromTheTitleThroughEveryRoomToTheEndingAndBack) {
  lastScene = "Scene1";  // the intro hands over to the hall
  for (const char* part : {"content/playthrough_1.script", "content/playthrough_2.script"}) {
    ReadSavedExpectations(testing_support::SourceDir() + "/" + part, expectedOnLeaving);
    ASSERT_FALSE(HasFatalFailure());
  }
  ASSERT_GE(expectedOnLeaving.size(), 9u) << "the segments name what the doors save";
  Play("content/playthrough_1.script");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(atRestart) << "the first part ends at a restart mark";
  loaded.clear();
  Play("content/playthrough_2.script");
  EXPECT_EQ(marks.back(), "title_again");
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "MainMenu"), 2) << "the start and once after the ending";
  EXPECT_GE(doors, 6);
  EXPECT_EQ(checkedLeaving.size(), expectedOnLeaving.size()) << "every door listed above was walked through";
}

TEST_F(Playthrough, AResetFromTheSettingsStartsTheGameOver) {
  Play("tests/e2e/scripts/playthrough_reset.script");
  EXPECT_EQ(marks, (std::vector<std::string>{"door_Scene2", "reset_done"}));
  EXPECT_NE(Files::ReadAllText(Files::Combine(data_.path(), "SettingsData.xml")), std::nullopt) << "the settings stay";
}

}  // namespace
