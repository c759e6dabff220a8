// The alert window: showing a message, configuring its buttons and what each press does.
#include <gtest/gtest.h>

#include <string>

#include "game/localisation/localized_texts.h"
#include "game/ui/alert/alert_window.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Each test starts with a hidden, reset window whose parts are wired by hand, and follows a press
// by running frames, because the actions run later than the click.
class AlertTest : public testing_support::EngineTest {
 protected:
  AlertTest() {
    WriteResource("localized_texts_en.txt",
                  R"({"alert_yes": "Yes", "alert_no": "No", "alert_reset_game": "Start again?", "t_title": "Careful"})");
    {
      LogCapture quiet;  // the other language tables are not in this fixture
      GameObject::Create("texts")->AddComponent<LocalizedTextManager>();
    }
    // The root stays active while the parts are added and reset, and is hidden last, so the first
    // alert has to bring the window up itself.
    auto* root = GameObject::Create("Alert");
    window = root->AddComponent<AlertWindow>();
    title = GameObject::Create("Title", root)->AddComponent<Text>();
    message = GameObject::Create("Message", root)->AddComponent<Text>();
    loading = GameObject::Create("Loading", root)->AddComponent<Text>();
    window->_title = title;
    window->_message = message;
    window->_loadingText = loading;
    yes = MakeButton(root, "Yes");
    no = MakeButton(root, "No");
    window->_yesButton = yes;
    window->_noButton = no;
    window->Reset();
    root->SetActive(false);
  }
  // Needs window to be set already, since the button keeps a pointer to it for its press.
  AlertButton* MakeButton(GameObject* root, const std::string& name) {
    auto* go = GameObject::Create(name, root);
    auto* b = go->AddComponent<AlertButton>();
    b->_alertWindow = window;
    b->_text = GameObject::Create("Label", go)->AddComponent<Text>();
    return b;
  }
  // Looks at the whole chain of parents, so a button counts as hidden when its window is hidden,
  // whatever its own flag says.
  bool Shown(Component* c) const { return c->gameObject()->activeInHierarchy(); }

  AlertWindow* window = nullptr;
  Text *title = nullptr, *message = nullptr, *loading = nullptr;
  AlertButton *yes = nullptr, *no = nullptr;
};

TEST_F(AlertTest, ShowAlertWithoutCallbacksShowsOnlyTheMessage) {
  window->ShowLocalizedAlert("alert_reset_game").SetTitle("Reset Game ?");
  EXPECT_TRUE(window->IsShowing());
  EXPECT_EQ(message->text, "Start again?");
  EXPECT_EQ(title->text, "Reset Game ?");
  EXPECT_EQ(yes->_text->text, "Yes");
  EXPECT_EQ(no->_text->text, "No");
  // The labels have their texts, but a button stays hidden until a callback setter turns it on.
  EXPECT_FALSE(Shown(yes));
  EXPECT_FALSE(Shown(no));
  EXPECT_FALSE(Shown(loading));
  window->SetLocalizedTitle("t_title").SetLocalizedMessage("nope");
  EXPECT_EQ(title->text, "Careful");
  EXPECT_EQ(message->text, "??");
}

TEST_F(AlertTest, ConfirmShowsLoadingThenRunsOnceAndHides) {
  int runs = 0;
  bool loadingWhileRunning = false;
  // The flags after the action say whether to hide the window and, for yes alone, whether to show
  // the loading text. A null action still gives a visible button, as the check on no shows.
  window->ShowAlert("sure?").SetCallbackNo(true, nullptr, true).SetCallbackYes(true, [&] {
    ++runs;
    loadingWhileRunning = Shown(loading);
  }, true, true);
  ASSERT_TRUE(Shown(yes));
  ASSERT_TRUE(Shown(no));
  yes->OnClick();
  yes->OnClick();  // a quick second press
  EXPECT_TRUE(Shown(loading)) << "the loading text is drawn before the action";
  EXPECT_EQ(runs, 0);
  // Three frames are 0.05 s and the six after them make 0.15 s, so the 0.1 s wait ends between the
  // two checks.
  Frames(3);
  EXPECT_EQ(runs, 0) << "waits 0.1 s first";
  Frames(6);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(loadingWhileRunning);
  EXPECT_FALSE(window->IsShowing());
  // Ten more frames outlast another 0.1 s wait, so a second run queued by the quick press would be
  // counted here.
  Frames(10);
  EXPECT_EQ(runs, 1) << "the action runs once";
  // Reset: an empty window with no buttons the next time it is shown.
  window->ShowAlert("again");
  EXPECT_FALSE(Shown(yes));
  EXPECT_FALSE(Shown(no));
  EXPECT_FALSE(Shown(loading));
  EXPECT_EQ(title->text, "");
}

TEST_F(AlertTest, CancelNeverShowsLoadingAndRunsNothingOfYes) {
  int yesRuns = 0, noRuns = 0;
  window->ShowAlert("sure?").SetCallbackNo(true, [&] { ++noRuns; }, true).SetCallbackYes(true, [&] { ++yesRuns; }, true, true);
  no->OnClick();
  EXPECT_FALSE(Shown(loading));
  // Two frames are enough, because the 0.1 s wait belongs to the loading text, which cancelling
  // skips even though yes asked for it.
  Frames(2);
  EXPECT_EQ(noRuns, 1);
  EXPECT_EQ(yesRuns, 0);
  EXPECT_FALSE(window->IsShowing());
  EXPECT_FALSE(Shown(loading));
}

TEST_F(AlertTest, CloseFlagFalseKeepsTheWindowButResetsIt) {
  struct Case {
    bool yesButton;
    bool hide;
  };
  // The fourth pairing, no with hiding, is covered by the cancel test.
  for (auto c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    int runs = 0;
    window->ShowAlert("msg").SetTitle("T");
    if (c.yesButton) window->SetCallbackYes(true, [&] { ++runs; }, c.hide, false);
    else window->SetCallbackNo(true, [&] { ++runs; }, c.hide);
    (c.yesButton ? yes : no)->OnClick();
    Frames(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(window->IsShowing(), !c.hide) << c.yesButton << c.hide;
    EXPECT_EQ(message->text, "");
    EXPECT_EQ(title->text, "");
    EXPECT_FALSE(Shown(yes));
    EXPECT_FALSE(Shown(no));
    // Two of the cases leave the window open, so it is hidden by hand and the next one starts from
    // the same state.
    window->gameObject()->SetActive(false);
  }
}

TEST_F(AlertTest, AnActionMayPutUpAFollowUpMessage) {
  bool secondRan = false;
  window->ShowAlert("first").SetCallbackYes(true, [&] {
    window->ShowAlert("second").SetCallbackYes(true, [&] { secondRan = true; }, true, false);
  }, false, true);
  yes->OnClick();
  // Eight frames are about 0.13 s, just past the loading wait. By then the first alert must have
  // been reset before its action ran; a reset afterwards would wipe the second message and its
  // button.
  Frames(8);
  EXPECT_TRUE(window->IsShowing());
  EXPECT_EQ(message->text, "second");
  EXPECT_TRUE(Shown(yes)) << "the follow-up keeps its button";
  EXPECT_FALSE(Shown(loading));
  yes->OnClick();
  Frames(2);
  EXPECT_TRUE(secondRan);
  EXPECT_FALSE(window->IsShowing());
}

}  // namespace
