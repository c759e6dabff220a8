/*
 * Finds a sprite by name in three places, in order: the sheets, a single resource under BG/, then
 * the Atlas12Sprites list. The first lookup reads the sheets into a name map that later lookups
 * share, until ForgetSheets empties it.
 */
#include "game/ui/sprite_collection.h"

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/single_instance.h"

PLATFORM_REGISTER(SpriteCollection);

void SpriteCollection::reflect(platform::Reflector& r) {
  r.field("Atlases", Atlases);
  r.field("Atlas12Sprites", Atlas12Sprites);
}

void SpriteCollection::Awake() {
  if (!platform::BecomeSingleInstance(Instance, this)) return;
  platform::DontDestroyOnLoad(gameObject());
}

void SpriteCollection::LoadAtlases() {
  if (_atlasesLoaded) return;
  // Set before the reading, so a missing sheet is logged once and not at every lookup.
  _atlasesLoaded = true;
  for (auto& atlas : Atlases) {
    auto frames = platform::Resources::LoadSpriteSheet(atlas);
    if (frames.empty()) platform::Log::Error("Sprite sheet not found: " + atlas);
    for (auto& f : frames) spriteLists.emplace(f->name, f);  // the first sprite of a name wins
  }
}

void SpriteCollection::ForgetSheets() {
  spriteLists.clear();
  _atlasesLoaded = false;
}

void SpriteCollection::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the live instance.
  if (Instance == this) Instance = nullptr;
}

platform::SpriteRef SpriteCollection::GetSprite(const std::string& spriteName) {
  LoadAtlases();
  if (auto it = spriteLists.find(spriteName); it != spriteLists.end()) return it->second;
  if (auto s = platform::Resources::LoadSprite("BG/" + spriteName)) return s;
  for (auto& s : Atlas12Sprites)
    if (s && s->name == spriteName) return s;
  return nullptr;
}
