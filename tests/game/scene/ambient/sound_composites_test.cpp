// Sound composites: when they play, the play-once, exclusive and pause-music rules, the variants'
// triggers and snapshots, and the stoppers.
#include <gtest/gtest.h>

#include "ambient_fixture.h"
#include "platform/core/methods.h"

using namespace ambient_test;

namespace {

class SoundTest : public AmbientTest {
 protected:
  // The theme loops without end, so music that falls silent in a test was faded or stopped and did
  // not simply run out.
  void StartMusic() {
    music()->gameObject()->SetActive(true);  // as the music manager does for a level's track
    bgm()->PlayBGM({"theme", -1, false, 1});
  }
};

TEST_F(SoundTest, PlaysOnActivationAfterItsDelayOnlyWhenPlayOnAwakeAndOnlyForItsOwnContainer) {
  Box box = Make("bell");
  auto* awake = box.Add<SoundComposite>();
  awake->_soundName = "chime";
  awake->_playOnAwake = true;
  awake->_delay = 0.5f;
  // This composite leaves _playOnAwake off. It receives the same activation as the first one, and
  // its flag must stay false as well as its sound silent.
  auto* quiet = box.Add<SoundComposite>();
  quiet->_soundName = "door";

  // The full second that follows is longer than the 0.5 s delay, so a wrongly accepted event would
  // have been heard by the check.
  box.sc->BroadcastEvent(ComponentEvent::TO_ACTIVATE, Stranger());
  Seconds(1);
  EXPECT_EQ(Playing("chime"), 0) << "another container's activation";

  box.sc->Activate(true, false);
  Seconds(0.4f);
  EXPECT_EQ(Playing("chime"), 0) << "still waiting for the delay";
  Seconds(0.2f);
  EXPECT_EQ(Playing("chime"), 1);
  EXPECT_TRUE(awake->_hasPlayed);
  EXPECT_EQ(Playing("door"), 0);
  EXPECT_FALSE(quiet->_hasPlayed);
}

TEST_F(SoundTest, PlayOnceOnlyStaysSilentAfterASaveAndReload) {
  Box box = Make("bell");
  auto* s = box.Add<SoundComposite>();
  s->_soundName = "door";
  s->_playOnAwake = true;
  s->_playOnceOnly = true;
  box.sc->Activate(true, false);
  EXPECT_EQ(Playing("door"), 1);
  // The door sound ends within this second, so a count above zero after the next activation would
  // mean a new copy.
  Seconds(1);
  box.sc->Activate(true, false);
  EXPECT_EQ(Playing("door"), 0) << "played once already";

  // The pool's way back: record, free the container, apply the record (which activates it).
  auto record = box.sc->GetSaveableData();
  box.sc->Activate(false, true);
  // Freeing clears the flag, so the true value seen after SetSaveableData must come from the
  // record.
  EXPECT_FALSE(s->_hasPlayed);
  box.go->SetActive(true);
  box.sc->SetSaveableData(*record);
  EXPECT_TRUE(s->_hasPlayed);
  EXPECT_EQ(Playing("door"), 0);
}

TEST_F(SoundTest, ExclusiveSoundWaitsForItsFirstCopyToEnd) {
  // The second activation comes 0.3 s into the first copy. An exclusive sound refuses it and stays
  // at one copy, while the other kind reaches two.
  struct Case {
    bool exclusive;
    int copiesWhilePlaying;
  } cases[] = {{true, 1}, {false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exclusive);
    Box box = Make("chimes");
    auto* s = box.Add<SoundComposite>();
    s->_soundName = "chime";
    s->_playOnAwake = true;
    s->_isExclusive = c.exclusive;
    box.sc->Activate(true, false);
    Seconds(0.3f);
    box.sc->Activate(true, false);
    EXPECT_EQ(Playing("chime"), c.copiesWhilePlaying);
    // The later copy is 1.5 s old at the end of this wait and has ended too, so the third
    // activation starts from silence in both cases.
    Seconds(1.5f);
    ASSERT_EQ(Playing("chime"), 0);
    box.sc->Activate(true, false);
    EXPECT_EQ(Playing("chime"), 1) << "after the first copy ended";
    // The copy just started would otherwise be counted in the next case.
    sfx()->StopAllAudio();
  }
}

TEST_F(SoundTest, PauseMusicFadesTheMusicOutUntilTheSoundEnds) {
  StartMusic();
  Seconds(0.2f);
  // The music must be playing at full volume before the sound starts, or the fade states below
  // would say nothing about the pause.
  ASSERT_TRUE(music()->IsPlaying());
  ASSERT_EQ(music()->GetVolume(), 1.f);

  Box box = Make("ghost");
  auto* s = box.Add<SoundComposite>();
  s->_soundName = "chime";
  s->_playOnAwake = true;
  s->_pauseBgmOnPlay = true;
  box.sc->Activate(true, false);
  EXPECT_EQ(music()->GetFadeState(), FadeType::OUT);
  // The chime is over by now, but the music has only begun to return. A further 1.1 s brings it
  // back to full volume.
  Seconds(1.1f);
  EXPECT_EQ(Playing("chime"), 0);
  EXPECT_EQ(music()->GetFadeState(), FadeType::IN) << "the music comes back when the sound ends";
  Seconds(1.1f);
  EXPECT_EQ(music()->GetVolume(), 1.f);

  // An endless sound keeps the music away for as long as it plays.
  auto* loop = box.Add<SoundComposite>();
  loop->_soundName = "door";
  loop->_pauseBgmOnPlay = true;
  loop->_loopCount = -1;
  // PlaySound is called directly, so neither an event nor _playOnAwake is needed here.
  loop->PlaySound("door");
  Seconds(3);
  EXPECT_EQ(Playing("door"), 1);
  EXPECT_EQ(music()->GetVolume(), 0.f);
  // Volume zero with no fade running means that the fade-out finished and no fade-in followed,
  // even though the sound has looped several times in these 3 s.
  EXPECT_EQ(music()->GetFadeState(), FadeType::NONE);
}

TEST_F(SoundTest, LinkedLoopPlaysAtOnceAndIsSavedToResume) {
  Box box = Make("furnace");
  auto* s = box.Add<SoundComposite>();
  s->_soundName = "door";
  s->_delay = 2;  // the link plays at once, without the delay
  s->_stopOnChangeScene = true;
  s->_isFadeOnStop = true;
  box.sc->BroadcastEvent(ComponentEvent::PLAY_AWAKE_LOOP_SOUND, box.sc);
  EXPECT_EQ(Playing("door"), 1);
  // One door sound lasts less than a second, so a copy still playing after 2 s must be looping.
  Seconds(2);
  EXPECT_EQ(Playing("door"), 1) << "loops";
  auto rec = box.sc->GetSaveableData();
  auto* sound = dynamic_cast<SoundXmlData*>(rec->_composites.at(0).get());
  ASSERT_NE(sound, nullptr);
  // The test set neither field. The event itself turned on _playOnAwake and made the loop endless,
  // and the record keeps both, so applying it can start the sound again.
  EXPECT_TRUE(sound->_playOnAwake);
  EXPECT_EQ(sound->_loopCount, -1);

  box.sc->Activate(false, false);  // leaving the scene: fades out at speed 1
  // A sound that is fading still counts as playing. From full volume at speed 1 the fade takes one
  // second, which the 1.1 s below cover.
  EXPECT_EQ(Playing("door"), 1);
  Seconds(1.1f);
  EXPECT_EQ(Playing("door"), 0);
}

// Each variant plays only on its own events and never on activation.
TEST_F(SoundTest, VariantsPlayOnTheirOwnEventsOnly) {
  // The false rows use events that belong to another sound, so they catch a variant that answers
  // more than its own.
  struct Case {
    const char* variant;
    ComponentEvent event;
    bool plays;
  } cases[] = {
      {"OnSolvedSound", ComponentEvent::PUZZLE_SOLVED, true},
      {"OnSolvedSound", ComponentEvent::CORRECT_REQUIRE_INVENTORY, true},
      {"OnSolvedSound", ComponentEvent::PUZZLE_UNSOLVED, false},
      {"OnUnsolvedSound", ComponentEvent::PUZZLE_UNSOLVED, true},
      {"OnUnsolvedSound", ComponentEvent::PUZZLE_UNSOLVED_WRONG_INVENTORY, true},
      {"OnUnsolvedSound", ComponentEvent::PUZZLE_SOLVED, false},
      {"OnMultiSolvedSound", ComponentEvent::ON_MULTIPLE_PUZZLES_SOLVED, true},
      {"OnMultiSolvedSound", ComponentEvent::PUZZLE_SOLVED, false},
      {"ToGameSceneSound", ComponentEvent::PRE_CHANGE_SCENE, true},
      {"ToGameSceneSound", ComponentEvent::PLAY_AWAKE_LOOP_SOUND, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + platform::EnumName(c.event));
    Box box = Make("v");
    // The variant is made from its name, then listed in the container and given its parent by
    // hand, as Box::Add needs the type at compile time.
    auto* s = dynamic_cast<SoundComposite*>(box.go->AddComponentByName(c.variant));
    ASSERT_NE(s, nullptr);
    box.sc->_components.emplace_back(s);
    s->RegisterParent(box.sc);
    s->_soundName = "door";
    // Both flags would make a plain SoundComposite play on activation and stop on leaving. The
    // variants must ignore them, which the checks before and after the event show.
    s->_playOnAwake = true;
    s->_stopOnChangeScene = true;

    box.sc->Activate(true, false);
    EXPECT_EQ(Playing("door"), 0) << "no play on activation";
    box.sc->BroadcastEvent(c.event, Stranger());
    EXPECT_EQ(Playing("door"), 0) << "another container's event";
    box.sc->BroadcastEvent(c.event, box.sc);
    EXPECT_EQ(Playing("door"), c.plays ? 1 : 0);
    box.sc->Activate(false, false);
    EXPECT_EQ(Playing("door"), c.plays ? 1 : 0) << "no stop on deactivation";
    // Deactivation did not stop the sound, so it is silenced here. Otherwise the next case would
    // find a door already playing.
    sfx()->StopAllAudio();
    platform::Destroy(box.go);
    Frames(1);
  }
}

TEST_F(SoundTest, VariantPlaysTheSettingsOfTheMomentAndPlayOnceHoldsAcrossAReload) {
  Box box = Make("safe");
  auto* s = box.Add<OnSolvedSound>();
  s->_soundName = "chime";
  s->_delay = 0.5f;
  s->_playOnceOnly = true;
  box.sc->BroadcastEvent(ComponentEvent::PUZZLE_SOLVED, box.sc);
  s->_soundName = "door";  // changed while the snapshot waits
  Seconds(0.6f);
  EXPECT_EQ(Playing("chime"), 1);
  EXPECT_EQ(Playing("door"), 0);
  // Since the flag stays off, the play-once rule does not block the second PUZZLE_SOLVED below.
  EXPECT_FALSE(s->_hasPlayed) << "the composite now holds another sound";

  // The name is put back before the event. Snapshot and composite then agree when the delay runs
  // out, and this time the play is noted in _hasPlayed.
  s->_soundName = "chime";
  sfx()->StopAllAudio();
  box.sc->BroadcastEvent(ComponentEvent::PUZZLE_SOLVED, box.sc);
  Seconds(0.6f);
  EXPECT_TRUE(s->_hasPlayed);
  sfx()->StopAllAudio();

  auto rec = box.sc->GetSaveableData();
  box.sc->Activate(false, true);
  box.go->SetActive(true);
  box.sc->SetSaveableData(*rec);
  box.sc->BroadcastEvent(ComponentEvent::PUZZLE_SOLVED, box.sc);
  // Silence means something only after the 0.5 s delay, so the check waits 0.6 s.
  Seconds(0.6f);
  EXPECT_EQ(Playing("chime"), 0) << "a play-once variant stays silent after a reload";
}

TEST_F(SoundTest, StoppersSilenceEffectsAndMusic) {
  StartMusic();
  // Both effects loop without end, so any silence below is the work of a stopper.
  sfx()->PlaySound("door", -1, false, nullptr);
  sfx()->PlaySound("chime", -1, false, nullptr);
  Seconds(0.2f);

  Box box = Make("stoppers");
  auto* stopper = box.Add<SoundStopper>();
  stopper->_soundName = "door";
  auto* sfxStop = box.Add<SFXStopper>();
  sfxStop->_stopSFX = true;
  sfxStop->_sfxName = "chime";
  auto* bgmStop = box.Add<BGMStopper>();
  auto* leave = box.Add<ToGameSceneSoundStopper>();
  leave->_soundName = "door";

  // The foreign scene change must not reach the ToGameSceneSoundStopper. The box's own activation
  // then reaches the SFX stopper, which fades the chime, and the BGM stopper, which does nothing
  // while its flag is off.
  box.sc->BroadcastEvent(ComponentEvent::PRE_CHANGE_SCENE, Stranger());
  box.sc->Activate(true, false);
  EXPECT_EQ(Playing("door"), 1) << "the plain stopper reacts to no event";
  EXPECT_TRUE(music()->IsPlaying()) << "_stopBGM is off";
  Seconds(1.1f);
  EXPECT_EQ(Playing("chime"), 0) << "faded out within a second";

  bgmStop->_stopBGM = true;
  // Changing the flag stops nothing by itself. The BGM stopper acts on it at the next activation.
  box.sc->Activate(true, false);
  EXPECT_FALSE(music()->IsPlaying());

  box.sc->BroadcastEvent(ComponentEvent::PRE_CHANGE_SCENE, box.sc);
  EXPECT_EQ(Playing("door"), 0) << "no fade: stopped at once";

  sfx()->PlaySound("door", -1, false, nullptr);
  stopper->_isFadeOnStop = true;
  // Full volume 1 divided by speed 2 gives 0.5 s. The door is still heard at 0.4 s and gone at 0.6
  // s.
  stopper->_fadeTime = 2;  // a speed: silent in half a second
  stopper->StopSound();
  Seconds(0.4f);
  EXPECT_EQ(Playing("door"), 1);
  Seconds(0.2f);
  EXPECT_EQ(Playing("door"), 0);
}

TEST_F(SoundTest, SoundableIsCallableFromContent) {
  // No container is involved: the component stands alone on its object, and its methods are found
  // by their names as text. Renaming either method would break the content that calls it.
  auto* s = platform::GameObject::Create("Bell")->AddComponent<Soundable>();
  s->_soundName = "door";
  EXPECT_TRUE(platform::Methods::Call(s, "PlaySound"));
  EXPECT_EQ(Playing("door"), 1);
  EXPECT_TRUE(platform::Methods::Call(s, "StopSound"));
  Seconds(1.1f);
  EXPECT_EQ(Playing("door"), 0);
}

}  // namespace
