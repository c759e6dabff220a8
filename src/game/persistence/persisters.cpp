/*
 * Defines how the saved records are copied, put back to their defaults, searched and changed in
 * memory. Each reflect() here hands a record's fields, with their names, to a Reflector, so
 * reading, writing and copying can share one description of the record. A scene keeps its records
 * in separate lists by kind and, on construction, builds an index of pointers to those lists;
 * adding, updating and counting go through that index. Player, hint, settings and option records
 * are plain values whose Reset() gives the starting state. Nothing here touches a file: a change
 * lasts only once GameData saves the record.
 */
#include "game/persistence/persisters.h"

#include <array>

#include "platform/xml/record_ops.h"

PLATFORM_REGISTER_TYPE(AbstractDataPersister, "AbstractDataPersister");
PLATFORM_REGISTER_TYPE(SaveableContainerXmlData, "SaveableContainerXmlData");
PLATFORM_REGISTER_TYPE(SceneDataPersister, "SceneDataPersister");
PLATFORM_REGISTER_TYPE(InventoryXmlData, "InventoryXmlData");
PLATFORM_REGISTER_TYPE(PlayerDataPersister, "PlayerDataPersister");
PLATFORM_REGISTER_TYPE(HintData, "HintData");
PLATFORM_REGISTER_TYPE(HintsPersister, "HintsPersister");
PLATFORM_REGISTER_TYPE(SettingsData, "SettingsData");
PLATFORM_REGISTER_TYPE(OptionsData, "OptionsData");

// ---- SaveableContainerXmlData ---------------------------------------------------------------

SaveableContainerXmlData::SaveableContainerXmlData(const SaveableContainerXmlData& o) : platform::Reflectable() {
  // The composites are held by unique_ptr, so a memberwise copy is impossible; CopyRecord copies
  // through the reflected fields instead. A field left out of reflect() would therefore be lost on
  // copying as well as on saving.
  platform::xml::CopyRecord(o, *this);
}

SaveableContainerXmlData& SaveableContainerXmlData::operator=(const SaveableContainerXmlData& o) {
  // Assigning a record to itself is skipped, so CopyRecord never has the same object as source and
  // target.
  if (this != &o) platform::xml::CopyRecord(o, *this);
  return *this;
}

// These names are the ones used in the saved text, so renaming one stops it matching files already
// written. The item option names the single entries of a list, such as Child inside Children.
void SaveableContainerXmlData::reflect(platform::Reflector& r) {
  r.field("uniqueName", _uniqueName);
  r.field("prefabName", _prefabName);
  r.field("containerType", _containerType);
  r.field("isInvalid", _isInvalid);
  r.field("Children", _children, {.item = "Child"});
  r.field("Composites", _composites, {.item = "Composite"});
}

// ---- SceneDataPersister ---------------------------------------------------------------------

SceneDataPersister::SceneDataPersister() { Reset(); }

// Builds the index rather than emptying the scene: the constructor calls it once, and later calls
// return at the first line with the records untouched. XMLDataSerializer::Load() relies on this,
// since it resets the default it was given before writing it, and a scene's records must survive
// that. Without the early return a second call would enter the lists again and RecordCount() would
// double.
void SceneDataPersister::Reset() {
  if (!Saveables.empty() || !SaveablesDicts.empty()) return;
  // The array size must equal the number of entries: with too few entries the remaining pairs
  // would hold null list pointers, which the loops over Saveables would then follow. The pointers
  // refer to members of this very object, so they hold only while it stays where it is.
  const std::array<std::pair<ContainerType, SaveableList*>, 24> lists{{
      {ContainerType::PICKABLE, &Pickables},
      {ContainerType::TO_GAME_SCENE, &ToGameScenes},
      {ContainerType::BACK_TO_GAME_SCENE, &BackToGameScenes},
      {ContainerType::TO_PUZZLE_SCENE, &ToPuzzleScenes},
      {ContainerType::STORY_TEXT, &StoryTexts},
      {ContainerType::ENTRY, &Entries},
      {ContainerType::PUZZLE, &PuzzleObjects},
      {ContainerType::FX, &FXs},
      {ContainerType::TWEEN, &Tweens},
      {ContainerType::OVERLAY_IMAGE, &OverlayImages},
      {ContainerType::ANIMATION, &Animatables},
      {ContainerType::REQUIRE_INVENTORY, &RequireInventories},
      {ContainerType::OVERLAY_PUZZLE, &OverlayPuzzles},
      {ContainerType::ADDON_IMAGE, &AddOnImages},
      {ContainerType::BG_ANIMATION, &BGAnimations},
      {ContainerType::COUNTER_PUZZLE_SOLVED, &CounterSolvedPuzzles},
      {ContainerType::SOUND, &Sounds},
      {ContainerType::PARTICLE_TRIGGER, &ParticleTriggers},
      {ContainerType::BEHIND_ANIM_IMAGE, &BehindAnimImages},
      {ContainerType::SWITCHABLE_TO_GAME_SCENE, &SwitchableToGameScenes},
      {ContainerType::MAP_UPDATER, &MapUpdaters},
      {ContainerType::BGM_STOPPER, &BGMStoppers},
      {ContainerType::SFX_STOPPER, &SFXStoppers},
      {ContainerType::REQUIRE_INVENTORY_WITH_TEXT, &RequireInventoryWithTexts},
  }};
  // Saveables gets each list once, for walking, and SaveablesDicts gets it by type, for lookup.
  // The extra type below is added to the dictionary only; pushing its list into Saveables again
  // would make the add-on images be visited and counted twice.
  for (auto& [type, list] : lists) {
    Saveables.push_back(list);
    SaveablesDicts[type] = list;
  }
  // Multi-state pictures are add-on images too and are filed with them; the pools hand each
  // record out by its own type, so MultiSpriteActivator finds them live.
  SaveablesDicts[ContainerType::MULTI_SPRITE_ADD_ON] = &AddOnImages;
}

