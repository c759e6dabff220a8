#pragma once
// Game-wide constants, and the outbound links read from the content's settings file.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/motion/easing.h"

struct GameConstant {
  static constexpr std::string_view SAVED_FILE_FORMAT = ".xml";
  static constexpr std::string_view SAVED_DATA_FOLDER = "XmlData";
  static constexpr std::string_view EDITABLE_SAVED_DATA_SUFFIX = "_Editable";
  static constexpr std::string_view SAVED_PLAYER_DATA_NAME = "PlayerData";
  static constexpr std::string_view SAVED_HINT_DATA_NAME = "HintsData";
  static constexpr std::string_view SAVED_SETTINGS_DATA_NAME = "SettingsData";
  static constexpr std::string_view SAVED_OPTIONS_DATA_NAME = "OptionsData";
  static constexpr float SCENE_FADE_DURATION = 0.5f;
  static constexpr platform::Ease SCENE_FADE_EASING = platform::Ease::InQuad;
  static constexpr float INVENTORY_BAR_TRANSITION_DURATION = 0.3f;
  static constexpr std::string_view SUBSCENE_APPEAR_ANIMATION = "OnAppear";
  static constexpr std::string_view SUBSCENE_DISAPPEAR_ANIMATION = "OnDisappear";
  // Language name to code, in the order the language screen offers them.
  static inline const std::vector<std::pair<std::string, std::string>> LOCALIZED_LANGUAGES{
      {"english", "en"}, {"italian", "it"}, {"spanish", "es"}, {"portugues", "pt"},
      {"french", "fr"},  {"german", "de"},  {"chinese", "ch"}, {"japanese", "jp"},
      {"russian", "ru"}, {"dutch", "nl"},   {"swedish", "sv"}, {"danish", "da"}};
  static constexpr std::string_view LOCALIZED_TEXT_NAME = "localized_texts";
  static constexpr std::string_view PICK_UP_SOUND_NAME = "pickup_item";
  static constexpr int BG_ORDER = 3;
  static constexpr int MASTER_SCREEN_WIDTH = 1136;
  static constexpr int MASTER_SCREEN_HEIGHT = 768;
  static constexpr int MAX_BURN_MANOR = 12;

  // The code of a language name ("" when it is not offered).
  static std::string LanguageCode(std::string_view languageName);
};

// The outbound links and the store-variant flag. They are settings of the content
// ("config/settings_constants.json" beside Resources/), read once by the first live instance;
// the first instance wins and survives scene loads.
class SettingsConstants : public platform::Component {
 public:
  static inline std::string FB_LINK;
  static inline std::string MORE_GAMES_LINK_IOS;
  static inline std::string MORE_GAMES_LINK_ANDROID;
  static inline std::string MORE_GAMES_LINK_AMAZON;
  static inline std::string BANNER_LINK_IOS;
  static inline std::string BANNER_LINK_ANDROID;
  static inline std::string BANNER_LINK_AMAZON;
  static inline bool IS_AMAZON = false;

  static inline SettingsConstants* Instance = nullptr;

  static constexpr std::string_view CONFIG_FILE = "config/settings_constants.json";
  // Reads the settings from a JSON file; links that are not http or https are dropped with an
  // error line. Returns false when the file is missing or malformed (the values are then empty).
  static bool LoadConfig(const std::string& path);

 protected:
  void Awake() override;
  void OnDestroy() override;
};
