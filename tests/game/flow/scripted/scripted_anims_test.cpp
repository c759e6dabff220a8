// Animations that start by themselves: the auto-animation object and its replay, the intro
// played once, automatic close-ups and their receivers, the floating diary page, the finale
// button, the ending that resets the game, the close-up that hands over its entry, and the
// waving figure's event handlers.
#include <gtest/gtest.h>

#include "game/flow/scripted/auto_anim.h"
#include "game/flow/scripted/automate_anim.h"
#include "game/localisation/localized_texts.h"
#include "game/puzzles/puzzle_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/motion/tween.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// The animation object owns the condition once it is built, so the test keeps a plain bool of its
// own and flips it through this pointer. That bool has to outlive the animation.
class Switch : public IAutoAnimCondition {
 public:
  explicit Switch(bool* on) : on_(on) {}
  bool CanPlayAnim() override { return *on_; }

 private:
  bool* on_;
};

// Owns an auto-animation object the way the menu's title and credits do.
class AutoOwner : public Component, public IAutoAnimCallback {
 public:
  // Null until the test builds it, because its constructor needs the animator and this component
  // as its callback.
  std::unique_ptr<GenericAutoAnim> anim;
  int started = 0, finished = 0;
  bool replayOnFinish = false;
  void OnStartAnim() override { ++started; }
  void OnFinishAnim() override {
    // Counted before the replay below, so an end is recorded even when the next run starts inside
    // the same callback.
    ++finished;
    // Runs from inside Tick, which reports the end, so the animation object is restarted while its
    // own call is still on the stack.
    if (replayOnFinish) anim->Replay();
  }

 protected:
  // Nothing else drives the animation: without one Tick a frame, neither the condition nor the end
  // of the clip would be noticed.
  void Update(float) override {
    if (anim) anim->Tick();
  }
};

// The clip has no tracks, only a length of 0.6 s and three text events. The intro test supplies
// two lines, so the event at 0.3 s comes after the last one.
const char* kIntroController = R"({
  "parameters": [{"name": "OnPlay", "type": "Trigger"}],
  "states": [{"name": "Idle", "loop": true}, {"name": "Intro", "tag": "OnPlay", "clip": "intro"}],
  "transitions": [{"from": "Idle", "to": "Intro", "conditions": [{"parameter": "OnPlay"}]}],
  "clips": {"intro": {"length": 0.6, "tracks": [],
            "events": [{"time": 0.1, "function": "OnChangeNextText"}, {"time": 0.2, "function": "OnChangeNextText"},
                       {"time": 0.3, "function": "OnChangeNextText"}]}}})";

// Hover loops a 0.5 s clip until OnIdle is triggered, so leaving it is up to the code under test.
// The clip's length is what separates the early tap from the accepted one in the diary test.
const char* kDiaryController = R"({
  "parameters": [{"name": "OnPlay", "type": "Trigger"}, {"name": "OnIdle", "type": "Trigger"}],
  "states": [{"name": "Idle", "loop": true}, {"name": "Hover", "tag": "OnHover", "clip": "hover", "loop": true},
             {"name": "Rest", "tag": "Rest", "loop": true}],
  "transitions": [{"from": "Idle", "to": "Hover", "conditions": [{"parameter": "OnPlay"}]},
                  {"from": "Hover", "to": "Rest", "conditions": [{"parameter": "OnIdle"}]}],
  "clips": {"hover": {"length": 0.5, "tracks": []}}})";

// Counts scene loads of the gameplay controller.
class CountingSubscene : public GameplaySubscene {
 public:
  // Scene names in call order. The override stops there and builds nothing, so a test can count
  // transitions without real scene content.
  std::vector<std::string> loads;
  void LoadSubscene(SceneDataPersister& data, bool) override { loads.push_back(data.SceneName); }
};

