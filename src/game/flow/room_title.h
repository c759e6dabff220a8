#pragma once
// The name of the room the player is in, drawn by the game over the room in the player's
// language (never into the room's picture, so that it can be translated). The name is the text
// of the room's unit on the map: one text per room, shared by the map and the title.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/graphics.h"

class MapController;

class RoomTitle : public platform::Component {
 public:
  platform::Ref<MapController> _map;
  // Every text here shows the title (the title and its shadow).
  std::vector<platform::Ref<platform::Text>> _texts;
  // Faded in with the room's picture when the player walks into another room.
  platform::Ref<platform::CanvasGroup> _group;

  void reflect(platform::Reflector& r) override;
  // Shows the title of `sceneId`; a room without a unit on the map (or a unit without a text id)
  // has no title, and the texts are hidden.
  void ShowRoom(const std::string& sceneId, bool fadeIn);
  // The text id of the room's title, empty when it has none.
  std::string TitleTextId(const std::string& sceneId) const;
  const std::string& ShownText() const { return shown_; }

 private:
  std::string shown_;
};
