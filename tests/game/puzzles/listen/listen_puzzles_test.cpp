// The piano (tunes played by its key, repeated note by note, one light per tune) and the bell
// door (a random sequence per pull, rung back bell by bell, lights and guards while they fade).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "game/audio/game_audio.h"
#include "game/puzzles/listen/listen_puzzles.h"
#include "game/puzzles/puzzle_fixture.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/media/audio.h"
#include "platform/media/media_test_support.h"
#include "platform/motion/tween.h"

using namespace platform;
using puzzle_testing::MakeSprite;
using puzzle_testing::PuzzleBox;

namespace {

// An object holding a wrong light (child 0) and a right light (child 1), both hidden.
std::unique_ptr<GameObject> MakeLights(const std::string& name) {
  auto obj = GameObject::CreateDetached(name);
  for (const char* n : {"Wrong", "Right"}) {
    auto light = GameObject::CreateDetached(n);
    light->AddComponent<Image>();
    light->SetActive(false);
    obj->AdoptChild(std::move(light));
  }
  return obj;
}

bool Lit(GameObject* lights, int child) { return lights->child(static_cast<size_t>(child))->activeSelf(); }

// The game's effect manager on the null backend, which plays a clip for exactly its length, and
// a log of when each named clip started (sampled every frame).
struct Heard {
  std::string clip;
  // Seconds on the clock of Ears, which advances in Listen alone; frames run by other helpers do
  // not count.
  float at;
};
// Works in a fixed order: construct it, name the clips, spawn the effect manager, then alternate
// test actions with Listen. Files and frames go through the two callbacks, so the fixture keeps
// control of both.
class Ears {
 public:
  using Writer = std::function<void(const std::string& rel, const std::string& text)>;
  // The current backend is read in the initialiser list, before the body switches to the null one,
  // so the destructor can put it back for the tests that follow.
  Ears(Writer write, std::function<void()> frame)
      : previous_(AudioSystem::PreferredBackend()), write_(std::move(write)), frame_(std::move(frame)) {
    AudioSystem::SetPreferredBackend(AudioBackendKind::Null);
    // Copies the game's own audio setup into the test's resources, where Spawn can load it as a
    // template.
    std::ifstream in(testing_support::SourceDir() + "/content/Resources/Startup/Audio.json");
    std::stringstream text;
    text << in.rdbuf();
    write_("Startup/Audio.json", text.str());
  }
  ~Ears() { AudioSystem::SetPreferredBackend(previous_); }
  // Gives every named clip the same length and adds it to the watch list. A clip left out of this
  // list is not noted, even if it plays.
  void Clips(const std::vector<std::string>& names, double seconds) {
    for (auto& n : names) {
      write_("Sounds/FX/" + n + ".wav", media_test::Wav(seconds));
      watched_.push_back(n);
    }
  }
  void Spawn() {
    if (const GameObject* t = Resources::LoadTemplate("Startup/Audio")) Instantiate(t);
  }
  // Runs `frames` frames of 1/60 s, noting every clip that starts.
  void Listen(int frames) {
    // Samples before running the frame, so a sound started by the test just before the call is
    // noted at the present time. A start is a change from silent to playing; a clip started again
    // without a silent sample in between counts once.
    for (int f = 0; f < frames; ++f) {
      // Clips that start within the same frame are noted in the order they were given to Clips,
      // not in the order they were triggered.
      for (auto& n : watched_) {
        bool on = SFXManager::Instance && SFXManager::Instance->IsSoundPlaying(n);
        if (on && !playing_.count(n)) heard.push_back({n, clock_});
        if (on) playing_.insert(n);
        else playing_.erase(n);
      }
      frame_();
      clock_ += 1.f / 60;
    }
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (auto& h : heard) out.push_back(h.clip);
    return out;
  }
  std::vector<Heard> heard;

