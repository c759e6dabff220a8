#pragma once
// The language screen: one button per offered language; choosing one stores it in the settings
// record, saves it and re-localises the menu at once.
#include <string>
#include <vector>

#include "game/flow/subscenes.h"
#include "platform/ui/graphics.h"

class LanguageButton;

class SelectLanguageSubscene : public Subscene {
 public:
  platform::Ref<platform::GameObject> _languageButtonTemplate;
  platform::Ref<platform::GameObject> _layoutGroup;  // the object whose layout group places the buttons
  std::vector<platform::Ref<LanguageButton>> _languageButtons;

  void reflect(platform::Reflector& r) override;
  void PopulateLanguageButtons();
  void SetLanguage(const std::string& langId);

 protected:
  void Start() override { PopulateLanguageButtons(); }
};

class LanguageButton : public platform::Component {
 public:
  std::string _languageId;
  platform::Ref<platform::Image> _buttonImage;
  platform::Ref<platform::GameObject> _glow;
  platform::Ref<SelectLanguageSubscene> _selectLanguageSubscene;

  void reflect(platform::Reflector& r) override;
  void SetButtonImage(const std::string& langName, const std::string& langId);
  void ToggleGlow(const std::string& langId);
  void OnSetLanguage();
};