// Gives each test the three controllers, a small build list with scene files, and a log of the
// scenes that were loaded.
class ScriptedAnimTest : public puzzle_testing::PlayFixture {
 protected:
  ScriptedAnimTest() {
    WriteResource("Anims/Play.json", puzzle_testing::kPlayController);
    WriteResource("Anims/Intro.json", kIntroController);
    WriteResource("Anims/Diary.json", kDiaryController);
    WriteScene("build", R"({"scenes": ["MainMenu", "Gameplay", "Loading"]})");
    WriteScene("MainMenu", R"({"name": "MainMenu", "objects": [{"name": "Title"}]})");
    WriteScene("Gameplay", R"({"name": "Gameplay", "objects": [{"name": "Board"}]})");
    // Installed after the files above are written, so a load by name in a test finds its scene.
    Resources::InstallSceneLoader(*engine);
    // Every load adds a name, so comparing the whole list checks both which scene came and that it
    // came once.
    engine->AddSceneLoadedListener([this](const SceneInfo& s) { loadedScenes.push_back(s.name); });
  }
  // The controller path has no extension: "Anims/Play" stands for the file written as
  // "Anims/Play.json".
  Animator* AnimatorOn(GameObject* obj, const std::string& controller) {
    auto* a = obj->AddComponent<Animator>();
    a->SetController(controller);
    return a;
  }
  std::string State(Animator* a) { return a->GetCurrentAnimatorStateInfo().name; }
  // Goes through GameData::Instance on each call and returns a reference, so tests can write
  // progress as well as read it. The instance must not be null.
  PlayerDataPersister& Player() { return GameData::Instance->GetPlayerData(); }

  std::vector<std::string> loadedScenes;
};

TEST_F(ScriptedAnimTest, GenericAutoAnimWaitsForItsConditionReportsOnceAndReplays) {
  bool allowed = false;
  auto* obj = GameObject::Create("Title");
  auto* animator = AnimatorOn(obj, "Anims/Play");
  auto* owner = obj->AddComponent<AutoOwner>();
  // The owner is passed as the callback and the condition is handed over for good. From here the
  // test influences it only through the local flag.
  owner->anim = std::make_unique<GenericAutoAnim>(animator, owner, std::make_unique<Switch>(&allowed));
  // A full second of ticks with the condition false must leave the animator untouched.
  Seconds(1);
  EXPECT_EQ(owner->started, 0);
  EXPECT_EQ(State(animator), "Idle");
  allowed = true;
  // The condition is asked again while waiting, so one frame after the flag changes is enough for
  // the start.
  Frames(1);
  EXPECT_EQ(owner->started, 1);
  Seconds(0.6f);
  EXPECT_EQ(owner->finished, 1);
  // Ticking goes on after the end. Counts that stay at one show that a finished animation neither
  // restarts nor reports again by itself.
  Seconds(1);
  EXPECT_EQ(owner->started, 1);
  EXPECT_EQ(owner->finished, 1) << "the end is reported once";

  owner->replayOnFinish = true;  // the credits roll loops this way
  // Replay puts the animator back to Idle at once, which is why the state is checked before any
  // frame runs.
  owner->anim->Replay();
  EXPECT_EQ(State(animator), "Idle");
  // One end was counted before this, so reaching three means at least two more full runs within
  // 1.3 s, the second of them started by the callback.
  Seconds(1.3f);
  EXPECT_GE(owner->finished, 3) << "each end replays it";
  // A start may be ahead of its end by the one run still in progress, and never by more.
  EXPECT_LE(owner->started - owner->finished, 1);
}

TEST_F(ScriptedAnimTest, TitleConditionWaitsForTheOverlayToFadeOut) {
  auto* overlay = GameObject::Create("Overlay")->AddComponent<CanvasGroup>();
  TitleAnimCondition condition(overlay);
  // A nearly clear overlay still blocks the title; of the two values tried, only an alpha of 0
  // lets it play.
  overlay->alpha = 0.2f;
  EXPECT_FALSE(condition.CanPlayAnim());
  overlay->alpha = 0;
  EXPECT_TRUE(condition.CanPlayAnim());
}

