// Animator queries: parameters by name and type, the playing tag, finished playing.
#include <gtest/gtest.h>

#include "framework/extensions/ui_ext.h"
#include "support/test_support.h"

using namespace Brindle;
using platform::AnimatorControllerParameterType;

namespace {

class AnimatorQueries : public testing_support::EngineTest {};

TEST_F(AnimatorQueries, ParametersTagAndFinish) {
  // Play does not loop and has no transition out, so the animator stays there once the 0.5 second
  // clip ends and its finished state can be read.
  WriteResource("Anims/Door.json", R"({"type": "AnimatorController",
    "parameters": [{"name": "OnPlay", "type": "Trigger"}, {"name": "Open", "type": "Bool"}],
    "defaultState": "Idle",
    "states": [{"name": "Idle", "tag": "idle", "loop": true},
               {"name": "Play", "tag": "OnPlay", "clip": "play", "loop": false}],
    "transitions": [{"from": "Idle", "to": "Play", "conditions": [{"parameter": "OnPlay"}]}],
    "clips": {"play": {"length": 0.5, "tracks": [{"path": "", "property": "anchoredPosition", "keys": [[0, [0, 0]], [0.5, [0, 10]]]}]}}})");
  auto* go = platform::GameObject::Create("door");
  auto* a = go->AddComponent<platform::Animator>();
  ASSERT_TRUE(a->SetController("Anims/Door"));
  EXPECT_TRUE(AnimatorExtensions::HasParameterOfType(*a, "OnPlay", AnimatorControllerParameterType::Trigger));
  // The name alone is not enough: Open exists but as a Bool. The next line shows that names are
  // case-sensitive.
  EXPECT_FALSE(AnimatorExtensions::HasParameterOfType(*a, "Open", AnimatorControllerParameterType::Trigger));
  EXPECT_FALSE(AnimatorExtensions::HasParameterOfType(*a, "open", AnimatorControllerParameterType::Bool));
  Frames(1);
  EXPECT_TRUE(AnimatorExtensions::IsPlayingTag(*a, "idle"));
  a->SetTrigger("OnPlay");
  // Gives the trigger time to carry Idle over to Play, while staying short of the clip's end.
  Frames(2);
  EXPECT_TRUE(AnimatorExtensions::IsPlayingTag(*a, "OnPlay"));
  EXPECT_FALSE(AnimatorExtensions::HasFinishedPlayingAnim(*a, "OnPlay"));
  // These frames have to cover the whole 0.5 second clip.
  Frames(40);
  EXPECT_TRUE(AnimatorExtensions::HasFinishedPlayingAnim(*a, "OnPlay"));
  // Idle's tag is no longer the playing one, so it does not count as finished.
  EXPECT_FALSE(AnimatorExtensions::HasFinishedPlayingAnim(*a, "idle"));
}

}  // namespace
