/*
 * Colours the places of the world map and moves the pulsing marker between them. Awake indexes the
 * placed units by scene id and greys them all; SetEnableMapUnit and SetGlowPos then find units
 * through that index, so before Awake has run they find nothing.
 */
#include "game/journal/map/map.h"

#include "platform/core/log.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(MapUnit);
PLATFORM_REGISTER(MapController);

void MapUnit::reflect(platform::Reflector& r) {
  r.field("_sceneId", _sceneId);
  r.field("_content", _content);
  r.field("_stroke", _stroke);
  r.field("_text", _text);
}

void MapUnit::SetEnable(bool isEnabled, platform::Material grayscale) {
  // Material None takes the grey material off again, so the same call serves both directions.
  platform::Material m = isEnabled ? platform::Material::None : grayscale;
  if (auto* c = _content.get()) c->material = m;
  if (auto* s = _stroke.get()) s->material = m;
  if (auto* t = _text.get()) t->material = m;
}

void MapController::reflect(platform::Reflector& r) {
  r.field("_mapUnits", _mapUnits);
  r.field("_grayscale", _grayscale);
  r.field("_glow", _glow);
}

void MapController::Awake() {
  for (auto& u : _mapUnits) {
    auto* unit = u.get();
    if (!unit) continue;
    // The first unit with an id keeps it; a duplicate is reported and greyed but can't be reached
    // by id.
    if (_mapUnitDicts.count(unit->_sceneId)) platform::Log::Error("Map unit " + unit->_sceneId + " is placed twice");
    else _mapUnitDicts[unit->_sceneId] = unit;
    unit->SetEnable(false, _grayscale);
  }
}

MapUnit* MapController::GetMapUnit(const std::string& sceneId) const {
  auto it = _mapUnitDicts.find(sceneId);
  return it == _mapUnitDicts.end() ? nullptr : it->second.get();
}

MapUnit* MapController::FindMapUnit(const std::string& sceneId) const {
  for (auto& u : _mapUnits)
    if (auto* unit = u.get(); unit && unit->_sceneId == sceneId) return unit;
  return nullptr;
}

void MapController::SetEnableMapUnit(const std::string& sceneId, bool isEnabled) {
  if (auto* unit = GetMapUnit(sceneId)) unit->SetEnable(isEnabled, _grayscale);
}

platform::Sequence MapController::SetGlowPos(std::string sceneId) {
  // The subscene's own placement runs this frame; the marker follows it.
  co_await platform::WaitEndOfFrame{};
  auto* glow = _glow.get();
  if (!glow) co_return;
  // The old pulse loops without end, so it has to be stopped before a new one starts.
  platform::Tweens::Kill(glow);
  auto* unit = GetMapUnit(sceneId);
  if (!unit) co_return;
  glow->gameObject()->SetActive(true);
  glow->rectTransform().SetLocalPosition(unit->rectTransform().localPosition());
  glow->color = platform::Color::White();
  // Restart jumps back to full alpha after each one-second fade, and -1 repeats it indefinitely.
  platform::DOFade(glow, 0, GLOW_FADE_DURATION).SetLoops(-1, platform::LoopType::Restart);
}
