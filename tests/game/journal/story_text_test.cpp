// The story text line's timing and repeat rule.
#include <gtest/gtest.h>

#include "game/journal/story_text.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Follows the story line through its cycle of 0.5 s fade in, 2.5 s hold and 0.5 s fade out,
// reading the panel's alpha at chosen moments. The object is assembled detached and handed to the
// engine last; the raw pointers stay usable because only ownership moves.
class StoryTextTest : public testing_support::EngineTest {
 protected:
  StoryTextTest() {
    auto obj = GameObject::CreateDetached("story");
    group = obj->AddComponent<CanvasGroup>();
    group->alpha = 1;
    auto text = GameObject::CreateDetached("text");
    label = text->AddComponent<Text>();
    ui = obj->AddComponent<StoryTextUI>();
    ui->StoryText = label;
    ui->PanelCanvasGroup = group;
    obj->AdoptChild(std::move(text));
    engine->AddRoot(std::move(obj));
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  CanvasGroup* group;
  Text* label;
  StoryTextUI* ui;
};

TEST_F(StoryTextTest, FadesInHoldsFadesOutAndIgnoresRepeats) {
  EXPECT_EQ(group->alpha, 0) << "hidden at creation";
  ui->ShowStoryText("a key");
  EXPECT_EQ(label->text, "a key");
  EXPECT_EQ(label->color, (Color{0.8f, 0.4f, 0, 1}));
  Seconds(0.25f);
  EXPECT_GT(group->alpha, 0.2f);
  EXPECT_LT(group->alpha, 1);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  ui->ShowStoryText("a key");  // repeat while on view: ignored
  // This brings the total to 2.95 s, just before the hold ends at 3 s. The next wait reaches 3.55
  // s, when the line must be gone; had the repeat restarted it, it would last until about 4.05 s.
  Seconds(2.4f);
  EXPECT_FLOAT_EQ(group->alpha, 1) << "held for 2.5 s";
  Seconds(0.6f);
  EXPECT_NEAR(group->alpha, 0, 1e-4);
  EXPECT_TRUE(ui->_curMessage.empty());
  ui->ShowStoryText("a key");
  EXPECT_EQ(ui->_curMessage, "a key") << "after the fade-out it can be shown again";
}

TEST_F(StoryTextTest, DifferentMessageRestartsAndHidingClears) {
  ui->ShowStoryText("first", Color{0.2f, 0.6f, 0.86f, 1});
  EXPECT_EQ(label->color, (Color{0.2f, 0.6f, 0.86f, 1}));
  Seconds(3.2f);  // into the fade-out
  ASSERT_LT(group->alpha, 1);
  ui->ShowStoryText("second");
  EXPECT_EQ(group->alpha, 0) << "restarts at alpha 0";
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  ui->SetVisible(false);
  EXPECT_EQ(group->alpha, 0);
  // Longer than a whole 3.5 s cycle, so a fade that survived the hiding would show up.
  Seconds(4);
  EXPECT_EQ(group->alpha, 0) << "no fade left running";
  ui->ShowStoryText("second");
  EXPECT_EQ(ui->_curMessage, "second");
  ui->ShowStoryText("");
  EXPECT_EQ(label->text, "second") << "an empty message is ignored";
}

}  // namespace
