#pragma once
// Records of the composites' saved state. Each holds the component index of its composite and the
// composite's own fields; the scene file marks each with its class name.
//
// String fields and the lists of these records may be absent (std::nullopt): an absent string
// or list is left out of the file, an empty one is written empty.
#include <optional>
#include <string>
#include <vector>

#include "game/persistence/stored_enums.h"
#include "platform/core/object.h"

// A composite's position in its container's component list; a record of this exact class is a
// composite that saves nothing else.
class CompositeXmlData : public platform::Reflectable {
 public:
  CompositeXmlData() = default;
  explicit CompositeXmlData(int componentIndex) : _componentIndex(componentIndex) {}
  int _componentIndex = 0;
  void reflect(platform::Reflector& r) override;
};

class AnimatableXmlData : public CompositeXmlData {
 public:
  AnimatableXmlData() = default;
  AnimatableXmlData(int componentIndex, bool hasPlayed, bool playOnAwake, bool isStoryAnim, std::optional<std::string> animController, bool changeableAnimImage, bool stayInPuzzleSceneOnDone, bool playOnceOnly, float delayOnActivated);
  bool _hasPlayed = false;
  bool _playOnAwake = false;
  bool _isStoryAnim = false;
  std::optional<std::string> _animController;
  bool _changeableAnimImage = false;
  bool _stayInPuzzleSceneOnDone = false;
  bool _playOnceOnly = false;
  float _delayOnActivated = 0;
  void reflect(platform::Reflector& r) override;
};

class AnimLinkerXmlData : public CompositeXmlData {
 public:
  AnimLinkerXmlData() = default;
  AnimLinkerXmlData(int componentIndex, std::optional<std::string> animUniqueName, bool backToGameOnSolved);
  std::optional<std::string> _animUniqueName;
  bool _backToGameOnSolved = false;
  void reflect(platform::Reflector& r) override;
};

class BGMStopperXmlData : public CompositeXmlData {
 public:
  BGMStopperXmlData() = default;
  BGMStopperXmlData(int componentIndex, bool stopBGM);
  bool _stopBGM = false;
  void reflect(platform::Reflector& r) override;
};

class DrawableXmlData : public CompositeXmlData {
 public:
  DrawableXmlData() = default;
  DrawableXmlData(int componentIndex, std::optional<std::string> spriteName, float width, float height, float x, float y, platform::Color color, bool disabledOnAwake, float rotation, bool unclickable);
  std::optional<std::string> _spriteName;
  float _width = 0;
  float _height = 0;
  float _x = 0;
  float _y = 0;
  platform::Color _color;
  bool _disabledOnAwake = false;
  float _rotation = 0;
  bool _unclickable = false;
  void reflect(platform::Reflector& r) override;
};

class ChangeableImageXmlData : public DrawableXmlData {
 public:
  ChangeableImageXmlData() = default;
  ChangeableImageXmlData(int componentIndex, std::optional<std::string> spriteName, float width, float height, float x, float y, platform::Color color, bool disabledOnAwake, float rotation, bool unclickable, std::optional<std::string> changedSpriteName, float changedSpritePosX, float changedSpritePosY, bool unclickableOnChange, bool hasSpriteChanged, bool movableOnChange);
  std::optional<std::string> _changedSpriteName;
  float _changedSpritePosX = 0;
  float _changedSpritePosY = 0;
  bool _unclickableOnChange = false;
  bool _hasSpriteChanged = false;
  bool _movableOnChange = false;
  void reflect(platform::Reflector& r) override;
};

class ClickableActivatorXmlData : public CompositeXmlData {
 public:
  ClickableActivatorXmlData() = default;
  ClickableActivatorXmlData(int componentIndex, ContainerType saveableType, std::optional<std::string> saveableUniqueName, bool setClickable);
  ContainerType _saveableType = ContainerType::PICKABLE;
  std::optional<std::string> _saveableUniqueName;
  bool _setClickable = false;
  void reflect(platform::Reflector& r) override;
};

