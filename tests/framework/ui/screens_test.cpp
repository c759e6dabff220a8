// The screen manager in both modes, transitions by tween id, listeners and navigators.
#include <gtest/gtest.h>

#include "framework/tween/components.h"
#include "framework/ui/screens.h"
#include "platform/core/resources.h"
#include "platform/media/audio.h"
#include "support/test_support.h"

using namespace Brindle;
using namespace Brindle::UI;
using Brindle::Tween::TweenMove;

namespace {

// Runs the screen manager on a small scene built in code and checks which screens are active,
// which view states listeners hear and what a tap on a navigator does. Build assembles the scene
// detached, attaches it, runs one frame so that the starter sets the manager up, and then
// registers the recorder. Tests therefore call Build first, let the default screen's opening
// transition finish, and only then ask for a switch. The audio tests create an engine object that
// loads the audio system from a template, once written by the test and once taken from the content
// folder.
struct Recorder : IViewListener {
  std::vector<std::string> log;
  void OnChangeVisibility(const std::string& id, ViewState s) override { log.push_back(id + ":" + platform::EnumName(s)); }
};

// The manager, navigator, badge and screen pointers are empty until Build has run. It is a
// separate step rather than the constructor because each test picks its own stacking mode and
// transition type.
class Screens : public testing_support::EngineTest {
 protected:
  // Screens A (default) and B, each with a show and a hide move of 0.2 s, one navigator to B.
  void Build(bool stackable, Tween::TweenerType type, const std::string& showId = "onshowscreen") {
    auto root = platform::GameObject::CreateDetached("Scene");
    auto* mgrObj = root->AdoptChild(platform::GameObject::CreateDetached("Screens"));
    mgr = mgrObj->AddComponent<CScreenManager>();
    mgr->m_isStackable = stackable;
    mgr->m_transitionType = type;
    for (const char* id : {"A", "B", "C"}) {
      auto* s = root->AdoptChild(platform::GameObject::CreateDetached(id));
      auto* screen = s->AddComponent<CScreen>();
      screen->m_data.m_viewId = id;
      screen->m_data.m_isDefault = std::string(id) == "A";
      if (std::string(id) != "C") {  // C switches at once
        // The ids tie a move to showing or hiding; showing ends at the origin and hiding 500 units
        // below it.
        AddMove(s, showId, {0, 0});
        AddMove(s, "onhidescreen", {0, -500});
      }
      mgr->m_viewComponents.push_back(screen);
      screens.push_back(s);
    }
    auto* nav = root->AdoptChild(platform::GameObject::CreateDetached("ToB"));
    navigator = nav->AddComponent<ScreenNavigator>();
    navigator->m_data.m_viewId = "B";
    navigator->m_data.m_flag = true;
    badge = root->AdoptChild(platform::GameObject::CreateDetached("Badge"));
    // Starts inactive so that its activation can only come from the navigator mirroring its target
    // screen.
    badge->SetActive(false);
    navigator->m_listeners = {badge};
    // Navigators share one list with the screens, and the manager connects both from it.
    mgr->m_viewComponents.push_back(navigator);
    auto* starter = root->AddComponent<Core::SceneStarter>();
    starter->m_sceneControllerObjs = {mgrObj};
    engine->AddRoot(std::move(root));
    Frames(1);  // the starter starts: screens set up and the default shown
    // Registered after the starting frame, so the default screen's WillAppear has already passed
    // and the log begins with its DidAppear.
    mgr->AddScreenListener(&rec);
  }
  static void AddMove(platform::GameObject* s, const std::string& id, platform::Vec2 to) {
    auto* m = s->AddComponent<TweenMove>();
    m->m_tweenData.m_id = id;
    m->m_moveData = {Tween::MoveData(to, 0.2f, Tween::TweenType::To, Tween::Easing::Linear, 0)};
  }
  // Indexes follow the build order: 0 is A, 1 is B, 2 is C. A screen that is still moving out
  // counts as visible, since it is deactivated only when its hide ends.
  bool Visible(int i) const { return screens[static_cast<size_t>(i)]->activeSelf(); }
  void Tap() {
    platform::PointerEventData e;
    // Calls the trigger directly, so taps need no event system, canvas or pointer position. The
    // trigger is not added by Build; it comes with the navigator.
    navigator->gameObject()->GetComponent<platform::EventTrigger>()->OnPointerClick(e);
  }

