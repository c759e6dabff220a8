/*
 * Describes to a reflector what the saved record classes hold, giving it a stored name and the
 * member behind it for each field. Control enters at the record's own class: a derived reflect
 * first calls its direct base, so the component index comes ahead of everything else and a class's
 * own fields come last. The stored names are the contract with files already written; member names
 * can change freely, stored names cannot. The registrations at the end tie each class to the class
 * name that marks its records in a scene file.
 */
#include "game/persistence/composite_records.h"

// The end of every base chain in these records: it calls no further reflect, and the one field it
// passes is shared by all of them.
void CompositeXmlData::reflect(platform::Reflector& r) { r.field("componentIndex", _componentIndex); }

void AnimatableXmlData::reflect(platform::Reflector& r) {
  // Without this call the component index would not reach the reflector, so a record read back
  // would keep the default index 0 and lose its link to its composite.
  CompositeXmlData::reflect(r);
  r.field("hasPlayed", _hasPlayed);
  r.field("playOnAwake", _playOnAwake);
  r.field("isStoryAnim", _isStoryAnim);
  // This member is a std::optional, unlike the flags around it, so the reflector is handed the
  // difference between an absent name and an empty one.
  r.field("animController", _animController);
  r.field("changeableAnimImage", _changeableAnimImage);
  r.field("stayInPuzzleSceneOnDone", _stayInPuzzleSceneOnDone);
  r.field("playOnceOnly", _playOnceOnly);
  r.field("delayOnActivated", _delayOnActivated);
}

void AnimLinkerXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("animUniqueName", _animUniqueName);
  r.field("backToGameOnSolved", _backToGameOnSolved);
}

void BGMStopperXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("stopBGM", _stopBGM);
}

// Passes nine fields of its own after the component index. The two image records below build on
// it, so a field added here also appears in theirs.
void DrawableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("spriteName", _spriteName);
  r.field("width", _width);
  r.field("height", _height);
  r.field("x", _x);
  r.field("y", _y);
  // The colour goes through as one field of type platform::Color, not as separate channels, so its
  // stored form is decided by the reflector.
  r.field("color", _color);
  r.field("disabledOnAwake", _disabledOnAwake);
  r.field("rotation", _rotation);
  r.field("unclickable", _unclickable);
}

void ChangeableImageXmlData::reflect(platform::Reflector& r) {
  // Calls the drawable level, not CompositeXmlData directly, because that level already passes the
  // index. The full order is 1 index, 9 drawable fields and 6 here, 16 in all; calling both bases
  // would pass componentIndex twice.
  DrawableXmlData::reflect(r);
  r.field("changedSpriteName", _changedSpriteName);
  r.field("changedSpritePosX", _changedSpritePosX);
  r.field("changedSpritePosY", _changedSpritePosY);
  r.field("unclickableOnChange", _unclickableOnChange);
  r.field("hasSpriteChanged", _hasSpriteChanged);
  // The stored name is movablePosOnChange while the member is _movableOnChange. Files are matched
  // by the stored name, so the member's name cannot be used to search for it in a scene file.
  r.field("movablePosOnChange", _movableOnChange);
}

// Has the same first two keys as ImageActivatorXmlData and SaveableValidatorXmlData; only the last
// key and the class name marking the record tell the three apart.
void ClickableActivatorXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("saveableType", _saveableType);
  r.field("saveableUniqueName", _saveableUniqueName);
  r.field("setClickable", _setClickable);
}

void CounterSolvedPuzzleXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  // Both the running count and its maximum are stored, so a reload restores the maximum from the
  // file instead of working it out again.
  r.field("currentSolvedPuzzle", _currentSolvedPuzzle);
  r.field("maxSolvedPuzzle", _maxSolvedPuzzle);
}

void CounterSolvedPuzzleLinkerXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("counterSolvedUniqueName", _counterSolvedUniqueName);
}

// Passes the same three keys as OnRequiredInventoryAutomateEntryXmlData but in another order.
// Since fields are matched by name, the two orders need not agree.
void EntryXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("entryIndex", _entryIndex);
  r.field("diaryIndex", _diaryIndex);
  r.field("entryType", _entryType);
}

void FxableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("fxType", _fxType);
}

void HintUpdaterXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("hintId", _hintId);
  r.field("hasUpdated", _hasUpdated);
}

void ImageActivatorXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("saveableType", _saveableType);
  r.field("saveableUniqueName", _saveableUniqueName);
  r.field("setActive", _setActive);
}

void MapUpdaterXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("sceneId", _sceneId);
  r.field("hasUpdated", _hasUpdated);
}

// Differs from RequireInventoryXmlData in holding a list of names where that record holds one
// string; the keys requiredInventoryNames and requiredInventoryName are therefore distinct and not
// interchangeable.
void MultiRequireInventoryXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("hasInventoryUsed", _hasInventoryUsed);
  r.field("isParentStillValidOnSolved", _isParentStillValidOnSolved);
  // The item option supplies a second name for the single entries, so the list is
  // requiredInventoryNames and an entry in it is requiredInventoryName. Both names belong to the
  // stored format.
  r.field("requiredInventoryNames", _requiredInventoryNames, {.item = "requiredInventoryName"});
}

