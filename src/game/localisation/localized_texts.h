#pragma once
// Texts by identifier in the chosen language. One table per language ("localized_texts_<code>")
// is read once when the manager is created; lookups fall back to English, then to "??".
#include <map>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/graphics.h"

class LocalizedTextManager : public platform::Component {
 public:
  static inline LocalizedTextManager* Instance = nullptr;
  std::map<std::string, std::map<std::string, std::string>> localizedTexts;

  void SetupLocalizedLanguages();
  std::string GetLocalizedText(const std::string& lang, const std::string& textId) const;
  // The text in the language of the settings record ("en" without one).
  static std::string Get(const std::string& textId);
  static std::string CurrentLanguage();
  // Whether a table (the current language's or the English one) has the text.
  static bool HasText(const std::string& textId);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class ILocalizable {
 public:
  virtual ~ILocalizable() = default;
  virtual void SetLocalizedText(const std::string& lang) = 0;
};

// A UI text bound to a text identifier.
class LocalizedText : public platform::Component, public ILocalizable {
 public:
  platform::Ref<platform::Text> _text;
  std::string _textId;

  void reflect(platform::Reflector& r) override;
  void SetLocalizedText(const std::string& lang) override;

 protected:
  void Awake() override;
};

// Localises a list of texts once, at first activation, in the settings language.
class AutoLocalizedTexts : public platform::Component {
 public:
  std::vector<platform::Ref<LocalizedText>> _localizedTexts;
  void reflect(platform::Reflector& r) override;

 protected:
  void Start() override;
};

// A button whose picture carries English text: in other languages it shows the picture without
// text and a localised label over it.
class SwappableLocalizedButton : public platform::Component {
 public:
  std::string _defaultLanguage = "en";
  platform::SpriteRef _defaultSprite;
  platform::SpriteRef _localizedButtonSprite;
  platform::Ref<platform::Image> _buttonImage;
  platform::Ref<platform::Text> _localizedText;
  std::string _localizedTextId;

  void reflect(platform::Reflector& r) override;
  void SetButton();

 protected:
  void Awake() override;
  void Start() override { SetButton(); }
};
