// Start-up: the saved volumes reach both managers before the first frame, only once; later copies
// of the managers remove themselves and the first ones live through scene loads.
#include <gtest/gtest.h>

#include "game/persistence/game_constant.h"
#include "game_audio_fixture.h"
#include "platform/core/files.h"

using namespace game_audio_test;

namespace {

class StartupTest : public GameAudioTest {
 protected:
  StartupTest() {
    MusicClips();
    EffectClips();
  }
  ~StartupTest() override { GameData::Instance = nullptr; }

  void SaveSettings(float fx, float bg) {
    SettingsData s;
    s.Reset();
    s._fxVolume = fx;
    s._bgVolume = bg;
    std::string path = platform::Files::Combine(platform::Files::PersistentDataPath(),
                                                std::string(GameConstant::SAVED_SETTINGS_DATA_NAME) +
                                                    std::string(GameConstant::SAVED_FILE_FORMAT));
    ASSERT_TRUE(XMLDataSerializer().Save(s, path));
  }
};

TEST_F(StartupTest, SavedVolumesReachBothManagersOnceBeforeTheFirstFrame) {
  SaveSettings(0.3f, 0.6f);
  AddGameData();
  Spawn();
  ASSERT_NE(sfx(), nullptr);
  ASSERT_NE(bgm(), nullptr);
  EXPECT_FALSE(sfx()->_hasInitialized);
  EXPECT_FALSE(bgm()->_hasInitialized);

  Frames(1);
  EXPECT_TRUE(sfx()->_hasInitialized);
  EXPECT_TRUE(bgm()->_hasInitialized);
  for (auto& p : sfx()->_soundFXs) {
    EXPECT_NEAR(p->GetVolume(), 0.3f, 1e-6f);
    EXPECT_NEAR(p->_maxVolume, 0.3f, 1e-6f);
  }
  EXPECT_NEAR(music()->_maxVolume, 0.6f, 1e-6f);

  // A second initialisation changes nothing; the settings screen does.
  sfx()->InitSFX(0.9f);
  bgm()->InitBGM(0.9f);
  EXPECT_NEAR(fx(7)->GetVolume(), 0.3f, 1e-6f);
  EXPECT_NEAR(music()->_maxVolume, 0.6f, 1e-6f);
  sfx()->SetFXVolume(0.5f);
  bgm()->SetBGMVolume(0.2f);
  EXPECT_EQ(GameData::Instance->GetSettingsData()._fxVolume, 0.5f);
  EXPECT_EQ(GameData::Instance->GetSettingsData()._bgVolume, 0.2f);
  EXPECT_EQ(fx(7)->GetVolume(), 0.5f);

  // The music follows the setting from its first level on.
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  Seconds(1.5f);
  EXPECT_NEAR(music()->GetVolume(), 0.2f, 1e-6f);
}

// Every platform scene brings the start-up objects again, as the real scenes do.
class SceneStartupTest : public StartupTest {
 protected:
  SceneStartupTest() {
    engine->SetBuildScenes({"MainMenu", "Gameplay", "Loading"});  // the demo's build order
    engine->SetSceneFactory([](const std::string& name, std::vector<std::unique_ptr<platform::GameObject>>& roots) {
      roots.push_back(platform::GameObject::CreateDetached(name));
      const platform::GameObject* t = platform::Resources::LoadTemplate("Startup/Audio");
      if (!t) return false;
      roots.push_back(platform::CloneDetached(t));
      return true;
    });
  }
};

TEST_F(SceneStartupTest, LaterCopiesDestroyThemselvesAndTheFirstSurviveSceneLoads) {
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  BGMManager* first = bgm();
  SFXManager* firstSfx = sfx();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(firstSfx, nullptr);
  platform::Ref<BaseSound> player = firstSfx->_soundFXs[3];
  EXPECT_EQ(first->_bgmIndex, 0);  // it heard the load of the scene that made it
  Seconds(0.5f);
  EXPECT_EQ(music()->GetAudioName(), "menu_music");
  sfx()->PlaySound("long", -1, false, nullptr);

  for (const char* scene : {"Loading", "MainMenu"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine->LoadSceneNow(scene));
    EXPECT_EQ(bgm(), first);
    EXPECT_EQ(sfx(), firstSfx);
    Watch w = Run(music(), 0.5f);
    int managers = 0;
    for (auto* root : engine->roots())
      root->ForEachInTree([&](platform::GameObject* g) {
        managers += (g->GetComponent<BGMManager>() ? 1 : 0) + (g->GetComponent<SFXManager>() ? 1 : 0);
      });
    EXPECT_EQ(managers, 2);  // the copies are gone
    EXPECT_EQ(bgm(), first);
    EXPECT_EQ(sfx(), firstSfx);
    EXPECT_TRUE(player);
    EXPECT_TRUE(w.starts.empty());  // the music carried on
    EXPECT_EQ(music()->GetAudioName(), "menu_music");
    EXPECT_TRUE(sfx()->IsSoundPlaying("long"));
  }

  platform::Destroy(first->gameObject());
  platform::Destroy(firstSfx->gameObject());
  Frames(1);
  EXPECT_EQ(BGMManager::Instance, nullptr);
  EXPECT_EQ(SFXManager::Instance, nullptr);
}

TEST_F(SceneStartupTest, StartingInTheGameplaySceneBeginsWithTheIntroduction) {
  ASSERT_TRUE(engine->LoadSceneNow("Gameplay"));
  Watch w = Run(music(), 1.5f);
  EXPECT_EQ(w.Clips(), (std::vector<std::string>{"intro_gameplay", "Qv2_Music"}));
}

}  // namespace
