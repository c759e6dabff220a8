#pragma once
// The four save documents and the plain records inside them. Every file's root element is
// "AbstractDataPersister", marked with the concrete record class.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/persistence/composite_records.h"
#include "platform/core/reflect.h"

class AbstractDataPersister : public platform::Reflectable {
 public:
  // Sets the record's starting state.
  virtual void Reset() {}
};

// One saveable container with its saveable children and its composites' records.
class SaveableContainerXmlData : public platform::Reflectable {
 public:
  SaveableContainerXmlData() = default;
  // Copies are deep: the composite records are cloned.
  SaveableContainerXmlData(const SaveableContainerXmlData& o);
  SaveableContainerXmlData& operator=(const SaveableContainerXmlData& o);
  SaveableContainerXmlData(SaveableContainerXmlData&&) = default;
  SaveableContainerXmlData& operator=(SaveableContainerXmlData&&) = default;

  platform::NullableString _uniqueName;
  platform::NullableString _prefabName;
  ContainerType _containerType = ContainerType::PICKABLE;
  bool _isInvalid = false;
  std::vector<SaveableContainerXmlData> _children;
  std::vector<std::unique_ptr<CompositeXmlData>> _composites;

  void reflect(platform::Reflector& r) override;
};

using SaveableList = std::vector<SaveableContainerXmlData>;

// The state of one game scene: its background and every saveable container, filed by type.
class SceneDataPersister : public AbstractDataPersister {
 public:
  SceneDataPersister();
  // The views point into this object, so it stays where it was made.
  SceneDataPersister(const SceneDataPersister&) = delete;
  SceneDataPersister& operator=(const SceneDataPersister&) = delete;

  platform::NullableString SceneName;
  DrawableXmlData GameSceneBG;
  SaveableList Pickables, ToGameScenes, BackToGameScenes, ToPuzzleScenes, StoryTexts, Entries, PuzzleObjects, FXs,
      Tweens, OverlayImages, Animatables, RequireInventories, OverlayPuzzles, AddOnImages, BGAnimations,
      CounterSolvedPuzzles, Sounds, ParticleTriggers, BehindAnimImages, SwitchableToGameScenes, MapUpdaters,
      BGMStoppers, SFXStoppers, RequireInventoryWithTexts;

  // Views over the lists above (not written): the lists in the order records are applied, and
  // the list of each container type. EMPTY has none; MULTI_SPRITE_ADD_ON shares AddOnImages.
  std::vector<SaveableList*> Saveables;
  std::map<ContainerType, SaveableList*> SaveablesDicts;

  // Builds the views when both are empty; never clears records.
  void Reset() override;
  void reflect(platform::Reflector& r) override;

  // Appends to the list of the record's type; a type without a list drops the record.
  void AddNewSaveables(SaveableContainerXmlData xmlData);
  // Replaces every top-level record of the same type and unique name, in every list, by a copy
  // of `xmlData`. A record with no match is not added.
  void UpdateSaveables(const SaveableContainerXmlData& xmlData);
  // In each list, at the first top-level record of that type and name, replaces the first
  // composite record of exactly componentData's type by a copy of it that keeps the replaced
  // record's component index.
  void UpdateSpecificComponent(ContainerType containerType, const std::string& uniqueName,
                               const CompositeXmlData& componentData);
  // Index of the first record of exactly the candidate's type, or -1.
  static int GetComponentDataIndex(const std::vector<std::unique_ptr<CompositeXmlData>>& composites,
                                   const CompositeXmlData& candidateComposite);
  // The number of top-level records in all lists.
  size_t RecordCount() const;
};

// An item in the inventory bar.
class InventoryXmlData : public platform::Reflectable {
 public:
  InventoryXmlData() = default;
  platform::NullableString _spriteName;       // the item's picture
  platform::NullableString _collectibleName;  // the item's name, the key of every item requirement
  void reflect(platform::Reflector& r) override;
};

class PlayerDataPersister : public AbstractDataPersister {
 public:
  platform::NullableString _previousScene;
  platform::NullableString _currentScene;
  int _burnManorCounter = 0;
  bool _hasPlayedIntro = false;
  std::vector<InventoryXmlData> _inventories;
  std::vector<uint32_t> _notes;    // EntryName numbers, in the order taken
  std::vector<uint32_t> _diaries;  // DiaryName numbers, in the order taken
  std::vector<std::string> _openedScenes;

  void Reset() override;
  void reflect(platform::Reflector& r) override;
};

class HintData : public platform::Reflectable {
 public:
  HintData() = default;
  platform::NullableString _hintId;
  platform::NullableString _textId;  // localised hint text
  bool _hasImage = false;
  bool _hasSolved = false;
  void reflect(platform::Reflector& r) override;
};

class HintsPersister : public AbstractDataPersister {
 public:
  std::vector<HintData> _hints;

  // The 55 default hints, all unsolved.
  void Reset() override;
  void reflect(platform::Reflector& r) override;
  // The first hint with that id, or null.
  HintData* GetHint(const std::string& hintId);
  // Marks that hint solved when it exists.
  void UpdateHint(const std::string& hintId);
};

class SettingsData : public AbstractDataPersister {
 public:
  float _fxVolume = 0;
  float _bgVolume = 0;
  platform::NullableString _language;

  void Reset() override;
  void reflect(platform::Reflector& r) override;
};

// The three steps of the text size; every drawn text is scaled by the step's factor.
PLATFORM_ENUM(TextSize, SMALL = 0, NORMAL = 1, LARGE = 2)

// The player's options, in a file of their own beside the settings: seeing what can be tapped,
// the size of texts, calmer motion, sound effects told in the story line, and pausing when the
// window is left.
class OptionsData : public AbstractDataPersister {
 public:
  bool _hotspotReveal = false;
  TextSize _textSize = TextSize::NORMAL;
  bool _reducedMotion = false;
  bool _soundSubtitles = false;
  bool _pauseOnFocusLoss = true;

  void Reset() override;
  void reflect(platform::Reflector& r) override;
  // "" when every value is one the game knows, else what is wrong (a file edited or from a
  // newer build).
  std::string Problem() const;

  bool hotspotReveal() const { return _hotspotReveal; }
  // The factor of the text size step (1 for a step the game does not know).
  float TextScale() const;
  static float TextScale(TextSize size);
  // Shortened fades: the factor a fade's duration is multiplied by.
  float FadeScale() const { return _reducedMotion ? REDUCED_FADE_SCALE : 1.f; }
  static constexpr float REDUCED_FADE_SCALE = 0.4f;

  // The live options of the running game (GameData's record), or the defaults when there is no
  // store; never null.
  static const OptionsData& Current();
};
