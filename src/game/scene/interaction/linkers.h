/*
 * Declares the composites that let one container affect another and those that record progress.
 * Classes that derive from SavingComposite carry their settings through a record with a matching
 * Save and Restore; those that derive directly from Composite return a null RecordType. Variants
 * inherit the fields and record of their base class and change only ReceiveEvent, that is, which
 * event they wait for and what they send. A field added to a saving class therefore has to be
 * handled in reflect, Save, Restore and, unless it is meant to outlive a reuse, Reset.
 */
#pragma once
// Composites that act on other containers of the game scene, found by container type and unique
// name, and the progress keepers: counters, hint and map updaters.
//
// A linker broadcasts into its target's tree with the target as sender, so the target's own
// composites take the event as their own. A target that is not live is left alone.
#include <string>

#include "game/scene/interaction/interaction_composites.h"

// Makes a door accessible once its own container is solved.
class ToGameSceneLinker : public SavingComposite<ToGameSceneLinkerXmlData> {
 public:
  // Unique name of the door to act on; the container type is fixed by the class that sends, not
  // stored here.
  std::string _toGameSceneUniqueName;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  // Opens the door; false when it is not live.
  bool Link();
  void Save(ToGameSceneLinkerXmlData& rec) const override;
  void Restore(const ToGameSceneLinkerXmlData& rec) override;
};

// Opens the door when a whole group of puzzles is done and then shows the game scene, provided the
// door was live.
class ToGameSceneLinkerOnMultiSolved : public ToGameSceneLinker {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Its target is a switchable door, which then leads elsewhere.
class SwitchableToGameSceneLinker : public ToGameSceneLinker {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Makes the entrance of a close-up change its picture after an entry click or a solve.
class ToPuzzleSceneLinker : public SavingComposite<ToPuzzleSceneLinkerXmlData> {
 public:
  std::string _toPuzzleSceneUniqueName;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  void Save(ToPuzzleSceneLinkerXmlData& rec) const override;
  void Restore(const ToPuzzleSceneLinkerXmlData& rec) override;
};

// Shares the name and record of its base but opens the close-up instead of changing its picture,
// and ignores entry clicks.
class ToPuzzleSceneActivator : public ToPuzzleSceneLinker {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Switches taps on another container on or off after a pick, an entry click, a solve or the right
// item.
class ClickableActivator : public SavingComposite<ClickableActivatorXmlData> {
 public:
  // Type and name together identify the target. EMPTY is the state after Reset, before a record
  // has chosen one.
  ContainerType _saveableType = ContainerType::EMPTY;
  std::string _saveableUniqueName;
  // True makes the target clickable, false makes it unclickable; neither value means "leave as it
  // is".
  bool _setClickable = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  void Save(ClickableActivatorXmlData& rec) const override;
  void Restore(const ClickableActivatorXmlData& rec) override;
};

// Shows or hides another container's image; the trigger is in ReceiveEvent and the effect in
// Apply, so a variant can change one without the other.
class ImageActivator : public SavingComposite<ImageActivatorXmlData> {
 public:
  ContainerType _saveableType = ContainerType::EMPTY;
  std::string _saveableUniqueName;
  // Chooses between SET_ACTIVE and SET_INACTIVE; with the default false a trigger hides the
  // target.
  bool _setActive = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  void Apply();
  void Save(ImageActivatorXmlData& rec) const override;
  void Restore(const ImageActivatorXmlData& rec) override;
};

// Same effect as the base class, held back until ON_MULTIPLE_PUZZLES_SOLVED comes from its own
// container.
class ImageActivatorOnMultiSolved : public ImageActivator {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Tells a picture with several states to keep its current state across visits. It does not step
// the picture itself.
class MultiSpriteActivator : public Composite {
 public:
  std::string _uniqueName;

  void reflect(platform::Reflector& r) override { r.field("_uniqueName", _uniqueName); }
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  const std::type_info* RecordType() const override { return nullptr; }
};

// Fires a particle trigger in another container. It has no once-only flag, so each accepted event
// sends again.
class ParticleActivator : public Composite {
 public:
  std::string _uniqueName;