 private:
  AudioBackendKind previous_;
  Writer write_;
  std::function<void()> frame_;
  std::vector<std::string> watched_;
  // Clips found playing at the last sample; comparing with this set turns a playing state into a
  // start.
  std::set<std::string> playing_;
  float clock_ = 0;
};

// ---- piano -----------------------------------------------------------------------------------

class PianoTest : public puzzle_testing::PlayFixture {
 protected:
  // Keys 0..3; tune 1: 0 1, tune 2: 2 0 1, tune 3: 3. Each note is followed by 0.4 s.
  PuzzleBox MakePiano(std::vector<std::vector<int>> tunes = {{0, 1}, {2, 0, 1}, {3}}) {
    // Both pictures are made before the lambda hands them to the keys. Pressed later tells a key's
    // state by comparing against the second one.
    normal = MakeSprite("key_up", 10, 40);
    pressed = MakeSprite("key_down", 10, 40);
    return MakePuzzle("Piano", [&](GameObject& g, PuzzleBox& b) {
      piano = g.AddComponent<PuzzlePiano>();
      piano->_puzzleable = b.puzzleable;
      // A test may build a second piano, and the helpers must then reach the new keys and not the
      // old ones.
      keys.clear();
      for (int i = 0; i < 4; ++i) {
        auto obj = GameObject::CreateDetached("Key" + std::to_string(i));
        obj->AddComponent<Image>()->sprite = normal;
        auto* note = obj->AddComponent<PianoNote>();
        note->_onPressedNoteSprite = pressed;
        keys.push_back(note);
        g.AdoptChild(std::move(obj));
      }
      // Maps a tune's position to the puzzle's three separate fields, so at most three tunes fit.
      // Tunes may share keys, since they hold references to the same four notes.
      std::vector<Ref<PianoNote>>* songs[] = {&piano->_song1, &piano->_song2, &piano->_song3};
      std::vector<float>* delays[] = {&piano->_delayToNextNote1, &piano->_delayToNextNote2, &piano->_delayToNextNote3};
      for (size_t t = 0; t < tunes.size(); ++t)
        for (int k : tunes[t]) {
          songs[t]->emplace_back(keys[static_cast<size_t>(k)]);
          // Every note has a delay, the last one too. Tune 1 with two notes therefore ends 0.1 + 2
          // * 0.4 = 0.9 s after the turn.
          delays[t]->push_back(0.4f);
        }
      auto keyObj = GameObject::CreateDetached("AntiqueKey");
      piano->_antiqueKey = keyObj->AddComponent<Image>();
      piano->_switch = keyObj->AddComponent<Button>();
      rotatable = keyObj->AddComponent<RotatableKey>();
      g.AdoptChild(std::move(keyObj));
      auto lockObj = GameObject::CreateDetached("Lock");
      piano->_lock = lockObj->AddComponent<Image>();
      g.AdoptChild(std::move(lockObj));
      indicators.clear();
      for (int i = 0; i < 3; ++i) {
        auto lights = MakeLights("Indicator" + std::to_string(i));
        // The raw pointer is taken before the move below empties the owning one.
        indicators.push_back(lights.get());
        piano->_indicators.emplace_back(lights.get());
        g.AdoptChild(std::move(lights));
      }
    });
  }
  bool Pressed(int key) { return keys[static_cast<size_t>(key)]->_noteImage->sprite == pressed; }
  // Press and release happen without a frame in between, so Repeat enters a whole tune at a single
  // moment.
  void Press(int key) {
    keys[static_cast<size_t>(key)]->OnPressNote();
    keys[static_cast<size_t>(key)]->OnPressExitNote();
  }
  void Repeat(const std::vector<int>& tune) {
    for (int k : tune) Press(k);
  }
  // Turns the key and waits for the whole tune of `notes` notes.
  void Listen(int notes) {
    rotatable->OnClick();
    // The lead of 0.1 s, 0.4 s per note and a margin of 0.1 s: two notes make 1.0 s, just after
    // the tune's end at 0.9 s.
    Seconds(0.1f + 0.4f * static_cast<float>(notes) + 0.1f);
  }

