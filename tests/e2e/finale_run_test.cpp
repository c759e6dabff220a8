// The end of the demo, played headless from the hall by an input script: the player arrives with
// both medallions, sets them into the front door, reads the last page, steps out into the final
// scene and watches the credits, which reset the game and bring back the main menu once. The
// script's marks are the moments the test looks at the live game and at the save files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

#include "game/audio/game_audio.h"
#include "game/flow/effects.h"
#include "game/flow/gameplay_controller.h"
#include "game/journal/story_text.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "platform/ui/graphics.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

using demo_run::FileText;
using demo_run::Has;
using demo_run::Normalised;

bool ParticleOn(ParticleType type) {
  auto* ctl = GameplaySubsceneController::Instance;
  auto* particles = ctl ? ctl->particleCollection() : nullptr;
  auto i = static_cast<size_t>(type);
  if (!particles || i >= particles->_particles.size() || !particles->_particles[i]) return false;
  return particles->_particles[i]->gameObject()->activeInHierarchy();
}

bool Playing(const std::string& sound) { return SFXManager::Instance && SFXManager::Instance->IsSoundPlaying(sound); }

bool HintSolved(const std::string& id) {
  for (auto& h : GameData::Instance->GetHintData()._hints)
    if (h._hintId == id) return h._hasSolved;
  return false;
}

// The wings' rewards go into their hollows of the seal before the house's two medallions: the
// playthrough's steps for that, without their screenshots, and the items they tap.
struct SealSteps {
  std::string script;
  std::vector<std::string> items;
};
SealSteps WingRewardSteps() {
  SealSteps out;
  auto text = Files::ReadAllText(testing_support::SourceDir() + "/content/playthrough_seal.script");
  EXPECT_TRUE(text) << "content/playthrough_seal.script";
  std::istringstream in(text.value_or(""));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("screenshot ", 0) == 0) continue;
    if (line.rfind("tap item:", 0) == 0) out.items.push_back(line.substr(9));
    out.script += line + "\n";
  }
  return out;
}

// The bar shows an item by its inventory picture where it has one of its own.
std::string SpriteOf(const std::string& item, const std::string& sheet) {
  const bool own = sheet.find("\"" + item + "_Inventory\"") != std::string::npos;
  return own ? item + "_Inventory" : item;
}

class FinaleRun : public ::testing::Test {
 protected:
  FinaleRun() {
    shotsDir = demo_run::ShotsDir(shots.path());
    // The player arrives in the hall with what the shed and the crypt gave, both medallions, and
    // with every wing's reward.
    std::vector<std::string> withItems = seal.items;
    withItems.push_back("Medallion_Sun");
    withItems.push_back("Medallion_Moon");
    PlayerDataPersister player;
    player.Reset();
    player._currentScene = "Scene1";
    player._previousScene = "Scene6";
    player._hasPlayedIntro = true;
    player._inventories.clear();
    const std::string sheet =
        Files::ReadAllText(testing_support::SourceDir() + "/content/Resources/Sheets/Items.sheet.json").value_or("");
    for (const std::string& item : withItems) {
      player._inventories.push_back(Filled<InventoryXmlData>([&](auto& r) {
        r._spriteName = SpriteOf(item, sheet);
        r._collectibleName = item;
      }));
    }
    player._openedScenes = {"Scene1"};
    EXPECT_TRUE(Files::WriteAllText(Files::Combine(data.path(), "PlayerData.xml"), XMLDataSerializer::Write(player)));
  }

  ShellOptions Options(const std::string& script) const {
    return demo_run::Options(data.path(), shotsDir, script, "Gameplay", 17);
  }

  // The checks of one `mark`; a failed mark stops the script there.
  bool Mark(const std::string& name) {
    marks.push_back(name);
    return demo_run::CheckMark(name, [&] { Check(name); });
  }

