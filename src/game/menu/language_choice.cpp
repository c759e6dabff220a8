/*
 * Builds the language buttons and carries out the choice made on them. PopulateLanguageButtons
 * copies the template once per entry of the language table and gives each copy its picture, its id
 * and a way back to the screen. A tap then runs from the button's OnSetLanguage to the screen's
 * SetLanguage, which updates the settings record, the menu texts and the glow of each button.
 */
#include "game/menu/language_choice.h"

#include "game/inventory/inventory.h"
#include "game/menu/main_menu.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"

PLATFORM_REGISTER(SelectLanguageSubscene);
PLATFORM_REGISTER(LanguageButton);

void SelectLanguageSubscene::reflect(platform::Reflector& r) {
  Subscene::reflect(r);
  r.field("_languageButtonTemplate", _languageButtonTemplate);
  r.field("_layoutGroup", _layoutGroup);
}

void SelectLanguageSubscene::PopulateLanguageButtons() {
  auto* tmpl = _languageButtonTemplate.get();
  if (!tmpl) {
    platform::Log::Error("The language screen has no button template");
    return;
  }
  // Without a layout group the buttons go directly under this screen's own object.
  platform::GameObject* parent = _layoutGroup ? _layoutGroup.get() : gameObject();
  for (const auto& [name, code] : GameConstant::LOCALIZED_LANGUAGES) {
    platform::GameObject* copy = platform::Instantiate(tmpl, parent);
    copy->SetName("Button" + code);
    copy->SetActive(true);  // the template itself may be kept hidden in the scene
    if (auto* button = copy->GetComponent<LanguageButton>()) {
      // OnSetLanguage does nothing without this reference, so a button made outside this loop
      // needs it set too.
      button->_selectLanguageSubscene = this;
      button->SetButtonImage(name, code);
      _languageButtons.emplace_back(button);
    }
  }
}

void SelectLanguageSubscene::SetLanguage(const std::string& langId) {
  // The record is changed first, because CurrentLanguage reads it: whatever is localised after
  // this already gets the new language.
  if (auto* gd = GameData::Instance) {
    gd->GetSettingsData()._language = langId;
    gd->SaveSettingsData();
  }
  if (auto* menu = MainmenuSubsceneController::Instance) menu->SetLocalizedTexts(langId);
  // Each button compares the new id with its own, so the old choice goes dark in the same pass
  // that lights the new one.
  for (auto& b : _languageButtons)
    if (auto* button = b.get()) button->ToggleGlow(langId);
}

void LanguageButton::reflect(platform::Reflector& r) {
  r.field("_languageId", _languageId);
  r.field("_buttonImage", _buttonImage);
  r.field("_glow", _glow);
}

// The two arguments serve different ends: the name picks the sprite, the id is what gets stored
// and compared.
void LanguageButton::SetButtonImage(const std::string& langName, const std::string& langId) {
  _languageId = langId;
  if (!_buttonImage) _buttonImage = GetComponent<platform::Image>();
  if (auto* img = _buttonImage.get(); img && SpriteCollection::Instance)
    img->sprite = SpriteCollection::Instance->GetSprite("button_" + langName);
  // Lights the button of the language in use as soon as it is made, before any tap.
  ToggleGlow(LocalizedTextManager::CurrentLanguage());
}

void LanguageButton::ToggleGlow(const std::string& langId) {
  if (auto* g = _glow.get()) g->SetActive(langId == _languageId);
}

void LanguageButton::OnSetLanguage() {
  if (auto* s = _selectLanguageSubscene.get()) s->SetLanguage(_languageId);
}

PLATFORM_METHOD(LanguageButton, OnSetLanguage);