  CScreenManager* mgr = nullptr;
  ScreenNavigator* navigator = nullptr;
  platform::GameObject* badge = nullptr;
  std::vector<platform::GameObject*> screens;
  Recorder rec;
};

TEST_F(Screens, OneAtATimeHidesCurrentShowsNewRefusesDuringTransition) {
  Build(false, Tween::TweenerType::Simultaneous);
  EXPECT_TRUE(Visible(0));
  EXPECT_FALSE(Visible(1));
  Frames(30);
  ASSERT_FALSE(mgr->ViewManager()->IsTransitioning());
  EXPECT_EQ(rec.log, std::vector<std::string>{"A:DidAppear"});  // the default's show transition
  rec.log.clear();
  EXPECT_TRUE(mgr->ShowScreen("B", true));
  EXPECT_TRUE(Visible(0));  // hiding with its tweens
  EXPECT_TRUE(Visible(1));
  EXPECT_EQ(rec.log, (std::vector<std::string>{"A:WillDisappear", "B:WillAppear"}));
  // A switch asked for during another is refused with false, not queued: the checks after the wait
  // find B showing alone.
  EXPECT_FALSE(mgr->ShowScreen("C", true));  // refused mid-transition
  Frames(30);
  EXPECT_FALSE(Visible(0));
  EXPECT_TRUE(Visible(1));
  // Two entries came when the transition began; the other two arrive as the tweens finish.
  EXPECT_EQ(rec.log.size(), 4u);
  EXPECT_EQ(mgr->ViewManager()->ShowingCount(), 1u);
  EXPECT_FALSE(mgr->ShowScreen("B", true));  // already visible
  EXPECT_FALSE(mgr->ShowScreen("nowhere", true));
}

TEST_F(Screens, StackableKeepsLowerScreensAndPops) {
  Build(true, Tween::TweenerType::Simultaneous);
  Frames(30);
  EXPECT_TRUE(mgr->ShowScreen("B", true));
  Frames(30);
  EXPECT_TRUE(Visible(0));
  EXPECT_TRUE(Visible(1));
  EXPECT_EQ(mgr->ViewManager()->ShowingCount(), 2u);
  // Passing false hides the named screen instead of showing it, which uncovers A, still active
  // underneath.
  EXPECT_TRUE(mgr->ShowScreen("B", false));
  Frames(30);
  EXPECT_FALSE(Visible(1));
  EXPECT_TRUE(Visible(0));
  EXPECT_EQ(mgr->ViewManager()->Top()->GetViewData().m_viewId, "A");
}

TEST_F(Screens, StepByStepFinishesHideBeforeShowMoves) {
  Build(false, Tween::TweenerType::StepByStep);
  Frames(30);
  // Moved away from its target so that the show tween has a visible effect. While A is hiding, y
  // must stay exactly 300; once both 0.2 s moves have run one after the other, it is 0.
  screens[1]->rect().anchoredPosition = {0, 300};
  mgr->ShowScreen("B", true);
  Frames(3);
  EXPECT_EQ(screens[1]->rect().anchoredPosition.y, 300);  // waits for A's hide
  Frames(30);
  EXPECT_EQ(screens[1]->rect().anchoredPosition.y, 0);
  EXPECT_FALSE(Visible(0));
}

TEST_F(Screens, ScreenWithoutTweensSwitchesAtOnceWithoutStates) {
  // Stackable mode matters here: A stays where it is, so no hide transition of its own can add
  // entries to the log.
  Build(true, Tween::TweenerType::Simultaneous);
  Frames(30);
  rec.log.clear();
  // No frame is run before the checks: without tweens the switch is complete when the call
  // returns, and listeners are told nothing.
  EXPECT_TRUE(mgr->ShowScreen("C", true));
  EXPECT_TRUE(Visible(2));
  EXPECT_TRUE(rec.log.empty());
}

TEST_F(Screens, NavigatorSwitchesAndMirrorsVisibility) {
  Build(false, Tween::TweenerType::Simultaneous);
  Frames(30);
  Tap();
  EXPECT_TRUE(Visible(1));
  // Checked right after the tap, with no frame between: the badge follows the Will states, not the
  // end of the movement.
  EXPECT_TRUE(badge->activeSelf());  // WillAppear of B
  Frames(30);
  Tap();  // B already visible: nothing
  EXPECT_TRUE(Visible(1));
  EXPECT_TRUE(mgr->ShowScreen("A", true));
  EXPECT_FALSE(badge->activeSelf());  // WillDisappear of B
}

void PutLe(std::string& s, uint32_t v, int bytes) {
  // Writes the lowest byte first, as WAV headers require: 16 in four bytes becomes 10 00 00 00 in
  // hexadecimal.
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

TEST_F(Screens, NavigatorPlaysItsSoundOnlyWhenTheSwitchHappens) {
  platform::AudioSystem::SetPreferredBackend(platform::AudioBackendKind::Null);
  std::string wav = "RIFF";
  // The RIFF size counts everything after this field: 36 bytes of remaining header plus 8000 bytes
  // of samples.
  PutLe(wav, 36 + 8000, 4);
  wav += "WAVEfmt ";
  // Two 16-bit fields are packed into one 32-bit value where they are neighbours: PCM format 1
  // with 1 channel, then 2 bytes per frame with 16 bits per sample. At 16000 bytes per second, the
  // 8000 bytes of silence last half a second, long enough to be heard playing after two frames and
  // finished after sixty more.
  for (uint32_t v : {16u, 1u | (1u << 16), 8000u, 16000u, 2u | (16u << 16)}) PutLe(wav, v, 4);
  wav += "data";
  PutLe(wav, 8000, 4);
  wav.append(8000, '\0');
  WriteResource("Sounds/FX/click.wav", wav);
  WriteResource("Startup/AudioSystem.json", R"({"name": "AudioSystem", "components": [{"type": "AudioSystem"},
      {"type": "SfxManager", "m_sources": [{"ref": "P", "component": "CSound"}, {"ref": "Q", "component": "CSound"}]}],
      "children": [{"name": "P", "components": [{"type": "AudioSource"}, {"type": "CSound"}]},
                   {"name": "Q", "components": [{"type": "AudioSource"}, {"type": "CSound"}]}]})");
  auto eng = platform::GameObject::CreateDetached("BrindleEngine");
  eng->AddComponent<Core::BrindleEngine>()->m_systemTemplates = {"Startup/AudioSystem"};
  auto* be = engine->AddRoot(std::move(eng))->GetComponent<Core::BrindleEngine>();
  auto* sfx = be->GetSystem<Audio::AudioSystem>(false)->GetManager<Audio::SfxManager>();
  ASSERT_NE(sfx, nullptr);
  Build(false, Tween::TweenerType::Simultaneous);
  // Set after Build, which creates the navigator, and before the first tap, which reads it.
  navigator->m_data.m_sfx = Audio::SfxData("click");
  Frames(30);
  Tap();
  Frames(2);
  EXPECT_TRUE(sfx->IsSoundPlaying("click"));
  Frames(60);
  ASSERT_FALSE(sfx->IsSoundPlaying("click"));
  Tap();  // already visible: no switch, no sound
  Frames(2);
  EXPECT_FALSE(sfx->IsSoundPlaying("click"));
}

