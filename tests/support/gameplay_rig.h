#pragma once
// Pieces of a game screen wired in code, as the game's own tests build their gameplay and menu
// scenes: a subscene panel, the game subscene's background cross-fade, the close-up panel with
// the animator that shows and hides it.
#include <string>

#include "game/flow/subscenes.h"
#include "platform/core/object.h"
#include "platform/motion/animator.h"
#include "platform/ui/graphics.h"

namespace gameplay_rig {

// A subscene panel of type T under `parent`, with the canvas group subscenes fade.
template <class T>
T* AddSubscene(platform::GameObject* parent, const std::string& name, SubsceneName tag) {
  auto* go = platform::GameObject::Create(name, parent);
  go->AddComponent<platform::CanvasGroup>();
  auto* s = go->AddComponent<T>();
  s->subsceneName = tag;
  return s;
}

// The background of the game subscene: the two images it cross-fades between.
inline SceneTransition* AddSceneTransition(GameSubscene* game) {
  auto* bg = platform::GameObject::Create("BG", game->gameObject());
  auto* transition = bg->AddComponent<SceneTransition>();
  transition->CurrentImage = platform::GameObject::Create("Cur", bg)->AddComponent<platform::Image>();
  transition->NextImage = platform::GameObject::Create("Next", bg)->AddComponent<platform::Image>();
  game->SceneTransitionRef = transition;
  return transition;
}

// The close-up panel's animator controller, as the game's content has it; write it to
// "Anims/Subscene.json" before AddPuzzleSubscene.
inline constexpr const char* kSubsceneAnimator = R"({
  "parameters": [{"name": "OnAppear", "type": "Trigger"}, {"name": "OnDisappear", "type": "Trigger"}],
  "states": [{"name": "Idle", "loop": true}, {"name": "Appear", "tag": "OnAppear", "clip": "fade"},
             {"name": "Disappear", "tag": "OnDisappear", "clip": "fade"}],
  "transitions": [{"from": "*", "to": "Appear", "conditions": [{"parameter": "OnAppear"}]},
                  {"from": "*", "to": "Disappear", "conditions": [{"parameter": "OnDisappear"}]}],
  "clips": {"fade": {"length": 0.25, "tracks": []}}})";

// The close-up panel, which appears and disappears through its animator.
inline PuzzleSubscene* AddPuzzleSubscene(platform::GameObject* parent) {
  auto* puzzle = AddSubscene<PuzzleSubscene>(parent, "Puzzle", SubsceneName::Gameplay_Puzzle);
  auto* anim = puzzle->gameObject()->AddComponent<platform::Animator>();
  anim->SetController("Anims/Subscene");
  puzzle->animator = anim;
  return puzzle;
}

}  // namespace gameplay_rig
