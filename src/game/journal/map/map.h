#pragma once
// The world map: one unit per place, grey until the place is opened, and a pulsing marker on the
// player's current place.
#include <map>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/ui/graphics.h"

class MapUnit : public platform::Component {
 public:
  std::string _sceneId;
  platform::Ref<platform::Image> _content;
  platform::Ref<platform::Image> _stroke;
  platform::Ref<platform::Text> _text;
  platform::RectTransform* _rectTransform = nullptr;

  void reflect(platform::Reflector& r) override;
  void SetEnable(bool isEnabled, platform::Material grayscale);
  platform::RectTransform* GetRectTransform() const { return _rectTransform; }

 protected:
  void Awake() override { _rectTransform = &rectTransform(); }
};

class MapController : public platform::Component {
 public:
  static constexpr float GLOW_FADE_DURATION = 1.f;

  std::vector<platform::Ref<MapUnit>> _mapUnits;
  std::map<std::string, platform::Ref<MapUnit>> _mapUnitDicts;
  platform::Material _grayscale = platform::Material::GreyScale;
  platform::Ref<platform::Image> _glow;

  void reflect(platform::Reflector& r) override;
  // Unknown identifiers are ignored.
  void SetEnableMapUnit(const std::string& sceneId, bool isEnabled);
  // Waits for the end of the frame, then puts the marker on the place and restarts its pulse.
  platform::Sequence SetGlowPos(std::string sceneId);
  MapUnit* GetMapUnit(const std::string& sceneId) const;
  // The unit of a place from the editor's list: usable before the map is first shown (its
  // creation hook has not run while the map subscene has never been active).
  MapUnit* FindMapUnit(const std::string& sceneId) const;

 protected:
  void Awake() override;
};
