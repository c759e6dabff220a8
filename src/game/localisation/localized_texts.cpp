/*
 * Loads one text table per offered language and answers lookups by text id for the rest of the
 * game. The manager fills its tables in Awake; the static calls go through Instance and take the
 * language from the settings record. The components below put the looked-up text on screen when
 * they start: a plain label, a list of labels, and a button that swaps its picture as well. They
 * read the tables but never change them, so a text already shown stays as it is until it is set
 * again.
 */
#include "game/localisation/localized_texts.h"

#include "framework/serialization/cjson.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/single_instance.h"

PLATFORM_REGISTER(LocalizedTextManager);
PLATFORM_REGISTER(LocalizedText);
PLATFORM_REGISTER(AutoLocalizedTexts);

void LocalizedTextManager::Awake() {
  // A second manager stops here, before it reads any table, so the first one's tables stay the
  // ones in use.
  if (!platform::BecomeSingleInstance(Instance, this)) return;
  platform::DontDestroyOnLoad(gameObject());
  SetupLocalizedLanguages();
}

void LocalizedTextManager::OnDestroy() {
  // Only the manager in use clears the pointer; a duplicate that is destroyed leaves it alone.
  if (Instance == this) Instance = nullptr;
}

void LocalizedTextManager::SetupLocalizedLanguages() {
  Brindle::Serialization::CJson reader;
  // A table that is missing or unreadable is logged and skipped, so one bad language does not stop
  // the others; lookups in it then end in English.
  for (auto& [name, code] : GameConstant::LOCALIZED_LANGUAGES) {
    std::string resource = std::string(GameConstant::LOCALIZED_TEXT_NAME) + "_" + code;
    auto text = platform::Resources::LoadText(resource);
    if (!text) {
      platform::Log::Error("Missing text table " + resource);
      continue;
    }
    auto table = reader.Deserialize(*text);
    if (!table) {
      platform::Log::Error("Text table " + resource + " could not be read");
      continue;
    }
    localizedTexts[code] = std::move(*table);
  }
}

std::string LocalizedTextManager::GetLocalizedText(const std::string& lang, const std::string& textId) const {
  for (const std::string& code : {lang, std::string("en")}) {
    auto t = localizedTexts.find(code);
    if (t == localizedTexts.end()) continue;
    auto it = t->second.find(textId);
    if (it != t->second.end()) return it->second;
  }
  return "??";
}

bool LocalizedTextManager::HasText(const std::string& textId) {
  if (!Instance) return false;
  for (const std::string& code : {CurrentLanguage(), std::string("en")}) {
    auto t = Instance->localizedTexts.find(code);
    if (t != Instance->localizedTexts.end() && t->second.count(textId)) return true;
  }
  return false;
}

std::string LocalizedTextManager::CurrentLanguage() {
  if (GameData::Instance) {
    // An empty language in the record counts as no choice and gives "en".
    const std::string& l = GameData::Instance->GetSettingsData()._language;
    if (!l.empty()) return l;
  }
  return "en";
}

std::string LocalizedTextManager::Get(const std::string& textId) {
  return Instance ? Instance->GetLocalizedText(CurrentLanguage(), textId) : "??";
}

void LocalizedText::reflect(platform::Reflector& r) {
  r.field("_text", _text);
  r.field("_textId", _textId);
}

void LocalizedText::Awake() {
  if (!_text) _text = GetComponent<platform::Text>();
}

void LocalizedText::SetLocalizedText(const std::string& lang) {
  auto* t = _text.get();
  // Without a manager the label keeps the text it already has.
  if (!t || !LocalizedTextManager::Instance) return;
  t->text = LocalizedTextManager::Instance->GetLocalizedText(lang, _textId);
}

void AutoLocalizedTexts::reflect(platform::Reflector& r) { r.field("_localizedTexts", _localizedTexts); }

void AutoLocalizedTexts::Start() {
  std::string lang = LocalizedTextManager::CurrentLanguage();
  for (auto& t : _localizedTexts)
    if (t) t->SetLocalizedText(lang);
}

PLATFORM_REGISTER(SwappableLocalizedButton);

void SwappableLocalizedButton::reflect(platform::Reflector& r) {
  r.field("_defaultLanguage", _defaultLanguage);
  r.field("_localizedButtonSprite", _localizedButtonSprite);
  r.field("_buttonImage", _buttonImage);
  r.field("_localizedText", _localizedText);
  r.field("_localizedTextId", _localizedTextId);
}

void SwappableLocalizedButton::Awake() {
  if (!_buttonImage) _buttonImage = GetComponent<platform::Image>();
  // Kept before Start runs SetButton, which may overwrite the image's sprite; the default language
  // gets its picture back from here.
  if (auto* img = _buttonImage.get()) _defaultSprite = img->sprite;
}

void SwappableLocalizedButton::SetButton() {
  auto* img = _buttonImage.get();
  auto* text = _localizedText.get();
  // In the default language the picture carries its own words, so the label is emptied and
  // switched off to keep the two from overlapping.
  if (LocalizedTextManager::CurrentLanguage() == _defaultLanguage) {
    if (img) img->sprite = _defaultSprite;
    if (text) {
      text->text.clear();
      text->gameObject()->SetActive(false);
    }
  } else {
    if (img) img->sprite = _localizedButtonSprite;
    if (text) {
      text->gameObject()->SetActive(true);
      text->text = LocalizedTextManager::Get(_localizedTextId);
    }
  }
}
