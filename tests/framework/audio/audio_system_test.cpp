// The framework audio system on the silent backend: effect records, delays, fades, level music.
#include <gtest/gtest.h>

#include "framework/audio/audio_system.h"
#include "platform/media/audio.h"
#include "support/test_support.h"

using namespace Brindle::Audio;

namespace {

// Writes the low byte first, as WAV headers need: 8000 is 0x1F40, so four bytes come out as 40 1F
// 00 00.
void PutLe(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A silent 8 kHz mono 16-bit WAV of `seconds`.
std::string Wav(double seconds) {
  // Half a second gives 4000 frames of two bytes, so the data size is 8000 and the RIFF size 8036:
  // the 44 header bytes less the first eight, plus the data.
  uint32_t frames = static_cast<uint32_t>(seconds * 8000);
  std::string s = "RIFF";
  PutLe(s, 36 + frames * 2, 4);
  s += "WAVEfmt ";
  PutLe(s, 16, 4);
  PutLe(s, 1, 2);
  PutLe(s, 1, 2);
  PutLe(s, 8000, 4);
  // The byte rate is the 8000 samples times the two bytes of each; it must change along with the
  // sample rate or width.
  PutLe(s, 16000, 4);
  PutLe(s, 2, 2);
  PutLe(s, 16, 2);
  s += "data";
  PutLe(s, frames * 2, 4);
  s.append(frames * 2, '\0');
  return s;
}

// The tests lean on these numbers. Two effect players make a pool that is full at two sounds.
// Level 0 loops one track; level 1 plays "intro" once and then loops "main". A fade speed of 1
// takes a full fade through in one second, which is ten of the fixture's frames.
const char* kAudioTemplate = R"({"name": "AudioSystem", "components": [{"type": "AudioSystem"}], "children": [
  {"name": "Bgm", "components": [{"type": "BgmManager", "m_sourceSound": {"ref": "Bgm/Player", "component": "CSound"},
     "m_bgms": [
       {"m_bgmLevels": [{"m_name": "menu", "m_loopCount": -1, "m_isFadeOnStart": true, "m_fadeSpeed": 1}]},
       {"m_bgmLevels": [{"m_name": "intro", "m_loopCount": 1, "m_isFadeOnStart": true, "m_fadeSpeed": 1},
                        {"m_name": "main", "m_loopCount": -1, "m_isFadeOnStart": true, "m_fadeSpeed": 1}]}]}],
   "children": [{"name": "Player", "components": [{"type": "AudioSource"}, {"type": "CSound"}]}]},
  {"name": "Sfx", "components": [{"type": "SfxManager",
     "m_sources": [{"ref": "Sfx/P1", "component": "CSound"}, {"ref": "Sfx/P2", "component": "CSound"}]}],
   "children": [{"name": "P1", "components": [{"type": "AudioSource"}, {"type": "CSound"}]},
                {"name": "P2", "components": [{"type": "AudioSource"}, {"type": "CSound"}]}]}]})";

class AudioSys : public testing_support::EngineTest {
 protected:
  AudioSys() {
    // The backend, the sound files and the template are all set up before the engine object is
    // added, because the audio system is asked for straight afterwards.
    platform::AudioSystem::SetPreferredBackend(platform::AudioBackendKind::Null);
    engine->SetFixedDeltaTime(0.1f);
    WriteResource("Sounds/FX/click.wav", Wav(0.5));
    WriteResource("Sounds/BGM/menu.wav", Wav(3));
    WriteResource("Sounds/BGM/intro.wav", Wav(2));
    WriteResource("Sounds/BGM/main.wav", Wav(4));
    WriteResource("Startup/AudioSystem.json", kAudioTemplate);
    auto root = platform::GameObject::CreateDetached("BrindleEngine");
    root->AddComponent<Brindle::Core::BrindleEngine>()->m_systemTemplates = {"Startup/AudioSystem"};
    be = engine->AddRoot(std::move(root))->GetComponent<Brindle::Core::BrindleEngine>();
    // A system that is not found leaves all the manager pointers null;
    // ManagersFoundAndPlayersStartFree is the test that reports it.
    sys = be->GetSystem<AudioSystem>(false);
    sfx = sys ? sys->GetManager<SfxManager>() : nullptr;
    bgm = sys ? sys->GetManager<BgmManager>() : nullptr;
  }
  // Seconds (in 0.1 s frames) until no effect player is busy, up to `limit`.
  float BusyFor(float limit) {
    // A result below the limit means that both players came free; reaching the limit means one was
    // still busy. That is why BusyFor(5) giving at least 5 shows a sound that does not end.
    float t = 0;
    while (t < limit && (Busy(0) || Busy(1))) {
      Frames(1);
      t += 0.1f;
    }
    return t;
  }
  // Busy means that the player's object is active, which is a different question from whether its
  // sound is playing.
  bool Busy(int i) const { return sfx->m_sources[static_cast<size_t>(i)]->gameObject()->activeSelf(); }
  CSound* Player(int i) const { return sfx->m_sources[static_cast<size_t>(i)].get(); }
  CSound* Music() const { return bgm->m_sourceSound.get(); }

