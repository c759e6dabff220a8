#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/graphics.h"

// Sprites by name from the content's sheets, shared by the inventory, the scene images and menus.
class SpriteCollection : public platform::Component {
 public:
  static inline SpriteCollection* Instance = nullptr;
  std::vector<std::string> Atlases;  // resource paths of sprite sheets
  std::vector<platform::SpriteRef> Atlas12Sprites;
  std::map<std::string, platform::SpriteRef> spriteLists;

  void reflect(platform::Reflector& r) override;
  // The sheets are read at the first lookup, so that screens without items (the title) do not
  // wait for them.
  platform::SpriteRef GetSprite(const std::string& spriteName);
  // Forgets the sheets read so far: the next lookup reads them again (an author redrew them).
  void ForgetSheets();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void LoadAtlases();
  bool _atlasesLoaded = false;
};
