// Input scripts play the library, the cellar and the crypt below it on the real game: close-ups
// solved by swapping, toggling, a slot, items and a story animation, an overlay puzzle laid over
// the crypt wall, and the animations, doors and journal entries that follow. The editable scene
// files, the player record and the hints tell what happened; a second start shows that spent
// close-ups are gone for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "game/flow/gameplay_controller.h"
#include "game/flow/items_pool.h"
#include "game/flow/subscenes.h"
#include "game/inventory/inventory.h"
#include "game/persistence/game_data.h"
#include "game/scene/containers.h"
#include "platform/core/files.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

class CryptRun : public ::testing::Test {
 protected:
  CryptRun() {
    shotsDir = demo_run::ShotsDir(shots.path());
  }

  ShellOptions Options(const std::string& script) const { return demo_run::Options(data.path(), shotsDir, script, "Gameplay", 21); }

  std::string Editable(const std::string& scene) const {
    return Files::ReadAllText(Files::Combine(data.path(), scene + "_Editable.xml")).value_or("");
  }

  // The record element of one container, up to the next top-level record.
  static std::string Record(const std::string& file, const std::string& uniqueName) {
    auto at = file.find("uniqueName=\"" + uniqueName + "\"");
    if (at == std::string::npos) return "";
    auto open = file.rfind('<', at);
    auto close = file.find("\n    <", at);
    return file.substr(open, close == std::string::npos ? std::string::npos : close - open);
  }

  static bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  static std::vector<std::string> Items() {
    std::vector<std::string> names;
    for (auto& i : GameData::Instance->GetPlayerData()._inventories) names.push_back(i._collectibleName);
    return names;
  }

  static bool HintSolved(const std::string& id) {
    for (auto& h : GameData::Instance->GetHintData()._hints)
      if (h._hintId == id) return h._hasSolved;
    ADD_FAILURE() << "no hint " << id;
    return false;
  }

  // Walks into a room the way a door does: the current room is saved, the next one loaded.
  static void WalkInto(const std::string& scene) {
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    ctl->SaveAll(scene);
    ctl->LoadScene(scene, false);
  }

