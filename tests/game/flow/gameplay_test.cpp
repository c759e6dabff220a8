// The gameplay controller on a small two-scene fixture: the state gate, the tap lock, saving and
// loading scenes, the cross-fade, the puzzle overlay and the journal records.
#include <gtest/gtest.h>

#include "game/flow/gameplay_controller.h"
#include "game/inventory/inventory.h"
#include "game/journal/story_text.h"
#include "game/persistence/game_data.h"
#include "platform/motion/animator.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "support/gameplay_rig.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Returns its container to the pool at once when it is told to leave (as a faded-out image does).
class Leaver : public Composite {
 public:
  // Events from other containers are ignored; only the container this part belongs to can send it
  // away. TO_DEACTIVATE is answered inside the event, with no fade to wait for, so a test can
  // count the pool's live objects straight after LoadScene returns.
  void ReceiveEvent(ComponentEvent ev, IContainerObject* sender) override {
    if (IsParentContainer(sender) && ev == ComponentEvent::TO_DEACTIVATE)
      static_cast<SaveableContainerObject*>(_parentContainer.get())->Activate(false, true);
  }
  const std::type_info* RecordType() const override { return nullptr; }
};
PLATFORM_REGISTER_TYPE(Leaver, "FlowTestLeaver");

// Keeps the view callbacks in the order they arrive, so that a test can compare the whole sequence
// and not just whether each one came.
class Listener : public Component, public IViewListener {
 public:
  std::vector<std::string> calls;
  void OnShow() override { calls.push_back("show"); }
  void OnHide() override { calls.push_back("hide"); }
  void WillHide() override { calls.push_back("will"); }
};
// The Clock puzzle written by the GameplayTest constructor names its component by this string, so
// the two must change together.
PLATFORM_REGISTER_TYPE(Listener, "FlowTestListener");

// Builds the XML of one scene, with a PICKABLE record for each name and a PUZZLE record when
// puzzle is not empty. The puzzle's unique name carries the scene, as in Clock_in_Scene1, while
// its prefab name stays Clock, the name the tests look it up by.
std::string SceneFile(const std::string& name, const std::vector<std::string>& pickables, const std::string& puzzle = "",
                      bool puzzleInvalid = false) {
  SceneDataPersister s;
  s.SceneName = name;
  s.GameSceneBG._spriteName = "BG_" + name;
  for (auto& p : pickables) s.AddNewSaveables(Filled<SaveableContainerXmlData>([&](auto& r) {
    r._uniqueName = p;
    r._prefabName = "Pickable";
    r._containerType = ContainerType::PICKABLE;
  }));
  if (!puzzle.empty()) s.AddNewSaveables(Filled<SaveableContainerXmlData>([&](auto& r) {
    r._uniqueName = puzzle + "_in_" + name;
    r._prefabName = puzzle;
    r._containerType = ContainerType::PUZZLE;
    // Scene2 passes true here for Safe: the record is written but must build nothing, and the
    // fixture provides no Puzzles/Safe.json for it.
    r._isInvalid = puzzleInvalid;
  }));
  return XMLDataSerializer::Write(s);
}