  Brindle::Core::BrindleEngine* be = nullptr;
  AudioSystem* sys = nullptr;
  SfxManager* sfx = nullptr;
  BgmManager* bgm = nullptr;
};

TEST_F(AudioSys, ManagersFoundAndPlayersStartFree) {
  ASSERT_NE(sfx, nullptr);
  ASSERT_NE(bgm, nullptr);
  EXPECT_FALSE(Busy(0));
  EXPECT_FALSE(Busy(1));
  EXPECT_EQ(sys->GetManager<IAudioManager>(), bgm);
}

TEST_F(AudioSys, SfxLoopCountsAreRepeats) {
  struct Case {
    int loops;
    float busyMin, busyMax;
  };
  // The clip lasts 0.5 s. No repeats is one play, 0.5 s; two repeats are three plays, 1.5 s. The
  // upper bounds leave room for whole 0.1 s frames. Each case waits until the pool is free, so the
  // next finds player 0 again.
  for (Case c : {Case{0, 0.5f, 0.8f}, Case{2, 1.5f, 2.0f}}) {
    SfxData d("click");
    d.m_loopCount = c.loops;
    sfx->PlaySound(d);
    EXPECT_TRUE(Busy(0));
    float t = BusyFor(10);
    EXPECT_GE(t, c.busyMin) << c.loops;
    EXPECT_LE(t, c.busyMax) << c.loops;
  }
  SfxData forever("click");
  forever.m_loopCount = -1;
  sfx->PlaySound(forever);
  EXPECT_GE(BusyFor(5), 5);
  EXPECT_TRUE(sfx->IsSoundPlaying("click"));
  sfx->StopAllAudio();
  EXPECT_FALSE(Busy(0));
}

TEST_F(AudioSys, UniqueSkipsAPlayingSoundAndUnknownNamesDoNothing) {
  SfxData d("click");
  d.m_shouldUnique = true;
  sfx->PlaySound(d);
  Frames(1);
  ASSERT_TRUE(sfx->IsSoundPlaying("click"));
  sfx->PlaySound(d);
  // The unique record is dropped, not given the second player; the same record without the flag
  // takes that player just below.
  EXPECT_FALSE(Busy(1));
  d.m_shouldUnique = false;
  sfx->PlaySound(d);
  EXPECT_TRUE(Busy(1));
  sfx->PlaySound(SfxData("nope"));
  sfx->PlaySound(SfxData(""));
  sfx->PlaySound("click", 1, 0, false);  // pool full: dropped
  Frames(1);
  EXPECT_TRUE(Busy(0) && Busy(1));
}

TEST_F(AudioSys, StopRecordFadesOutAtItsSpeedThenFrees) {
  SfxData d("click");
  // An endless loop, so that only the stop record can free the player; a single play of 0.5 s
  // would end by itself before the volume is measured.
  d.m_loopCount = -1;
  sfx->PlaySound(d);
  Frames(2);
  ASSERT_FLOAT_EQ(Player(0)->Volume(), 1);
  SfxData stop("click");
  stop.m_shouldStop = true;
  stop.m_delay = 0.5f;
  sfx->PlaySound(stop);
  Frames(10);
  // At 0.5 per second, ten frames of 0.1 s bring the volume from 1 to 0.5. About one more second
  // then reaches silence, which the limit of 1.3 below allows for.
  EXPECT_NEAR(Player(0)->Volume(), 0.5f, 0.06f);
  EXPECT_TRUE(Busy(0));
  float t = BusyFor(5);
  EXPECT_LE(t, 1.3f);
  EXPECT_FALSE(Busy(0));
  EXPECT_FLOAT_EQ(Player(0)->Volume(), 1);  // a reset restores the volume
}