// A new kind of list must be added both here and in Reset(). Missing here, it is not saved;
// missing there, its records cannot be added, updated or counted.
void SceneDataPersister::reflect(platform::Reflector& r) {
  r.field("SceneName", SceneName, {.element = true});
  r.field("GameSceneBG", GameSceneBG);
  r.field("Pickables", Pickables, {.item = "Pickable"});
  r.field("ToGameScenes", ToGameScenes, {.item = "ToGameScene"});
  r.field("BackToGameScenes", BackToGameScenes, {.item = "BackToGameScene"});
  r.field("ToPuzzleScenes", ToPuzzleScenes, {.item = "ToPuzzleScene"});
  r.field("StoryTexts", StoryTexts, {.item = "StoryText"});
  r.field("Entries", Entries, {.item = "Entry"});
  r.field("PuzzleObjects", PuzzleObjects, {.item = "PuzzleObject"});
  r.field("FXs", FXs, {.item = "FX"});
  r.field("Tweens", Tweens, {.item = "Tween"});
  r.field("OverlayImages", OverlayImages, {.item = "OverlayImage"});
  r.field("Animatables", Animatables, {.item = "Animatable"});
  r.field("RequireInventories", RequireInventories, {.item = "RequireInventory"});
  r.field("OverlayPuzzles", OverlayPuzzles, {.item = "OverlayPuzzle"});
  r.field("AddOnImages", AddOnImages, {.item = "AddOnImage"});
  r.field("BGAnimations", BGAnimations, {.item = "BGAnimation"});
  r.field("CounterSolvedPuzzles", CounterSolvedPuzzles, {.item = "CounterSolvedPuzzle"});
  r.field("Sounds", Sounds, {.item = "Sound"});
  r.field("ParticleTriggers", ParticleTriggers, {.item = "ParticleTrigger"});
  r.field("BehindAnimImages", BehindAnimImages, {.item = "BehindAnimImage"});
  r.field("SwitchableToGameScenes", SwitchableToGameScenes, {.item = "SwitchableToGameScene"});
  r.field("MapUpdaters", MapUpdaters, {.item = "MapUpdater"});
  r.field("BGMStoppers", BGMStoppers, {.item = "BGMStopper"});
  r.field("SFXStoppers", SFXStoppers, {.item = "SFXStopper"});
  r.field("RequireInventoryWithTexts", RequireInventoryWithTexts, {.item = "RequireInventoryWithText"});
}

// The record's own type picks the list, so a MULTI_SPRITE_ADD_ON record lands in AddOnImages. A
// type without a list is dropped silently, and no check is made for a record of the same name, so
// adding twice stores two.
void SceneDataPersister::AddNewSaveables(SaveableContainerXmlData xmlData) {
  auto it = SaveablesDicts.find(xmlData._containerType);
  if (it != SaveablesDicts.end()) it->second->push_back(std::move(xmlData));
}

// Overwrites every record with the same type and name, in whichever list it sits, and adds nothing
// when none matches. The address test lets a caller pass a record that is itself stored in one of
// the lists.
void SceneDataPersister::UpdateSaveables(const SaveableContainerXmlData& xmlData) {
  for (SaveableList* list : Saveables)
    for (auto& rec : *list)
      if (&rec != &xmlData && rec._containerType == xmlData._containerType && rec._uniqueName == xmlData._uniqueName)
        rec = xmlData;
}