class CounterSolvedPuzzleXmlData : public CompositeXmlData {
 public:
  CounterSolvedPuzzleXmlData() = default;
  CounterSolvedPuzzleXmlData(int componentIndex, int currentSolvedPuzzle, int maxSolvedPuzzle);
  int _currentSolvedPuzzle = 0;
  int _maxSolvedPuzzle = 0;
  void reflect(platform::Reflector& r) override;
};

class CounterSolvedPuzzleLinkerXmlData : public CompositeXmlData {
 public:
  CounterSolvedPuzzleLinkerXmlData() = default;
  CounterSolvedPuzzleLinkerXmlData(int componentIndex, std::optional<std::string> counterSolvedUniqueName);
  std::optional<std::string> _counterSolvedUniqueName;
  void reflect(platform::Reflector& r) override;
};

class EntryXmlData : public CompositeXmlData {
 public:
  EntryXmlData() = default;
  EntryXmlData(int componentIndex, EntryName entryIndex, DiaryName diaryIndex, EntryType entryType);
  EntryName _entryIndex = EntryName::WIND_CHIME_BELL;
  DiaryName _diaryIndex = DiaryName::DIARY_1;
  EntryType _entryType = EntryType::DIARY;
  void reflect(platform::Reflector& r) override;
};

class FxableXmlData : public CompositeXmlData {
 public:
  FxableXmlData() = default;
  FxableXmlData(int componentIndex, FXType fxType);
  FXType _fxType = static_cast<FXType>(0);
  void reflect(platform::Reflector& r) override;
};

class HintUpdaterXmlData : public CompositeXmlData {
 public:
  HintUpdaterXmlData() = default;
  HintUpdaterXmlData(int componentIndex, std::optional<std::string> hintId, bool hasUpdated);
  std::optional<std::string> _hintId;
  bool _hasUpdated = false;
  void reflect(platform::Reflector& r) override;
};

class ImageActivatorXmlData : public CompositeXmlData {
 public:
  ImageActivatorXmlData() = default;
  ImageActivatorXmlData(int componentIndex, ContainerType saveableType, std::optional<std::string> saveableUniqueName, bool setActive);
  ContainerType _saveableType = ContainerType::PICKABLE;
  std::optional<std::string> _saveableUniqueName;
  bool _setActive = false;
  void reflect(platform::Reflector& r) override;
};

class MapUpdaterXmlData : public CompositeXmlData {
 public:
  MapUpdaterXmlData() = default;
  MapUpdaterXmlData(int componentIndex, std::optional<std::string> sceneId, bool hasUpdated);
  std::optional<std::string> _sceneId;
  bool _hasUpdated = false;
  void reflect(platform::Reflector& r) override;
};

class MultiRequireInventoryXmlData : public CompositeXmlData {
 public:
  MultiRequireInventoryXmlData() = default;
  MultiRequireInventoryXmlData(int componentIndex, bool hasInventoryUsed, bool isParentStillValidOnSolved, std::optional<std::vector<std::string>> requiredInventoryNames);
  bool _hasInventoryUsed = false;
  bool _isParentStillValidOnSolved = false;
  std::optional<std::vector<std::string>> _requiredInventoryNames;
  void reflect(platform::Reflector& r) override;
};

class MultiSpriteChangeableImageXmlData : public DrawableXmlData {
 public:
  MultiSpriteChangeableImageXmlData() = default;
  MultiSpriteChangeableImageXmlData(int componentIndex, std::optional<std::string> spriteName, float width, float height, float x, float y, platform::Color color, bool disabledOnAwake, float rotation, bool unclickable, int curChangedSprite, bool dontSaveChangedSprite, std::optional<std::vector<std::string>> changedSprites, std::optional<std::vector<float>> changedPositionsX, std::optional<std::vector<float>> changedPositionsY, std::optional<std::vector<float>> changedScalesX, std::optional<std::vector<float>> changedScalesY);
  int _curChangedSprite = 0;
  bool _dontSaveChangedSprite = false;
  std::optional<std::vector<std::string>> _changedSprites;
  std::optional<std::vector<float>> _changedPositionsX;
  std::optional<std::vector<float>> _changedPositionsY;
  std::optional<std::vector<float>> _changedScalesX;
  std::optional<std::vector<float>> _changedScalesY;
  void reflect(platform::Reflector& r) override;
};

