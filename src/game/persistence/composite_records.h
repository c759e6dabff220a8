/*
 * Declares the record classes for composites' saved state, and the helpers that create and fill
 * them. Nearly all derive straight from CompositeXmlData; the image, text and switchable scene
 * records go through one more level to reuse its fields. Because reflect is virtual, code holding
 * a record by its base type still reaches the full field list of the real class. A new field
 * therefore needs two edits, a member with a default here and a matching line in that class's
 * reflect.
 */
#pragma once
// Records of the composites' saved state. Each holds the component index of its composite and the
// composite's own fields; the scene file marks each with its class name.
//
// Records are plain: public fields with their defaults and no constructor taking them in order.
// One is made empty and filled by field name (MakeRecord below, or a composite's Save), so a
// field added or moved can never shift the others.
//
// String fields and the lists of these records may be absent (std::nullopt): an absent string
// or list is left out of the file, an empty one is written empty.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/persistence/stored_enums.h"
#include "platform/core/object.h"

// A composite's position in its container's component list; a record of this exact class is a
// composite that saves nothing else.
class CompositeXmlData : public platform::Reflectable {
 public:
  // MakeRecord sets this from its argument. A record made by Filled stays at 0 unless its fill
  // function sets the index itself.
  int _componentIndex = 0;
  void reflect(platform::Reflector& r) override;
};

// A record of class Rec at `componentIndex`, with the fields `fill` sets and the defaults elsewhere.
template <class Rec, class Fill>
std::unique_ptr<Rec> MakeRecord(int componentIndex, Fill&& fill) {
  // The default member initializers run here, so any field the fill function leaves alone already
  // has a defined value.
  auto rec = std::make_unique<Rec>();
  // Set before fill runs, so fill can read the index; it can also overwrite it, in which case
  // fill's value stands.
  rec->_componentIndex = componentIndex;
  // Called once, before this function returns, and given the real class instead of the base. A
  // lambda that captures the caller's locals by reference is therefore fine.
  fill(*rec);
  // Ownership passes to the caller, and the unique_ptr can be moved into one of the base type when
  // it joins a mixed list.
  return rec;
}
template <class Rec>
std::unique_ptr<Rec> MakeRecord(int componentIndex) {
  // The do-nothing lambda selects the overload above, so both forms share one path.
  // MakeRecord<PuzzleableXmlData>(3) gives index 3 and _hasSolved false.
  return MakeRecord<Rec>(componentIndex, [](Rec&) {});
}

// A record of class Rec with the fields `fill` sets and the defaults elsewhere.
template <class Rec, class Fill>
Rec Filled(Fill&& fill) {
  // Made as a local and returned by value, for records or other default-constructible types that
  // need no heap allocation and no component index argument.
  Rec rec;
  fill(rec);
  return rec;
}

class AnimatableXmlData : public CompositeXmlData {
 public:
  // Plain flags have no absent state: after filling, a false that was set and a false left by
  // default look the same.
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
  std::optional<std::string> _animUniqueName;
  bool _backToGameOnSolved = false;
  void reflect(platform::Reflector& r) override;
};

class BGMStopperXmlData : public CompositeXmlData {
 public:
  bool _stopBGM = false;
  void reflect(platform::Reflector& r) override;
};

// Also the base of the two changeable image records, so a change of default here changes theirs as
// well.
class DrawableXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _spriteName;
  float _width = 0;
  float _height = 0;
  float _x = 0;
  float _y = 0;
  // Has no initializer here, so its starting value is whatever platform::Color's default
  // constructor gives.
  platform::Color _color;
  bool _disabledOnAwake = false;
  float _rotation = 0;
  bool _unclickable = false;
  void reflect(platform::Reflector& r) override;
};