  void Check(const std::string& name) {
    auto* ctl = GameplaySubsceneController::Instance;
    if (name == "finale_hollow_tapped_empty") {
      // A tap with nothing in hand: the thud, the dust, and the fire still crackling.
      EXPECT_TRUE(Playing("seal_locked"));
      EXPECT_TRUE(ParticleOn(ParticleType::DEW_DROPS));
      EXPECT_TRUE(Playing("fire_crackle"));
      EXPECT_TRUE(ParticleOn(ParticleType::FIREPLACE));
      EXPECT_TRUE(ParticleOn(ParticleType::DIARY_GLOW)) << "the page on the mantelpiece glows";
      EXPECT_EQ(GameData::Instance->GetPlayerData()._inventories.size(), 2u) << "nothing was used";
      ASSERT_NE(BGMManager::Instance, nullptr);
      EXPECT_EQ(BGMManager::Instance->_bgmIndex, 1) << "the gameplay level's music";
      EXPECT_FALSE(BGMManager::Instance->_isMute);
    } else if (name == "finale_wrong_hollow") {
      // The sun medallion in the moon's hollow: refused, kept, and the hollow says whose it is.
      EXPECT_EQ(GameData::Instance->GetPlayerData()._inventories.size(), 2u) << "nothing was used";
      ASSERT_NE(ctl, nullptr);
      ASSERT_NE(ctl->StoryTextUIRef.get(), nullptr);
      EXPECT_EQ(ctl->StoryTextUIRef->_curMessage, LocalizedTextManager::Get("text_FrontDoorRecess_WantsMoon"));
      EXPECT_FALSE(Playing("medallion_set"));
    } else if (name == "finale_one_medallion_set") {
      // The sun medallion went into the sun's hollow; the moon's is still empty.
      auto& inv = GameData::Instance->GetPlayerData()._inventories;
      ASSERT_EQ(inv.size(), 1u);
      EXPECT_EQ(inv[0]._collectibleName, "Medallion_Moon");
      EXPECT_TRUE(Playing("medallion_set"));
      ASSERT_NE(ctl, nullptr);
      EXPECT_EQ(ctl->GetGameState(), GameState::PLAY) << "one medallion does not open the door";
      EXPECT_EQ(ctl->_hud->alpha, 1);
      EXPECT_EQ(engine->Find("Canvas/Inventory")->GetComponent<CanvasGroup>()->alpha, 1);
    } else if (name == "finale_diary_shown") {
      ASSERT_NE(ctl, nullptr);
      EXPECT_TRUE(GameData::Instance->GetPlayerData()._inventories.empty());
      EXPECT_EQ(ctl->GetGameState(), GameState::PLAY) << "the page has floated in";
      EXPECT_EQ(ctl->_hud->alpha, 0) << "the last page hides the HUD";
      auto* bar = engine->Find("Canvas/Inventory");
      ASSERT_NE(bar, nullptr);
      ASSERT_NE(bar->GetComponent<CanvasGroup>(), nullptr);
      EXPECT_EQ(bar->GetComponent<CanvasGroup>()->alpha, 0) << "and the bar with its tab";
      auto* page = FindText(LocalizedTextManager::Get("diary_finale"));
      EXPECT_NE(page, nullptr) << "the page shows the text of diary_finale";
      EXPECT_TRUE(HintSolved("HintPuzzleSunEmblem"));
      EXPECT_TRUE(HintSolved("HintPuzzleOrnateKey"));
      EXPECT_TRUE(Playing("wind_howl")) << "the open door lets the wind in";
      EXPECT_TRUE(ParticleOn(ParticleType::CANDLES_DISTANT)) << "light from beyond the door";
      EXPECT_TRUE(ParticleOn(ParticleType::DIARY_GLOW)) << "the last page glows";
    } else if (name == "finale_in_room") {
      ASSERT_NE(ctl, nullptr);
      EXPECT_EQ(ctl->curScene, "Scene85");
      // Two presses, one transition: a second one would have saved Scene85 as the scene left.
      auto& player = GameData::Instance->GetPlayerData();
      EXPECT_EQ(player._previousScene, "Scene1");
      EXPECT_EQ(player._currentScene, "Scene85");
      auto hall = FileText(data.path(), "Scene1_Editable.xml");
      // What the hall's sounds and particles did is in its file.
      EXPECT_TRUE(Has(hall, "soundName=\"fire_crackle\" delay=\"0\" playOnAwake=\"true\" playOnceOnly=\"false\" hasPlayed=\"true\""));
      EXPECT_TRUE(Has(hall, "soundName=\"wind_howl\" delay=\"0\" playOnAwake=\"true\""));
      EXPECT_TRUE(Has(hall, "loopCount=\"-1\""));
      EXPECT_TRUE(Has(hall, "particleType=\"FIREPLACE\" delay=\"0\" playOnlyOnce=\"false\" hasBeenPlayed=\"true\""));
      EXPECT_TRUE(Has(hall, "particleType=\"CANDLES_DISTANT\" delay=\"0\" playOnlyOnce=\"false\" hasBeenPlayed=\"true\" "
                            "needAnotherTrigger=\"false\""));
      EXPECT_TRUE(Has(hall, "uniqueName=\"FrontDoorSeal\" prefabName=\"FrontDoorSeal\" containerType=\"PUZZLE\" isInvalid=\"true\""));
      EXPECT_FALSE(Playing("fire_crackle")) << "the finale button put the fire out of earshot";
      // The final scene silences the music and the wind and plays its own tune.
      ASSERT_NE(BGMManager::Instance, nullptr);
      EXPECT_TRUE(BGMManager::Instance->_isMute);
      EXPECT_FALSE(Playing("wind_howl"));
      EXPECT_TRUE(Playing("end_credits"));
      EXPECT_TRUE(ParticleOn(ParticleType::ENDING_SPARKLE));
      EXPECT_EQ(ctl->_hud->alpha, 0);
    } else if (name == "finale_credits_rolling") {
      ASSERT_NE(ctl, nullptr);
      EXPECT_EQ(engine->activeScene().name, "Gameplay") << "the credits are still rolling";
      EXPECT_TRUE(ParticleOn(ParticleType::THANKS));
      EXPECT_TRUE(Playing("end_credits"));
    } else if (name == "finale_back_at_menu") {
      CheckReset();
    }
  }