class OnRequiredInventoryAutomateEntryXmlData : public CompositeXmlData {
 public:
  OnRequiredInventoryAutomateEntryXmlData() = default;
  OnRequiredInventoryAutomateEntryXmlData(int componentIndex, EntryType entryType, EntryName entryIndex, DiaryName diaryIndex, float jotDownDelay);
  EntryType _entryType = EntryType::DIARY;
  EntryName _entryIndex = EntryName::WIND_CHIME_BELL;
  DiaryName _diaryIndex = DiaryName::DIARY_1;
  float _jotDownDelay = 0;
  void reflect(platform::Reflector& r) override;
};

class ParticleTriggerXmlData : public CompositeXmlData {
 public:
  ParticleTriggerXmlData() = default;
  ParticleTriggerXmlData(int componentIndex, ParticleType particleType, float delay, bool playOnlyOnce, bool hasBeenPlayed, bool needAnotherTrigger, bool setPos, float posX, float posY, float posZ);
  ParticleType _particleType = ParticleType::FIREPLACE;
  float _delay = 0;
  bool _playOnlyOnce = false;
  bool _hasBeenPlayed = false;
  bool _needAnotherTrigger = false;
  bool _setPos = false;
  float _posX = 0;
  float _posY = 0;
  float _posZ = 0;
  void reflect(platform::Reflector& r) override;
};

class PickableXmlData : public CompositeXmlData {
 public:
  PickableXmlData() = default;
  PickableXmlData(int componentIndex, std::optional<std::string> pickableName, bool hasPicked);
  std::optional<std::string> _pickableName;
  bool _hasPicked = false;
  void reflect(platform::Reflector& r) override;
};

class PuzzleableXmlData : public CompositeXmlData {
 public:
  PuzzleableXmlData() = default;
  PuzzleableXmlData(int componentIndex, bool hasSolved);
  bool _hasSolved = false;
  void reflect(platform::Reflector& r) override;
};

class RequireInventoryXmlData : public CompositeXmlData {
 public:
  RequireInventoryXmlData() = default;
  RequireInventoryXmlData(int componentIndex, std::optional<std::string> requiredInventoryName, bool hasInventoryUsed, bool isParentStillValidOnSolved);
  std::optional<std::string> _requiredInventoryName;
  bool _hasInventoryUsed = false;
  bool _isParentStillValidOnSolved = false;
  void reflect(platform::Reflector& r) override;
};

class TextableXmlData : public CompositeXmlData {
 public:
  TextableXmlData() = default;
  TextableXmlData(int componentIndex, std::optional<std::string> textId);
  std::optional<std::string> _textId;
  void reflect(platform::Reflector& r) override;
};

class RequireInventoryTextXmlData : public TextableXmlData {
 public:
  RequireInventoryTextXmlData() = default;
  RequireInventoryTextXmlData(int componentIndex, std::optional<std::string> textId, std::optional<std::vector<std::string>> wrongInventTextIds, std::optional<std::vector<std::string>> wrongInventNames);
  std::optional<std::vector<std::string>> _wrongInventTextIds;
  std::optional<std::vector<std::string>> _wrongInventNames;
  void reflect(platform::Reflector& r) override;
};

class RequirePickableXmlData : public CompositeXmlData {
 public:
  RequirePickableXmlData() = default;
  RequirePickableXmlData(int componentIndex, std::optional<std::string> currentItem);
  std::optional<std::string> _currentItem;
  void reflect(platform::Reflector& r) override;
};

class SaveableValidatorXmlData : public CompositeXmlData {
 public:
  SaveableValidatorXmlData() = default;
  SaveableValidatorXmlData(int componentIndex, ContainerType saveableType, std::optional<std::string> saveableUniqueName, bool setInvalid);
  ContainerType _saveableType = ContainerType::PICKABLE;
  std::optional<std::string> _saveableUniqueName;
  bool _setInvalid = false;
  void reflect(platform::Reflector& r) override;
};

