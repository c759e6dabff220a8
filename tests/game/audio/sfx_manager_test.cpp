// Effects: loop counts, fades by speed, the player pool, stopping, and scene-object requests.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game_audio_fixture.h"

using namespace game_audio_test;

namespace {

class EffectsTest : public GameAudioTest {
 protected:
  EffectsTest() {
    EffectClips();
    Spawn();
    Frames(1);
  }
};

TEST_F(EffectsTest, PoolPlayersStartFreeAndClipsAreKeyedByName) {
  ASSERT_NE(sfx(), nullptr);
  ASSERT_EQ(sfx()->_soundFXs.size(), 8u);
  EXPECT_EQ(BusyPlayers(), 0);
  EXPECT_EQ(sfx()->_audioClips.size(), 3u);
  EXPECT_TRUE(sfx()->_audioClips.count("click"));
}

TEST_F(EffectsTest, LoopCountSetsHowOftenTheClipIsHeard) {
  struct Case {
    int loopCount;
    size_t starts;
    float freedAt;  // seconds, within a few frames
  } cases[] = {
      {0, 0, kFrame},  // ends on the next step, unheard
      {1, 1, 0.5f},
      {3, 3, 1.5f},    // back to back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loopCount);
    int stopped = 0;
    sfx()->PlaySound("click", c.loopCount, false, [&] { ++stopped; });
    BaseSound* p = fx(0);
    ASSERT_TRUE(p->gameObject()->activeSelf());
    Watch w = Run(p, 2.5f);
    EXPECT_EQ(w.starts.size(), c.starts);
    EXPECT_NEAR(w.freedAt, c.freedAt, 5 * kFrame);
    for (size_t i = 1; i < w.starts.size(); ++i) EXPECT_NEAR(w.starts[i].at - w.starts[i - 1].at, 0.5f, 2 * kFrame);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(p->GetAudioName(), "");
    EXPECT_EQ(BusyPlayers(), 0);
  }
}

// An endless loop is started once and repeated by the mixer (six passes here), never silent
// for a frame at its seams; restarting it from the game would leave a gap at each one.
TEST_F(EffectsTest, EndlessLoopRepeatsWithoutAGapUntilStoppedAndDropsItsCallback) {
  int stopped = 0;
  sfx()->PlaySound("click", -1, false, [&] { ++stopped; });
  Watch w = Run(fx(0), 3.f);
  EXPECT_EQ(w.starts.size(), 1u);
  EXPECT_EQ(w.gapFrames, 0);
  EXPECT_TRUE(fx(0)->_audioSource->loop());
  EXPECT_TRUE(sfx()->IsSoundPlaying("click"));
  sfx()->StopAudioByName("click", false, 1);
  EXPECT_FALSE(fx(0)->gameObject()->activeSelf());
  EXPECT_FALSE(fx(0)->IsPlaying());
  Seconds(1);
  EXPECT_EQ(stopped, 0);
}

// Room ambience and music loop with fade-in: heard from silence once, then every pass at the
// channel volume, so the loop point stays inaudible.
TEST_F(EffectsTest, EndlessLoopFadesInOnceNotAtEveryPass) {
  sfx()->SetFXVolume(0.8f);
  sfx()->PlaySound("click", -1, true, nullptr);
  BaseSound* p = fx(0);
  Watch first = Run(p, 1.8f);  // the fade (0.8 at 0.5 a second) spans three passes of the clip
  EXPECT_EQ(first.starts.size(), 1u);
  EXPECT_EQ(first.gapFrames, 0);
  EXPECT_NEAR(p->GetVolume(), 0.8f, 1e-5f);
  float lowest = 1;
  for (int i = 0; i < FramesFor(2); ++i) {
    Frames(1);
    lowest = std::min(lowest, p->GetVolume());
  }
  EXPECT_NEAR(lowest, 0.8f, 1e-5f);
  EXPECT_TRUE(p->IsPlaying());
  // A new request fades in again.
  sfx()->StopAllAudio();
  sfx()->PlaySound("click", -1, true, nullptr);
  EXPECT_EQ(fx(0)->GetVolume(), 0.f);
  EXPECT_EQ(fx(0)->GetFadeState(), FadeType::IN);
}

TEST_F(EffectsTest, FadeInRisesAtHalfAUnitPerSecondToTheChannelVolume) {
  struct Case {
    float setting, reachedAt;
  } cases[] = {{1.f, 2.f}, {0.4f, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    sfx()->SetFXVolume(c.setting);
    sfx()->PlaySound("long", 1, true, nullptr);
    BaseSound* p = fx(0);
    EXPECT_EQ(p->GetVolume(), 0.f);
    EXPECT_EQ(p->GetFadeState(), FadeType::IN);
    float reached = -1, peak = 0;
    for (int i = 1; i <= FramesFor(3); ++i) {
      Frames(1);
      if (i == FramesFor(c.reachedAt / 2)) {
        EXPECT_NEAR(p->GetVolume(), c.setting / 2, 0.02f);
      }
      peak = std::max(peak, p->GetVolume());
      if (reached < 0 && p->GetVolume() >= c.setting - 1e-5f) reached = i * kFrame;
    }
    EXPECT_NEAR(reached, c.reachedAt, 2 * kFrame);
    EXPECT_LE(peak, c.setting + 1e-6f);  // never louder than the setting
    EXPECT_EQ(p->GetFadeState(), FadeType::NONE);
    sfx()->StopAllAudio();
  }
}

TEST_F(EffectsTest, StoppingByNameFreesThePlayerWithoutItsCallback) {
  struct Case {
    const char* what;
    int loopCount;
    bool fadeIn;
    float playFor;
    bool fadeOut;
    float speed;
    float freedWithin;
  } cases[] = {
      {"fade at speed 1 from full volume", -1, false, 0.2f, true, 1, 1.f + 2 * kFrame},
      {"at once", -1, false, 0.2f, false, 1, kFrame / 2},
      {"fade speed 0 stops at once", -1, false, 0.2f, true, 0, 2 * kFrame},
      // The fade-out crosses a clip end: the restart must not fade the sound back in.
      {"counted loop with fade-in", 5, true, 0.4f, true, 1, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int stopped = 0;
    sfx()->PlaySound("click", c.loopCount, c.fadeIn, [&] { ++stopped; });
    sfx()->PlaySound("chime", -1, false, nullptr);
    Seconds(c.playFor);
    float before = fx(0)->GetVolume();
    sfx()->StopAudioByName("click", c.fadeOut, c.speed);
    if (c.freedWithin < kFrame) {
      EXPECT_FALSE(fx(0)->gameObject()->activeSelf());
    } else {
      EXPECT_EQ(fx(0)->GetFadeState(), FadeType::OUT);
    }
    Watch w = Run(fx(0), 2.f);
    EXPECT_TRUE(w.starts.empty());
    EXPECT_LE(w.peak, before + 1e-6f);
    if (c.freedWithin >= kFrame) {
      EXPECT_GT(w.freedAt, 0.f);
      EXPECT_LE(w.freedAt, c.freedWithin);
    }
    EXPECT_FALSE(fx(0)->gameObject()->activeSelf());
    EXPECT_EQ(stopped, 0);
    EXPECT_TRUE(sfx()->IsSoundPlaying("chime"));  // only that name
    EXPECT_EQ(fx(1)->GetAudioName(), "chime");
    sfx()->StopAllAudio();
  }
}

TEST_F(EffectsTest, RequestsTakeTheFirstFreePlayerAndAreDroppedWhenNoneIs) {
  for (int i = 0; i < 8; ++i) sfx()->PlaySound("long", 1, false, nullptr);
  EXPECT_EQ(BusyPlayers(), 8);
  int dropped = 0;
  sfx()->PlaySound("click", 1, false, [&] { ++dropped; });
  EXPECT_EQ(BusyPlayers(), 8);
  EXPECT_FALSE(sfx()->IsSoundPlaying("click"));

  fx(5)->StopSoundImmediate();
  fx(2)->StopSoundImmediate();
  sfx()->PlaySound("click", 1, false, nullptr);
  EXPECT_EQ(fx(2)->GetAudioName(), "click");
  EXPECT_EQ(fx(5)->GetAudioName(), "");
  EXPECT_EQ(sfx()->GetAvailableSound(), fx(5));
  EXPECT_EQ(sfx()->GetAvailableSound(), nullptr);

  // Unknown names take no player.
  fx(5)->StopSoundImmediate();
  sfx()->PlaySound("Click", 1, false, [&] { ++dropped; });
  sfx()->PlaySound("", 1, false, nullptr);
  EXPECT_EQ(BusyPlayers(), 7);
  Seconds(1);
  EXPECT_EQ(dropped, 0);
}

TEST_F(EffectsTest, IsSoundPlayingFromTheRequestUntilTheEnd) {
  EXPECT_FALSE(sfx()->IsSoundPlaying("click"));
  sfx()->PlaySound("click", 2, false, nullptr);
  EXPECT_TRUE(sfx()->IsSoundPlaying("click"));  // before its first step starts it
  EXPECT_FALSE(sfx()->IsSoundPlaying("chime"));
  Frames(31);  // the first play has ended, the second starts on the next step
  EXPECT_FALSE(fx(0)->IsPlaying());
  EXPECT_TRUE(sfx()->IsSoundPlaying("click"));
  Frames(15);
  EXPECT_TRUE(fx(0)->IsPlaying());
  Seconds(0.5f);
  EXPECT_FALSE(sfx()->IsSoundPlaying("click"));
}

TEST_F(EffectsTest, StopAllFreesEveryPlayerAtOnce) {
  int stopped = 0;
  for (int i = 0; i < 3; ++i) sfx()->PlaySound("chime", -1, true, [&] { ++stopped; });
  Seconds(0.5f);
  sfx()->StopAllAudio();
  EXPECT_EQ(BusyPlayers(), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(fx(i)->IsPlaying());
    EXPECT_EQ(fx(i)->GetVolume(), 1.f);  // the channel volume is back for the next sound
    EXPECT_EQ(fx(i)->GetFadeState(), FadeType::NONE);
  }
  Seconds(1);
  EXPECT_EQ(stopped, 0);
}

// ---- requests from scene objects ---------------------------------------------------------------

TEST_F(EffectsTest, ExclusiveAndPlayOnceRequestsAreIgnoredWhenTheyShouldBe) {
  SoundRequest empty;
  EXPECT_FALSE(empty.PlaySound());
  EXPECT_FALSE(empty._hasPlayed);

  SoundRequest exclusive{"click", 1};
  exclusive._isExclusive = true;
  EXPECT_TRUE(exclusive.PlaySound());
  EXPECT_FALSE(exclusive.PlaySound());  // the first has not started yet, but it is there
  Seconds(0.3f);
  EXPECT_FALSE(exclusive.PlaySound());
  EXPECT_EQ(BusyPlayers(), 1);
  SoundRequest plain{"click", 1};
  EXPECT_TRUE(plain.PlaySound());
  EXPECT_EQ(BusyPlayers(), 2);
  Seconds(0.6f);
  EXPECT_EQ(BusyPlayers(), 0);
  EXPECT_TRUE(exclusive.PlaySound());  // free again once it has ended

  SoundRequest once{"chime", 1};
  once._playOnceOnly = true;
  EXPECT_TRUE(once.PlaySound());
  EXPECT_TRUE(once._hasPlayed);
  Seconds(2);
  EXPECT_FALSE(once.PlaySound());
  EXPECT_FALSE(sfx()->IsSoundPlaying("chime"));
  SoundRequest restored{"chime", 1};  // a request restored from a save that has played
  restored._playOnceOnly = true;
  restored._hasPlayed = true;
  EXPECT_FALSE(restored.PlaySound());
  EXPECT_FALSE(sfx()->IsSoundPlaying("chime"));
}

// The real mixer, recorded by SDL's disk driver while the game runs at its own pace: a room's
// endless ambience, fading in as rooms start it, is heard unbroken across its seams.
class RecordedEffectsTest : public GameAudioTest {
 protected:
  RecordedEffectsTest() {
    platform::AudioSystem::SetPreferredBackend(platform::AudioBackendKind::Sdl);
    EffectClips();
    Spawn();
    Frames(1);
  }
  // Frames at about the display's pace, so that the mixer runs alongside as in the game.
  void RealFrames(int n) {
    for (int i = 0; i < n; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }
  media_test::DiskAudio disk{content.path() + "/mixed.raw"};
};

TEST_F(RecordedEffectsTest, EndlessAmbienceHasNoGapAtItsSeams) {
  if (platform::AudioSystem::Get().backendKind() != platform::AudioBackendKind::Sdl) GTEST_SKIP() << "no disk audio driver";
  sfx()->PlaySound("click", -1, true, nullptr);  // 0.5 s a pass
  RealFrames(120);
  EXPECT_TRUE(fx(0)->IsPlaying());
  EXPECT_GT(fx(0)->GetVolume(), 0.6f);
  sfx()->StopAllAudio();
  engine.reset();  // closes the device, which flushes the recording

  std::vector<int> levels = disk.Levels();
  const size_t rate = 44100;  // as the backend opens the device
  // From where the fade-in is clearly heard (a fifth of full level) to the stop.
  auto loud = std::find_if(levels.begin(), levels.end(), [](int v) { return v > 2000; });
  ASSERT_NE(loud, levels.end());
  media_test::Recording r = media_test::Measure({loud, levels.end()});
  EXPECT_GT(r.heardFrames, rate);  // past two seams (the mixer's thread may have lagged a little)
  EXPECT_LT(r.longestGap, rate / 1000);      // no silent millisecond anywhere
}

}  // namespace
