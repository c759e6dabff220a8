// The shipped close-ups' motion: the block slider's gem drops into its tray, bounces, settles
// and glints; the lion statue's clocks blur their minute hand while it sweeps and shudder as the
// hands arrive; a portrait narrows while it is pulled and springs back when let go. Each comes to
// rest where the puzzle left it, the puzzle's own state untouched, and with calmer motion chosen
// the glint, the shudder and the spring are left out and the rest comes sooner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/persistence/game_data.h"
#include "game/puzzles/cycling/lion_statue.h"
#include "game/puzzles/drag/slide_puzzles.h"
#include "game/puzzles/puzzle_fixture.h"
#include "game/puzzles/swipe/swipe_controls.h"
#include "game/ui/sprite_collection.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Each test runs twice, with the parameter saying whether calmer motion is chosen. The puzzle's
// own results are expected to be equal in both runs, while the decorative motion differs.
class CloseUpMotion : public puzzle_testing::PlayFixture, public testing::WithParamInterface<bool> {
 protected:
  // Runs before a test body opens its close-up, so the content root, the atlases and the motion
  // option are in place when the template is instantiated.
  CloseUpMotion() {
    Resources::SetContentRoot(testing_support::SourceDir() + "/content");
    SpriteCollection::Instance->Atlases = {"Sheets/Items", "Sheets/Rotation"};
    GameData::Instance->GetOptionsData()._reducedMotion = Calm();
  }
  static bool Calm() { return GetParam(); }
  // Instantiates the template under a host of its own and steps one frame before handing it over.
  // A missing template is recorded with EXPECT and returned as null, because ASSERT cannot be used
  // in a function that returns a value; callers therefore assert on the result.
  GameObject* Open(const std::string& closeUp) {
    const GameObject* tmpl = Resources::LoadTemplate("Puzzles/" + closeUp);
    EXPECT_NE(tmpl, nullptr);
    if (!tmpl) return nullptr;
    GameObject* closeUpObject = Instantiate(tmpl, GameObject::Create("Host" + closeUp));
    Frames(1);
    return closeUpObject;
  }
  static std::string SpriteOf(const GameObject* o) {
    auto* image = o->GetComponent<Image>();
    return image && image->sprite ? image->sprite->name : "(none)";
  }
};