  void reflect(platform::Reflector& r) override { r.field("_uniqueName", _uniqueName); }
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  const std::type_info* RecordType() const override { return nullptr; }
};

// Marks another container spent (or not) directly, without an event.
class SaveableValidator : public SavingComposite<SaveableValidatorXmlData> {
 public:
  ContainerType _saveableType = ContainerType::EMPTY;
  std::string _saveableUniqueName;
  // Copied as it is into the target's _isInvalid, so false revives a spent container.
  bool _setInvalid = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  void Save(SaveableValidatorXmlData& rec) const override;
  void Restore(const SaveableValidatorXmlData& rec) override;
};

// Starts an animation in another container on a solve, optionally going back to the game scene
// first. It is also the base for the variants below, which share its record.
class AnimLinker : public SavingComposite<AnimLinkerXmlData> {
 public:
  std::string _animUniqueName;
  // Whether a solve also closes the close-up. It applies even if no live animation was found, as
  // the send result is not checked.
  bool _backToGameOnSolved = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;  // the back-to-game flag is configuration and stays

 protected:
  static bool IsSolvedEvent(ComponentEvent cEv);
  void Save(AnimLinkerXmlData& rec) const override;
  void Restore(const AnimLinkerXmlData& rec) override;
};

// Waits for the whole group, and adds a shake of the scene to the animation.
class AnimLinkerOnMultiSolvedPuzzle : public AnimLinker {
 public:
  static constexpr float SHAKE_DURATION = 6.0f;
  static constexpr float SHAKE_MAGNITUDE = 0.3f;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Sends the on-awake form of the play event instead of the immediate one.
class AnimLinkerSetPlayOnAwake : public AnimLinker {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Plays a background animation; only the container type of the target differs from the sibling
// variants.
class BGAnimLinker : public AnimLinker {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Starts a looping sound in another container on a solve. Nothing here stops it again.
class SoundLinker : public Composite {
 public:
  std::string _soundUniqueName;

  void reflect(platform::Reflector& r) override { r.field("_soundUniqueName", _soundUniqueName); }
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  const std::type_info* RecordType() const override { return nullptr; }
};

// Shared tally for a group of puzzles. It handles no events itself: CounterSolvedPuzzleLinker
// finds it by name and calls IncrementAndCheckHasMax.
class CounterSolvedPuzzle : public SavingComposite<CounterSolvedPuzzleXmlData> {
 public:
  int _maxSolvedPuzzle = 0;
  // Can pass the maximum, since increments are not capped; the group is reported only at the
  // moment both are equal.
  int _currentSolvedPuzzle = 0;

  void reflect(platform::Reflector& r) override;
  void Reset() override;
  // Counts one more solve; true when the count now equals the maximum.
  bool IncrementAndCheckHasMax();

 protected:
  void Save(CounterSolvedPuzzleXmlData& rec) const override;
  void Restore(const CounterSolvedPuzzleXmlData& rec) override;
};

// Placed in each puzzle of a group and given the counter's name; the linker that brings the count
// to its maximum raises the group event.
class CounterSolvedPuzzleLinker : public SavingComposite<CounterSolvedPuzzleLinkerXmlData> {
 public:
  std::string _counterSolvedUniqueName;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  void Save(CounterSolvedPuzzleLinkerXmlData& rec) const override;
  void Restore(const CounterSolvedPuzzleLinkerXmlData& rec) override;
};

// Counts the burning manor's puzzles in the player record, up to MAX_BURN_MANOR.
class CounterBurnManor : public Composite {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  const std::type_info* RecordType() const override { return nullptr; }
};

// Advances one hint in the saved hint data, once, when its container is solved or set inactive.
class HintUpdater : public SavingComposite<HintUpdaterXmlData> {
 public:
  std::string _hintId;
  // Saved with the record so the one-time update holds across visits.
  bool _hasUpdated = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  void UpdateHint();

 protected:
  void Save(HintUpdaterXmlData& rec) const override;
  void Restore(const HintUpdaterXmlData& rec) override;
};

// Adds one scene to the player's opened scenes the first time its container is activated.
class MapUpdater : public SavingComposite<MapUpdaterXmlData> {
 public:
  std::string _sceneId;
  bool _hasUpdated = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  void UpdateMap();

 protected:
  void Save(MapUpdaterXmlData& rec) const override;
  void Restore(const MapUpdaterXmlData& rec) override;
};
