#include "game/persistence/composite_records.h"

void CompositeXmlData::reflect(platform::Reflector& r) { r.field("componentIndex", _componentIndex); }

AnimatableXmlData::AnimatableXmlData(int componentIndex, bool hasPlayed, bool playOnAwake, bool isStoryAnim, std::optional<std::string> animController, bool changeableAnimImage, bool stayInPuzzleSceneOnDone, bool playOnceOnly, float delayOnActivated)
    : CompositeXmlData(componentIndex),
      _hasPlayed(hasPlayed),
      _playOnAwake(playOnAwake),
      _isStoryAnim(isStoryAnim),
      _animController(std::move(animController)),
      _changeableAnimImage(changeableAnimImage),
      _stayInPuzzleSceneOnDone(stayInPuzzleSceneOnDone),
      _playOnceOnly(playOnceOnly),
      _delayOnActivated(delayOnActivated) {}

void AnimatableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("hasPlayed", _hasPlayed);
  r.field("playOnAwake", _playOnAwake);
  r.field("isStoryAnim", _isStoryAnim);
  r.field("animController", _animController);
  r.field("changeableAnimImage", _changeableAnimImage);
  r.field("stayInPuzzleSceneOnDone", _stayInPuzzleSceneOnDone);
  r.field("playOnceOnly", _playOnceOnly);
  r.field("delayOnActivated", _delayOnActivated);
}

AnimLinkerXmlData::AnimLinkerXmlData(int componentIndex, std::optional<std::string> animUniqueName, bool backToGameOnSolved)
    : CompositeXmlData(componentIndex),
      _animUniqueName(std::move(animUniqueName)),
      _backToGameOnSolved(backToGameOnSolved) {}

void AnimLinkerXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("animUniqueName", _animUniqueName);
  r.field("backToGameOnSolved", _backToGameOnSolved);
}

BGMStopperXmlData::BGMStopperXmlData(int componentIndex, bool stopBGM)
    : CompositeXmlData(componentIndex),
      _stopBGM(stopBGM) {}

void BGMStopperXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("stopBGM", _stopBGM);
}

DrawableXmlData::DrawableXmlData(int componentIndex, std::optional<std::string> spriteName, float width, float height, float x, float y, platform::Color color, bool disabledOnAwake, float rotation, bool unclickable)
    : CompositeXmlData(componentIndex),
      _spriteName(std::move(spriteName)),
      _width(width),
      _height(height),
      _x(x),
      _y(y),
      _color(std::move(color)),
      _disabledOnAwake(disabledOnAwake),
      _rotation(rotation),
      _unclickable(unclickable) {}

void DrawableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("spriteName", _spriteName);
  r.field("width", _width);
  r.field("height", _height);
  r.field("x", _x);
  r.field("y", _y);
  r.field("color", _color);
  r.field("disabledOnAwake", _disabledOnAwake);
  r.field("rotation", _rotation);
  r.field("unclickable", _unclickable);
}

ChangeableImageXmlData::ChangeableImageXmlData(int componentIndex, std::optional<std::string> spriteName, float width, float height, float x, float y, platform::Color color, bool disabledOnAwake, float rotation, bool unclickable, std::optional<std::string> changedSpriteName, float changedSpritePosX, float changedSpritePosY, bool unclickableOnChange, bool hasSpriteChanged, bool movableOnChange)
    : DrawableXmlData(componentIndex, std::move(spriteName), width, height, x, y, std::move(color), disabledOnAwake, rotation, unclickable),
      _changedSpriteName(std::move(changedSpriteName)),
      _changedSpritePosX(changedSpritePosX),
      _changedSpritePosY(changedSpritePosY),
      _unclickableOnChange(unclickableOnChange),
      _hasSpriteChanged(hasSpriteChanged),
      _movableOnChange(movableOnChange) {}

void ChangeableImageXmlData::reflect(platform::Reflector& r) {
  DrawableXmlData::reflect(r);
  r.field("changedSpriteName", _changedSpriteName);
  r.field("changedSpritePosX", _changedSpritePosX);
  r.field("changedSpritePosY", _changedSpritePosY);
  r.field("unclickableOnChange", _unclickableOnChange);
  r.field("hasSpriteChanged", _hasSpriteChanged);
  r.field("movablePosOnChange", _movableOnChange);
}

ClickableActivatorXmlData::ClickableActivatorXmlData(int componentIndex, ContainerType saveableType, std::optional<std::string> saveableUniqueName, bool setClickable)
    : CompositeXmlData(componentIndex),
      _saveableType(saveableType),
      _saveableUniqueName(std::move(saveableUniqueName)),
      _setClickable(setClickable) {}

void ClickableActivatorXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("saveableType", _saveableType);
  r.field("saveableUniqueName", _saveableUniqueName);
  r.field("setClickable", _setClickable);
}