TEST_P(CloseUpMotion, TheGemDropsBouncesAndGlintsAtRest) {
  GameObject* trunk = Open("DragTrunk");
  ASSERT_NE(trunk, nullptr);
  auto* slider = trunk->GetComponentInChildren<PuzzleBlockSlider>(true);
  GameObject* gem = trunk->FindChild("GemReward");
  ASSERT_TRUE(slider && gem);
  GameObject* glint = gem->FindChild("Glint");
  ASSERT_NE(glint, nullptr);
  // Read before the puzzle is solved, so the reward's place in the layout is the height it must
  // come back to.
  const float restY = gem->rect().anchoredPosition.y;
  // The gem first falls onto the top block, then the blocks are slid to the way out.
  for (int f = 0; f < 300 && !slider->IsGemLocked(); ++f) Frames(1);
  // Called once the gem is locked, or after 300 frames without that, in which case this assertion
  // is what reports a refusal.
  ASSERT_TRUE(slider->SolveByTool());

  // Until the gem has dropped out and the slider faded, nothing moves the reward.
  int frames = 0;
  while (!slider->IsSolved() && frames < 600) Frames(1), ++frames;
  ASSERT_TRUE(slider->IsSolved()) << "the slider's own solve still ends in its solution";

  // The starting values double as "never happened": highestAfterLanding stays -1e9 unless the gem
  // rises again, brightest stays 0 without a glint, and widest stays 1 without a squash. The calm
  // checks compare with exactly these values.
  float lowest = 1e9f, highest = -1e9f, highestAfterLanding = -1e9f, brightest = 0, widest = 1;
  bool landed = false;
  int restFrame = -1;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    const float y = gem->rect().anchoredPosition.y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    // Landing latches at the first frame within 3 units of the tray. After that, frames above the
    // band count as a bounce: restY + 2 lands, and a later restY + 20 raises highestAfterLanding.
    if (y <= restY + 3) landed = true;  // within a frame of the tray
    else if (landed) highestAfterLanding = std::max(highestAfterLanding, y);
    brightest = std::max(brightest, glint->GetComponent<Image>()->color.a);
    widest = std::max(widest, gem->rect().localScale.x);
    // Keeps the first frame at which everything is at rest. Place, scale and glint can all match
    // for a moment between two movements, so the animator must be in its Rest state as well.
    if (restFrame < 0 && landed && std::abs(y - restY) < 0.01f && gem->rect().localScale.x == 1 && glint->GetComponent<Image>()->color.a == 0 &&
        gem->GetComponent<Animator>()->GetCurrentAnimatorStateInfo().IsName("Rest"))
      restFrame = f;
  }
  EXPECT_GT(highest, restY + 60) << "it falls from where it dropped out of the maze";
  EXPECT_GE(lowest, restY - 0.01f) << "never below its tray";
  EXPECT_EQ(gem->rect().anchoredPosition.y, restY) << "at rest in the tray";
  EXPECT_EQ(gem->rect().localScale.x, 1);
  EXPECT_EQ(glint->GetComponent<Image>()->color.a, 0) << "the glint goes out again";
  // Still -1 if rest was never reached, which would otherwise pass the calm limit below.
  ASSERT_GE(restFrame, 0);
  if (Calm()) {
    EXPECT_EQ(highestAfterLanding, -1e9f) << "no bounce";
    EXPECT_EQ(brightest, 0) << "no glint";
    EXPECT_EQ(widest, 1) << "no squash";
    EXPECT_LT(restFrame, 20);
  } else {
    EXPECT_GT(highestAfterLanding, restY + 15) << "it bounces";
    EXPECT_GT(brightest, 0.8f) << "it glints";
    EXPECT_GT(widest, 1.1f) << "it squashes as it lands";
    EXPECT_GT(restFrame, 50);
    // rfind with position 0 matches at the start alone, so this asks whether the sprite's name
    // begins with "Glint_".
    EXPECT_EQ(SpriteOf(glint).rfind("Glint_", 0), 0u);
  }
}

TEST_P(CloseUpMotion, TheClockHandsBlurWhileSweepingAndTheClockShuddersAsTheyArrive) {
  GameObject* statue = Open("CyclingLionStatue");
  ASSERT_NE(statue, nullptr);
  GameObject* clockObject = statue->FindChild("ClockL");
  ASSERT_NE(clockObject, nullptr);
  auto* clock = clockObject->GetComponent<ClockAnimation>();
  GameObject* hand = clockObject->FindChild("Long");
  ASSERT_TRUE(clock && hand);
  EXPECT_EQ(SpriteOf(hand), "Clock_Hand_Long");

  // Four and a half hours are 270 minutes, and at six minutes a frame the sweep takes 270 / 6 = 45
  // frames.
  clock->GoToNextTimeTarget();  // 12:00 to 4:30, 270 minutes
  int sweepFrames = 0, blurred = 0;
  // The frame that ends the sweep is counted in sweepFrames but not in blurred, because
  // IsAnimating is asked again after the step. At most 44 of the 45 frames can be blurred, and the
  // lower bound of 43 leaves one frame to spare. The cap of 200 ends the loop if the clock never
  // arrives.
  while (clock->IsAnimating() && sweepFrames < 200) {
    Frames(1);
    ++sweepFrames;
    if (clock->IsAnimating() && SpriteOf(hand) == "Clock_Hand_Long_Blur") ++blurred;
  }
  EXPECT_EQ(sweepFrames, 45) << "the sweep's pace is the puzzle's, six minutes a frame";
  EXPECT_GE(blurred, sweepFrames - 2) << "the minute hand is blurred while it sweeps";
  EXPECT_TRUE(clock->IsCorrectClock(4, 30));

  // Measuring starts after the sweep, so the tilt recorded belongs to the arrival. The absolute
  // value counts a lean to either side.
  float widest = 0;
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    widest = std::max(widest, std::abs(clockObject->rect().localEulerAngles.z));
  }
  EXPECT_EQ(SpriteOf(hand), "Clock_Hand_Long") << "sharp again at rest";
  EXPECT_EQ(clockObject->rect().localEulerAngles.z, 0) << "upright at rest";
  if (Calm()) EXPECT_EQ(widest, 0) << "no shudder";
  else EXPECT_GT(widest, 1.5f) << "the clock shudders as the hands arrive";
  EXPECT_TRUE(clock->IsCorrectClock(4, 30)) << "the time shown is the puzzle's";
}