  PuzzlePiano* piano = nullptr;
  RotatableKey* rotatable = nullptr;
  std::vector<PianoNote*> keys;
  std::vector<GameObject*> indicators;
  SpriteRef normal, pressed;
};

TEST_F(PianoTest, NotesPressedBeforeTheKeyIsTurnedAreOnlyPlayed) {
  MakePiano();
  Frames(1);
  piano->OnShow();
  keys[3]->OnPressNote();
  EXPECT_TRUE(Pressed(3));
  keys[3]->OnPressExitNote();
  EXPECT_FALSE(Pressed(3));
  // These are the right notes of tune 1, yet they count for nothing: no tune is current, which -1
  // stands for, and no light comes on.
  Repeat({0, 1});
  EXPECT_EQ(piano->GetCurrentSong(), -1);
  EXPECT_FALSE(piano->IsChecking());
  for (auto* i : indicators) EXPECT_FALSE(Lit(i, 0) || Lit(i, 1));
}

TEST_F(PianoTest, TheKeyPlaysTheTuneNoteByNoteWhileTheKeysWait) {
  MakePiano();
  Frames(1);
  piano->OnShow();
  rotatable->OnClick();
  EXPECT_TRUE(piano->IsPlaying());
  EXPECT_FALSE(piano->_switch->interactable);
  // Looks at the tune at set times after the turn: 0.05 s is before the first note at 0.1 s, 0.15
  // s is within it, 0.55 s is within the second, which starts at 0.5 s, and 1.0 s is past the end
  // at 0.9 s.
  Seconds(0.05f);
  EXPECT_FALSE(Pressed(0));
  Seconds(0.1f);  // 0.1 s after the turn the first note sounds
  EXPECT_TRUE(Pressed(0));
  EXPECT_FALSE(Pressed(1));
  keys[3]->OnPressNote();  // blocked while the tune plays
  EXPECT_FALSE(Pressed(3));
  // Remembered in the middle of the tune and compared after the next 0.4 s, to show that the key
  // has moved on.
  float z = piano->_antiqueKey->rectTransform().localEulerAngles.z;
  Seconds(0.4f);  // the second note, and the first one lets go
  EXPECT_FALSE(Pressed(0));
  EXPECT_TRUE(Pressed(1));
  EXPECT_NE(piano->_antiqueKey->rectTransform().localEulerAngles.z, z) << "the key turns while the tune plays";
  rotatable->OnClick();  // refused while playing
  Seconds(0.45f);
  EXPECT_FALSE(Pressed(1));
  EXPECT_FALSE(piano->IsPlaying());
  EXPECT_TRUE(piano->IsChecking());
  EXPECT_FALSE(piano->_switch->interactable) << "the player repeats the tune now";
  // Taken again after the tune has ended; half a second later the angle must be exactly the same.
  z = piano->_antiqueKey->rectTransform().localEulerAngles.z;
  Seconds(0.5f);
  EXPECT_EQ(piano->_antiqueKey->rectTransform().localEulerAngles.z, z) << "the key stopped turning";
}

TEST_F(PianoTest, ThreeTunesRepeatedWithoutErrorLightThreeIndicatorsAndSolve) {
  auto box = MakePiano();
  Frames(1);
  piano->OnShow();
  Listen(2);
  Repeat({0, 1});
  EXPECT_TRUE(Lit(indicators[0], 1));
  // The tune number counts from zero, so 1 means tune 2, whose light is indicators[1].
  EXPECT_EQ(piano->GetCurrentSong(), 1);
  EXPECT_TRUE(piano->_switch->interactable);

  Listen(3);
  // The first two notes match tune 2 and the third does not. The error ends the comparison but not
  // the progress: tune 1's light and the current tune stay.
  Repeat({2, 0, 3});  // a wrong last note keeps tune 2
  EXPECT_EQ(piano->GetCurrentSong(), 1);
  EXPECT_FALSE(piano->IsChecking());
  EXPECT_TRUE(Lit(indicators[1], 0)) << "the wrong light flashes";
  EXPECT_FALSE(Lit(indicators[1], 1));
  Repeat({2, 0, 1});  // not compared: the tune must be heard again
  EXPECT_FALSE(Lit(indicators[1], 1));
  // Outlasts the flash of the wrong light, so the next attempt starts with that indicator dark.
  Seconds(1.6f);
  EXPECT_FALSE(Lit(indicators[1], 0));

  Listen(3);
  Repeat({2, 0, 1});
  EXPECT_TRUE(Lit(indicators[1], 1));
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  Listen(1);
  Repeat({3});
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(Lit(indicators[0], 1) && Lit(indicators[1], 1) && Lit(indicators[2], 1));
  EXPECT_FALSE(Pressed(3));
  rotatable->OnClick();
  EXPECT_FALSE(piano->IsPlaying()) << "a solved piano plays no more";
}

TEST_F(PianoTest, EachKeySoundsItsOwnClipAtTheTunesTiming) {
  Ears ears([this](const std::string& r, const std::string& t) { WriteResource(r, t); }, [this] { Frames(1); });
  // At 0.2 s a clip is over well before the next note 0.4 s later, so each note shows as a
  // separate start. The order of names matters too: tune_right comes after the notes.
  ears.Clips({"note0", "note1", "note2", "note3", "key_turn", "tune_right"}, 0.2);
  ears.Spawn();
  MakePiano();
  for (int i = 0; i < 4; ++i) {
    auto* note = keys[static_cast<size_t>(i)];
    // Sounds are attached before the first frame, so the components are complete when they start.
    note->_soundable = note->gameObject()->AddComponent<Soundable>();
    note->_soundable->_soundName = "note" + std::to_string(i);
  }
  rotatable->gameObject()->AddComponent<Soundable>()->_soundName = "key_turn";
  piano->_correctSound = piano->gameObject()->AddComponent<Soundable>();
  piano->_correctSound->_soundName = "tune_right";
  Frames(1);
  piano->OnShow();
  ears.Listen(2);
  rotatable->OnClick();
  // 90 frames are 1.5 s, longer than the 0.9 s tune and its last clip, so the same notes are
  // silent again before the player repeats them.
  ears.Listen(90);
  // Both notes and the success sound start in the same frame. Their order in the list below is the
  // one given to Clips.
  Repeat({0, 1});
  ears.Listen(2);
  ASSERT_EQ(ears.Order(), (std::vector<std::string>{"key_turn", "note0", "note1", "note0", "note1", "tune_right"}));
  const float turn = ears.heard[0].at;
  // The tolerance is about two frames of 1/60 s, since starts are seen once per frame.
  EXPECT_NEAR(ears.heard[1].at - turn, 0.1f, 0.034f) << "the first note 0.1 s after the turn";
  EXPECT_NEAR(ears.heard[2].at - ears.heard[1].at, 0.4f, 0.034f) << "the delay after the first note";
}

TEST_F(PianoTest, HidingStopsTheTuneAtItsNextNoteAndLeavesTheRepeat) {
  MakePiano();
  Frames(1);
  piano->OnShow();
  rotatable->OnClick();
  // At 0.2 s the first note is down and the second, due at 0.5 s, has not sounded yet.
  Seconds(0.2f);
  piano->WillHide();
  EXPECT_FALSE(piano->IsPlaying());
  EXPECT_TRUE(piano->IsChecking());
  Seconds(1);
  EXPECT_FALSE(Pressed(1)) << "the rest of the tune is not played";
  piano->OnShow();
  EXPECT_FALSE(Pressed(0)) << "every note of the tune shows its normal picture again";
  // A tune cut short counts as heard: the close-up opens still waiting for it, and the full repeat
  // is accepted.
  Repeat({0, 1});
  EXPECT_TRUE(Lit(indicators[0], 1));
}

TEST_F(PianoTest, ReopeningBetweenTunesDoesNotCompareTheNextTuneUnheard) {
  MakePiano();
  Frames(1);
  piano->OnShow();
  Listen(2);
  Repeat({0, 1});
  piano->WillHide();
  piano->OnHide();
  piano->OnShow();
  // Tune 2 is current but has not been played, so opening again must not start a comparison.
  EXPECT_FALSE(piano->IsChecking());
  Repeat({2, 0, 1});
  EXPECT_FALSE(Lit(indicators[1], 1)) << "tune 2 was never played";
  // The wrong light stays dark as well, which shows that the notes were not compared at all.
  EXPECT_FALSE(Lit(indicators[1], 0));
}

TEST_F(PianoTest, KeyAndLockFadeWithTheCloseUpAndTheKeyTakesItsCutOutLook) {
  MakePiano();
  Frames(1);
  piano->OnShow();
  EXPECT_FLOAT_EQ(piano->_antiqueKey->color.a, 0);
  EXPECT_EQ(piano->_antiqueKey->material, Material::None);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(piano->_lock->color.a, 1);
  // The cut-out look comes after the fade in has ended, and WillHide takes it off again before the
  // fade out begins.
  EXPECT_EQ(piano->_antiqueKey->material, Material::Cutout);
  piano->WillHide();
  EXPECT_EQ(piano->_antiqueKey->material, Material::None) << "the fade shows the initial look";
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(piano->_antiqueKey->color.a, 0);
  EXPECT_EQ(piano->_antiqueKey->material, Material::None);
}

TEST_F(PianoTest, ASolvedPianoOpensWithItsLightsAndTheToolSolvesAFreshOne) {
  auto box = MakePiano();
  // Set before the first frame, so the piano lights its indicators when it starts.
  box.puzzleable->_hasSolved = true;
  Frames(1);
  for (auto* i : indicators) EXPECT_TRUE(Lit(i, 1));
  EXPECT_FALSE(piano->SolveByTool());

  // From here on piano and indicators belong to the second piano, because MakePiano replaces them.
  auto fresh = MakePiano();
  Frames(1);
  for (auto* i : indicators) EXPECT_FALSE(Lit(i, 1));
  EXPECT_TRUE(piano->SolveByTool());
  EXPECT_TRUE(fresh.puzzleable->_hasSolved);
}

TEST_F(PianoTest, AnEmptyTuneIsReportedAndTheCloseUpStillWorks) {
  // In place before the first frame, in which the piano reports the empty tune.
  LogCapture log;
  auto box = MakePiano({{0, 1}, {}, {3}});
  Frames(1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // The message counts tunes from one, while GetCurrentSong counts from zero.
  EXPECT_TRUE(log.Contains("PuzzlePiano on Piano: tune 2 is empty"));
  piano->OnShow();
  Listen(2);
  Repeat({0, 1});
  // Turns the key when the empty tune is next, and waits 0.2 s. This must neither hang nor
  // complete the puzzle.
  Listen(0);
  Repeat({3});
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  EXPECT_FALSE(piano->SolveByTool());
  piano->WillHide();
  piano->OnHide();
}

// ---- bell door -------------------------------------------------------------------------------

class BellDoorTest : public puzzle_testing::PlayFixture {
 protected:
  PuzzleBox MakeDoor(int bells = 4) {
    return MakePuzzle("BellDoor", [&](GameObject& g, PuzzleBox& b) {
      door = g.AddComponent<PuzzleDoorS6>();
      door->_puzzleable = b.puzzleable;
      // The first height is that of the pulled switch, the second the one it returns to. Before
      // the first pull it stands at 0, which equals neither, so a test can tell an untouched
      // switch from a returned one.
      door->_switchPositionYs = {-40, 40};
      auto sw = GameObject::CreateDetached("Switch");
      sw->AddComponent<Image>();
      door->_switch = sw->AddComponent<Button>();
      dragSwitch = sw->AddComponent<DraggableDoorSwitch>();
      dragSwitch->_puzzleDoorLogic = door;
      g.AdoptChild(std::move(sw));
      bellObjs.clear();
      for (int i = 0; i < bells; ++i) {
        auto obj = GameObject::CreateDetached("Bell" + std::to_string(i));
        obj->AddComponent<Image>();
        obj->AddComponent<Button>();
        auto* bell = obj->AddComponent<UIButton>();
        // The tag is the bell's index as text, the same number that stands in the sequence.
        bell->_viewTag = std::to_string(i);
        // The light is the bell's first child, where BellLit looks for it.
        auto light = GameObject::CreateDetached("Light");
        light->AddComponent<Image>();
        obj->AdoptChild(std::move(light));
        door->_bells.emplace_back(bell);
        bellObjs.push_back(obj.get());
        g.AdoptChild(std::move(obj));
      }
      for (int i = 0; i < 2; ++i) {
        auto lights = MakeLights("Result" + std::to_string(i));
        results.push_back(lights.get());
        door->_lights.emplace_back(lights.get());
        g.AdoptChild(std::move(lights));
      }
    });
  }
  UIButton* Bell(int i) { return door->_bells[static_cast<size_t>(i)].get(); }
  bool BellLit(int i) { return bellObjs[static_cast<size_t>(i)]->child(0)->activeSelf(); }
  // The x position changes by 20 in every drag, so a drag that ends at its starting height is
  // still a movement. The heights alone decide the outcome.
  void Drag(float fromY, float toY) {
    PointerEventData e;
    e.position = {100, fromY};
    dragSwitch->OnBeginDrag(e);
    e.position = {120, toY};
    dragSwitch->OnEndDrag(e);
  }
  // Pulls the switch and waits for the whole sequence (each bell 0.75 s of light, 0.25 s apart).
  void PullAndListen() {
    Drag(100, 150);
    // A lead of 0.1 s and seven bells of 1 s each: 0.25 s lit, 0.5 s fading and 0.25 s of pause.
    Seconds(0.1f + 7 * 1.0f);
  }
  // Waits 1.05 s, beyond the light's 0.75 s, so that the next tap is accepted and the counter has
  // moved on.
  void Ring(int i) {
    door->OnClickBell(Bell(i));
    Seconds(1.05f);
  }

  PuzzleDoorS6* door = nullptr;
  DraggableDoorSwitch* dragSwitch = nullptr;
  std::vector<GameObject*> bellObjs, results;
};

TEST_F(BellDoorTest, OnlyADragThatDoesNotEndLowerPullsTheSwitch) {
  struct Case {
    float from, to;
    bool pulls;
  };
  // Equal heights count as a pull; the one refused case ends 40 lower than it began.
  for (const Case& c : std::vector<Case>{{100, 60, false}, {100, 100, true}, {100, 180, true}}) {
    MakeDoor();
    Frames(1);
    Drag(c.from, c.to);
    EXPECT_EQ(door->_isPlaying, c.pulls) << c.from << " -> " << c.to;
    EXPECT_EQ(door->_bellSequence.size(), c.pulls ? 7u : 0u);
    EXPECT_FLOAT_EQ(door->_switch->rectTransform().anchoredPosition.y, c.pulls ? -40.f : 0.f);
    // Switches the door off, so a sequence still running does not go on beside the next door.
    door->gameObject()->SetActive(false);
  }
}

TEST_F(BellDoorTest, ThePullRingsTheSequenceBellByBellAndTapsWaitForIt) {
  MakeDoor();
  Frames(1);
  Drag(100, 150);
  // A copy, because the door clears or replaces its own list later.
  const std::vector<int> sequence = door->_bellSequence;
  ASSERT_EQ(sequence.size(), 7u);
  // Just after the first bell, which rings at 0.1 s.
  Seconds(0.12f);
  EXPECT_TRUE(BellLit(sequence[0]));
  door->OnClickBell(Bell(sequence[0]));  // ignored while the sequence plays
  EXPECT_EQ(door->_bellCounter, 0);
  Seconds(0.9f);  // the first light has faded (0.25 s + 0.5 s), the second bell rings 0.25 s later
  // At 1.02 s the first light is gone and the counter already points at the second bell, which
  // rings at about 1.1 s.
  EXPECT_EQ(door->_bellCounter, 1);
  Seconds(0.1f);
  EXPECT_TRUE(BellLit(sequence[1]));
  // Brings the time to 7.12 s, past the seven bells that end at 7.1 s.
  Seconds(6.0f);
  EXPECT_FALSE(door->_isPlaying);
  EXPECT_EQ(door->_bellCounter, 0) << "the player's turn";
  EXPECT_FALSE(door->IsSwitchUsable());
}

TEST_F(BellDoorTest, RingingTheSequenceBackSolvesAndTapsDuringALightAreIgnored) {
  auto box = MakeDoor();
  Frames(1);
  PullAndListen();
  const std::vector<int> sequence = door->_bellSequence;
  door->OnClickBell(Bell(sequence[0]));
  // At 0.3 s the light is past its 0.25 s of full brightness and in the middle of its fade.
  Seconds(0.3f);
  door->OnClickBell(Bell(sequence[1]));  // its light is still fading: ignored, not wrong
  // The counter moves when the light is over, not when the bell is tapped, so the first correct
  // tap has not been counted yet either.
  EXPECT_EQ(door->_bellCounter, 0);
  EXPECT_FALSE(Lit(results[0], 0));
  Seconds(0.75f);
  EXPECT_EQ(door->_bellCounter, 1);
  // Starts at 1, since the first bell was rung above and the ignored tap did not use up a step.
  for (size_t i = 1; i < sequence.size(); ++i) Ring(sequence[i]);
  EXPECT_TRUE(Lit(results[0], 1) && Lit(results[1], 1)) << "the right lights";
  // The last Ring has waited 1.05 s and the result lights are still fading; the following 0.65 s
  // carries them to their end.
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "solved when the lights have faded";
  Seconds(0.65f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1) << "solved once, not once per light";
  EXPECT_FALSE(door->IsSwitchUsable()) << "the switch stays down";
}

// A script cannot listen: the door names the bell of each step of the answer it waits for, and
// tapping them in turn solves it.
TEST_F(BellDoorTest, TheAnswerItNamesForAScriptSolvesIt) {
  auto box = MakeDoor();
  Frames(1);
  EXPECT_EQ(door->AnswerTap(0), nullptr) << "no answer before the switch is pulled";
  PullAndListen();
  const std::vector<int> sequence = door->_bellSequence;
  for (size_t i = 0; i < sequence.size(); ++i)
    EXPECT_EQ(door->AnswerTap(static_cast<int>(i)), bellObjs[static_cast<size_t>(sequence[i])]) << i;
  // Valid steps run from 0 to 6 for a sequence of seven; the step on either side gives null.
  EXPECT_EQ(door->AnswerTap(-1), nullptr);
  EXPECT_EQ(door->AnswerTap(static_cast<int>(sequence.size())), nullptr);
  for (size_t i = 0; i < sequence.size(); ++i) {
    // The answer is asked for anew before each tap, so it has to stay available while part of the
    // sequence is already rung.
    door->OnClickBell(door->AnswerTap(static_cast<int>(i))->GetComponent<UIButton>());
    Seconds(1.05f);
  }
  Seconds(0.65f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

TEST_F(BellDoorTest, AWrongBellFlashesTheWrongLightsAndTheNextPullDrawsANewSequence) {
  auto box = MakeDoor();
  Frames(1);
  PullAndListen();
  const std::vector<int> first = door->_bellSequence;
  // Adding one modulo the four bells gives a different, existing bell whatever the first one is: 3
  // becomes 0.
  door->OnClickBell(Bell((first[0] + 1) % 4));
  EXPECT_TRUE(Lit(results[0], 0) && Lit(results[1], 0));
  // The sequence is gone at once, while the wrong lights still show, so the right bell tapped next
  // has nothing to match and stays dark.
  EXPECT_TRUE(door->_bellSequence.empty());
  door->OnClickBell(Bell(first[0]));  // no sequence any more
  EXPECT_FALSE(BellLit(first[0]));
  Seconds(0.65f);
  EXPECT_FALSE(Lit(results[0], 0));
  EXPECT_TRUE(door->IsSwitchUsable());
  EXPECT_FLOAT_EQ(door->_switch->rectTransform().anchoredPosition.y, 40);
  PullAndListen();
  // Seven draws from four bells allow 4^7 = 16384 sequences, so two alike in a row are not to be
  // expected.
  EXPECT_NE(door->_bellSequence, first);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
}

TEST_F(BellDoorTest, SequencesFollowTheGameSeedAndMayRepeatABell) {
  std::vector<std::vector<int>> runs;
  for (int run = 0; run < 2; ++run) {
    // The seed is set before the door is built, so that both runs draw from the same starting
    // point throughout.
    Random::InitState(1234);
    MakeDoor(3);
    Frames(1);
    door->GenerateBellSequence();
    runs.push_back(door->_bellSequence);
    door->gameObject()->SetActive(false);
  }
  EXPECT_EQ(runs[0], runs[1]);
  // Over many pulls, some sequence rings the same bell twice in a row, and all bells are drawn.
  bool repeat = false;
  std::set<int> seen;
  // Draws without pulling the switch, so no time has to pass. Twenty sequences of seven are 140
  // draws from three bells, plenty for a neighbouring pair and for every bell to turn up.
  for (int i = 0; i < 20; ++i) {
    door->GenerateBellSequence();
    for (size_t k = 0; k < door->_bellSequence.size(); ++k) {
      seen.insert(door->_bellSequence[k]);
      if (k > 0 && door->_bellSequence[k] == door->_bellSequence[k - 1]) repeat = true;
    }
  }
  EXPECT_TRUE(repeat);
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(BellDoorTest, HidingResetsTheDoorAndTheToolSolvesIt) {
  auto box = MakeDoor();
  Frames(1);
  Drag(100, 150);
  // The first bell, due at 0.1 s, is lit when the door is hidden, so there is a light to put out
  // and a sequence to abandon.
  Seconds(0.15f);
  door->OnHide();
  EXPECT_TRUE(door->_bellSequence.empty());
  EXPECT_TRUE(door->IsSwitchUsable());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(BellLit(i));
  // The second bell would have rung at about 1.1 s, well within this wait.
  Seconds(2);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(BellLit(i)) << "the abandoned sequence rings no more";
  // The tool works without a pulled switch or a sequence; the solution follows once its lights
  // have faded.
  EXPECT_TRUE(door->SolveByTool());
  Seconds(0.7f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

TEST_F(BellDoorTest, EveryBellRingsItsOwnClipInTheSequencesOrderAndRhythm) {
  Ears ears([this](const std::string& r, const std::string& t) { WriteResource(r, t); }, [this] { Frames(1); });
  ears.Clips({"bell0", "bell1", "bell2", "bell3", "wrong", "right"}, 0.3);
  ears.Spawn();
  MakeDoor();
  for (int i = 0; i < 4; ++i) {
    auto* s = bellObjs[static_cast<size_t>(i)]->AddComponent<Soundable>();
    s->_soundName = "bell" + std::to_string(i);
    // Bell sounds are listed in the same order as the bells, so one index finds both.
    door->_bellSounds.emplace_back(s);
  }
  // Wrong comes first and right second, the same order as the children that MakeLights creates.
  for (const char* n : {"wrong", "right"}) {
    auto* s = door->gameObject()->AddComponent<Soundable>();
    s->_soundName = n;
    door->_lightSounds.emplace_back(s);
  }
  Frames(1);
  Drag(100, 150);
  const std::vector<int> sequence = door->_bellSequence;
  // 480 frames are 8 s, which covers the 7.1 s of the sequence.
  ears.Listen(8 * 60);
  // Each clip is 0.3 s long and rings are 1 s apart, so a bell rung twice in a row starts twice.
  std::vector<std::string> want;
  for (int b : sequence) want.push_back("bell" + std::to_string(b));
  ASSERT_EQ(ears.Order(), want);
  for (size_t i = 1; i < ears.heard.size(); ++i)
    EXPECT_NEAR(ears.heard[i].at - ears.heard[i - 1].at, 1.0f, 0.05f) << "0.25 s lit, 0.5 s fade, 0.25 s pause";
  door->OnClickBell(Bell((sequence[0] + 1) % 4));
  // Two frames are enough: the first sample already finds a clip that the tap has started.
  ears.Listen(2);
  EXPECT_EQ(ears.Order().back(), "wrong");
}

TEST_F(BellDoorTest, ADoorWithoutBellsIsReportedAndIgnoresItsSwitch) {
  LogCapture log;
  MakeDoor(0);
  Frames(1);
  EXPECT_TRUE(log.Contains("PuzzleDoorS6 on BellDoor: no bells"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // This upward drag would pull the switch of a door with bells.
  Drag(100, 150);
  EXPECT_FALSE(door->_isPlaying);
  EXPECT_FALSE(door->SolveByTool());
  // Hiding has to run through with an empty list of bells and no sequence to abandon.
  door->OnHide();
}

}  // namespace