// Keeps the changed sprite beside the inherited _spriteName instead of replacing it, so both names
// survive a save.
class ChangeableImageXmlData : public DrawableXmlData {
 public:
  std::optional<std::string> _changedSpriteName;
  float _changedSpritePosX = 0;
  float _changedSpritePosY = 0;
  bool _unclickableOnChange = false;
  // Stored on its own because the presence of _changedSpriteName only says that a second sprite is
  // known, not that the change has happened.
  bool _hasSpriteChanged = false;
  bool _movableOnChange = false;
  void reflect(platform::Reflector& r) override;
};

class ClickableActivatorXmlData : public CompositeXmlData {
 public:
  // A named enumerator as the default keeps the value defined in an unfilled record, but it also
  // makes that record indistinguishable from one set to PICKABLE on purpose.
  ContainerType _saveableType = ContainerType::PICKABLE;
  std::optional<std::string> _saveableUniqueName;
  bool _setClickable = false;
  void reflect(platform::Reflector& r) override;
};

class CounterSolvedPuzzleXmlData : public CompositeXmlData {
 public:
  // Both counts start at 0, so in an unfilled record they are equal and a check of current against
  // maximum would already hold. Fill the maximum before comparing them.
  int _currentSolvedPuzzle = 0;
  int _maxSolvedPuzzle = 0;
  void reflect(platform::Reflector& r) override;
};

class CounterSolvedPuzzleLinkerXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _counterSolvedUniqueName;
  void reflect(platform::Reflector& r) override;
};

class EntryXmlData : public CompositeXmlData {
 public:
  // None of these three defaults means "no entry": an unfilled record reads as WIND_CHIME_BELL in
  // DIARY_1, so set all three when creating one.
  EntryName _entryIndex = EntryName::WIND_CHIME_BELL;
  DiaryName _diaryIndex = DiaryName::DIARY_1;
  EntryType _entryType = EntryType::DIARY;
  void reflect(platform::Reflector& r) override;
};

class FxableXmlData : public CompositeXmlData {
 public:
  // The cast gives the enum's zero value without depending on the name of an enumerator.
  FXType _fxType = static_cast<FXType>(0);
  void reflect(platform::Reflector& r) override;
};

class HintUpdaterXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _hintId;
  bool _hasUpdated = false;
  void reflect(platform::Reflector& r) override;
};

class ImageActivatorXmlData : public CompositeXmlData {
 public:
  ContainerType _saveableType = ContainerType::PICKABLE;
  std::optional<std::string> _saveableUniqueName;
  bool _setActive = false;
  void reflect(platform::Reflector& r) override;
};

class MapUpdaterXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _sceneId;
  bool _hasUpdated = false;
  void reflect(platform::Reflector& r) override;
};

class MultiRequireInventoryXmlData : public CompositeXmlData {
 public:
  bool _hasInventoryUsed = false;
  bool _isParentStillValidOnSolved = false;
  // The optional wraps the whole list, not its entries, so check that it has a value before
  // looping over it; an entry itself cannot be absent.
  std::optional<std::vector<std::string>> _requiredInventoryNames;
  void reflect(platform::Reflector& r) override;
};

class MultiSpriteChangeableImageXmlData : public DrawableXmlData {
 public:
  int _curChangedSprite = 0;
  bool _dontSaveChangedSprite = false;
  // Each of the five lists is optional by itself and the class does not tie their lengths
  // together, so code that fills or indexes them has to keep them in step.
  std::optional<std::vector<std::string>> _changedSprites;
  std::optional<std::vector<float>> _changedPositionsX;
  std::optional<std::vector<float>> _changedPositionsY;
  std::optional<std::vector<float>> _changedScalesX;
  std::optional<std::vector<float>> _changedScalesY;
  void reflect(platform::Reflector& r) override;
};

class OnRequiredInventoryAutomateEntryXmlData : public CompositeXmlData {
 public:
  EntryType _entryType = EntryType::DIARY;
  EntryName _entryIndex = EntryName::WIND_CHIME_BELL;
  DiaryName _diaryIndex = DiaryName::DIARY_1;
  float _jotDownDelay = 0;
  void reflect(platform::Reflector& r) override;
};