// Goes through the drawable level as ChangeableImageXmlData does, then adds seven fields: 1 index,
// 9 drawable fields and 7 here give 17.
void MultiSpriteChangeableImageXmlData::reflect(platform::Reflector& r) {
  DrawableXmlData::reflect(r);
  r.field("curChangedSprite", _curChangedSprite);
  r.field("dontSaveChangedSprite", _dontSaveChangedSprite);
  r.field("changedSprites", _changedSprites, {.item = "changedSprite"});
  // Positions and scales are passed as separate lists of X and Y values, not as a list of pairs.
  // An entry of one list is related to the others only by its place, so the order within a list
  // has to be kept.
  r.field("changedPositionsX", _changedPositionsX, {.item = "changedPositionX"});
  r.field("changedPositionsY", _changedPositionsY, {.item = "changedPositionY"});
  r.field("changedScalesX", _changedScalesX, {.item = "changedScaleX"});
  r.field("changedScalesY", _changedScalesY, {.item = "changedScaleY"});
}

void OnRequiredInventoryAutomateEntryXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("entryType", _entryType);
  r.field("entryIndex", _entryIndex);
  r.field("diaryIndex", _diaryIndex);
  r.field("jotDownDelay", _jotDownDelay);
}

// Settings such as the delay and position are stored beside hasBeenPlayed, which records progress,
// so rewriting the record saves both together.
void ParticleTriggerXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("particleType", _particleType);
  r.field("delay", _delay);
  r.field("playOnlyOnce", _playOnlyOnce);
  r.field("hasBeenPlayed", _hasBeenPlayed);
  r.field("needAnotherTrigger", _needAnotherTrigger);
  r.field("setPos", _setPos);
  r.field("posX", _posX);
  r.field("posY", _posY);
  r.field("posZ", _posZ);
}

void PickableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("pickableName", _pickableName);
  r.field("hasPicked", _hasPicked);
}

// The smallest kind of progress record: the index and one flag. For a solved puzzle at component
// 3, the reflector gets componentIndex 3 and then hasSolved true.
void PuzzleableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("hasSolved", _hasSolved);
}

void RequireInventoryXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("requiredInventoryName", _requiredInventoryName);
  r.field("hasInventoryUsed", _hasInventoryUsed);
  r.field("isParentStillValidOnSolved", _isParentStillValidOnSolved);
}

void TextableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("textId", _textId);
}

void RequireInventoryTextXmlData::reflect(platform::Reflector& r) {
  // Brings in the index and textId through TextableXmlData, so four fields are passed in all, the
  // two lists last.
  TextableXmlData::reflect(r);
  r.field("wrongInventTextIds", _wrongInventTextIds, {.item = "wrongInventTextId"});
  r.field("wrongInventNames", _wrongInventNames, {.item = "wrongInventName"});
}

void RequirePickableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("currentItem", _currentItem);
}

void SaveableValidatorXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("saveableType", _saveableType);
  r.field("saveableUniqueName", _saveableUniqueName);
  // The key setValid carries _setInvalid as it stands, with no negation on the way: a member
  // holding true is passed as true under setValid.
  r.field("setValid", _setInvalid);
}

void SFXStopperXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("stopSFX", _stopSFX);
  r.field("sfxName", _sfxName);
}

void SoundXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("soundName", _soundName);
  r.field("delay", _delay);
  r.field("playOnAwake", _playOnAwake);
  r.field("playOnceOnly", _playOnceOnly);
  r.field("hasPlayed", _hasPlayed);
  r.field("pauseBgmOnPlay", _pauseBgmOnPlay);
  r.field("isFadeOnPlay", _isFadeOnPlay);
  r.field("isFadeOnStop", _isFadeOnStop);
  r.field("loopCount", _loopCount);
  r.field("stopOnChangeScene", _stopOnChangeScene);
  r.field("isExclusive", _isExclusive);
}

// Shares the keys soundName and isFadeOnStop with SoundXmlData. The class name on the record keeps
// them apart, so either class can gain or lose a field without touching the other.
void SoundStopperXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("soundName", _soundName);
  r.field("fadeTime", _fadeTime);
  r.field("isFadeOnStop", _isFadeOnStop);
}

void ToGameSceneXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("toGameScene", _toGameScene);
  // The key is spelled with one s before the i, unlike isInaccessible in ToPuzzleSceneXmlData.
  // Existing files use these exact spellings, so the two keys cannot be merged.
  r.field("isInaccesible", _isInaccesible);
}

void SwitchableToGameSceneXmlData::reflect(platform::Reflector& r) {
  // Supplies the index, toGameScene and isInaccesible from the base, so only the second
  // destination has to be added here.
  ToGameSceneXmlData::reflect(r);
  r.field("switchToGameScene", _switchToGameScene);
}

void ToGameSceneLinkerXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  // The key here is toPuzzleSceneUniqueName, the same one ToPuzzleSceneLinkerXmlData uses,
  // although the member is _toGameSceneUniqueName. The record's class name, not this key, says
  // which linker it belongs to.
  r.field("toPuzzleSceneUniqueName", _toGameSceneUniqueName);
}

void ToPuzzleSceneXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("toPuzzleScene", _toPuzzleScene);
  r.field("isInaccessible", _isInaccessible);
}

void ToPuzzleSceneLinkerXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("toPuzzleSceneUniqueName", _toPuzzleSceneUniqueName);
}

void TweenableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("tweenType", _tweenType);
  r.field("isUnderneathBG", _isUnderneathBG);
}

// The string is a separate argument from the class, so renaming the C++ class alone leaves the
// stored name intact, while changing the string cuts the tie to records already saved under it. A
// new record class needs a line here as well as its reflect.
PLATFORM_REGISTER_TYPE(AnimatableXmlData, "AnimatableXmlData");
PLATFORM_REGISTER_TYPE(AnimLinkerXmlData, "AnimLinkerXmlData");
PLATFORM_REGISTER_TYPE(BGMStopperXmlData, "BGMStopperXmlData");
PLATFORM_REGISTER_TYPE(DrawableXmlData, "DrawableXmlData");
PLATFORM_REGISTER_TYPE(ChangeableImageXmlData, "ChangeableImageXmlData");
PLATFORM_REGISTER_TYPE(ClickableActivatorXmlData, "ClickableActivatorXmlData");
PLATFORM_REGISTER_TYPE(CounterSolvedPuzzleXmlData, "CounterSolvedPuzzleXmlData");
PLATFORM_REGISTER_TYPE(CounterSolvedPuzzleLinkerXmlData, "CounterSolvedPuzzleLinkerXmlData");
PLATFORM_REGISTER_TYPE(EntryXmlData, "EntryXmlData");
PLATFORM_REGISTER_TYPE(FxableXmlData, "FxableXmlData");
PLATFORM_REGISTER_TYPE(HintUpdaterXmlData, "HintUpdaterXmlData");
PLATFORM_REGISTER_TYPE(ImageActivatorXmlData, "ImageActivatorXmlData");
PLATFORM_REGISTER_TYPE(MapUpdaterXmlData, "MapUpdaterXmlData");
PLATFORM_REGISTER_TYPE(MultiRequireInventoryXmlData, "MultiRequireInventoryXmlData");
PLATFORM_REGISTER_TYPE(MultiSpriteChangeableImageXmlData, "MultiSpriteChangeableImageXmlData");
PLATFORM_REGISTER_TYPE(OnRequiredInventoryAutomateEntryXmlData, "OnRequiredInventoryAutomateEntryXmlData");
PLATFORM_REGISTER_TYPE(ParticleTriggerXmlData, "ParticleTriggerXmlData");
PLATFORM_REGISTER_TYPE(PickableXmlData, "PickableXmlData");
PLATFORM_REGISTER_TYPE(PuzzleableXmlData, "PuzzleableXmlData");
PLATFORM_REGISTER_TYPE(RequireInventoryXmlData, "RequireInventoryXmlData");
PLATFORM_REGISTER_TYPE(TextableXmlData, "TextableXmlData");
PLATFORM_REGISTER_TYPE(RequireInventoryTextXmlData, "RequireInventoryTextXmlData");
PLATFORM_REGISTER_TYPE(RequirePickableXmlData, "RequirePickableXmlData");
PLATFORM_REGISTER_TYPE(SaveableValidatorXmlData, "SaveableValidatorXmlData");
PLATFORM_REGISTER_TYPE(SFXStopperXmlData, "SFXStopperXmlData");
PLATFORM_REGISTER_TYPE(SoundXmlData, "SoundXmlData");
PLATFORM_REGISTER_TYPE(SoundStopperXmlData, "SoundStopperXmlData");
PLATFORM_REGISTER_TYPE(ToGameSceneXmlData, "ToGameSceneXmlData");
PLATFORM_REGISTER_TYPE(SwitchableToGameSceneXmlData, "SwitchableToGameSceneXmlData");
PLATFORM_REGISTER_TYPE(ToGameSceneLinkerXmlData, "ToGameSceneLinkerXmlData");
PLATFORM_REGISTER_TYPE(ToPuzzleSceneXmlData, "ToPuzzleSceneXmlData");
PLATFORM_REGISTER_TYPE(ToPuzzleSceneLinkerXmlData, "ToPuzzleSceneLinkerXmlData");
PLATFORM_REGISTER_TYPE(TweenableXmlData, "TweenableXmlData");
// The base is registered too, because a record of exactly this class is valid data for a composite
// with nothing but its index to save.
PLATFORM_REGISTER_TYPE(CompositeXmlData, "CompositeXmlData");
