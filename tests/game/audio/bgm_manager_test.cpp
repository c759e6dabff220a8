// Music by level: fades between levels, the gameplay introduction, stopping, and music paused by
// effects.
#include <gtest/gtest.h>

#include "game_audio_fixture.h"

using namespace game_audio_test;

namespace {

class MusicTest : public GameAudioTest {
 protected:
  MusicTest() {
    MusicClips();
    EffectClips();
    Spawn();
  }
  // Steps until the music player is playing `clip`; the seconds that took (-1: not within `limit`).
  float UntilPlaying(const std::string& clip, float limit) {
    for (int i = 1; i <= FramesFor(limit); ++i) {
      Frames(1);
      if (music()->IsPlaying() && music()->GetAudioName() == clip) return i * kFrame;
    }
    return -1;
  }
};

TEST_F(MusicTest, LevelChangeFadesOutThenPlaysTheIntroOnceThenTheMainThemeForEver) {
  ASSERT_NE(bgm(), nullptr);
  EXPECT_EQ(bgm()->_bgmIndex, -1);
  EXPECT_EQ(bgm()->_audioClips.size(), 3u);  // music only: effects have their own folder
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  Seconds(0.5f);
  EXPECT_EQ(music()->GetAudioName(), "menu_music");
  EXPECT_NEAR(music()->GetVolume(), 0.5f, 0.03f);  // fading in at speed 1
  EXPECT_EQ(music()->GetFadeState(), FadeType::IN);
  Seconds(1);
  EXPECT_EQ(music()->GetVolume(), 1.f);
  EXPECT_EQ(music()->GetFadeState(), FadeType::NONE);

  // The loading scene has no music of its own: the menu track carries on.
  ASSERT_TRUE(engine->LoadSceneNow("Loading"));
  EXPECT_EQ(bgm()->_bgmIndex, 0);
  EXPECT_EQ(music()->GetFadeState(), FadeType::NONE);

  ASSERT_TRUE(engine->LoadSceneNow("Gameplay"));
  EXPECT_EQ(bgm()->_bgmIndex, 1);
  EXPECT_EQ(music()->GetFadeState(), FadeType::OUT);
  Seconds(0.5f);
  EXPECT_EQ(music()->GetAudioName(), "menu_music");
  EXPECT_NEAR(music()->GetVolume(), 0.5f, 0.03f);
  float introAfter = UntilPlaying("intro_gameplay", 1);
  EXPECT_NEAR(introAfter, 0.5f, 3 * kFrame);  // silent after at most one second from full volume
  EXPECT_LT(music()->GetVolume(), 0.02f);
  EXPECT_EQ(music()->GetFadeState(), FadeType::IN);
  Seconds(0.5f);
  EXPECT_NEAR(music()->GetVolume(), 0.5f, 0.03f);

  Watch w = Run(music(), 6);
  // The loop starts once, right after the one-second intro, and runs three passes unbroken.
  ASSERT_EQ(w.starts.size(), 1u);
  EXPECT_EQ(w.Clips(), (std::vector<std::string>{"Qv2_Music"}));
  EXPECT_NEAR(w.starts[0].at, 0.5f, 5 * kFrame);
  EXPECT_TRUE(music()->IsPlaying());
  EXPECT_EQ(bgm()->_bgmCount, 1);
  EXPECT_EQ(music()->GetVolume(), 1.f);
}

TEST_F(MusicTest, ReloadingTheLevelPlayingKeepsTheTrackAndRestoresTheSetVolume) {
  AddGameData();
  GameData::Instance->GetSettingsData()._bgVolume = 0.6f;
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  Seconds(1.5f);
  EXPECT_NEAR(music()->GetVolume(), 0.6f, 1e-5f);
  bgm()->FadeBGM(FadeType::OUT, 1);
  Seconds(0.3f);
  bgm()->FadeBGM(FadeType::NONE, 0);
  EXPECT_NEAR(music()->GetVolume(), 0.3f, 0.02f);

  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  EXPECT_NEAR(music()->GetVolume(), 0.6f, 1e-5f);
  EXPECT_NEAR(music()->_maxVolume, 0.6f, 1e-5f);
  Watch w = Run(music(), 1);
  EXPECT_TRUE(w.starts.empty());  // neither restarted nor faded out for a restart
  EXPECT_EQ(music()->GetFadeState(), FadeType::NONE);
  EXPECT_NEAR(music()->GetVolume(), 0.6f, 1e-5f);
  EXPECT_TRUE(music()->IsPlaying());
  EXPECT_EQ(music()->GetAudioName(), "menu_music");
}

TEST_F(MusicTest, TwoLevelChangesInOneFadeOutStartOnlyTheSecondLevelsTrack) {
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  Seconds(1.5f);
  ASSERT_TRUE(engine->LoadSceneNow("Gameplay"));
  Seconds(0.3f);
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  // The same clip starts again: seen as the fade-in that follows the silence.
  float t = 0;
  while (music()->GetFadeState() == FadeType::OUT && t < 2) {
    Frames(1);
    t += kFrame;
  }
  EXPECT_NEAR(t, 0.7f, 4 * kFrame);  // when the first fade-out reached silence
  EXPECT_EQ(music()->GetAudioName(), "menu_music");
  EXPECT_TRUE(music()->IsPlaying());
  EXPECT_EQ(music()->GetFadeState(), FadeType::IN);
  EXPECT_LT(music()->GetVolume(), 0.02f);
  Watch w = Run(music(), 2);
  EXPECT_TRUE(w.starts.empty());  // the introduction never started
  EXPECT_EQ(music()->GetAudioName(), "menu_music");
  EXPECT_EQ(music()->GetVolume(), 1.f);
  EXPECT_EQ(bgm()->_bgmIndex, 0);
}

TEST_F(MusicTest, StoppedMusicStaysOffUntilAnotherLevelIsLoaded) {
  struct Case {
    const char* level;
    const char* next;
    const char* firstTrack;  // a stopped player is free, so the level's list moves on once
  } cases[] = {
      {"MainMenu", "Gameplay", "Qv2_Music"},
      {"Gameplay", "MainMenu", "menu_music"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(engine->LoadSceneNow(c.level));
    Seconds(0.5f);
    bgm()->StopBGM();
    EXPECT_TRUE(bgm()->_isMute);
    EXPECT_FALSE(music()->IsPlaying());
    EXPECT_FALSE(music()->gameObject()->activeSelf());
    ASSERT_TRUE(engine->LoadSceneNow(c.level));
    Watch silent = Run(music(), 2);
    EXPECT_TRUE(silent.starts.empty());
    EXPECT_FALSE(music()->IsPlaying());

    ASSERT_TRUE(engine->LoadSceneNow(c.next));
    EXPECT_FALSE(bgm()->_isMute);
    Watch w = Run(music(), 0.5f);
    EXPECT_EQ(w.Clips(), std::vector<std::string>{c.firstTrack});
  }
}

TEST_F(MusicTest, PauseMusicEffectFadesTheMusicOutUntilTheEffectEnds) {
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  Seconds(1.5f);
  SoundRequest r{"chime", 1};
  r._pauseBgmOnPlay = true;
  EXPECT_TRUE(r.PlaySound());
  EXPECT_EQ(music()->GetFadeState(), FadeType::OUT);
  Seconds(1.2f);
  EXPECT_EQ(music()->GetVolume(), 0.f);
  EXPECT_EQ(music()->GetAudioName(), "menu_music");  // paused by volume, still running
  EXPECT_TRUE(sfx()->IsSoundPlaying("chime"));
  Seconds(0.5f);  // the effect has ended: the music comes back at speed 1
  EXPECT_FALSE(sfx()->IsSoundPlaying("chime"));
  EXPECT_EQ(music()->GetFadeState(), FadeType::IN);
  Seconds(1.1f);
  EXPECT_EQ(music()->GetVolume(), 1.f);
  EXPECT_EQ(music()->GetFadeState(), FadeType::NONE);
}

TEST_F(MusicTest, PausedMusicComesBackWhenTheEffectCannotPlay) {
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  Seconds(1.5f);
  SoundRequest r{"no_such_clip", 1};
  r._pauseBgmOnPlay = true;
  r.PlaySound();
  Seconds(1.2f);
  EXPECT_EQ(music()->GetVolume(), 1.f) << "a sound that never starts must not leave the music paused";
  EXPECT_EQ(music()->GetAudioName(), "menu_music");
}

TEST_F(MusicTest, StoppingEveryEffectLeavesTheMusicPlaying) {
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  Seconds(0.2f);
  sfx()->PlaySound("long", -1, false, nullptr);
  sfx()->PlaySound("click", -1, true, nullptr);
  Seconds(0.2f);
  sfx()->StopAllAudio();
  EXPECT_EQ(BusyPlayers(), 0);
  Watch w = Run(music(), 1);
  EXPECT_TRUE(w.starts.empty());
  EXPECT_TRUE(music()->IsPlaying());
  EXPECT_EQ(music()->GetAudioName(), "menu_music");
}

class MissingTrackTest : public GameAudioTest {
 protected:
  MissingTrackTest() {
    Clip("Sounds/BGM", "menu_music", 3);
    Spawn();
  }
};

TEST_F(MissingTrackTest, ALevelWhoseTrackIsMissingKeepsTheCurrentMusic) {
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  Seconds(1.5f);
  ASSERT_TRUE(engine->LoadSceneNow("Gameplay"));
  EXPECT_EQ(bgm()->_bgmIndex, 1);  // recorded as current all the same
  Watch w = Run(music(), 4);
  EXPECT_TRUE(w.starts.empty());  // its own loop goes on, unbroken
  EXPECT_EQ(w.gapFrames, 0);
  EXPECT_EQ(music()->GetAudioName(), "menu_music");
  EXPECT_EQ(music()->GetVolume(), 1.f);
  EXPECT_EQ(music()->GetFadeState(), FadeType::NONE);
}

}  // namespace