class ParticleTriggerXmlData : public CompositeXmlData {
 public:
  ParticleType _particleType = ParticleType::FIREPLACE;
  float _delay = 0;
  bool _playOnlyOnce = false;
  bool _hasBeenPlayed = false;
  bool _needAnotherTrigger = false;
  // A separate flag is needed because 0, 0, 0 is a valid position and cannot also stand for "no
  // position given".
  bool _setPos = false;
  float _posX = 0;
  float _posY = 0;
  float _posZ = 0;
  void reflect(platform::Reflector& r) override;
};

class PickableXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _pickableName;
  bool _hasPicked = false;
  void reflect(platform::Reflector& r) override;
};

class PuzzleableXmlData : public CompositeXmlData {
 public:
  bool _hasSolved = false;
  void reflect(platform::Reflector& r) override;
};

class RequireInventoryXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _requiredInventoryName;
  bool _hasInventoryUsed = false;
  bool _isParentStillValidOnSolved = false;
  void reflect(platform::Reflector& r) override;
};

class TextableXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _textId;
  void reflect(platform::Reflector& r) override;
};

// Adds its two lists to the inherited _textId, so the record can be used wherever a
// TextableXmlData is accepted.
class RequireInventoryTextXmlData : public TextableXmlData {
 public:
  std::optional<std::vector<std::string>> _wrongInventTextIds;
  std::optional<std::vector<std::string>> _wrongInventNames;
  void reflect(platform::Reflector& r) override;
};

class RequirePickableXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _currentItem;
  void reflect(platform::Reflector& r) override;
};

class SaveableValidatorXmlData : public CompositeXmlData {
 public:
  ContainerType _saveableType = ContainerType::PICKABLE;
  std::optional<std::string> _saveableUniqueName;
  // Stored under the key setValid with its value unchanged, so read the file's value as this
  // member's value.
  bool _setInvalid = false;
  void reflect(platform::Reflector& r) override;
};

class SFXStopperXmlData : public CompositeXmlData {
 public:
  bool _stopSFX = false;
  std::optional<std::string> _sfxName;
  void reflect(platform::Reflector& r) override;
};

class SoundXmlData : public CompositeXmlData {
 public:
  // The name is the only field here that can be absent; the numbers and flags always hold a value,
  // starting at 0 and false.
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
  std::optional<std::string> _soundName;
  // Kept apart from _isFadeOnStop, so a time of 0 and a fade that is switched off are two distinct
  // settings.
  float _fadeTime = 0;
  bool _isFadeOnStop = false;
  void reflect(platform::Reflector& r) override;
};

class ToGameSceneXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _toGameScene;
  bool _isInaccesible = false;
  void reflect(platform::Reflector& r) override;
};

// Holds its second destination next to the inherited _toGameScene, so the first is still known
// after a save.
class SwitchableToGameSceneXmlData : public ToGameSceneXmlData {
 public:
  std::optional<std::string> _switchToGameScene;
  void reflect(platform::Reflector& r) override;
};

class ToGameSceneLinkerXmlData : public CompositeXmlData {
 public:
  // Stored under the key toPuzzleSceneUniqueName, so a search of the scene files for this member's
  // name finds nothing.
  std::optional<std::string> _toGameSceneUniqueName;
  void reflect(platform::Reflector& r) override;
};

class ToPuzzleSceneXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _toPuzzleScene;
  bool _isInaccessible = false;
  void reflect(platform::Reflector& r) override;
};

class ToPuzzleSceneLinkerXmlData : public CompositeXmlData {
 public:
  std::optional<std::string> _toPuzzleSceneUniqueName;
  void reflect(platform::Reflector& r) override;
};

class TweenableXmlData : public CompositeXmlData {
 public:
  // Starts as FLASH, a real tween type, so a record that should use another must set it
  // explicitly.
  TweenType _tweenType = TweenType::FLASH;
  bool _isUnderneathBG = false;
  void reflect(platform::Reflector& r) override;
};
