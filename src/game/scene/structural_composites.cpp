/*
 * Turns taps and container events into effects on the scene. A tap that passes the parent,
 * container and game-state checks becomes the event that fits the container's type. A
 * TO_DEACTIVATE from the parent container schedules a delayed clean-up, and a picked, solved or
 * accepted-item event copies a component's record into another scene's data and saves it. The tap
 * listener and the clean-up run later than the code that sets them up, so they test a Ref before
 * they touch the object.
 */
#include "game/scene/structural_composites.h"

#include "game/play/gameplay_hub.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"

PLATFORM_REGISTER(Clickable);
PLATFORM_REGISTER(Destroyable);
PLATFORM_REGISTER(OtherSceneObjectModifier);
PLATFORM_REGISTER(OtherSceneSaveableModifierOnSolved);
// The plain modifier reacts to no event: content calls it (a button, an animation event).
PLATFORM_METHOD(OtherSceneObjectModifier, UpdateTheObject);

void Clickable::Awake() {
  // A trigger named in the content (on this object or another, with entries of its own) keeps
  // its configuration and gets the tap handler added: content cannot name OnClick as a listener.
  platform::EventTrigger* trigger = _eventTrigger.get();
  if (!trigger) trigger = GetComponent<platform::EventTrigger>();
  if (!trigger) trigger = gameObject()->AddComponent<platform::EventTrigger>();
  platform::Ref<Clickable> self(this);
  trigger->AddListener(platform::EventTriggerType::PointerClick, [self](platform::PointerEventData&) {
    if (self) self->OnClick();
  });
}

void Clickable::OnClick() {
  if (IsParentInvalid() || SaveableContainerObject::InLeavingContainer(gameObject())) return;
  auto* ctl = GameplayHub::Instance;
  if (!ctl || ctl->GetGameState() != GameState::PLAY) {
    platform::Log::Info("Cant Click");
    return;
  }
  auto* s = dynamic_cast<SaveableContainerObject*>(_parentContainer.get());
  if (!s) return;
  // A container type that has no tap event gives an empty result, and the tap is dropped.
  if (auto ev = TapEventFor(s->_containerType)) SendEvent(*ev);
}

void Destroyable::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender) || cEv != ComponentEvent::TO_DEACTIVATE) return;
  auto* ctl = GameplayHub::Instance;
  if (!ctl) return;
  platform::Ref<Destroyable> self(this);
  // The wait scales with the player's option: a fade scale of 0.5 halves it.
  ctl->ProcessEnumerator(
      [self] {
        if (!self) return;
        // The children go but the object stays, because its container is still needed on the next
        // line.
        for (auto* child : self->gameObject()->children()) platform::Destroy(child);
        if (auto* s = dynamic_cast<SaveableContainerObject*>(self->_parentContainer.get())) s->Activate(false, true);
      },
      GameConstant::SCENE_FADE_DURATION * OptionsData::Current().FadeScale());
}

void OtherSceneObjectModifier::reflect(platform::Reflector& r) {
  r.field("_scene", _scene);
  r.field("_component", _component);
  r.field("_uniqueName", _uniqueName);
  r.field("_containerType", _containerType);
}

void OtherSceneObjectModifier::UpdateTheObject() {
  auto* gd = GameData::Instance;
  SceneDataPersister* data = gd ? gd->GetEditableSceneData(_scene) : nullptr;
  auto* comp = _component.get();
  if (!data || !comp) return;
  auto record = comp->GetSaveableData();
  // A component with nothing to save leaves the other scene's record as it was.
  if (!record) return;
  data->UpdateSpecificComponent(_containerType, _uniqueName, *record);
  // The save comes after the update so that the stored scene includes it.
  gd->SaveScene(*data);
}

void OtherSceneSaveableModifierOnSolved::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  if (cEv == ComponentEvent::HAS_PICKED || cEv == ComponentEvent::PUZZLE_SOLVED || cEv == ComponentEvent::CORRECT_REQUIRE_INVENTORY)
    UpdateTheObject();
}