TEST_P(CloseUpMotion, APortraitNarrowsWhilePulledAndSettlesWhenLetGo) {
  GameObject* closeUp = Open("SwipePortraits");
  ASSERT_NE(closeUp, nullptr);
  GameObject* p0 = closeUp->Find("Portraits/P0");
  ASSERT_NE(p0, nullptr);
  auto* portrait = p0->GetComponent<StretchablePortrait>();
  GameObject* picture = p0->FindChild("Picture");
  GameObject* frame = p0->FindChild("Frame");
  ASSERT_TRUE(portrait && picture && frame);
  const float before = portrait->GetFillAmount();

  // One step a frame for twenty frames, as a held button would pull, so the animation has time to
  // follow the stretch.
  for (int f = 0; f < 20; ++f) {
    portrait->IncrementStretchImage(-PortraitControlButton::STRETCH_STEP);
    Frames(1);
  }
  // Twenty float subtractions gather rounding error, hence the tolerance.
  EXPECT_NEAR(portrait->GetFillAmount(), before - 20 * PortraitControlButton::STRETCH_STEP, 1e-4f) << "the stretch is the puzzle's";
  EXPECT_LT(picture->rect().localScale.x, 0.97f) << "narrowed while pulled";
  EXPECT_LT(frame->rect().localScale.y, 0.85f) << "its frame strains";

  portrait->EndStretch();
  // The picture is narrower than 1 when let go, so a maximum of exactly 1 means it reached its
  // width without passing it.
  float widest = 0;
  int restFrame = -1;
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    widest = std::max(widest, picture->rect().localScale.x);
    // Picture and frame must both be at exactly 1 in the same frame, so a spring passing through
    // its width is unlikely to be taken for rest.
    if (restFrame < 0 && picture->rect().localScale.x == 1 && frame->rect().localScale.y == 1) restFrame = f;
  }
  EXPECT_EQ(picture->rect().localScale.x, 1);
  EXPECT_EQ(frame->rect().localScale.x, 1);
  EXPECT_EQ(frame->rect().localScale.y, 1);
  ASSERT_GE(restFrame, 0);
  if (Calm()) {
    EXPECT_EQ(widest, 1) << "no spring past its width";
    EXPECT_LT(restFrame, 12);
  } else {
    EXPECT_GT(widest, 1.02f) << "it springs past its width and settles";
    EXPECT_GT(restFrame, 25);
  }
  EXPECT_NEAR(portrait->GetFillAmount(), before - 20 * PortraitControlButton::STRETCH_STEP, 1e-4f);

  // Left mid-pull, the close-up opens again with the picture at rest.
  portrait->IncrementStretchImage(-PortraitControlButton::STRETCH_STEP);
  Frames(10);
  // Without this the checks at the end would pass even if the pull had never narrowed the picture.
  ASSERT_LT(picture->rect().localScale.x, 1);
  // Closed without EndStretch, so returning to rest has to come from closing and opening again.
  closeUp->SetActive(false);
  Frames(1);
  closeUp->SetActive(true);
  Frames(30);
  EXPECT_EQ(picture->rect().localScale.x, 1);
  EXPECT_EQ(frame->rect().localScale.y, 1);
}

// Names the two runs of each test Full and Calm in the test output.
INSTANTIATE_TEST_SUITE_P(Motion, CloseUpMotion, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Calm" : "Full"; });

}  // namespace
