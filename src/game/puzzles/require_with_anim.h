#pragma once
// A close-up solved by using items on it, after which an animation plays; the end of the
// animation's "OnPlay" state marks the puzzle solved.
#include <vector>

#include "game/puzzles/tool_solvable.h"
#include "game/scene/interaction/interaction_composites.h"
#include "platform/motion/animator.h"

class PuzzleRequireWithAnim : public platform::Component, public IToolSolvable {
 public:
  static constexpr const char* PLAY_ANIM_NAME = "OnPlay";

  platform::Ref<platform::Animator> _animator;
  platform::Ref<Puzzleable> _puzzleable;
  std::vector<platform::Ref<RequireInventory>> _requireInventories;
  bool _isPlayingAnim = false;
  bool _backToGameSceneOnSolved = false;

  void reflect(platform::Reflector& r) override;
  // Every listed item has been used (true for none).
  bool CanPlayAnim() const;
  bool IsSolved() const;
  // Uses every required item not yet used from the bar, as the player does (the item selected,
  // its thing tapped); the animation then plays by the normal rules and its end marks the puzzle
  // solved. False, moving nothing, while the bar lacks one of them or a thing takes no tap.
  bool SolveByTool() override;

 protected:
  void Start() override;
  void Update(float dt) override;
  virtual void OnStartPlayingAnimCallback();
  virtual void HasPlayedAnimCallback();

 private:
  bool _endReported = false;  // stands in for the solved flag when no Puzzleable is set
};