TEST_F(ScriptedAnimTest, TheIntroShowsItsLinesRemembersItselfAndStartsTheGameOnce) {
  WriteResource("localized_texts_en.txt", R"({"intro_1": "Long ago", "intro_2": "A house"})");
  GameObject::Create("Texts")->AddComponent<LocalizedTextManager>();
  auto* obj = GameObject::Create("Intro");
  auto* animator = AnimatorOn(obj, "Anims/Intro");
  auto* text = GameObject::Create("Line", obj)->AddComponent<Text>();
  // Some text is set first so that the empty string seen after one frame proves the intro clears
  // the line itself.
  text->text = "placeholder";
  auto* intro = obj->AddComponent<IntroAnim>();
  intro->_animator = animator;
  intro->_animText = text;
  // Two ids against three clip events: the first two events show one line each and the third finds
  // none left.
  intro->_textIds = {"intro_1", "intro_2"};
  Frames(1);
  EXPECT_EQ(text->text, "");
  // The waits land between the events: about 0.15 s is after the first, 0.25 s after the second
  // and 0.35 s after the third, all before the clip ends at 0.6 s.
  Seconds(0.15f);
  EXPECT_EQ(text->text, "Long ago");
  Seconds(0.1f);
  EXPECT_EQ(text->text, "A house");
  Seconds(0.1f);
  EXPECT_EQ(text->text, "A house") << "an event past the last line changes nothing";
  EXPECT_TRUE(loadedScenes.empty());
  // Brings the total to about 0.75 s, past the end of the clip, which is what starts the game
  // scene.
  Seconds(0.4f);
  ASSERT_EQ(loadedScenes, std::vector<std::string>{"Gameplay"});
  // Reads the saved file and not the store in memory, since the flag has to last until the next
  // start. The path is put together by hand if the scene change has left no instance.
  auto saved = Files::ReadAllText(GameData::Instance ? GameData::Instance->GetPlayerDataPath()
                                                     : Files::Combine(Files::PersistentDataPath(), "PlayerData.xml"));
  EXPECT_NE(saved.value_or("").find("hasPlayedIntro=\"true\""), std::string::npos) << saved.value_or("");
}

TEST_F(ScriptedAnimTest, AnIntroAlreadySeenNeverPlays) {
  // Set before the component is added, so the intro already sees the flag when it starts and
  // builds no animation object at all.
  Player()._hasPlayedIntro = true;
  auto* obj = GameObject::Create("Intro");
  auto* animator = AnimatorOn(obj, "Anims/Intro");
  auto* intro = obj->AddComponent<IntroAnim>();
  intro->_animator = animator;
  Seconds(1);
  EXPECT_EQ(intro->_autoAnim, nullptr);
  EXPECT_EQ(State(animator), "Idle");
  EXPECT_TRUE(loadedScenes.empty());
}

TEST_F(ScriptedAnimTest, AnAutomaticCloseUpPlaysOnceIsSolvedAndFeedsItsReceiversInOrder) {
  AutoReceiveSolution* note = nullptr;
  Animator* next = nullptr;
  AutomateAnim* automate = nullptr;
  // The callback wires the close-up and passes its components out through the captured pointers,
  // which the checks below use.
  auto box = MakePuzzle("Auto", [&](GameObject& g, PuzzleBox& b) {
    automate = g.AddComponent<AutomateAnim>();
    automate->_animator = AnimatorOn(&g, "Anims/Play");
    automate->_puzzleable = b.puzzleable;
    note = g.AddComponent<AutoReceiveSolution>();
    note->_noteSolution = EntryName::HARP;
    // Built detached so that it can be handed to the close-up, which then owns it and switches it
    // on and off along with itself.
    auto other = GameObject::CreateDetached("Next");
    next = AnimatorOn(other.get(), "Anims/Play");
    auto* playNext = other->AddComponent<AutoPlayNextAnim>();
    playNext->_nextAnim = next;
    // The order matters, as receivers are told in this order. The recorder in the middle is a
    // plain component and is dropped, leaving two receivers.
    automate->_receiveEntryObjects = {Ref<Component>(note), Ref<Component>(b.recorder), Ref<Component>(playNext)};
    // Done last because it gives up the local pointer. The raw pointer to the animator stays good,
    // since the object itself does not move.
    g.AdoptChild(std::move(other));
  });
  Frames(1);
  EXPECT_EQ(automate->_iReceiveEntries.size(), 2u) << "only receivers are kept";
  // The close-up starts without any input, and the state keeps ordinary play blocked while it
  // runs.
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  Seconds(0.6f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(box.container->_isInvalid);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  EXPECT_TRUE(ctl->DoesNoteExist(EntryName::HARP));
  // At the end the state first goes back to PLAY and then the receivers run. In the opposite
  // order, PLAY would overwrite the state set by the next animation and the player could act
  // during it.
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION) << "the next animation runs after PLAY was set";
  // The trigger has been set, but the animator needs a frame to take the transition.
  Frames(1);
  EXPECT_EQ(State(next), "Play");

  // Switching off and on repeats the activation that started the animation the first time. The
  // solved flag has to hold it back, or the note would be handed out again.
  box.root->SetActive(false);
  box.root->SetActive(true);
  Seconds(1);
  EXPECT_EQ(State(automate->_animator.get()), "Idle") << "a solved close-up does not play again";
  EXPECT_EQ(Player()._notes.size(), 1u);
}

