/*
 * Keeps clones of one template and lends them to scene records. Waking the pool fills it, each
 * valid record then takes the first inactive clone, and another batch is made when none is free.
 * The active flag is the only sign that a clone is taken, so switching one on or off elsewhere
 * changes what the pool hands out. Two small layout adjustments for very wide screens follow.
 */
#include "game/flow/items_pool.h"

#include "platform/ui/graphics.h"

PLATFORM_REGISTER(ItemsPool);
PLATFORM_REGISTER(S71Screen);
PLATFORM_REGISTER(S77Screen);

void ItemsPool::reflect(platform::Reflector& r) {
  r.field("_template", _template);
  r.field("MAX_ITEM_IN_POOL", MAX_ITEM_IN_POOL);
  r.field("_itemType", _itemType);
}

std::optional<ContainerType> ItemsPool::TemplateType() const {
  auto* t = _template.get();
  auto* s = t ? t->GetComponent<SaveableContainerObject>() : nullptr;
  if (!s) return std::nullopt;
  return s->_containerType;
}

void ItemsPool::GenerateItem(bool isAdditional) {
  if (!isAdditional) {
    // A fresh fill destroys every child of the pool object, not just the pooled clones, so nothing
    // else should be parented here.
    for (auto* child : gameObject()->children()) platform::Destroy(child);
    SaveableObjects.clear();
  }
  const platform::GameObject* tmpl = _template.get();
  if (!tmpl) return;
  for (int i = 0; i < MAX_ITEM_IN_POOL; ++i) {
    platform::GameObject* obj = platform::Instantiate(tmpl, gameObject());
    if (auto* s = obj->GetComponent<SaveableContainerObject>()) {
      s->Reset();
      s->Activate(false, true);
      SaveableObjects.emplace_back(s);
    }
  }
}

SaveableContainerObject* ItemsPool::GetAvailableItem() {
  // The second pass searches again after growing by a whole batch: with MAX_ITEM_IN_POOL at 4, a
  // fifth request brings the list to 8.
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (auto& r : SaveableObjects)
      if (auto* s = r.get(); s && !s->gameObject()->activeSelf()) return s;
    if (attempt == 0) GenerateItem(true);
  }
  return nullptr;  // a template without a saveable container cannot grow the pool
}

void ItemsPool::SetupSaveable(const SaveableContainerXmlData& record) {
  if (record._isInvalid) return;
  if (auto* s = GetAvailableItem()) {
    // Taken objects must be active at once: a container whose images start hidden would
    // otherwise still look free and be handed the next record too.
    s->gameObject()->SetActive(true);
    s->SetSaveableData(record);
  }
}

void ItemsPool::ResetItems() {
  // Looping over a copy keeps the iteration valid even if deactivating an object changes the list.
  auto objs = SaveableObjects;
  for (auto& r : objs) {
    auto* s = r.get();
    if (!s) continue;
    if (s->gameObject()->activeSelf()) s->Activate(false, false);
    else s->Activate(false, true);
  }
}

SaveableContainerObject* ItemsPool::GetSaveableContainer(const std::string& uniqueName) const {
  for (auto& r : SaveableObjects)
    if (auto* s = r.get(); s && s->_uniqueName == uniqueName) return s;
  return nullptr;
}

namespace {
bool VeryWide() {
  // 2400x1080 gives about 2.22 and counts; 1920x1080 gives about 1.78 and does not.
  int w = platform::Screen::width(), h = platform::Screen::height();
  return h > 0 && static_cast<float>(w) / static_cast<float>(h) > 2.1f;
}
}  // namespace

void S71Screen::Start() {
  m_rect = &rectTransform();
  if (VeryWide()) {
    platform::Vec2 p = m_rect->localPosition();
    m_rect->SetLocalPosition({p.x, -35});
  }
}

void S77Screen::Start() {
  m_rect = &rectTransform();
  if (VeryWide()) m_rect->localScale = {1, 0.9f, 0};
}