class GameplayTest : public testing_support::EngineTest {
 protected:
  // The scene files, the puzzle and GameData have to be there before Build brings the controller
  // to life, because the saved scene is loaded by the end of the first frame.
  GameplayTest() {
    WriteResource("XmlData/Scene1.xml", SceneFile("Scene1", {"key", "coin"}, "Clock"));
    WriteResource("XmlData/Scene2.xml", SceneFile("Scene2", {"rope"}, "Safe", true));
    WriteResource("Puzzles/Clock.json", R"({"name": "Clock", "components": [
        {"type": "SaveableContainerObject", "_containerType": "PUZZLE"}, {"type": "FlowTestListener"}]})");
    GameObject::Create("GameData")->AddComponent<GameData>();
    Build();
  }
  // The objects are destroyed first, while GameData::Instance is still set; the static is then
  // reset so that the next test does not start with this one's GameData.
  ~GameplayTest() override {
    engine->Clear();
    GameData::Instance = nullptr;
  }

  void Build() {
    pickable = GameObject::CreateDetached("Pickable");
    auto* sc = pickable->AddComponent<SaveableContainerObject>();
    sc->_containerType = ContainerType::PICKABLE;
    // The container passes its events on to the parts listed in _components. Without the Leaver in
    // that list a released object would stay live, as ObjectsStillLeavingAreNotReused in the pool
    // tests shows.
    sc->_components.emplace_back(pickable->AddComponent<Leaver>());

    auto root = GameObject::CreateDetached("Gameplay");
    root->SetActive(false);  // wire everything, then bring it to life like a loaded scene
    // The raw pointer is taken before the move into the engine, which leaves root empty.
    GameObject* r = root.get();
    engine->AddRoot(std::move(root));
    ctl = r->AddComponent<GameplaySubsceneController>();

    game = gameplay_rig::AddSubscene<GameSubscene>(r, "Game", SubsceneName::Gameplay_Game);
    auto* poolObj = GameObject::Create("Pool", game->gameObject());
    pool = poolObj->AddComponent<ItemsPool>();
    pool->_template = pickable.get();
    pool->_itemType = ContainerType::PICKABLE;
    game->ItemsPoolsRef.emplace_back(pool);
    transition = gameplay_rig::AddSceneTransition(game);
    WriteResource("Anims/Subscene.json", gameplay_rig::kSubsceneAnimator);
    puzzle = gameplay_rig::AddPuzzleSubscene(r);
    pause = gameplay_rig::AddSubscene<PauseSubscene>(r, "Pause", SubsceneName::Gameplay_Pause);
    auto* hud = GameObject::Create("HUD", r);
    ctl->_hud = hud->AddComponent<CanvasGroup>();
    ctl->_pauseButton = GameObject::Create("Pause", hud);
    auto* story = GameObject::Create("Story", r);
    ctl->StoryTextUIRef = story->AddComponent<StoryTextUI>();
    // The element type is spelled out because the three pointers have different types, from which
    // a plain braced list could not deduce one. Each view goes into both lists.
    for (Subscene* s : std::initializer_list<Subscene*>{game, puzzle, pause}) {
      ctl->_views.emplace_back(s);
      ctl->SubsceneRefs.emplace_back(s);
    }
    ctl->defaultShownView = game;
    r->SetActive(true);
  }

  // Turns seconds into frames at 60 to the second, rounded to the nearest: 0.6 s gives 36 frames.
  // Without the added 0.5 a product a hair under 36 would be cut to 35.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  // Free objects stay in SaveableObjects but are inactive, so the length of the list does not tell
  // how many are in use; each active object adds 1.
  int LivePickables() {
    int n = 0;
    for (auto& s : pool->SaveableObjects) n += s->gameObject()->activeSelf();
    return n;
  }
  std::string File(const std::string& name) { return Files::Combine(Files::PersistentDataPath(), name); }

  // The template is owned here and not by the engine. The destructor body clears the engine before
  // the members go, so the pool's objects are gone before their template is.
  std::unique_ptr<GameObject> pickable;
  // This and the pointers below lead into the tree the engine owns and must not be used after
  // engine->Clear().
  GameplaySubsceneController* ctl = nullptr;
  GameSubscene* game = nullptr;
  PuzzleSubscene* puzzle = nullptr;
  PauseSubscene* pause = nullptr;
  ItemsPool* pool = nullptr;
  SceneTransition* transition = nullptr;
};

// One frame is enough to load the scene and place its objects, but the state stays IN_TRANSITION
// until the cross-fade is over, which the further 0.6 s (36 frames) covers.
TEST_F(GameplayTest, StartLoadsTheSavedSceneAndPlaysAfterTheCrossFade) {
  EXPECT_EQ(GameplaySubsceneController::Instance, ctl);
  Frames(1);
  EXPECT_EQ(ctl->curScene, "Scene1");
  EXPECT_EQ(ctl->GetGameState(), GameState::IN_TRANSITION);
  EXPECT_EQ(LivePickables(), 2);
  EXPECT_EQ(ctl->curActiveView.get(), game);
  // The puzzle is built together with its scene but stays inactive until it is asked for.
  ASSERT_EQ(puzzle->puzzleContainers.size(), 1u);
  EXPECT_FALSE(puzzle->puzzleContainers["Clock"]->gameObject()->activeSelf());
  Seconds(0.6f);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  EXPECT_TRUE(transition->CanChangScene);

  auto* second = GameObject::Create("Second")->AddComponent<GameplaySubsceneController>();
  // No frame runs between adding the second controller and reading the weak reference, so the
  // reference must already be empty when AddComponent returns.
  Ref<GameplaySubsceneController> weak(second);
  EXPECT_FALSE(weak) << "a second controller destroys itself";
}