  // The ending left every save file as a new game has it; the settings stay.
  void CheckReset() {
    EXPECT_EQ(engine->activeScene().name, "MainMenu");
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "MainMenu"), 1) << "the ending returns to the menu once";
    EXPECT_EQ(GameplaySubsceneController::Instance, nullptr);
    demo_run::ExpectNewGame(data.path());
    EXPECT_TRUE(Files::Exists(Files::Combine(data.path(), "SettingsData.xml")));
    EXPECT_FALSE(Playing("wind_howl"));
    ASSERT_NE(BGMManager::Instance, nullptr);
    EXPECT_EQ(BGMManager::Instance->_bgmIndex, 0) << "the menu's music is back";
    EXPECT_FALSE(BGMManager::Instance->_isMute);
  }

  Text* FindText(const std::string& content) {
    for (auto* root : engine->roots())
      for (auto* t : root->GetComponentsInChildren<Text>(false))
        if (t->text == content) return t;
    return nullptr;
  }

  // A script of tests/e2e/scripts, after the wings' rewards have gone into the seal.
  std::string AfterTheWingRewards(const std::string& script) {
    auto text = Files::ReadAllText(testing_support::SourceDir() + "/tests/e2e/scripts/" + script);
    EXPECT_TRUE(text) << script;
    std::string path = Files::Combine(scripts.path(), script);
    EXPECT_TRUE(Files::WriteAllText(path, "wait 1\n" + seal.script + text.value_or("")));
    return path;
  }

  SealSteps seal = WingRewardSteps();
  testing_support::TempDir data, shots, scripts;
  std::string shotsDir;
  Engine* engine = nullptr;
  std::vector<std::string> marks, loaded;
};

