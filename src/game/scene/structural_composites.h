#pragma once
// The structural composites: the tap entry point, self-destruction of a container's contents,
// and patches to another scene's saved state.
#include <string>

#include "game/scene/containers.h"
#include "platform/ui/events.h"

// Turns a tap on its object into the click event of its container's type.
class Clickable : public Composite {
 public:
  platform::Ref<platform::EventTrigger> _eventTrigger;

  void reflect(platform::Reflector& r) override { r.field("_eventTrigger", _eventTrigger); }
  void OnClick();
  const std::type_info* RecordType() const override { return nullptr; }

 protected:
  void Awake() override;
};

// On its own TO_DEACTIVATE, after the scene fade, destroys what sits under its object and frees
// its container.
class Destroyable : public Composite {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  const std::type_info* RecordType() const override { return nullptr; }
};

// Writes the state of one of its composites into another scene's editable record.
class OtherSceneObjectModifier : public Composite {
 public:
  std::string _scene;
  platform::Ref<Composite> _component;
  std::string _uniqueName;
  ContainerType _containerType = ContainerType::PICKABLE;

  void reflect(platform::Reflector& r) override;
  void UpdateTheObject();
  const std::type_info* RecordType() const override { return nullptr; }
};

class OtherSceneSaveableModifierOnSolved : public OtherSceneObjectModifier {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};
