#pragma once
// Close-ups solved by swapping pieces into order: each adds its own effect (a fade, a rumble, a
// chain sliding in, a picture appearing, a note gate, a vial filling) to the swap arrangement.
#include <string>
#include <vector>

#include "game/puzzles/selection_puzzles.h"
#include "platform/ui/graphics.h"

// This family's swap close-ups: their selection, its logic and the list of correct tags are
// checked as content (the plain ArrangePuzzle is not).
class ArrangeCloseUp : public ArrangePuzzle, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
};

class SwapTilesPuzzle : public ArrangeCloseUp {
 public:
  platform::Ref<platform::CanvasGroup> canvasGroup;  // the tile layer
  bool _rumbleOnSolved = false;

  void reflect(platform::Reflector& r) override;
  void HasArrangedCorrectly() override;

 protected:
  void Start() override;
};

class PuzzleBlueFlowerStone : public ArrangeCloseUp {
 public:
  platform::Ref<RequireInventory> _requireInventory;

  void reflect(platform::Reflector& r) override;
  void HasArrangedCorrectly() override;

 protected:
  void Start() override;
  void Update(float dt) override;
};

class PuzzleBrooches : public ArrangeCloseUp {
 public:
  platform::Ref<platform::Image> _chain;
  platform::Vec2 _chainFinalPos{0, 0};  // anchored position

  void reflect(platform::Reflector& r) override;

 protected:
  void Start() override;
  void Update(float dt) override;
};

class PuzzleHandFan : public ArrangeCloseUp {
 public:
  platform::Ref<platform::Image> _fullLadyImage;
  platform::Ref<platform::CanvasGroup> _handsCanvasGroup;

  void reflect(platform::Reflector& r) override;
  void OnAfterSwap(UIView* child, UIView* selectedChild) override;
  void HasArrangedCorrectly() override;

 protected:
  void Start() override;
};

// Counts the order only once the journal holds the candle picture's note.
class PuzzleSwapCandle : public ArrangeCloseUp {
 public:
  void HasArrangedCorrectly() override;

 protected:
  bool AcceptsSolution() const override;
  void Start() override;
};

// Arranged, then filled: the beaker's liquid drips in and the content rises one step for every
// third drop; the towel can be used once the beaker has been.
class PuzzleVial : public ArrangeCloseUp {
 public:
  static constexpr float SPEED = 170;  // world units per second
  static constexpr int DROP_COUNT_TI_FILL = 3;
  static constexpr float FILL_STEP = 0.2f;

  platform::Ref<RequireInventory> _requireInventoryBeaker;
  platform::Ref<RequireInventory> _requireInventoryTowel;
  float DROP_Y = -26;
  bool _animated = false;
  platform::Ref<platform::GameObject> _liquidRectTrans;  // the falling drop
  platform::Ref<platform::GameObject> _contentRectTrans;
  platform::Ref<platform::GameObject> _backContentRectTrans;
  platform::Ref<Soundable> _dropLiquidSound;
  platform::Ref<Soundable> _vialSolvedSound;
  int _dropCount = 0;
  bool _isContentFull = false;
  platform::Vec2 _defaultPos{0, 0};
  platform::Ref<platform::Image> _contentImage;
  platform::Ref<platform::Image> _backContentImage;
  platform::Ref<platform::Image> _towelImage;

  void reflect(platform::Reflector& r) override;
  void HasArrangedCorrectly() override;
  void CheckContent(std::vector<std::string>& problems) const override;
  bool BeakerUsed() const { return _requireInventoryBeaker && _requireInventoryBeaker->_hasInventoryUsed; }

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  void StartPouring();
  void CountDrop();
  void SetTowelTappable(bool on);
};
