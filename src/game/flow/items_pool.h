#pragma once
// Pools of reusable scene objects, one template each. Loading a scene hands each record to a free
// object of its type's pool; leaving it sends every live object back.
#include <vector>

#include "game/scene/containers.h"
#include "platform/core/object.h"

class ItemsPool : public platform::Component {
 public:
  static constexpr int GENERATE_NEW_NUM = 1;
  platform::Ref<platform::GameObject> _template;  // the object pooled objects are made from
  int MAX_ITEM_IN_POOL = 1;
  ContainerType _itemType = ContainerType::PICKABLE;
  std::vector<platform::Ref<SaveableContainerObject>> SaveableObjects;

  void reflect(platform::Reflector& r) override;

  void InitItemPool() { GenerateItem(false); }
  void GenerateItem(bool isAdditional);
  SaveableContainerObject* GetAvailableItem();
  void SetupSaveable(const SaveableContainerXmlData& record);
  void ResetItems();
  SaveableContainerObject* GetSaveableContainer(const std::string& uniqueName) const;
  const std::vector<platform::Ref<SaveableContainerObject>>& GetCollectiblesList() const { return SaveableObjects; }
  // The container type of the template (what the game subscene files the pool under).
  std::optional<ContainerType> TemplateType() const;

 protected:
  void Awake() override { InitItemPool(); }
};

// Layout fixes for two scenes on very wide screens (width / height above 2.1).
class S71Screen : public platform::Component {
 public:
  platform::RectTransform* m_rect = nullptr;

 protected:
  void Start() override;
};

class S77Screen : public platform::Component {
 public:
  platform::RectTransform* m_rect = nullptr;

 protected:
  void Start() override;
};
