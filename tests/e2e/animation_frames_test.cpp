// The demo's animation controllers that draw in frames: each steps its picture through the
// sheet's frames in order, at the pace of its clip, and leaves it on the frame at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/motion/animator.h"
#include "platform/ui/graphics.h"
#include "support/test_support.h"

using namespace platform;

namespace {

class AnimationFrames : public testing_support::EngineTest {
 protected:
  AnimationFrames() { Resources::SetContentRoot(testing_support::SourceDir() + "/content"); }
  // The frame names `image` shows over `frames` steps, each change once.
  std::vector<std::string> Watch(const Image* image, int frames) {
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      std::string name = image->sprite ? image->sprite->name : "(none)";
      if (seen.empty() || seen.back() != name) seen.push_back(name);
    }
    return seen;
  }
};

struct FrameCase {
  const char* controller;
  const char* child;    // the animated picture, from the animator's object
  const char* atStart;  // the frame of the default state (null: it shows none of its own)
  const char* trigger;  // "" to watch the default state
  int frames;           // steps of 1/60 s to watch
  std::vector<std::string> shown;
  const char* restTrigger;  // then back at rest ("" for none)
  const char* restFrame;
};

TEST_F(AnimationFrames, ControllersStepThroughTheirFramesAndComeToRest) {
  const FrameCase cases[] = {
      // Two wing beats of 0.24 s: up, level, down, level.
      {"Anims/BirdFlight", "Wing", "Wing_Fold", "Fly", 29,
       {"Wing_Up", "Wing_Mid", "Wing_Down", "Wing_Mid", "Wing_Up", "Wing_Mid", "Wing_Down", "Wing_Mid"}, "Idle", "Wing_Fold"},
      // The crypt's candles flicker while they burn low, the pass of 0.72 s over and over.
      {"Anims/CryptCandles", "Left", "Flame_1", "", 44,
       {"Flame_1", "Flame_2", "Flame_1", "Flame_3", "Flame_2", "Flame_3", "Flame_1"}, "", ""},
      // ... and faster as they flare up.
      {"Anims/CryptCandles", "Right", "Flame_3", "OnPlay", 40,
       {"Flame_2", "Flame_3", "Flame_1", "Flame_2", "Flame_1", "Flame_3", "Flame_2"}, "", ""},
      // The workshop's hearth, lit: its tongues of flame rise and fall for the two seconds it takes.
      {"Anims/ArrangeHearth", "Fire", nullptr, "OnPlay", 33,
       {"Hearth_Fire_1", "Hearth_Fire_2", "Hearth_Fire_3", "Hearth_Fire_2", "Hearth_Fire_1", "Hearth_Fire_3"}, "", ""},
      // The front door swings in on its hinge, its face darkening and its edge showing.
      {"Anims/FrontDoorSeal", "Leaf", nullptr, "OnIdle", 66,
       {"FrontDoor_Sealed", "FrontDoor_Open_1", "FrontDoor_Open_2", "FrontDoor_Open_3"}, "", ""},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.controller);
    auto* root = GameObject::Create("Animated");
    root->AddComponent<Image>();
    auto* child = GameObject::Create(c.child, root);
    auto* image = child->AddComponent<Image>();
    auto* animator = root->AddComponent<Animator>();
    ASSERT_TRUE(animator->SetController(c.controller));
    Frames(2);
    if (c.atStart) {
      ASSERT_TRUE(image->sprite);
      EXPECT_EQ(image->sprite->name, c.atStart);
    }
    if (*c.trigger) animator->SetTrigger(c.trigger);
    EXPECT_EQ(Watch(image, c.frames), c.shown);
    if (*c.restTrigger) {
      animator->SetTrigger(c.restTrigger);
      Frames(3);
      ASSERT_TRUE(image->sprite);
      EXPECT_EQ(image->sprite->name, c.restFrame);
    }
    Destroy(root);
    Frames(1);
  }
}

// Calm motion (the reduced-motion option): the flickering frames change at most three times a
// second, a loop by playing slower (still moving, in order) and a one-off by holding each frame,
// while its clip keeps its length and comes to rest on the same last frame.
TEST_F(AnimationFrames, CalmMotionKeepsFlickerAtThreeChangesASecondOrFewer) {
  struct Case {
    const char* controller;
    const char* child;
    const char* trigger;
    bool loops;
  } cases[] = {
      {"Anims/CryptCandles", "Left", "", true},
      {"Anims/BirdFlight", "Wing", "Fly", true},
      {"Anims/CryptCandles", "Right", "OnPlay", false},
      {"Anims/ArrangeHearth", "Fire", "OnPlay", false},
  };
  std::map<std::string, std::vector<std::string>> restFrames;  // a one-off's last frame, as drawn then calm
  for (const Case& c : cases) {
    for (bool calm : {false, true}) {
      SCOPED_TRACE(std::string(c.controller) + " " + c.child + (calm ? " calm" : " as drawn"));
      engine->SetCalmMotion(calm);
      auto* root = GameObject::Create("Animated");
      root->AddComponent<Image>();
      auto* image = GameObject::Create(c.child, root)->AddComponent<Image>();
      auto* animator = root->AddComponent<Animator>();
      ASSERT_TRUE(animator->SetController(c.controller));
      Frames(2);
      if (*c.trigger) animator->SetTrigger(c.trigger);
      std::vector<int> changedAt;
      std::string last = image->sprite ? image->sprite->name : "";
      const int frames = 180;
      for (int i = 1; i <= frames; ++i) {
        Frames(1);
        std::string name = image->sprite ? image->sprite->name : "";
        if (name != last) changedAt.push_back(i);
        last = name;
      }
      int closest = frames;
      for (size_t i = 1; i < changedAt.size(); ++i) closest = std::min(closest, changedAt[i] - changedAt[i - 1]);
      if (calm) {
        EXPECT_GE(closest, 19) << "frames apart (60 a second)";
        EXPECT_LE(changedAt.size(), 10u);
        EXPECT_GE(changedAt.size(), c.loops ? 7u : 2u) << "it still moves";
      } else {
        EXPECT_LT(closest, 10) << "drawn to flicker faster than the calm pace";
      }
      if (!c.loops) {
        EXPECT_GE(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.f);
        restFrames[c.controller + std::string(c.child)].push_back(last);
      }
      Destroy(root);
      Frames(1);
    }
  }
  engine->SetCalmMotion(false);
  for (auto& [which, rest] : restFrames) EXPECT_EQ(rest[0], rest[1]) << which << ": the same last frame, calm or not";
}

}  // namespace
