#pragma once
// Names of the things a tap acts on in a room or a close-up (hotspots), which the hotspot reveal
// shows in the player's language. A hotspot is named by the text "hotspot_" + its unique name;
// a pick-up without such a text is named by its item, as the bar names it.
#include <functional>
#include <string>
#include <string_view>

#include "game/scene/containers.h"

namespace hotspot {

inline constexpr std::string_view kTextPrefix = "hotspot_";

using HasText = std::function<bool(const std::string& textId)>;

// Whether a tap on a container of this type does anything: weather and sound containers carry
// the tap entry point too, but ignore taps.
bool TypeTakesTaps(ContainerType type);

// The text id naming a hotspot of that unique name (and item, for a pick-up): "" when the
// tables name it nowhere.
std::string NameTextId(const std::string& uniqueName, const std::string& itemName, const HasText& hasText);

// A live container that takes taps now: it has a Clickable composite, its type acts on a tap,
// it is not spent and its room is not fading out.
bool IsLiveHotspot(const SaveableContainerObject& container);

// The text id naming a live container (see NameTextId).
std::string NameTextId(const SaveableContainerObject& container, const HasText& hasText);

}  // namespace hotspot