TEST_F(ScriptedAnimTest, WithoutAPuzzleItPlaysOncePerActivationAndReportsNothing) {
  auto* obj = GameObject::Create("Loop");
  auto* automate = obj->AddComponent<AutomateAnim>();
  auto* animator = AnimatorOn(obj, "Anims/Play");
  automate->_animator = animator;
  auto* note = obj->AddComponent<AutoReceiveSolution>();
  note->_noteSolution = EntryName::HARP;
  // A receiver is listed on purpose: with no _puzzleable set, it must not be told, so the note is
  // missing even after the animation has run.
  automate->_receiveEntryObjects = {Ref<Component>(note)};
  Seconds(1);
  EXPECT_EQ(State(animator), "Play");
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  EXPECT_FALSE(ctl->DoesNoteExist(EntryName::HARP));
  // Reactivation returns the animator to Idle at once, and the animation starts again within the
  // next two frames. No solved flag exists here to stop it.
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_EQ(State(animator), "Idle");
  Frames(2);
  EXPECT_EQ(State(animator), "Play") << "played again on the new activation";
}

TEST_F(ScriptedAnimTest, TheFloatingDiaryPageTakesOnlyATapAfterItsHoverAndThenRests) {
  Entriable* entry = nullptr;
  auto box = MakePuzzle("Page", [&](GameObject& g, PuzzleBox& b) {
    // The close-up holds an entry to pick up, so taking the entry is what makes the container
    // invalid.
    b.container->_containerType = ContainerType::ENTRY;
    entry = g.AddComponent<Entriable>();
    entry->_entryType = EntryType::DIARY;
    entry->_diaryIndex = DiaryName::DIARY_1;
    b.container->_components.emplace_back(entry);
  });
  auto* obj = GameObject::Create("Float");
  auto* receiver = obj->AddComponent<AutoReceiveDiary>();
  auto* diaryAnim = AnimatorOn(obj, "Anims/Diary");
  receiver->_diaryAnim = diaryAnim;
  receiver->_entry = entry;
  // Its name is the string given to OnClickTapDiaryArea below, and an accepted tap switches this
  // object off.
  auto* tapArea = GameObject::Create("Tap", obj);
  Frames(1);

  // Called directly, as if the animation before it had just ended. It starts the hover and blocks
  // ordinary play.
  receiver->OnFinishPlayingAnim();
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  // 0.2 s is inside the 0.5 s hover clip, so the tap is refused and changes nothing. The later
  // wait brings the total to 0.6 s, when the same tap counts.
  Seconds(0.2f);
  receiver->OnClickTapDiaryArea("Tap");
  EXPECT_FALSE(box.container->_isInvalid) << "too early: the page is still floating up";
  EXPECT_TRUE(tapArea->activeSelf());
  Seconds(0.4f);
  receiver->OnClickTapDiaryArea("Tap");
  EXPECT_TRUE(box.container->_isInvalid);
  // Diaries are stored as numbers, with DIARY_1 as 0, so a stored 0 is a real page and not an
  // empty value.
  EXPECT_EQ(Player()._diaries, std::vector<uint32_t>{0});
  EXPECT_FALSE(tapArea->activeSelf());
  EXPECT_FALSE(box.root->activeSelf());
  // The accepted tap triggers OnIdle, and the animator takes a moment to go from Hover to Rest.
  Frames(2);
  EXPECT_EQ(State(diaryAnim), "Rest");
  // A further tap, this time through the other handler, must not add the page a second time.
  receiver->OnClickTapDiary(nullptr);
  EXPECT_EQ(Player()._diaries.size(), 1u);
}