TEST_F(FinaleRun, BothMedallionsOpenTheDoorAndTheCreditsResetTheGameOnce) {
  auto options = Options("");
  options.script = AfterTheWingRewards("finale_door.script");
  GameShell shell(options);
  shell.onMark = [&](const std::string& name) { return Mark(name); };
  shell.onEngineReady = [&](Engine& e) {
    engine = &e;
    e.AddSceneLoadedListener([&](const SceneInfo& s) { loaded.push_back(s.name); });
  };
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  EXPECT_EQ(marks, (std::vector<std::string>{"finale_hollow_tapped_empty", "finale_wrong_hollow", "finale_one_medallion_set", "finale_diary_shown",
                                             "finale_in_room", "finale_credits_rolling", "finale_back_at_menu"}));
  EXPECT_EQ(shell.screenshotsWritten(), 10) << "nine and the last frame";
}

// The page on the mantelpiece glows until it is taken; the hint book offers a picture only for
// hints that have one, and the picture shown is the one of the hint on view.
TEST_F(FinaleRun, ThePageByTheFireStopsGlowingAndTheHintBookShowsPictures) {
  GameShell shell(Options("finale_hints.script"));
  auto unitOn = [&](const std::string& hintId) {
    auto* go = engine->Find("Canvas/Subscenes/Hint/Views/Picture/Pictures/" + hintId);
    return go && go->activeInHierarchy();
  };
  // Find only sees objects on view.
  auto pictureButton = [&] { return engine->Find("Canvas/Subscenes/Hint/ShowPicture") != nullptr; };
  auto hintText = [&] {
    auto* go = engine->Find("Canvas/Subscenes/Hint/Book/Text");
    return go ? go->GetComponent<Text>()->text : std::string("<hint book not on view>");
  };
  shell.onMark = [&](const std::string& name) {
    marks.push_back(name);
    SCOPED_TRACE(name);
    auto* ctl = GameplaySubsceneController::Instance;
    if (!ctl) return false;
    if (name == "page_glowing") {
      EXPECT_TRUE(ParticleOn(ParticleType::DIARY_GLOW));
    } else if (name == "page_taken") {
      EXPECT_FALSE(ParticleOn(ParticleType::DIARY_GLOW)) << "taking the page puts its glow out";
      EXPECT_EQ(GameData::Instance->GetPlayerData()._diaries, std::vector<uint32_t>{static_cast<uint32_t>(DiaryName::DIARY_MANOR_GHOST)});
    } else if (name == "hint_with_picture") {
      // The first hint of the list has a picture.
      EXPECT_EQ(hintText(), LocalizedTextManager::Get("hint_PuzzleSwapTiles"));
      EXPECT_TRUE(pictureButton());
      EXPECT_FALSE(unitOn("HintPuzzleSwapTiles")) << "the picture waits behind its button";
      EXPECT_FALSE(ParticleOn(ParticleType::FIREPLACE)) << "the scene's particles are not drawn over the book";
    } else if (name == "picture_shown") {
      EXPECT_TRUE(unitOn("HintPuzzleSwapTiles"));
      EXPECT_FALSE(unitOn("HintPuzzleSunEmblem"));
    } else if (name == "hint_without_picture") {
      EXPECT_EQ(hintText(), LocalizedTextManager::Get("hint_PuzzleGateCutter"));
      EXPECT_FALSE(pictureButton()) << "no picture for this hint";
    } else if (name == "back_in_hall") {
      EXPECT_TRUE(ParticleOn(ParticleType::FIREPLACE)) << "the fire burns again in the hall";
      ctl->SaveScene();
      auto hall = FileText(data.path(), "Scene1_Editable.xml");
      EXPECT_TRUE(Has(hall, "particleType=\"DIARY_GLOW\" delay=\"0\" playOnlyOnce=\"true\" hasBeenPlayed=\"true\""))
          << "the glow stays out for good";
      EXPECT_TRUE(Has(hall, "uniqueName=\"Hall_Diary_ManorGhost\" prefabName=\"EntryContainer\" containerType=\"ENTRY\" isInvalid=\"true\""));
    }
    return !HasFailure();
  };
  shell.onEngineReady = [&](Engine& e) { engine = &e; };
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  EXPECT_EQ(marks, (std::vector<std::string>{"page_glowing", "page_taken", "hint_with_picture", "picture_shown",
                                             "hint_without_picture", "back_in_hall"}));
}

}  // namespace