// Replaces one component of a record and leaves its other fields alone. A record without a
// component of that type stays as it is; none is added.
void SceneDataPersister::UpdateSpecificComponent(ContainerType containerType, const std::string& uniqueName,
                                                 const CompositeXmlData& componentData) {
  for (SaveableList* list : Saveables) {
    for (auto& rec : *list) {
      if (rec._containerType != containerType || rec._uniqueName != uniqueName) continue;
      int i = GetComponentDataIndex(rec._composites, componentData);
      if (i >= 0) {
        // The record owns its components, so it takes a clone and the caller keeps the original.
        // If cloning yields nothing, the old component stays.
        auto copy = platform::xml::CloneAs(componentData);
        if (copy) {
          // The old component's index is carried over before the old one is destroyed by the
          // assignment below. For example, if the stored component has index 4 and the new data
          // says 0, the replacement still has 4.
          copy->_componentIndex = rec._composites[static_cast<size_t>(i)]->_componentIndex;
          rec._composites[static_cast<size_t>(i)] = std::move(copy);
        }
      }
      break;  // only the first matching record of each list
    }
  }
}

// Matches on the exact dynamic type, so a derived class does not match its base. Null entries are
// skipped, and with two components of one type only the first can be found.
int SceneDataPersister::GetComponentDataIndex(const std::vector<std::unique_ptr<CompositeXmlData>>& composites,
                                              const CompositeXmlData& candidateComposite) {
  for (size_t i = 0; i < composites.size(); ++i)
    if (composites[i] && typeid(*composites[i]) == typeid(candidateComposite)) return static_cast<int>(i);
  // Callers must test for -1 before using the result as a position.
  return -1;
}

size_t SceneDataPersister::RecordCount() const {
  size_t n = 0;
  for (auto* l : Saveables) n += l->size();
  return n;
}

// ---- player, hints, settings ----------------------------------------------------------------

void InventoryXmlData::reflect(platform::Reflector& r) {
  r.field("spriteName", _spriteName);
  r.field("collectibleName", _collectibleName);
}

// The state of a new game. The opened scenes start empty, so the starting scene is not listed
// among them either.
void PlayerDataPersister::Reset() {
  _previousScene = "";
  _currentScene = "Scene1";
  _burnManorCounter = 0;
  _hasPlayedIntro = false;
  _inventories.clear();
  _notes.clear();
  _diaries.clear();
  _openedScenes.clear();
}

void PlayerDataPersister::reflect(platform::Reflector& r) {
  r.field("previousScene", _previousScene);
  r.field("currentScene", _currentScene);
  r.field("burnManorCounter", _burnManorCounter);
  r.field("hasPlayedIntro", _hasPlayedIntro);
  r.field("inventories", _inventories, {.item = "inventory"});
  r.field("notes", _notes, {.item = "note"});
  r.field("diaries", _diaries, {.item = "diary"});
  r.field("openedScenes", _openedScenes, {.item = "openedScene"});
}

void HintData::reflect(platform::Reflector& r) {
  r.field("hintId", _hintId);
  r.field("textId", _textId);
  r.field("hasImage", _hasImage);
  r.field("hasSolved", _hasSolved);
}