TEST_F(AudioSys, DelayedEffectStaysSilentThenFadesIn) {
  sfx->PlaySound("click", 1, 1.5f, true);
  // Fourteen frames are 1.4 s, just short of the 1.5 s delay, and two more make 1.6 s. The frame
  // at 1.5 s itself is not checked, as summed float steps may fall on either side of it.
  for (int i = 0; i < 14; ++i) {
    Frames(1);
    EXPECT_FALSE(Player(0)->IsPlaying()) << i;
  }
  Frames(2);
  EXPECT_TRUE(Player(0)->IsPlaying());
  EXPECT_LT(Player(0)->Volume(), 0.2f);  // fading in at 0.5 per second
  EXPECT_EQ(Player(0)->GetFadeState(), AudioFadeType::IN);
}

TEST_F(AudioSys, LevelMusicFollowsScenesAndFadesBetweenTracks) {
  sys->OnChangeScene(0);
  // 2.5 s is enough for the one-second fade-in to finish, and still within the first pass of the
  // three-second clip.
  Frames(25);
  EXPECT_EQ(Music()->GetAudioName(), "menu");
  EXPECT_FLOAT_EQ(Music()->Volume(), 1);
  sys->OnChangeScene(0);  // same level: untouched
  sys->OnChangeScene(5);  // past the table: untouched
  // An unchanged index and no fade together show that neither call restarted the music or began to
  // leave it.
  EXPECT_EQ(bgm->BgmIndex(), 0);
  EXPECT_EQ(Music()->GetFadeState(), AudioFadeType::NONE);
  sys->OnChangeScene(1);
  EXPECT_EQ(Music()->GetFadeState(), AudioFadeType::OUT);
  Frames(5);
  EXPECT_EQ(Music()->GetAudioName(), "menu");
  // The old track keeps its name while it fades out, and the new one starts only after that. Half
  // a second into a one-second fade leaves 0.5, with one frame's step of 0.1 as tolerance.
  EXPECT_NEAR(Music()->Volume(), 0.5f, 0.11f);
  Frames(8);
  EXPECT_EQ(Music()->GetAudioName(), "intro");
  EXPECT_EQ(Music()->GetFadeState(), AudioFadeType::IN);
  Frames(30);  // intro (2 s, one play) ends, then the looping track
  EXPECT_EQ(Music()->GetAudioName(), "main");
  // The count is the place within the level's list, where "intro" is 0 and "main" is 1.
  EXPECT_EQ(bgm->BgmCount(), 1);
  bgm->Stop();
  EXPECT_FALSE(Music()->IsPlaying());
  Frames(10);
  EXPECT_FALSE(Music()->IsPlaying());  // muted: the music step does not advance
  bgm->Resume();
  Frames(2);
  // Resume goes on with the track that was stopped and does not begin the level again at "intro".
  EXPECT_EQ(Music()->GetAudioName(), "main");
  EXPECT_TRUE(Music()->IsPlaying());
}

TEST_F(AudioSys, TwoLevelChangesInOneFadeStartOnlyTheLast) {
  sys->OnChangeScene(1);
  Frames(6);
  ASSERT_EQ(Music()->GetAudioName(), "intro");
  sys->OnChangeScene(0);
  Frames(1);
  // This call comes while "intro" is still fading out for "menu", after 0.6 s of fade-in and one
  // frame of fade-out. The ten frames that follow outlast the rest of the fade, so a "menu" still
  // pending would have started by then.
  bgm->Play(1);  // the gameplay level's first track replaces the pending one
  Frames(10);
  EXPECT_EQ(Music()->GetAudioName(), "intro");
  // Play changed the track but not the level index, which still holds the 0 of the last scene
  // change.
  EXPECT_EQ(bgm->BgmIndex(), 0);
}

}  // namespace