TEST_F(ScriptedAnimTest, TheFinaleButtonMakesOneTransitionToTheLastScene) {
  SceneDataPersister last;
  last.SceneName = "Scene85";
  WriteResource("XmlData/Scene85.xml", XMLDataSerializer::Write(last));
  // The scene file was written after the fixture made the store, so the store has to read its data
  // again before it can know Scene85.
  GameData::Instance->LoadAll();
  auto* sub = GameObject::Create("Sub", ctl->gameObject())->AddComponent<CountingSubscene>();
  // The controller loads through this list, so the counter receives the call that a real subscene
  // would get.
  ctl->SubsceneRefs.emplace_back(sub);
  ctl->_overlayCanvas = GameObject::Create("Overlay", ctl->gameObject())->AddComponent<CanvasGroup>();
  // Starts clear, so the rise to almost opaque and the return to 0 can both be measured.
  ctl->_overlayCanvas->alpha = 0;
  ctl->_hud = GameObject::Create("HUD", ctl->gameObject())->AddComponent<CanvasGroup>();
  auto* weather = GameObject::Create("Weather", ctl->gameObject());
  ctl->_weatherGO = weather;

  auto* finale = GameObject::Create("Finale")->AddComponent<AutoAnimShowDiaryFinale>();
  Frames(1);
  EXPECT_EQ(ctl->_hud->alpha, 0);
  EXPECT_FALSE(weather->activeSelf());

  // The button is tried first in a state other than PLAY; the call must be ignored and must not
  // leave the transition flag set, or the later call would be blocked.
  ctl->SetGameState(GameState::SHOWING_ANIMATION);
  finale->ToFinaleScene();
  EXPECT_FALSE(finale->_isTransitioning) << "only in play";
  ctl->SetGameState(GameState::PLAY);
  finale->ToFinaleScene();
  // The second call arrives while the first transition is running. The single load counted at the
  // end shows that it was swallowed.
  finale->ToFinaleScene();
  // The fade to opaque takes about a second: at 0.99 s the overlay is above 0.9 and nothing has
  // loaded, and at 1.09 s the scene has been swapped behind it.
  Seconds(0.99f);
  EXPECT_GT(ctl->_overlayCanvas->alpha, 0.9f);
  EXPECT_TRUE(sub->loads.empty());
  Seconds(0.1f);
  EXPECT_EQ(sub->loads, std::vector<std::string>{"Scene85"});
  // The controller and the saved progress must name the same scene, or a later start would resume
  // somewhere else.
  EXPECT_EQ(ctl->curScene, "Scene85");
  EXPECT_EQ(Player()._currentScene, "Scene85");
  // Enough time for the overlay to clear again, and for a second load to show itself if one were
  // pending.
  Seconds(1.1f);
  EXPECT_EQ(ctl->_overlayCanvas->alpha, 0);
  EXPECT_EQ(sub->loads.size(), 1u);
}

TEST_F(ScriptedAnimTest, TheEndingResetsTheGameAndReturnsToTheMainMenuOnce) {
  // A note and the intro flag are set first, so that the reset has something to remove.
  ctl->AddNewNoteSolution(EntryName::HARP);
  Player()._hasPlayedIntro = true;
  auto* obj = GameObject::Create("Ending");
  auto* ending = obj->AddComponent<AutoEndingAnim>();
  ending->_animator = AnimatorOn(obj, "Anims/Play");
  auto* credits = GameObject::Create("Credits", obj);
  ending->_creditAnimator = AnimatorOn(credits, "Anims/Play");
  auto* loading = GameObject::Create("Loading", obj);
  loading->SetActive(false);
  ending->_loadingText = loading;
  // The ending's own animation gets a full second, yet only the end of the credits may lead back
  // to the menu.
  Seconds(1);
  EXPECT_TRUE(loadedScenes.empty()) << "the credits have not rolled";
  ending->_creditAnimator->SetTrigger("OnPlay");
  Seconds(0.4f);
  EXPECT_TRUE(loadedScenes.empty());
  // Taken while the object is alive; it turns false once the object is destroyed, which the raw
  // pointer could not tell.
  Ref<GameObject> loadingRef(loading);
  Frames(9);  // the frame the credits end: reset, then the load at the end of the frame
  ASSERT_EQ(loadedScenes, std::vector<std::string>{"MainMenu"});
  EXPECT_FALSE(loadingRef) << "the old scene is gone";
  // The ended credits must not ask for the menu again on later frames.
  Seconds(1);
  EXPECT_EQ(loadedScenes.size(), 1u);
  // Stops the test here if the store is gone, because Player() below goes through the same
  // pointer.
  ASSERT_NE(GameData::Instance, nullptr) << "the store survives";
  EXPECT_TRUE(Player()._notes.empty()) << "progress reset";
  EXPECT_FALSE(Player()._hasPlayedIntro);
}