namespace {
// Each id must begin with the four letters "Hint", because HintsPersister::Reset() cuts off four
// characters to form the text id.
struct DefaultHint {
  const char* id;
  bool hasImage;
};
// In the hint book's order.
constexpr DefaultHint kDefaultHints[] = {
    {"HintPuzzleSwapTiles", true},         {"HintPuzzleGateCutter", false},
    {"HintPuzzleMatches", false},          {"HintPuzzleHarpSolution", false},
    {"HintPuzzleSaw", false},              {"HintPuzzleHarp", true},
    {"HintPuzzleColoredCircularPattern", true}, {"HintPuzzleHouseKey", false},
    {"HintPuzzleLionStatueSolution", false}, {"HintPuzzleGasCanister", false},
    {"HintPuzzleFillTruck", false},        {"HintPuzzleIgniteTruck", false},
    {"HintPuzzleBrooches", true},          {"HintPuzzleCompassSolution", false},
    {"HintPuzzleNetting", false},          {"HintPuzzleNetDiamond", false},
    {"HintPuzzleBlockSlider", true},       {"HintPuzzleBucket", false},
    {"HintPuzzleFlowerGemStone", true},    {"HintPuzzleTetrisBlock", true},
    {"HintPuzzleGramophone", false},       {"HintPuzzleFixOars", false},
    {"HintPuzzleDoorBells", false},        {"HintPuzzlePiano", true},
    {"HintPuzzleStainedGlass", true},      {"HintPuzzleNatureSymbols", true},
    {"HintPuzzleScraper", false},          {"HintPuzzleWindChimeBells", true},
    {"HintPuzzleJewelryBox", false},       {"HintPuzzleLampChain", false},
    {"HintPuzzleLamp", true},              {"HintPuzzleOrnateKey", false},
    {"HintPuzzleCompass", true},           {"HintPuzzleLionStatue", true},
    {"HintPuzzleSunEmblem", true},         {"HintPuzzleHandFan", true},
    {"HintPuzzleBlueFlowerStone", true},   {"HintPuzzleTelephoneSolutionMorseCode", false},
    {"HintPuzzleTelephoneSolution", false}, {"HintPuzzleFlipEmblemsSolution", false},
    {"HintPuzzleTelephone", true},         {"HintPuzzleFlipEmblems", true},
    {"HintPuzzleVial", true},              {"HintPuzzleWipeMirror", false},
    {"HintPuzzleLibraryStairs", false},    {"HintPuzzleLever", true},
    {"HintPuzzleBook", true},              {"HintPuzzleGoldTips", false},
    {"HintPuzzleCandlesSolution", false},  {"HintPuzzlePortraitsSolution", false},
    {"HintPuzzleCandles", true},           {"HintPuzzlePortraits", true},
    {"HintPuzzleMagicBeans", true},        {"HintPuzzleAppleTree", true},
    {"HintPuzzleBirdsAndSeeds", true},
};
}  // namespace

void HintsPersister::Reset() {
  // Clearing first keeps a repeated reset from listing every hint twice, and discards the solved
  // marks with the old entries.
  _hints.clear();
  for (auto& h : kDefaultHints) {
    std::string id = h.id;
    HintData& hint = _hints.emplace_back();
    hint._hintId = id;
    // For example, "HintPuzzleSaw" loses its first four characters and becomes "hint_PuzzleSaw".
    hint._textId = "hint_" + id.substr(4);
    hint._hasImage = h.hasImage;
  }
}

void HintsPersister::reflect(platform::Reflector& r) { r.field("hints", _hints, {.item = "hint"}); }

// Returns the first match, or null for an unknown id. The pointer leads into the stored list, so
// it must not be kept across Reset().
HintData* HintsPersister::GetHint(const std::string& hintId) {
  for (auto& h : _hints)
    if (h._hintId == hintId) return &h;
  return nullptr;
}

// Marks the hint solved in memory only; SaveHintData() has to follow for the mark to last. An
// unknown id is ignored, and repeating the call changes nothing.
void HintsPersister::UpdateHint(const std::string& hintId) {
  if (HintData* h = GetHint(hintId)) h->_hasSolved = true;
}

void SettingsData::Reset() {
  _fxVolume = 1;
  _bgVolume = 1;
  _language = "en";
}

void SettingsData::reflect(platform::Reflector& r) {
  r.field("fxVolume", _fxVolume);
  r.field("bgVolume", _bgVolume);
  r.field("language", _language);
}

void OptionsData::Reset() {
  _hotspotReveal = false;
  _textSize = TextSize::NORMAL;
  _reducedMotion = false;
  _soundSubtitles = false;
  _pauseOnFocusLoss = true;
}

void OptionsData::reflect(platform::Reflector& r) {
  r.field("hotspotReveal", _hotspotReveal);
  r.field("textSize", _textSize);
  r.field("reducedMotion", _reducedMotion);
  r.field("soundSubtitles", _soundSubtitles);
  r.field("pauseOnFocusLoss", _pauseOnFocusLoss);
}

// An empty result means the options are usable, the same convention as the accept callback of
// LoadOrRecover(). A stored value of 7, with no name in the enum table, gives "text size 7 is not
// one of SMALL, NORMAL, LARGE". The names in the message are written by hand and must follow the
// enum.
std::string OptionsData::Problem() const {
  if (!platform::EnumTableFor<TextSize>().NameOf(static_cast<int64_t>(_textSize)))
    return "text size " + std::to_string(static_cast<int>(_textSize)) + " is not one of SMALL, NORMAL, LARGE";
  return "";
}

// A factor on the normal size: text 20 units high becomes 17 at SMALL and 26 at LARGE. NORMAL
// shares the default branch with values outside the enum, so an unexpected value still gives 1.
float OptionsData::TextScale(TextSize size) {
  switch (size) {
    case TextSize::SMALL: return 0.85f;
    case TextSize::LARGE: return 1.3f;
    default: return 1.f;
  }
}

float OptionsData::TextScale() const { return TextScale(_textSize); }
