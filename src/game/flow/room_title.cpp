/*
 * Finds a room's title through its map unit and puts the localised text into every title label.
 * The lookup yields an empty id when any link from map to label is absent, and an empty title
 * hides the labels.
 */
#include "game/flow/room_title.h"

#include "game/journal/map/map.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_constant.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(RoomTitle);

void RoomTitle::reflect(platform::Reflector& r) {
  r.field("_map", _map);
  r.field("_texts", _texts);
  r.field("_group", _group);
}

std::string RoomTitle::TitleTextId(const std::string& sceneId) const {
  auto* map = _map.get();
  MapUnit* unit = map ? map->FindMapUnit(sceneId) : nullptr;
  platform::Text* label = unit ? unit->_text.get() : nullptr;
  if (!label) return {};
  // The unit's label is localised by the LocalizedText beside it.
  for (auto* l : label->gameObject()->GetComponents<LocalizedText>())
    if (l->_text.get() == label || !l->_text) return l->_textId;
  return {};
}

void RoomTitle::ShowRoom(const std::string& sceneId, bool fadeIn) {
  const std::string id = TitleTextId(sceneId);
  // The text is resolved once here, so a later language change shows only after another call.
  shown_ = id.empty() ? std::string() : LocalizedTextManager::Get(id);
  for (auto& t : _texts) {
    auto* text = t.get();
    if (!text) continue;
    text->text = shown_;
    text->gameObject()->SetActive(!shown_.empty());
  }
  auto* group = _group.get();
  if (!group) return;
  // A fade still running from the previous room would go on writing alpha over the value set next.
  platform::Tweens::Kill(group);
  group->alpha = fadeIn ? 0.f : 1.f;
  if (fadeIn) platform::DOFade(group, 1, GameConstant::SCENE_FADE_DURATION).SetEase(GameConstant::SCENE_FADE_EASING);
}