// Scene objects and close-ups see the controller only as the hub: each of its views must lead to
// the controller's own parts, and the hub must go when the controller does.
TEST_F(GameplayTest, TheControllerIsTheHubOfPlayWhileItLives) {
  Seconds(1);
  GameplayHub* hub = GameplayHub::Instance;
  ASSERT_EQ(hub, static_cast<GameplayHub*>(ctl));
  GameObject::Create("Second")->AddComponent<GameplaySubsceneController>();
  EXPECT_EQ(GameplayHub::Instance, hub) << "a second controller does not take the hub over";

  hub->SetGameState(GameState::SHOWING_ANIMATION);
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  hub->SetGameState(GameState::PLAY);
  EXPECT_EQ(hub->GetStoryLine(), static_cast<IStoryLine*>(ctl->StoryTextUIRef.get()));
  EXPECT_EQ(hub->GetInventoryBar(), nullptr) << "this scene has no bar";

  auto* key = hub->GetGameContainer(ContainerType::PICKABLE, "key");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key, game->GetSaveableContainer(ContainerType::PICKABLE, "key"));
  EXPECT_EQ(hub->GetGameContainer(ContainerType::PICKABLE, "rope"), nullptr) << "rope lies in the other scene";
  EXPECT_EQ(hub->GetGameContainer(ContainerType::PUZZLE, "key"), nullptr) << "the type is part of the key";

  // The hub takes the puzzle's prefab name, Clock, not the unique name Clock_in_Scene1 from the
  // scene file.
  hub->ShowPuzzleContainer("Clock");
  Frames(1);
  EXPECT_TRUE(puzzle->puzzleContainers["Clock"]->gameObject()->activeSelf());
  EXPECT_EQ(ctl->curActiveView.get(), puzzle);
  hub->ShowAnotherSubscene(SubsceneName::Gameplay_Game);
  Seconds(1);
  EXPECT_EQ(ctl->curActiveView.get(), game);

  Destroy(ctl->gameObject());
  Frames(1);
  EXPECT_EQ(GameplayHub::Instance, nullptr);
}

// Two gates are tested apart from each other: the state must be PLAY, and a tap is ignored within
// 0.5 s of the last one that counted. Each wait below lifts one gate so that the other alone
// decides.
TEST_F(GameplayTest, HudButtonsNeedPlayAndRespectTheTapLock) {
  Frames(1);
  ctl->OnPause();
  EXPECT_EQ(ctl->curActiveView.get(), game) << "refused during the cross-fade";
  Seconds(0.6f);
  ctl->OnPause();
  EXPECT_EQ(ctl->curActiveView.get(), pause);
  EXPECT_EQ(ctl->_hud->alpha, 0);
  ctl->OnResume();
  EXPECT_EQ(ctl->curActiveView.get(), pause) << "a second tap within 0.5 s is ignored";
  Seconds(0.5f);
  ctl->OnResume();
  EXPECT_EQ(ctl->curActiveView.get(), game);
  EXPECT_EQ(ctl->_hud->alpha, 1);
  // Waits out the lock set by OnResume, so that the refusal below can come only from the state.
  Seconds(0.5f);
  ctl->SetGameState(GameState::SHOWING_ANIMATION);
  ctl->OnPause();
  EXPECT_EQ(ctl->curActiveView.get(), game);
}

TEST_F(GameplayTest, AScreenOverTheGameTakesTheStoryLineAway) {
  auto* story = ctl->StoryTextUIRef.get();
  // Build leaves the story line without a panel or a text; they are wired here because this test
  // reads the panel's alpha.
  auto* panel = story->gameObject()->AddComponent<CanvasGroup>();
  story->PanelCanvasGroup = panel;
  story->StoryText = GameObject::Create("Line", story->gameObject())->AddComponent<Text>();
  Seconds(0.6f);
  story->ShowStoryText("You found: Brass key");
  Seconds(0.5f);
  EXPECT_GT(panel->alpha, 0.5f) << "the message is up";
  ctl->OnPause();
  EXPECT_EQ(panel->alpha, 0) << "not over the pause panel's title";
  // Long enough for a leftover fade or timer of the message to show itself, if the pause had only
  // covered it up.
  Seconds(3);
  EXPECT_EQ(panel->alpha, 0) << "and it does not come back by itself";
}

