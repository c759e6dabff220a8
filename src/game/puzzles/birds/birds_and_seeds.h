#pragma once
// Three birds and three feeding places (item slots). Each seed calls its bird, which flies in and
// lands where the seed lies; on its own place it eats and stays. Taking the seed back sends the
// bird away. A flight asked for while the bird is in the air waits until it lands.
#include <string>
#include <vector>

#include "game/puzzles/item_slots.h"
#include "game/puzzles/tool_solvable.h"
#include "platform/motion/animator.h"

class Bird : public platform::Component, public IContentRules {
 public:
  static constexpr const char* FLY_ANIMATION_STATE = "Fly";
  static constexpr const char* IDLE_ANIMATION_STATE = "Idle";
  static constexpr const char* STAND_ANIMATION_STATE = "Stand";
  static constexpr const char* EAT_ANIMATION_STATE = "Eat";
  static constexpr int FLY_OUT_INDEX = -1;
  static constexpr int NO_PENDING_FLY = -99;
  static constexpr int BIRD_COUNT = 3;
  static constexpr float FLY_IN_TIME = 1;
  static constexpr float FLY_OUT_TIME = 0.7f;
  // World position of bird b standing on place p, and of bird b when away.
  static constexpr float STAND_POSITION[3][3][2] = {{{-71, 29}, {-18, 37}, {34, 28}},
                                                    {{-71, 29}, {-18, 37}, {34, 28}},
                                                    {{-40, 29}, {13, 37}, {65, 28}}};
  static constexpr float DEFAULT_POSITION[3][2] = {{-77, 90}, {57, 90}, {72, 90}};

  platform::Ref<Soundable> _soundable;
  platform::Ref<platform::Animator> _animator;
  int _index = 0;
  bool _isMoving = false;
  bool _isLock = false;
  platform::RectTransform* _rectTransform = nullptr;
  float _defaultScale = 1;
  int _pendingNextFly = NO_PENDING_FLY;
  int _currentStandIndex = FLY_OUT_INDEX;
  std::string lastState;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  void InitialAnimation(int place);
  void CheckCorrectSeeds(bool isInit);
  void Fly(int place);
  void Idle() { Fire(IDLE_ANIMATION_STATE); }
  void Hide() { Fire(IDLE_ANIMATION_STATE); }
  void Stand() { Fire(STAND_ANIMATION_STATE); }
  void Eat();
  void Refresh();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Move(platform::Vec2 target, float time, bool isFlyIn);
  void OnMoveEnded(bool isFlyIn);
  void Fire(const char* state);
  // False (with one log line) when the bird's number or the place lies outside the tables.
  bool ValidPlace(int place) const;
};

class PuzzleBirdsAndSeeds : public ToggleRequirePickablePuzzle,  // solvable by a tool through its base
                            public IViewListener,
                            public IContentRules {
 public:
  std::vector<platform::Ref<Bird>> _bird;
  std::vector<std::string> placedSeedsIndex;
  std::vector<platform::Ref<RequireInventory>> _requireInventories;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  void InitialItem(int index, const std::string& curItem) override;
  void DidPlaceRequirePickable(int index, const std::string& curItem, const std::string& prevItem,
                               PlacementType placementType, bool isPlacedCorrectly) override;
  void OnShow() override;
  void OnHide() override {}
  void WillHide() override {}
  bool AreAllGemsUsed() const;
  // The seed's bird number, or -1 for an item that is no bird's seed.
  int BirdOfSeed(const std::string& item) const;
  // The tool's move: puts the selected seed on the place that wants it, as a tap there would.
  bool PlaceSelectedSeed();
  // Puts every place's own seed on it from the bar, as the player's taps do: a wrong seed goes
  // back to the bar first (its bird leaves), and each seed calls its bird as when put by the
  // player. False, moving nothing, before the gems are in, while the bar lacks a seed, once
  // solved, or while a place is busy.
  bool SolveByTool() override;

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  Bird* BirdAt(int index) const;
  void UpdateCanToggle();
};
