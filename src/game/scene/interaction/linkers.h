#pragma once
// Composites that act on other containers of the game scene, found by container type and unique
// name, and the progress keepers: counters, hint and map updaters.
//
// A linker broadcasts into its target's tree with the target as sender, so the target's own
// composites take the event as their own. A target that is not live is left alone.
#include <string>

#include "game/scene/interaction/interaction_composites.h"

class ToGameSceneLinker : public Composite {
 public:
  std::string _toGameSceneUniqueName;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;

 protected:
  // Opens the door; false when it is not live.
  bool Link();
};

class ToGameSceneLinkerOnMultiSolved : public ToGameSceneLinker {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Its target is a switchable door, which then leads elsewhere.
class SwitchableToGameSceneLinker : public ToGameSceneLinker {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class ToPuzzleSceneLinker : public Composite {
 public:
  std::string _toPuzzleSceneUniqueName;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
};

class ToPuzzleSceneActivator : public ToPuzzleSceneLinker {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class ClickableActivator : public Composite {
 public:
  ContainerType _saveableType = ContainerType::EMPTY;
  std::string _saveableUniqueName;
  bool _setClickable = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
};

class ImageActivator : public Composite {
 public:
  ContainerType _saveableType = ContainerType::EMPTY;
  std::string _saveableUniqueName;
  bool _setActive = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;

 protected:
  void Apply();
};

class ImageActivatorOnMultiSolved : public ImageActivator {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class MultiSpriteActivator : public Composite {
 public:
  std::string _uniqueName;

  void reflect(platform::Reflector& r) override { r.field("_uniqueName", _uniqueName); }
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override { return nullptr; }
};

class ParticleActivator : public Composite {
 public:
  std::string _uniqueName;

  void reflect(platform::Reflector& r) override { r.field("_uniqueName", _uniqueName); }
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override { return nullptr; }
};

// Marks another container spent (or not) directly, without an event.
class SaveableValidator : public Composite {
 public:
  ContainerType _saveableType = ContainerType::EMPTY;
  std::string _saveableUniqueName;
  bool _setInvalid = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
};

class AnimLinker : public Composite {
 public:
  std::string _animUniqueName;
  bool _backToGameOnSolved = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;  // the back-to-game flag is configuration and stays
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;

 protected:
  static bool IsSolvedEvent(ComponentEvent cEv);
};

class AnimLinkerOnMultiSolvedPuzzle : public AnimLinker {
 public:
  static constexpr float SHAKE_DURATION = 6.0f;
  static constexpr float SHAKE_MAGNITUDE = 0.3f;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class AnimLinkerSetPlayOnAwake : public AnimLinker {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class BGAnimLinker : public AnimLinker {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class SoundLinker : public Composite {
 public:
  std::string _soundUniqueName;

  void reflect(platform::Reflector& r) override { r.field("_soundUniqueName", _soundUniqueName); }
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override { return nullptr; }
};

class CounterSolvedPuzzle : public Composite {
 public:
  int _maxSolvedPuzzle = 0;
  int _currentSolvedPuzzle = 0;

  void reflect(platform::Reflector& r) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  // Counts one more solve; true when the count now equals the maximum.
  bool IncrementAndCheckHasMax();
};

class CounterSolvedPuzzleLinker : public Composite {
 public:
  std::string _counterSolvedUniqueName;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
};

// Counts the burning manor's puzzles in the player record, up to MAX_BURN_MANOR.
class CounterBurnManor : public Composite {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override { return nullptr; }
};

class HintUpdater : public Composite {
 public:
  std::string _hintId;
  bool _hasUpdated = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  void UpdateHint();
};

class MapUpdater : public Composite {
 public:
  std::string _sceneId;
  bool _hasUpdated = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  void UpdateMap();
};