TEST_F(GameplayTest, SaveAllThenLoadSceneWritesFilesAndSwapsObjects) {
  Seconds(0.6f);
  // The flag is set directly in place of a tap; it is what SaveAll has to carry into the scene's
  // file.
  pool->GetSaveableContainer("key")->_isInvalid = true;  // picked up
  // Saving comes before loading because LoadScene releases the objects of Scene1, and the key's
  // flag would be lost with them.
  ctl->SaveAll("Scene2");
  ctl->LoadScene("Scene2", false);
  EXPECT_TRUE(Files::Exists(File("Scene1_Editable.xml")));
  EXPECT_TRUE(Files::Exists(File("PlayerData.xml")));
  EXPECT_TRUE(Files::Exists(File("HintsData.xml")));
  auto& player = GameData::Instance->GetPlayerData();
  EXPECT_EQ(player._previousScene, "Scene1");
  EXPECT_EQ(player._currentScene, "Scene2");
  EXPECT_EQ(ctl->curScene, "Scene2");
  EXPECT_EQ(ctl->GetGameState(), GameState::IN_TRANSITION);
  // Only the rope is live: the key and the coin went back to the pool during LoadScene, through
  // the Leaver.
  EXPECT_EQ(LivePickables(), 1);
  EXPECT_NE(pool->GetSaveableContainer("rope"), nullptr);
  EXPECT_TRUE(puzzle->puzzleContainers.empty()) << "the invalid puzzle record builds nothing";
  // The fade has to end before the next change, since a load during the fade does not release the
  // old scene's objects.
  Seconds(0.6f);

  // Back in Scene1 the picked key does not come back.
  ctl->SaveAll("Scene1");
  ctl->LoadScene("Scene1", false);
  EXPECT_EQ(pool->GetSaveableContainer("key"), nullptr);
  EXPECT_NE(pool->GetSaveableContainer("coin"), nullptr);
  // A file that cannot be read becomes an empty text, so the two searches below fail as ordinary
  // expectations.
  auto text = Files::ReadAllText(File("Scene1_Editable.xml")).value_or("");
  // The picked key keeps its record in the file. It stays away because the record is marked
  // invalid, not because it was removed.
  EXPECT_NE(text.find("uniqueName=\"key\""), std::string::npos);
  EXPECT_NE(text.find("isInvalid=\"true\""), std::string::npos);

  ctl->LoadScene("Nowhere", false);
  EXPECT_EQ(ctl->curScene, "Scene1") << "an unknown scene changes nothing";
}

TEST_F(GameplayTest, ASceneChangeWithoutABackgroundImageIsLoggedAndEnds) {
  Seconds(0.6f);
  for (const char* missing : {"next", "current"}) {
    SCOPED_TRACE(missing);
    (std::string(missing) == "next" ? transition->NextScene : transition->CurScene).Reset();
    // A new capture for each pass, so that a message logged in the first pass cannot satisfy the
    // second.
    LogCapture log;
    // The target is always the scene that is not current, which makes each pass a real change:
    // first to Scene2, then back to Scene1.
    ctl->LoadScene(ctl->curScene == "Scene1" ? "Scene2" : "Scene1", false);
    EXPECT_TRUE(log.Contains(std::string("has no ") + missing + " background image"));
    Seconds(0.6f);
    EXPECT_EQ(ctl->GetGameState(), GameState::PLAY) << "the change ends and taps count again";
    EXPECT_TRUE(transition->CanChangScene);
  }
}

// The lookup gives the GameObject and not its container, and null both for an unknown name and for
// a container whose object is inactive.
TEST_F(GameplayTest, UniqueNamesResolveToLiveContainersAlsoInsideOtherContainers) {
  Seconds(0.6f);
  auto* key = pool->GetSaveableContainer("key");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(ctl->FindLiveContainer("key"), key->gameObject());
  // A close-up laid over the scene: its parts are containers below a pooled one.
  auto* part = GameObject::Create("Part", key->gameObject());
  auto* sc = part->AddComponent<SaveableContainerObject>();
  sc->_uniqueName = "key_part";
  // The part is tied in twice, as a child in the object tree and as an entry in the container's
  // own _children list.
  key->_children.emplace_back(sc);
  EXPECT_EQ(ctl->FindLiveContainer("key_part"), part);
  part->SetActive(false);
  EXPECT_EQ(ctl->FindLiveContainer("key_part"), nullptr) << "a hidden part cannot be tapped";
  EXPECT_EQ(ctl->FindLiveContainer("nobody"), nullptr);
}