CounterSolvedPuzzleXmlData::CounterSolvedPuzzleXmlData(int componentIndex, int currentSolvedPuzzle, int maxSolvedPuzzle)
    : CompositeXmlData(componentIndex),
      _currentSolvedPuzzle(currentSolvedPuzzle),
      _maxSolvedPuzzle(maxSolvedPuzzle) {}

void CounterSolvedPuzzleXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("currentSolvedPuzzle", _currentSolvedPuzzle);
  r.field("maxSolvedPuzzle", _maxSolvedPuzzle);
}

CounterSolvedPuzzleLinkerXmlData::CounterSolvedPuzzleLinkerXmlData(int componentIndex, std::optional<std::string> counterSolvedUniqueName)
    : CompositeXmlData(componentIndex),
      _counterSolvedUniqueName(std::move(counterSolvedUniqueName)) {}

void CounterSolvedPuzzleLinkerXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("counterSolvedUniqueName", _counterSolvedUniqueName);
}

EntryXmlData::EntryXmlData(int componentIndex, EntryName entryIndex, DiaryName diaryIndex, EntryType entryType)
    : CompositeXmlData(componentIndex),
      _entryIndex(entryIndex),
      _diaryIndex(diaryIndex),
      _entryType(entryType) {}

void EntryXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("entryIndex", _entryIndex);
  r.field("diaryIndex", _diaryIndex);
  r.field("entryType", _entryType);
}

FxableXmlData::FxableXmlData(int componentIndex, FXType fxType)
    : CompositeXmlData(componentIndex),
      _fxType(fxType) {}

void FxableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("fxType", _fxType);
}

HintUpdaterXmlData::HintUpdaterXmlData(int componentIndex, std::optional<std::string> hintId, bool hasUpdated)
    : CompositeXmlData(componentIndex),
      _hintId(std::move(hintId)),
      _hasUpdated(hasUpdated) {}

void HintUpdaterXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("hintId", _hintId);
  r.field("hasUpdated", _hasUpdated);
}

ImageActivatorXmlData::ImageActivatorXmlData(int componentIndex, ContainerType saveableType, std::optional<std::string> saveableUniqueName, bool setActive)
    : CompositeXmlData(componentIndex),
      _saveableType(saveableType),
      _saveableUniqueName(std::move(saveableUniqueName)),
      _setActive(setActive) {}

void ImageActivatorXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("saveableType", _saveableType);
  r.field("saveableUniqueName", _saveableUniqueName);
  r.field("setActive", _setActive);
}

MapUpdaterXmlData::MapUpdaterXmlData(int componentIndex, std::optional<std::string> sceneId, bool hasUpdated)
    : CompositeXmlData(componentIndex),
      _sceneId(std::move(sceneId)),
      _hasUpdated(hasUpdated) {}

void MapUpdaterXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("sceneId", _sceneId);
  r.field("hasUpdated", _hasUpdated);
}

MultiRequireInventoryXmlData::MultiRequireInventoryXmlData(int componentIndex, bool hasInventoryUsed, bool isParentStillValidOnSolved, std::optional<std::vector<std::string>> requiredInventoryNames)
    : CompositeXmlData(componentIndex),
      _hasInventoryUsed(hasInventoryUsed),
      _isParentStillValidOnSolved(isParentStillValidOnSolved),
      _requiredInventoryNames(std::move(requiredInventoryNames)) {}

void MultiRequireInventoryXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("hasInventoryUsed", _hasInventoryUsed);
  r.field("isParentStillValidOnSolved", _isParentStillValidOnSolved);
  r.field("requiredInventoryNames", _requiredInventoryNames, {.item = "requiredInventoryName"});
}

MultiSpriteChangeableImageXmlData::MultiSpriteChangeableImageXmlData(int componentIndex, std::optional<std::string> spriteName, float width, float height, float x, float y, platform::Color color, bool disabledOnAwake, float rotation, bool unclickable, int curChangedSprite, bool dontSaveChangedSprite, std::optional<std::vector<std::string>> changedSprites, std::optional<std::vector<float>> changedPositionsX, std::optional<std::vector<float>> changedPositionsY, std::optional<std::vector<float>> changedScalesX, std::optional<std::vector<float>> changedScalesY)
    : DrawableXmlData(componentIndex, std::move(spriteName), width, height, x, y, std::move(color), disabledOnAwake, rotation, unclickable),
      _curChangedSprite(curChangedSprite),
      _dontSaveChangedSprite(dontSaveChangedSprite),
      _changedSprites(std::move(changedSprites)),
      _changedPositionsX(std::move(changedPositionsX)),
      _changedPositionsY(std::move(changedPositionsY)),
      _changedScalesX(std::move(changedScalesX)),
      _changedScalesY(std::move(changedScalesY)) {}

