// Particle triggers and weather, and the records of every ambient composite through a scene file.
#include <gtest/gtest.h>

#include "ambient_fixture.h"

using namespace ambient_test;

namespace {

// Each test puts composites into a box, sets their fields directly, sends an event through the
// box's container and then asks Emitting what is on. A trigger answers events sent by its own
// container, so a test that passes Stranger() as the sender expects silence.
class EffectsTest : public AmbientTest {
 protected:
  // The trigger is returned with its other fields untouched. Set a delay or flag on it before the
  // first activation, because a trigger without a delay plays during that very call.
  ParticleTrigger* Trigger(Box& box, ParticleType type) {
    auto* t = box.Add<ParticleTrigger>();
    t->_particleType = type;
    return t;
  }
};

TEST_F(EffectsTest, TriggerPlaysWhenShownAndStopsWhenLeaving) {
  Box box = Make("hearth");
  auto* t = Trigger(box, ParticleType::FIREPLACE);
  t->_setPos = true;
  t->_newPosition = {12, -30, 0};
  // The foreign event comes first, while the emitter is still off. After the box's own activation
  // a wrong reaction to it could not be seen.
  box.sc->BroadcastEvent(ComponentEvent::TO_ACTIVATE, Stranger());
  EXPECT_FALSE(Emitting(ParticleType::FIREPLACE)) << "another container's activation";

  box.sc->Activate(true, false);
  Frames(1);
  EXPECT_TRUE(Emitting(ParticleType::FIREPLACE));
  EXPECT_TRUE(t->_hasBeenPlayed);
  // With _setPos on, the unit stands at _newPosition, so x is 12 and y is -30.
  EXPECT_FLOAT_EQ(Unit(ParticleType::FIREPLACE)->rectTransform().position().x, 12);
  EXPECT_FLOAT_EQ(Unit(ParticleType::FIREPLACE)->rectTransform().position().y, -30);
  EXPECT_FALSE(Emitting(ParticleType::DIARY_GLOW));

  // False as the second argument means leaving without freeing the container. The trigger keeps
  // its type and position, so the next activation can play it without new set-up.
  box.sc->Activate(false, false);
  EXPECT_FALSE(Emitting(ParticleType::FIREPLACE));
  box.sc->Activate(true, false);
  EXPECT_TRUE(Emitting(ParticleType::FIREPLACE)) << "not play-once: plays on every activation";
}

TEST_F(EffectsTest, DelayedPlayWaitsAndNoneDrivesNothing) {
  Box box = Make("sparks");
  auto* t = Trigger(box, ParticleType::FIREPLACE);
  // The checks fall on both sides of the delay: at 0.4 s nothing emits yet, and at 0.4 + 0.2 = 0.6
  // s the 0.5 s have passed.
  t->_delay = 0.5f;
  auto* none = Trigger(box, ParticleType::NONE);
  box.sc->Activate(true, false);
  Seconds(0.4f);
  EXPECT_FALSE(Emitting(ParticleType::FIREPLACE));
  Seconds(0.2f);
  EXPECT_TRUE(Emitting(ParticleType::FIREPLACE));
  none->StopParticle();
  EXPECT_TRUE(Emitting(ParticleType::FIREPLACE)) << "NONE stops nothing";
}

TEST_F(EffectsTest, PlayOnceDiaryGlowEndsForGoodOnDeactivateParticle) {
  Box box = Make("ParticleDiaryGlow");
  auto* glow = Trigger(box, ParticleType::DIARY_GLOW);
  box.sc->Activate(true, false);
  EXPECT_TRUE(Emitting(ParticleType::DIARY_GLOW));

  // The controller pokes the container when a diary page is taken.
  box.sc->BroadcastEventFromRoot(ComponentEvent::DEACTIVATE_PARTICLE, box.sc);
  EXPECT_FALSE(Emitting(ParticleType::DIARY_GLOW));
  // The test never sets this flag. It is on by now through the trigger's own handling of the diary
  // glow, and it is what keeps the glow off later.
  EXPECT_TRUE(glow->_playOnlyOnce);

  // Take the record before freeing, since freeing puts the composites back to their defaults and
  // the played state would be lost. SetSaveableData then activates the container itself, so no
  // Activate call follows it.
  auto rec = box.sc->GetSaveableData();
  box.sc->Activate(false, true);
  box.go->SetActive(true);
  box.sc->SetSaveableData(*rec);
  EXPECT_FALSE(Emitting(ParticleType::DIARY_GLOW)) << "the scene entered again keeps it off";
}

TEST_F(EffectsTest, TriggerThatNeedsAnotherWaitsForTriggerParticle) {
  Box box = Make("well");
  auto* t = Trigger(box, ParticleType::FIREPLACE);
  t->_needAnotherTrigger = true;
  box.sc->Activate(true, false);
  EXPECT_FALSE(Emitting(ParticleType::FIREPLACE));
  EXPECT_FALSE(t->_hasBeenPlayed);

  // One broadcast does both things: it starts the effect and clears _needAnotherTrigger. With the
  // flag gone, the later activation plays like that of a plain trigger.
  box.sc->BroadcastEvent(ComponentEvent::TRIGGER_PARTICLE, box.sc);
  EXPECT_TRUE(Emitting(ParticleType::FIREPLACE));
  EXPECT_FALSE(t->_needAnotherTrigger);
  box.sc->Activate(false, false);
  box.sc->Activate(true, false);
  EXPECT_TRUE(Emitting(ParticleType::FIREPLACE)) << "from then on it plays on activation";

  // A play-once trigger that has played: the flag clears, nothing plays.
  box.sc->Activate(false, false);
  // _hasBeenPlayed is still true from the plays above, so turning on _playOnlyOnce now makes this
  // a spent trigger.
  t->_playOnlyOnce = true;
  t->_needAnotherTrigger = true;
  box.sc->BroadcastEvent(ComponentEvent::TRIGGER_PARTICLE, box.sc);
  EXPECT_FALSE(t->_needAnotherTrigger);
  EXPECT_FALSE(Emitting(ParticleType::FIREPLACE));
}

TEST_F(EffectsTest, SolvedAndUnsolvedTriggersPlayOnTheirEventsOnly) {
  // Rows with plays set to false name events that other triggers or variants answer, so a variant
  // that reacts too widely fails here.
  struct Case {
    const char* type;
    ComponentEvent event;
    bool plays;
  } cases[] = {
      {"OnSolvedTriggerParticle", ComponentEvent::PUZZLE_SOLVED, true},
      {"OnSolvedTriggerParticle", ComponentEvent::CORRECT_REQUIRE_INVENTORY, true},
      {"OnSolvedTriggerParticle", ComponentEvent::TO_ACTIVATE, false},
      {"OnUnsolvedTriggerParticle", ComponentEvent::PUZZLE_UNSOLVED, true},
      {"OnUnsolvedTriggerParticle", ComponentEvent::PUZZLE_UNSOLVED_WRONG_INVENTORY, false},
      {"OnUnsolvedTriggerParticle", ComponentEvent::TRIGGER_PARTICLE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + platform::EnumName(c.event));
    Box box = Make("t");
    // The variant is known only by its name at run time, so the typed Box::Add cannot make it. The
    // next lines therefore list it in the container and register its parent by hand.
    auto* t = dynamic_cast<ParticleTrigger*>(box.go->AddComponentByName(c.type));
    ASSERT_NE(t, nullptr);
    box.sc->_components.emplace_back(t);
    t->RegisterParent(box.sc);
    t->_particleType = ParticleType::FIREPLACE;
    // Even the rows that should play must stay silent for a foreign sender. This has to run before
    // the box's own event starts the effect.
    box.sc->BroadcastEvent(c.event, Stranger());
    EXPECT_FALSE(Emitting(ParticleType::FIREPLACE));
    box.sc->BroadcastEvent(c.event, box.sc);
    EXPECT_EQ(Emitting(ParticleType::FIREPLACE), c.plays);
    if (c.plays) {
      box.sc->Activate(false, false);
      EXPECT_TRUE(Emitting(ParticleType::FIREPLACE)) << "no stop on deactivation";
    }
    // These variants do not stop on deactivation, so the effect has to be stopped by hand. Left
    // running, it would fail the first check of the next case.
    particles->StopParticle(ParticleType::FIREPLACE);
    platform::Destroy(box.go);
    Frames(1);
  }
}

TEST_F(EffectsTest, WeatherIsSetWhenTheRecordIsApplied) {
  Box box = Make("sky");
  auto* w = box.Add<Fxable>();
  w->_fxType = FXType::THUNDER_STORM;
  auto rec = box.sc->GetSaveableData();
  box.sc->Activate(true, false);
  EXPECT_EQ(fx->_currentPlayingFX, FXType::NONE) << "reacts to no event";

  // Freeing resets the type to NONE, so the THUNDER_STORM seen below can come only from the record
  // taken earlier.
  box.sc->Activate(false, true);
  EXPECT_EQ(w->_fxType, FXType::NONE);
  box.go->SetActive(true);
  box.sc->SetSaveableData(*rec);
  EXPECT_EQ(w->_fxType, FXType::THUNDER_STORM);
  EXPECT_EQ(fx->_currentPlayingFX, FXType::THUNDER_STORM);
  EXPECT_EQ(weather->weatherType(), platform::WeatherType::THUNDER_STORM);
}

// A container with one of each composite, given non-default state.
class RecordsTest : public AmbientTest {
 protected:
  // The order of these calls fixes the indexes that Configure and the tests use: 0 to 4 are
  // sounds, 5 and 6 sound stoppers, 7 the SFX stopper, 8 the BGM stopper, 9 to 11 particle
  // triggers and 12 the Fxable. Adding one in the middle shifts those after it.
  Box Full(const std::string& name) {
    Box b = Make(name);
    b.Add<SoundComposite>();
    b.Add<OnSolvedSound>();
    b.Add<OnUnsolvedSound>();
    b.Add<OnMultiSolvedSound>();
    b.Add<ToGameSceneSound>();
    b.Add<SoundStopper>();
    b.Add<ToGameSceneSoundStopper>();
    b.Add<SFXStopper>();
    b.Add<BGMStopper>();
    b.Add<ParticleTrigger>();
    b.Add<OnSolvedTriggerParticle>();
    b.Add<OnUnsolvedTriggerParticle>();
    b.Add<Fxable>();
    return b;
  }
  // A field left at its default here could be dropped from the record, or missed by a reset,
  // without failing a test. Give every new saved field a different value here.
  void Configure(Box& b) {
    for (size_t i = 0; i < 5; ++i) {
      auto* s = b.At<SoundComposite>(i);
      s->_soundName = "snd" + std::to_string(i);
      // The delays run 0.25, 0.5, 0.75, 1 and 1.25, and the names snd0 to snd4, so records that
      // swap places change the text.
      s->_delay = 0.25f * static_cast<float>(i + 1);
      s->_playOnceOnly = true;
      s->_hasPlayed = true;
      s->_pauseBgmOnPlay = true;
      s->_isFadeOnPlay = true;
      s->_isFadeOnStop = true;
      s->_loopCount = -1;
      s->_stopOnChangeScene = true;
      s->_isExclusive = true;
    }
    for (size_t i = 5; i < 7; ++i) {
      auto* s = b.At<SoundStopper>(i);
      s->_soundName = "stop" + std::to_string(i);
      s->_fadeTime = 2.5f;
      s->_isFadeOnStop = true;
    }
    b.At<SFXStopper>(7)->_stopSFX = true;
    b.At<SFXStopper>(7)->_sfxName = "rain";
    b.At<BGMStopper>(8)->_stopBGM = true;
    for (size_t i = 9; i < 12; ++i) {
      auto* t = b.At<ParticleTrigger>(i);
      t->_particleType = ParticleType::NONE;  // keeps activation quiet
      t->_delay = 1.5f;
      t->_playOnlyOnce = true;
      t->_hasBeenPlayed = true;
      t->_needAnotherTrigger = true;
      t->_setPos = true;
      t->_newPosition = {1.5f, -2.5f, 3};
    }
    b.At<Fxable>(12)->_fxType = FXType::FOGGY;
  }
  // The container's record as the scene file holds it.
  std::string FileText(Box& b) {
    // The scene is new and its name is fixed, so two texts differ only where the containers'
    // records differ.
    SceneDataPersister scene;
    scene.SceneName = "S";
    scene.AddNewSaveables(*b.sc->GetSaveableData());
    return XMLDataSerializer::Write(scene);
  }
};

TEST_F(RecordsTest, EveryCompositeRoundTripsThroughASceneFile) {
  Box a = Full("a");
  Configure(a);
  std::string text = FileText(a);
  // Two equal texts could both lack a composite, so the record types and the last numbered names
  // are looked for first.
  for (const char* expected : {"SoundXmlData", "SoundStopperXmlData", "SFXStopperXmlData", "BGMStopperXmlData",
                               "ParticleTriggerXmlData", "FxableXmlData", "snd4", "stop6", "rain", "FOGGY"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;

  // The scene pointer below borrows the record that this result owns, so the result must stay
  // alive until the test ends.
  auto read = XMLDataSerializer::Read(text);
  auto* scene = dynamic_cast<SceneDataPersister*>(read.record.get());
  ASSERT_NE(scene, nullptr) << read.error;
  scene->Reset();
  ASSERT_EQ(scene->SaveablesDicts.at(ContainerType::SOUND)->size(), 1u);

  Box b = Full("b");
  b.sc->Activate(false, true);  // pooled defaults
  b.go->SetActive(true);
  b.sc->SetSaveableData(scene->SaveablesDicts.at(ContainerType::SOUND)->front());
  // Box b was made under another name and never configured. Equal text means that its name and its
  // composites' state came from the record.
  EXPECT_EQ(FileText(b), text);
  EXPECT_EQ(fx->_currentPlayingFX, FXType::FOGGY);
  EXPECT_FLOAT_EQ(b.At<ParticleTrigger>(10)->_newPosition.z, 3);
}

TEST_F(RecordsTest, ResetReturnsEveryCompositeToItsPooledDefaults) {
  Box fresh = Full("box");
  std::string defaults = [&] {
    fresh.sc->Reset();
    return FileText(fresh);
  }();
  EXPECT_NE(defaults.find("NONE"), std::string::npos);

  // Both boxes are called box, because the name is part of the compared text.
  Box used = Full("box");
  Configure(used);
  // The defaults came from a direct Reset, while this box goes the way of a freed one. Both ways
  // must end in the same state.
  used.sc->Activate(false, true);
  used.sc->_uniqueName = "box";  // freeing clears the name; the rest is the composites' business
  EXPECT_EQ(FileText(used), defaults);
  for (auto& c : used.sc->_components) EXPECT_EQ(c->_componentIndex, -1);
  auto* s = used.At<SoundComposite>(0);
  // The default is one play, not zero, and Configure had set -1.
  EXPECT_EQ(s->_loopCount, 1);
  EXPECT_EQ(s->_soundName, "");
}

}  // namespace