// The way there is immediate and the way back runs by itself after the given second; waiting 1.1 s
// leaves six frames to spare. Scene2's own file and its place as previous scene show that the
// return saves as well.
TEST_F(GameplayTest, ShowSceneAndBackAgainSavesBothWays) {
  Seconds(0.6f);
  ctl->ShowSceneAndBackAgain("Scene2", 1.0f);
  EXPECT_EQ(ctl->curScene, "Scene2");
  EXPECT_EQ(GameData::Instance->GetPlayerData()._currentScene, "Scene2");
  Seconds(1.1f);
  EXPECT_EQ(ctl->curScene, "Scene1");
  EXPECT_EQ(GameData::Instance->GetPlayerData()._previousScene, "Scene2");
  EXPECT_EQ(GameData::Instance->GetPlayerData()._currentScene, "Scene1");
  EXPECT_TRUE(Files::Exists(File("Scene2_Editable.xml")));
}

TEST_F(GameplayTest, PuzzleOverlayTellsItsListeners) {
  Seconds(0.6f);
  auto* clock = puzzle->puzzleContainers["Clock"].get();
  // The listener sits on the same object as the puzzle's container, as the JSON in the constructor
  // lays down.
  auto* listener = clock->GetComponent<Listener>();
  puzzle->ShowPuzzleContainer("Clock");
  EXPECT_EQ(ctl->curActiveView.get(), puzzle);
  EXPECT_EQ(ctl->prevView.get(), game);
  EXPECT_TRUE(clock->gameObject()->activeSelf());
  EXPECT_EQ(listener->calls, std::vector<std::string>{"show"});
  Seconds(0.6f);
  puzzle->OnBackPuzzle();
  EXPECT_EQ(ctl->curActiveView.get(), game);
  // WillHide comes at once with the change of view, while OnHide has to wait for the disappear
  // animation. The two are therefore checked on either side of a 0.5 s wait.
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"show", "will"}));
  Seconds(0.5f);
  EXPECT_FALSE(clock->gameObject()->activeSelf()) << "close-ups are put away after the disappear animation";
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"show", "will", "hide"}));
  EXPECT_FALSE(puzzle->gameObject()->activeSelf());
  // A name without a puzzle must leave the game view current and not open an empty overlay.
  puzzle->ShowPuzzleContainer("Nothing");
  EXPECT_EQ(ctl->curActiveView.get(), game);
}

// The views go from game to puzzle, pause, puzzle and back to game. The puzzle is shown a second
// time without having been hidden in between, and the final hide must still work after that.
TEST_F(GameplayTest, TheCloseUpGoesAwayOnBackAfterAScreenWasLaidOverIt) {
  Seconds(0.6f);
  auto* clock = puzzle->puzzleContainers["Clock"].get();
  puzzle->ShowPuzzleContainer("Clock");
  Seconds(0.6f);
  ctl->ShowOverlayView(pause);  // the hint book or the journal over the close-up
  EXPECT_EQ(ctl->prevView.get(), puzzle);
  Seconds(0.6f);
  ctl->ShowView(ctl->prevView.get());  // its back: the close-up, still shown, is shown again
  EXPECT_EQ(ctl->curActiveView.get(), puzzle);
  Seconds(0.6f);
  // The repeated show has to settle in the visible state, because the hide below starts from it.
  EXPECT_EQ(puzzle->_state, UIView::EState::STATE_VISIBLE);
  puzzle->OnBackPuzzle();
  Seconds(0.6f);
  EXPECT_EQ(ctl->curActiveView.get(), game);
  EXPECT_EQ(puzzle->_state, UIView::EState::STATE_HIDDEN);
  EXPECT_FALSE(puzzle->gameObject()->activeSelf()) << "the panel is off the screen";
  EXPECT_FALSE(clock->gameObject()->activeSelf());
}