  static bool Contains(const std::vector<uint32_t>& v, uint32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

  void Play(const std::string& script, std::map<std::string, std::function<void()>> checks) {
    {
      PlayOnce(script, checks);
      if (HasFatalFailure()) return;
    }
    if (after) after();
  }

  void PlayOnce(const std::string& script, std::map<std::string, std::function<void()>>& checks) {
    GameShell shell(Options(script));
    shell.onMark = [&](const std::string& name) {
      marks.push_back(name);
      auto it = checks.find(name);
      if (it == checks.end()) {
        ADD_FAILURE() << "unknown mark " << name;
        return false;
      }
      SCOPED_TRACE("at mark " + name);
      bool failedBefore = HasFailure();
      it->second();
      return failedBefore || !HasFailure();
    };
    ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  }

  testing_support::TempDir data, shots;
  std::string shotsDir;
  std::vector<std::string> marks;
  std::function<void()> after;
};

TEST_F(CryptRun, LibraryCellarAndCryptArePlayedToTheMoonMedallion) {
  auto player = []() -> PlayerDataPersister& { return GameData::Instance->GetPlayerData(); };
  std::map<std::string, std::function<void()>> checks;
  checks["enter_library"] = [&] { WalkInto("Scene3"); };
  checks["library_solved"] = [&] {
    EXPECT_TRUE(HintSolved("HintPuzzleSwapTiles"));
    EXPECT_TRUE(HintSolved("HintPuzzleBook"));
    EXPECT_TRUE(Contains(player()._notes, static_cast<uint32_t>(EntryName::LIBRARY_BOOKCASE))) << "opening the bookcase noted the order";
    auto items = Items();
    EXPECT_EQ(items, (std::vector<std::string>{"Lamp_Oil", "Map_Old"})) << "the lamp from the floor, the map from behind the tiles";
  };
  checks["door_Scene4"] = [&] {
    auto library = Editable("Scene3");
    // The tiles' close-up is spent once solved and its map taken; the bookcase once solved.
    EXPECT_TRUE(Holds(Record(library, "Library_Tiles"), "isInvalid=\"true\""));
    EXPECT_TRUE(Holds(Record(library, "Library_Tiles"), "uniqueName=\"Tiles_Map\" prefabName=\"MapReward\" containerType=\"PICKABLE\" isInvalid=\"true\""));
    EXPECT_TRUE(Holds(Record(library, "Library_Bookcase_CloseUp"), "isInvalid=\"true\""));
    // Both hotspots show their solved pictures; the bookcase was opened by the tiles.
    EXPECT_TRUE(Holds(Record(library, "Library_Painting"), "spriteName=\"Tiles_Small_Done\""));
    EXPECT_TRUE(Holds(Record(library, "Library_Bookcase"), "spriteName=\"Bookcase_Small_Done\""));
    EXPECT_TRUE(Holds(Record(library, "Library_Bookcase"), "isInaccessible=\"false\""));
    // Two solves reached the counter's maximum; the shelf kept the place its slide ended at.
    EXPECT_TRUE(Holds(Record(library, "Library_Counter"), "currentSolvedPuzzle=\"2\" maxSolvedPuzzle=\"2\""));
    std::string shelf = Record(library, "Library_SecretShelf");
    EXPECT_TRUE(Holds(shelf, "x=\"-280\"")) << shelf;
    EXPECT_TRUE(Holds(shelf, "hasPlayed=\"true\""));
    EXPECT_TRUE(Holds(Record(library, "Library_CandleGlow"), "hasPlayed=\"true\""));
    EXPECT_TRUE(Holds(Record(library, "Library_Diary_35"), "isInvalid=\"true\""));
    EXPECT_TRUE(Contains(player()._diaries, static_cast<uint32_t>(DiaryName::DIARY_35)));
  };
  checks["cellar_solved"] = [&] {
    EXPECT_TRUE(HintSolved("HintPuzzleLamp"));
    EXPECT_TRUE(HintSolved("HintPuzzleCandles"));
    auto items = Items();
    EXPECT_EQ(std::count(items.begin(), items.end(), "Lamp_Oil"), 0) << "poured into the lantern";
    EXPECT_EQ(std::count(items.begin(), items.end(), "Candle"), 0) << "set in the altar";
    auto* ctl = GameplaySubsceneController::Instance;
    EXPECT_EQ(ctl->curActiveView.get(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Game)) << "the altar closed itself";
    EXPECT_EQ(ctl->GetGameState(), GameState::PLAY) << "the stone's slide is over";
  };
  checks["door_Scene6"] = [&] {
    auto cellar = Editable("Scene4");
    EXPECT_TRUE(Holds(Record(cellar, "Cellar_Altar_CloseUp"), "isInvalid=\"true\""));
    EXPECT_TRUE(Holds(Record(cellar, "Cellar_Lantern_CloseUp"), "isInvalid=\"true\""));
    EXPECT_TRUE(Holds(Record(cellar, "Cellar_Door_Crypt"), "isInaccesible=\"false\""));
    EXPECT_TRUE(Holds(Record(cellar, "Cellar_Lantern"), "spriteName=\"Lantern_Small_Lit\""));
    EXPECT_TRUE(Holds(Record(cellar, "Cellar_Altar"), "spriteName=\"Altar_Small_Lit\""));
    // The stone was told to play on awake and has played: it will not slide again.
    std::string stone = Record(cellar, "Cellar_Stone");
    EXPECT_TRUE(Holds(stone, "hasPlayed=\"true\" playOnAwake=\"true\"")) << stone;
    EXPECT_TRUE(Holds(Record(cellar, "Cellar_LampFlare"), "hasPlayed=\"true\""));
    EXPECT_EQ(GameplaySubsceneController::Instance->curScene, "Scene6");
  };
  checks["crypt_solved"] = [&] {
    EXPECT_TRUE(HintSolved("HintPuzzleLever"));
    EXPECT_TRUE(HintSolved("HintPuzzleCompass"));
    // The coffin's story handed over its note and, once tapped, the floating page.
    EXPECT_TRUE(Contains(player()._notes, static_cast<uint32_t>(EntryName::MORSE_CODE)));
    EXPECT_TRUE(Contains(player()._diaries, static_cast<uint32_t>(DiaryName::DIARY_LIBRARY_GHOST)));
    auto items = Items();
    EXPECT_EQ(items, (std::vector<std::string>{"Medallion_Moon"})) << "map and chisel went into the niche";
  };
  checks["back_in_Scene4"] = [&] {
    auto crypt = Editable("Scene6");
    EXPECT_TRUE(Holds(Record(crypt, "Crypt_Sarcophagus_CloseUp"), "isInvalid=\"true\""));
    EXPECT_TRUE(Holds(Record(crypt, "Crypt_Sarcophagus"), "spriteName=\"Sarcophagus_Small_Open\""));
    // The overlay keeps its close-up's record, with every part of it spent.
    std::string niche = Record(crypt, "Crypt_Niche");
    EXPECT_TRUE(Holds(niche, "<Child uniqueName=\"MoonNiche\" prefabName=\"MoonNiche\"")) << niche;
    EXPECT_TRUE(Holds(niche, "uniqueName=\"Niche_Solve\" prefabName=\"Solve\" containerType=\"PUZZLE\" isInvalid=\"true\""));
    EXPECT_TRUE(Holds(niche, "uniqueName=\"Niche_Medallion\" prefabName=\"Medallion\" containerType=\"PICKABLE\" isInvalid=\"true\""));
    EXPECT_TRUE(Holds(niche, "uniqueName=\"Niche_Seal\" prefabName=\"Seal\" containerType=\"REQUIRE_INVENTORY\" isInvalid=\"true\""));
    EXPECT_TRUE(Holds(niche, "spriteName=\"Niche_Open\""));
    // Opening the niche made the moon window glow, and the glow is kept.
    std::string glow = Record(crypt, "Crypt_MoonGlow");
    EXPECT_TRUE(Holds(glow, "hasPlayed=\"true\"")) << glow;
    EXPECT_FALSE(Holds(glow, "color=\"FFFFFF00\"")) << glow;
    auto& opened = player()._openedScenes;
    EXPECT_NE(std::find(opened.begin(), opened.end(), "Scene6"), opened.end()) << "the crypt has its place on the map";
    // Taking the medallion told the candle stubs to keep the step they were tapped to.
    std::string stubs = Record(crypt, "Crypt_CandleStubs");
    EXPECT_TRUE(Holds(stubs, "containerType=\"MULTI_SPRITE_ADD_ON\"")) << stubs;
    EXPECT_TRUE(Holds(stubs, "curChangedSprite=\"1\" dontSaveChangedSprite=\"false\"")) << stubs;
  };
  after = [&] {
    // A second start: every spent close-up stays gone and the moved pictures stay where they ended.
    ShellOptions o = Options("");
    o.frames = 0;
    GameShell shell(o);
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    shell.engine().RunFrames(60);
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->curScene, "Scene4");
    auto visit = [&](const std::string& scene) {
      ctl->SaveAll(scene);
      ctl->LoadScene(scene, false);
      shell.engine().RunFrames(90);
      EXPECT_EQ(ctl->curScene, scene);
    };
    EXPECT_TRUE(ctl->PuzzleSubsceneRef()->puzzleContainers.empty()) << "altar and lantern are spent";
    visit("Scene3");
    EXPECT_TRUE(ctl->PuzzleSubsceneRef()->puzzleContainers.empty()) << "tiles and bookcase are spent";
    auto* shelf = ctl->FindLiveContainer("Library_SecretShelf");
    ASSERT_NE(shelf, nullptr);
    EXPECT_FLOAT_EQ(shelf->rect().anchoredPosition.x, -280) << "the shelf stays slid aside";
    visit("Scene6");
    EXPECT_TRUE(ctl->PuzzleSubsceneRef()->puzzleContainers.empty()) << "the coffin is spent";
    auto* stubs = ctl->FindLiveContainer("Crypt_CandleStubs");
    ASSERT_NE(stubs, nullptr);
    auto* stubsImage = stubs->GetComponent<Image>();
    ASSERT_TRUE(stubsImage && stubsImage->sprite);
    EXPECT_EQ(stubsImage->sprite->name, "Candle_Stub_2") << "the stubs show the step they were left at";
    shell.Screenshot("crypt_candles_kept");
    // The niche is laid over the wall again in its spent state: open, the map on it, nothing to take.
    auto* niche = ctl->FindLiveContainer("Crypt_Niche");
    ASSERT_NE(niche, nullptr);
    auto* seal = niche->Find("MoonNiche/Seal");
    auto* medallion = niche->Find("MoonNiche/Medallion");
    ASSERT_TRUE(seal && medallion);
    auto* sealImage = seal->GetComponent<Image>();
    ASSERT_TRUE(sealImage && sealImage->sprite);
    EXPECT_EQ(sealImage->sprite->name, "Niche_Open");
    EXPECT_FALSE(sealImage->raycastTarget) << "an opened seal takes no more taps";
    auto* medallionImage = medallion->GetComponent<Image>();
    EXPECT_TRUE(!medallionImage->sprite || medallionImage->sprite->name == "plain") << "the medallion was taken";
    EXPECT_NE(ctl->FindLiveContainer("Crypt_Moonbeam"), nullptr);
  };
  Play("crypt_run.script", checks);
  EXPECT_EQ(marks, (std::vector<std::string>{"enter_library", "library_solved", "door_Scene4", "cellar_solved", "door_Scene6", "crypt_solved",
                                             "back_in_Scene4"}));
}

}  // namespace