void MultiSpriteChangeableImageXmlData::reflect(platform::Reflector& r) {
  DrawableXmlData::reflect(r);
  r.field("curChangedSprite", _curChangedSprite);
  r.field("dontSaveChangedSprite", _dontSaveChangedSprite);
  r.field("changedSprites", _changedSprites, {.item = "changedSprite"});
  r.field("changedPositionsX", _changedPositionsX, {.item = "changedPositionX"});
  r.field("changedPositionsY", _changedPositionsY, {.item = "changedPositionY"});
  r.field("changedScalesX", _changedScalesX, {.item = "changedScaleX"});
  r.field("changedScalesY", _changedScalesY, {.item = "changedScaleY"});
}

OnRequiredInventoryAutomateEntryXmlData::OnRequiredInventoryAutomateEntryXmlData(int componentIndex, EntryType entryType, EntryName entryIndex, DiaryName diaryIndex, float jotDownDelay)
    : CompositeXmlData(componentIndex),
      _entryType(entryType),
      _entryIndex(entryIndex),
      _diaryIndex(diaryIndex),
      _jotDownDelay(jotDownDelay) {}

void OnRequiredInventoryAutomateEntryXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("entryType", _entryType);
  r.field("entryIndex", _entryIndex);
  r.field("diaryIndex", _diaryIndex);
  r.field("jotDownDelay", _jotDownDelay);
}

ParticleTriggerXmlData::ParticleTriggerXmlData(int componentIndex, ParticleType particleType, float delay, bool playOnlyOnce, bool hasBeenPlayed, bool needAnotherTrigger, bool setPos, float posX, float posY, float posZ)
    : CompositeXmlData(componentIndex),
      _particleType(particleType),
      _delay(delay),
      _playOnlyOnce(playOnlyOnce),
      _hasBeenPlayed(hasBeenPlayed),
      _needAnotherTrigger(needAnotherTrigger),
      _setPos(setPos),
      _posX(posX),
      _posY(posY),
      _posZ(posZ) {}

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

PickableXmlData::PickableXmlData(int componentIndex, std::optional<std::string> pickableName, bool hasPicked)
    : CompositeXmlData(componentIndex),
      _pickableName(std::move(pickableName)),
      _hasPicked(hasPicked) {}

void PickableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("pickableName", _pickableName);
  r.field("hasPicked", _hasPicked);
}

PuzzleableXmlData::PuzzleableXmlData(int componentIndex, bool hasSolved)
    : CompositeXmlData(componentIndex),
      _hasSolved(hasSolved) {}

void PuzzleableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("hasSolved", _hasSolved);
}

RequireInventoryXmlData::RequireInventoryXmlData(int componentIndex, std::optional<std::string> requiredInventoryName, bool hasInventoryUsed, bool isParentStillValidOnSolved)
    : CompositeXmlData(componentIndex),
      _requiredInventoryName(std::move(requiredInventoryName)),
      _hasInventoryUsed(hasInventoryUsed),
      _isParentStillValidOnSolved(isParentStillValidOnSolved) {}

void RequireInventoryXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("requiredInventoryName", _requiredInventoryName);
  r.field("hasInventoryUsed", _hasInventoryUsed);
  r.field("isParentStillValidOnSolved", _isParentStillValidOnSolved);
}

TextableXmlData::TextableXmlData(int componentIndex, std::optional<std::string> textId)
    : CompositeXmlData(componentIndex),
      _textId(std::move(textId)) {}

void TextableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("textId", _textId);
}

RequireInventoryTextXmlData::RequireInventoryTextXmlData(int componentIndex, std::optional<std::string> textId, std::optional<std::vector<std::string>> wrongInventTextIds, std::optional<std::vector<std::string>> wrongInventNames)
    : TextableXmlData(componentIndex, std::move(textId)),
      _wrongInventTextIds(std::move(wrongInventTextIds)),
      _wrongInventNames(std::move(wrongInventNames)) {}

void RequireInventoryTextXmlData::reflect(platform::Reflector& r) {
  TextableXmlData::reflect(r);
  r.field("wrongInventTextIds", _wrongInventTextIds, {.item = "wrongInventTextId"});
  r.field("wrongInventNames", _wrongInventNames, {.item = "wrongInventName"});
}

RequirePickableXmlData::RequirePickableXmlData(int componentIndex, std::optional<std::string> currentItem)
    : CompositeXmlData(componentIndex),
      _currentItem(std::move(currentItem)) {}

void RequirePickableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("currentItem", _currentItem);
}

SaveableValidatorXmlData::SaveableValidatorXmlData(int componentIndex, ContainerType saveableType, std::optional<std::string> saveableUniqueName, bool setInvalid)
    : CompositeXmlData(componentIndex),
      _saveableType(saveableType),
      _saveableUniqueName(std::move(saveableUniqueName)),
      _setInvalid(setInvalid) {}

void SaveableValidatorXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("saveableType", _saveableType);
  r.field("saveableUniqueName", _saveableUniqueName);
  r.field("setValid", _setInvalid);
}

SFXStopperXmlData::SFXStopperXmlData(int componentIndex, bool stopSFX, std::optional<std::string> sfxName)
    : CompositeXmlData(componentIndex),
      _stopSFX(stopSFX),
      _sfxName(std::move(sfxName)) {}

void SFXStopperXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("stopSFX", _stopSFX);
  r.field("sfxName", _sfxName);
}

SoundXmlData::SoundXmlData(int componentIndex, std::optional<std::string> soundName, float delay, bool playOnAwake, bool playOnceOnly, bool hasPlayed, bool pauseBgmOnPlay, bool isFadeOnPlay, bool isFadeOnStop, int loopCount, bool stopOnChangeScene, bool isExclusive)
    : CompositeXmlData(componentIndex),
      _soundName(std::move(soundName)),
      _delay(delay),
      _playOnAwake(playOnAwake),
      _playOnceOnly(playOnceOnly),
      _hasPlayed(hasPlayed),
      _pauseBgmOnPlay(pauseBgmOnPlay),
      _isFadeOnPlay(isFadeOnPlay),
      _isFadeOnStop(isFadeOnStop),
      _loopCount(loopCount),
      _stopOnChangeScene(stopOnChangeScene),
      _isExclusive(isExclusive) {}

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

SoundStopperXmlData::SoundStopperXmlData(int componentIndex, std::optional<std::string> soundName, float fadeTime, bool isFadeOnStop)
    : CompositeXmlData(componentIndex),
      _soundName(std::move(soundName)),
      _fadeTime(fadeTime),
      _isFadeOnStop(isFadeOnStop) {}

void SoundStopperXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("soundName", _soundName);
  r.field("fadeTime", _fadeTime);
  r.field("isFadeOnStop", _isFadeOnStop);
}

ToGameSceneXmlData::ToGameSceneXmlData(int componentIndex, std::optional<std::string> toGameScene, bool isInaccesible)
    : CompositeXmlData(componentIndex),
      _toGameScene(std::move(toGameScene)),
      _isInaccesible(isInaccesible) {}

void ToGameSceneXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("toGameScene", _toGameScene);
  r.field("isInaccesible", _isInaccesible);
}

SwitchableToGameSceneXmlData::SwitchableToGameSceneXmlData(int componentIndex, std::optional<std::string> toGameScene, bool isInaccesible, std::optional<std::string> switchToGameScene)
    : ToGameSceneXmlData(componentIndex, std::move(toGameScene), isInaccesible),
      _switchToGameScene(std::move(switchToGameScene)) {}

void SwitchableToGameSceneXmlData::reflect(platform::Reflector& r) {
  ToGameSceneXmlData::reflect(r);
  r.field("switchToGameScene", _switchToGameScene);
}

ToGameSceneLinkerXmlData::ToGameSceneLinkerXmlData(int componentIndex, std::optional<std::string> toGameSceneUniqueName)
    : CompositeXmlData(componentIndex),
      _toGameSceneUniqueName(std::move(toGameSceneUniqueName)) {}

void ToGameSceneLinkerXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("toPuzzleSceneUniqueName", _toGameSceneUniqueName);
}

ToPuzzleSceneXmlData::ToPuzzleSceneXmlData(int componentIndex, std::optional<std::string> toPuzzleScene, bool isInaccessible)
    : CompositeXmlData(componentIndex),
      _toPuzzleScene(std::move(toPuzzleScene)),
      _isInaccessible(isInaccessible) {}

void ToPuzzleSceneXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("toPuzzleScene", _toPuzzleScene);
  r.field("isInaccessible", _isInaccessible);
}

ToPuzzleSceneLinkerXmlData::ToPuzzleSceneLinkerXmlData(int componentIndex, std::optional<std::string> toPuzzleSceneUniqueName)
    : CompositeXmlData(componentIndex),
      _toPuzzleSceneUniqueName(std::move(toPuzzleSceneUniqueName)) {}

void ToPuzzleSceneLinkerXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("toPuzzleSceneUniqueName", _toPuzzleSceneUniqueName);
}

TweenableXmlData::TweenableXmlData(int componentIndex, TweenType tweenType, bool isUnderneathBG)
    : CompositeXmlData(componentIndex),
      _tweenType(tweenType),
      _isUnderneathBG(isUnderneathBG) {}

void TweenableXmlData::reflect(platform::Reflector& r) {
  CompositeXmlData::reflect(r);
  r.field("tweenType", _tweenType);
  r.field("isUnderneathBG", _isUnderneathBG);
}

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
PLATFORM_REGISTER_TYPE(CompositeXmlData, "CompositeXmlData");
