#pragma once
// Close-ups that play their animation once their items are used, each with its own reward or
// effect at the start or end of it; and the mirror wiped clean with a rag.
#include <string>

#include "game/puzzles/puzzle_interfaces.h"
#include "game/puzzles/require_with_anim.h"
#include "game/scene/containers.h"
#include "game/scene/presentation/image_composites.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"

class PuzzleRequireAnimReceiveInventory : public PuzzleRequireWithAnim {
 public:
  std::string _inventoryName;  // given at the end
  void reflect(platform::Reflector& r) override;

 protected:
  void HasPlayedAnimCallback() override;
};

class PuzzleFillBucket : public PuzzleRequireAnimReceiveInventory {};
class PuzzleGasPump : public PuzzleRequireAnimReceiveInventory {};

class PuzzleRequireAnimReceiveSolution : public PuzzleRequireWithAnim {
 public:
  EntryName _noteSolution = EntryName::WIND_CHIME_BELL;  // given at the end
  void reflect(platform::Reflector& r) override;

 protected:
  void HasPlayedAnimCallback() override;
};

class PuzzleFireplace : public PuzzleRequireAnimReceiveSolution, public IViewListener {
 public:
  void OnShow() override {}
  void OnHide() override;
  void WillHide() override {}
};

class PuzzleRagMirror : public PuzzleRequireWithAnim {
 protected:
  void HasPlayedAnimCallback() override;
};

class PuzzleGramophone : public PuzzleRequireWithAnim {
 public:
  platform::Ref<platform::GameObject> _pickableKey;
  platform::Ref<platform::Image> _pickableKeyImage;
  platform::Ref<platform::Image> _gramophoneDoor;
  platform::Ref<Soundable> _soundable;
  void reflect(platform::Reflector& r) override;

 protected:
  void Start() override;
  void OnStartPlayingAnimCallback() override;
};

class PuzzleJewelryBox : public PuzzleRequireWithAnim, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  // The lamp chain lives in the room, which a close-up template cannot point into: the chain is
  // named by its container, and found through the hub when the box opens (a direct reference,
  // when set, is used as it is).
  platform::Ref<Drawable> _lampChainDrawable;
  ContainerType _lampChainContainerType = ContainerType::TO_PUZZLE_SCENE;
  std::string _lampChainUniqueName;
  platform::Ref<platform::Image> _chestOpen;
  void reflect(platform::Reflector& r) override;
  // The chain's picture: the reference, or the Drawable of the named container of the room.
  Drawable* FindLampChain() const;

 protected:
  void Start() override;
  void HasPlayedAnimCallback() override;
};

class RequireAnimHarpCoin : public PuzzleRequireWithAnim {
 public:
  platform::Ref<platform::Image> _greenLight;
  platform::Ref<Soundable> _buttonOnSound;
  platform::Ref<Soundable> _harpOnSound;
  void reflect(platform::Reflector& r) override;

 protected:
  void Start() override;
  void HasPlayedAnimCallback() override;
};

class PuzzleFishingDiamond : public PuzzleRequireWithAnim {
 public:
  static constexpr float FADE_OUT_BG_DURATION = 0.5f;

  platform::Ref<SaveableContainerObject> _rootSaveable;  // the puzzle container
  bool _hasBackButtonActivated = false;
  platform::Ref<platform::CanvasGroup> _objCanvasGroup;
  platform::Ref<platform::Image> _backButton;
  void reflect(platform::Reflector& r) override;
  // The back button: only once the container is spent, the objects fade out and play goes on.
  void OnBackOutPuzzle();

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  bool RootInvalid() const { return _rootSaveable && _rootSaveable->_isInvalid; }
};

// The mirror's surface: every drag moves the wiped patch (the mask) under the finger, and with
// the rag selected every drag counts; the hundredth uses the rag up and solves the puzzle.
class RagMirrorArea : public platform::Component,
                      public platform::IBeginDragHandler,
                      public platform::IDragHandler,
                      public platform::IEndDragHandler,
                      public IToolSolvable,
                      public IContentRules {
 public:
  static constexpr int ON_SOLVED_COUNT = 100;

  int onSolvingCounter = 0;
  std::string _requiredInventoryName;
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<platform::Image> _mirrorMask;
  platform::Ref<platform::GameObject> _mirrorMaskRectTransform;

  void reflect(platform::Reflector& r) override;
  void OnBeginDrag(platform::PointerEventData&) override {}
  void OnDrag(platform::PointerEventData& e) override;
  void OnEndDrag(platform::PointerEventData&) override {}
  // Selects the rag and counts the drags still missing at the mirror's centre; false (nothing
  // counted) while the bar lacks the rag.
  bool SolveByTool() override;
  void CheckContent(std::vector<std::string>& problems) const override;

 protected:
  void Awake() override;

 private:
  void CountDrag();
};