TEST_F(GameplayTest, JournalRecordsAndDelayedSteps) {
  Seconds(0.6f);
  ctl->AddNewNoteSolution(EntryName::HARP);
  ctl->AddNewNoteSolution(EntryName::HARP);
  EXPECT_EQ(GameData::Instance->GetPlayerData()._notes, (std::vector<uint32_t>{1, 1})) << "no duplicate check here";
  EXPECT_TRUE(ctl->DoesNoteExist(EntryName::HARP));
  EXPECT_FALSE(ctl->DoesNoteExist(EntryName::LAMPS));
  ctl->AddNewDiary(DiaryName::DIARY_35);
  // The journal stores plain numbers taken from the enum: DIARY_35 is kept as 3, not 35, and HARP
  // above as 1.
  EXPECT_EQ(GameData::Instance->GetPlayerData()._diaries, std::vector<uint32_t>{3});

  int calls = 0;
  // The delay is 15 frames long; the step is looked for after 12 frames, when it must not have
  // run, and after 18, when it must have run exactly once.
  ctl->ProcessEnumerator([&] { ++calls; }, 0.25f);
  Seconds(0.2f);
  EXPECT_EQ(calls, 0);
  Seconds(0.1f);
  EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

TEST_F(GameplayTest, FirstLoadKeepsPoolsAndALoadDuringTheFadeSkipsTheBackground) {
  auto* fx = GameObject::Create("FX")->AddComponent<FXManager>();
  fx->_weatherObject = GameObject::Create("WeatherObject");
  // The manager is attached before the first frame, so that the very first load already finds it.
  ctl->FXManagerRef = fx;
  Frames(1);
  EXPECT_EQ(fx->_currentPlayingFX, FXType::NONE);
  Seconds(0.6f);
  EXPECT_EQ(fx->_currentPlayingFX, FXType::MOSTLY_CLEAR) << "no weather set by the scene: mostly clear after the fade";
  EXPECT_TRUE(fx->_weatherObject->activeSelf());

  ctl->LoadScene("Scene2", false);
  // False means that a fade is running. The next load meets it in that state, which is why rope
  // and key are both in the pool at the end.
  EXPECT_FALSE(transition->CanChangScene);
  ctl->LoadScene("Scene1", false);  // during the fade: objects placed, background step skipped
  EXPECT_FALSE(transition->CanChangScene);
  EXPECT_NE(pool->GetSaveableContainer("rope"), nullptr) << "the old scene's objects were not released";
  EXPECT_NE(pool->GetSaveableContainer("key"), nullptr);
}

class IntroTest : public testing_support::EngineTest {
 protected:
  // The views are attached while the root is still detached, so the controller finds them in place
  // when the engine takes the root over.
  IntroSubsceneController* Make() {
    auto root = GameObject::CreateDetached("Loading");
    auto* ctl = root->AddComponent<IntroSubsceneController>();
    // The order counts: the test expects the intro at index 1.
    for (const char* n : {"Skip", "Intro"}) {
      auto v = GameObject::CreateDetached(n);
      v->AddComponent<CanvasGroup>();
      ctl->_views.emplace_back(v->AddComponent<IntroSubscene>());
      root->AdoptChild(std::move(v));
    }
    engine->AddRoot(std::move(root));
    return ctl;
  }
  ~IntroTest() override { GameData::Instance = nullptr; }
};

TEST_F(IntroTest, TheIntroPlaysOnceThenTheLoadingSceneGoesStraightToGameplay) {
  WriteScene("build", R"({"scenes": ["MainMenu", "Gameplay", "Loading"]})");
  WriteScene("Gameplay", R"({"name": "Gameplay", "objects": [{"name": "Marker"}]})");
  Resources::InstallSceneLoader(*engine);
  auto* gd = GameObject::Create("GameData")->AddComponent<GameData>();
  // GameData has to outlive the change to the Gameplay scene, since its flag decides what the
  // second loading scene does.
  DontDestroyOnLoad(gd->gameObject());
  auto* first = Make();
  Frames(2);
  EXPECT_EQ(first->curActiveView.get(), first->_views[1].get()) << "not played yet: the intro";
  // The empty name shows that no scene has been loaded yet.
  EXPECT_EQ(engine->activeScene().name, "");

  gd->GetPlayerData()._hasPlayedIntro = true;
  auto* second = Make();
  Frames(2);
  EXPECT_EQ(engine->activeScene().name, "Gameplay") << "played: on to the game at once";
  (void)second;
}

}  // namespace
