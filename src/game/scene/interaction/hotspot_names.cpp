/*
 * Finds out which containers answer a tap at this moment and which text id names them. The
 * container overload of NameTextId reads the unique name and item name from a live object and
 * passes them to the string overload, which returns an id only after the caller's hasText has
 * confirmed it.
 */
#include "game/scene/interaction/hotspot_names.h"

#include "game/scene/component_event.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/scene/structural_composites.h"

namespace hotspot {

bool TypeTakesTaps(ContainerType type) { return TapEventFor(type).has_value(); }

std::string NameTextId(const std::string& uniqueName, const std::string& itemName, const HasText& hasText) {
  if (!uniqueName.empty()) {
    std::string own = std::string(kTextPrefix) + uniqueName;
    if (hasText(own)) return own;
  }
  if (!itemName.empty() && hasText(itemName)) return itemName;
  return "";
}

bool IsLiveHotspot(const SaveableContainerObject& container) {
  if (!container.isActiveAndEnabled() || container._isInvalid || container.IsLeaving()) return false;
  if (!TypeTakesTaps(container._containerType)) return false;
  for (auto& c : container._components)
    if (dynamic_cast<const Clickable*>(c.get())) return true;
  return false;
}

std::string NameTextId(const SaveableContainerObject& container, const HasText& hasText) {
  std::string item;
  // Other container types offer no item name, so without a text of their own they stay unnamed.
  if (container._containerType == ContainerType::PICKABLE)
    for (auto& c : container._components)
      if (auto* p = dynamic_cast<const Pickable*>(c.get())) item = p->_pickableName;
  return NameTextId(container._uniqueName, item, hasText);
}

}  // namespace hotspot