class SFXStopperXmlData : public CompositeXmlData {
 public:
  SFXStopperXmlData() = default;
  SFXStopperXmlData(int componentIndex, bool stopSFX, std::optional<std::string> sfxName);
  bool _stopSFX = false;
  std::optional<std::string> _sfxName;
  void reflect(platform::Reflector& r) override;
};

class SoundXmlData : public CompositeXmlData {
 public:
  SoundXmlData() = default;
  SoundXmlData(int componentIndex, std::optional<std::string> soundName, float delay, bool playOnAwake, bool playOnceOnly, bool hasPlayed, bool pauseBgmOnPlay, bool isFadeOnPlay, bool isFadeOnStop, int loopCount, bool stopOnChangeScene, bool isExclusive);
  std::optional<std::string> _soundName;
  float _delay = 0;
  bool _playOnAwake = false;
  bool _playOnceOnly = false;
  bool _hasPlayed = false;
  bool _pauseBgmOnPlay = false;
  bool _isFadeOnPlay = false;
  bool _isFadeOnStop = false;
  int _loopCount = 0;
  bool _stopOnChangeScene = false;
  bool _isExclusive = false;
  void reflect(platform::Reflector& r) override;
};

class SoundStopperXmlData : public CompositeXmlData {
 public:
  SoundStopperXmlData() = default;
  SoundStopperXmlData(int componentIndex, std::optional<std::string> soundName, float fadeTime, bool isFadeOnStop);
  std::optional<std::string> _soundName;
  float _fadeTime = 0;
  bool _isFadeOnStop = false;
  void reflect(platform::Reflector& r) override;
};

class ToGameSceneXmlData : public CompositeXmlData {
 public:
  ToGameSceneXmlData() = default;
  ToGameSceneXmlData(int componentIndex, std::optional<std::string> toGameScene, bool isInaccesible);
  std::optional<std::string> _toGameScene;
  bool _isInaccesible = false;
  void reflect(platform::Reflector& r) override;
};

class SwitchableToGameSceneXmlData : public ToGameSceneXmlData {
 public:
  SwitchableToGameSceneXmlData() = default;
  SwitchableToGameSceneXmlData(int componentIndex, std::optional<std::string> toGameScene, bool isInaccesible, std::optional<std::string> switchToGameScene);
  std::optional<std::string> _switchToGameScene;
  void reflect(platform::Reflector& r) override;
};

class ToGameSceneLinkerXmlData : public CompositeXmlData {
 public:
  ToGameSceneLinkerXmlData() = default;
  ToGameSceneLinkerXmlData(int componentIndex, std::optional<std::string> toGameSceneUniqueName);
  std::optional<std::string> _toGameSceneUniqueName;
  void reflect(platform::Reflector& r) override;
};

class ToPuzzleSceneXmlData : public CompositeXmlData {
 public:
  ToPuzzleSceneXmlData() = default;
  ToPuzzleSceneXmlData(int componentIndex, std::optional<std::string> toPuzzleScene, bool isInaccessible);
  std::optional<std::string> _toPuzzleScene;
  bool _isInaccessible = false;
  void reflect(platform::Reflector& r) override;
};

class ToPuzzleSceneLinkerXmlData : public CompositeXmlData {
 public:
  ToPuzzleSceneLinkerXmlData() = default;
  ToPuzzleSceneLinkerXmlData(int componentIndex, std::optional<std::string> toPuzzleSceneUniqueName);
  std::optional<std::string> _toPuzzleSceneUniqueName;
  void reflect(platform::Reflector& r) override;
};

class TweenableXmlData : public CompositeXmlData {
 public:
  TweenableXmlData() = default;
  TweenableXmlData(int componentIndex, TweenType tweenType, bool isUnderneathBG);
  TweenType _tweenType = TweenType::FLASH;
  bool _isUnderneathBG = false;
  void reflect(platform::Reflector& r) override;
};
