/*
 * Looks up language codes and loads the outbound links and store flag into static members. Awake
 * on the first live component calls LoadConfig, so those values are empty or false before then.
 * Later components return early and do not read the file again.
 */
#include "game/persistence/game_constant.h"

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/single_instance.h"

PLATFORM_REGISTER_TYPE(SettingsConstants, "SettingsConstants");

// Compares exactly, including case: "english" gives "en", while "English" gives "".
std::string GameConstant::LanguageCode(std::string_view languageName) {
  for (auto& [name, code] : LOCALIZED_LANGUAGES)
    if (name == languageName) return code;
  return "";
}

bool SettingsConstants::LoadConfig(const std::string& path) {
  std::string* links[] = {&FB_LINK, &MORE_GAMES_LINK_IOS, &MORE_GAMES_LINK_ANDROID, &MORE_GAMES_LINK_AMAZON,
                          &BANNER_LINK_IOS, &BANNER_LINK_ANDROID, &BANNER_LINK_AMAZON};
  const char* keys[] = {"FB_LINK", "MORE_GAMES_LINK_IOS", "MORE_GAMES_LINK_ANDROID", "MORE_GAMES_LINK_AMAZON",
                        "BANNER_LINK_IOS", "BANNER_LINK_ANDROID", "BANNER_LINK_AMAZON"};
  // Clearing first means a failed load leaves no values from an earlier one.
  for (auto* l : links) l->clear();
  IS_AMAZON = false;
  // Reads with a limit of 1 << 20, or 1048576, bytes.
  auto text = platform::Files::ReadAllText(path, 1u << 20);
  if (!text) {
    platform::Log::Error("Settings file " + path + " is missing; outbound links are off");
    return false;
  }
  auto j = platform::ParseJson(*text, path);
  if (!j || !j->is_object()) {
    if (j) platform::Log::Error(path + ": expected a JSON object");
    return false;
  }
  // One index serves both arrays, so their order and length must match. A bad entry is skipped and
  // the rest still load.
  for (size_t i = 0; i < std::size(keys); ++i) {
    auto it = j->find(keys[i]);
    if (it == j->end()) continue;
    if (!it->is_string()) {
      platform::Log::Error(path + ": " + keys[i] + " must be a string");
      continue;
    }
    std::string v = it->get<std::string>();
    // Links go to the desktop's opener: only web addresses.
    if (!v.empty() && !v.starts_with("https://") && !v.starts_with("http://")) {
      platform::Log::Error(path + ": " + keys[i] + " is not an http or https address and is ignored");
      continue;
    }
    *links[i] = v;
  }
  if (auto it = j->find("IS_AMAZON"); it != j->end()) {
    if (it->is_boolean()) IS_AMAZON = it->get<bool>();
    else platform::Log::Error(path + ": IS_AMAZON must be true or false");
  }
  return true;
}

void SettingsConstants::Awake() {
  if (!platform::BecomeSingleInstance(Instance, this)) return;
  platform::DontDestroyOnLoad(gameObject());
  LoadConfig(platform::Files::Combine(platform::Resources::ContentRoot(), CONFIG_FILE));
}

void SettingsConstants::OnDestroy() {
  // Only the registered instance clears the pointer; destroying a duplicate leaves it alone.
  if (Instance == this) Instance = nullptr;
}