TEST_F(ScriptedAnimTest, OnlyTheOpenCloseUpHandsOverItsEntryHalfASecondAfterShowing) {
  // Builds a close-up whose container lists a note entry, together with the component that hands
  // that entry over. It returns both, so each can be shown and checked separately.
  auto makeEntry = [&](const std::string& name, EntryName note) {
    Entriable* entry = nullptr;
    PuzzleAutoSaveEntry* saver = nullptr;
    auto box = MakePuzzle(name, [&](GameObject& g, PuzzleBox& b) {
      entry = g.AddComponent<Entriable>();
      entry->_entryType = EntryType::NOTE;
      entry->_entryIndex = note;
      b.container->_components.emplace_back(entry);
      saver = g.AddComponent<PuzzleAutoSaveEntry>();
      saver->_noteSolution = entry;
    });
    return std::make_pair(box, saver);
  };
  auto [open, openSaver] = makeEntry("Open", EntryName::MORSE_CODE);
  auto [closed, closedSaver] = makeEntry("Closed", EntryName::FATE);
  // Closed before OnShow is called, so both savers get the same call and only the active state
  // differs.
  closed.root->SetActive(false);
  Frames(1);
  openSaver->OnShow();
  closedSaver->OnShow();
  // Two waits around the half second: at 0.4 s the note is not there yet, at 0.6 s it is.
  Seconds(0.4f);
  EXPECT_FALSE(ctl->DoesNoteExist(EntryName::MORSE_CODE));
  Seconds(0.2f);
  EXPECT_TRUE(ctl->DoesNoteExist(EntryName::MORSE_CODE));
  EXPECT_FALSE(ctl->DoesNoteExist(EntryName::FATE));
  openSaver->OnShow();
  // Longer than the delay, so a second hand-over would have happened by now.
  Seconds(1);
  EXPECT_EQ(Player()._notes.size(), 1u) << "an entry already taken is not taken again";
}

TEST_F(ScriptedAnimTest, TheFiguresEventsFireItsTriggersAndScaleUpMovesItSlowly) {
  auto* obj = GameObject::Create("Bea");
  auto* animator = AnimatorOn(obj, "Anims/Play");
  auto* bea = obj->AddComponent<MrsBeaAnimController>();
  bea->_mrsBeaAnim = animator;
  Frames(1);
  AnimationEvent wave;
  wave.functionName = "OnBeaWave";
  // The handler is looked up by the event's function name on this object; the result says whether
  // one was found.
  EXPECT_TRUE(AnimationEventHandlers::Dispatch(obj, wave));
  // Read before any frame runs, while the trigger is still set and no transition has used it up.
  EXPECT_TRUE(animator->GetBool("OnWave"));
  AnimationEvent appear;
  appear.functionName = "OnBeaAppear";
  AnimationEventHandlers::Dispatch(obj, appear);
  // Either outcome is right: the trigger is still waiting, or the animator has already used it to
  // reach Rest.
  EXPECT_TRUE(animator->GetBool("OnAppear") || State(animator) == "Rest");
  // The movement has a delay and two parts. At 2.9 s the scale is exactly 1, at 9.9 s it is
  // shrinking while the height is still 0, and at 30.9 s it rests at 0.9 and 210 lower.
  Seconds(2.9f);
  EXPECT_FLOAT_EQ(obj->rect().localScale.x, 1);
  Seconds(7);
  EXPECT_LT(obj->rect().localScale.x, 1);
  EXPECT_NEAR(obj->rect().localPosition().y, 0, 1e-3);
  Seconds(21);
  EXPECT_NEAR(obj->rect().localScale.x, 0.9f, 1e-3);
  EXPECT_NEAR(obj->rect().localPosition().y, -210, 1e-2);
}

}  // namespace