TEST_F(Screens, ShowIdComparedIgnoringCase) {
  Build(false, Tween::TweenerType::Simultaneous, "OnShowScreen");
  Frames(30);
  rec.log.clear();
  mgr->ShowScreen("B", true);
  // Screens without a matching tween report no states, so this entry shows that the tween was
  // found despite its differently cased id.
  EXPECT_NE(std::find(rec.log.begin(), rec.log.end(), "B:WillAppear"), rec.log.end());
}

}  // namespace

namespace {

// Unlike the test above, which writes its own template, this loads the one in the content folder,
// so a broken reference in that file fails here.
class ShippedAudio : public testing_support::EngineTest {};

TEST_F(ShippedAudio, AudioSystemTemplateHasBothManagersAndFreePlayers) {
  platform::AudioSystem::SetPreferredBackend(platform::AudioBackendKind::Null);
  platform::Resources::SetContentRoot(testing_support::SourceDir() + "/content");
  // Capturing starts before the template is loaded, so that errors logged while it is being built
  // are counted at the end as well.
  platform::LogCapture log;
  auto eng = platform::GameObject::CreateDetached("BrindleEngine");
  eng->AddComponent<Core::BrindleEngine>()->m_systemTemplates = {"Startup/AudioSystem"};
  auto* be = engine->AddRoot(std::move(eng))->GetComponent<Core::BrindleEngine>();
  auto* audio = be->GetSystem<Audio::AudioSystem>(false);
  ASSERT_NE(audio, nullptr);
  auto* sfx = audio->GetManager<Audio::SfxManager>();
  ASSERT_NE(sfx, nullptr);
  ASSERT_NE(audio->GetManager<Audio::BgmManager>(), nullptr);
  EXPECT_NE(audio->GetManager<Audio::BgmManager>()->m_sourceSound.get(), nullptr);
  ASSERT_EQ(sfx->m_sources.size(), 2u);
  for (auto& s : sfx->m_sources) {
    ASSERT_TRUE(s);
    // An inactive player is a free one, so both have to start switched off to be available for
    // effects.
    EXPECT_FALSE(s->gameObject()->activeSelf());
  }
  audio->OnChangeScene(0);  // no track lists: the game's own music manager plays the music
  // An index of -1 means that no track has been chosen.
  EXPECT_EQ(audio->GetManager<Audio::BgmManager>()->BgmIndex(), -1);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

}  // namespace
