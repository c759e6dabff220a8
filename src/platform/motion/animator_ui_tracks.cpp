// Animator tracks on UI components: "alpha", "color", "sprite" and "fillAmount".
#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/motion/animator_controller.h"
#include "platform/ui/graphics.h"

namespace platform {

namespace {

// The graphic a track means: the named component type, else the first graphic on the object.
Graphic* FindGraphic(GameObject* go, std::string_view component) {
  if (component == "Image") return go->GetComponent<Image>();
  if (component == "Text") return go->GetComponent<Text>();
  return go->GetComponent<Graphic>();
}

template <class C>
BoundProperty Bound(C* c, std::function<AnimValue()> get, std::function<void(const AnimValue&)> set) {
  BoundProperty p;
  p.get = std::move(get);
  p.set = std::move(set);
  p.life.Reset(c);
  return p;
}

std::optional<BoundProperty> BindAlpha(GameObject* go, std::string_view component) {
  if (!go) return std::nullopt;
  // A canvas group fades a whole subtree; it wins unless the track names a graphic.
  if (component.empty() || component == "CanvasGroup")
    if (auto* cg = go->GetComponent<CanvasGroup>())
      return Bound(cg, [cg] { return AnimValue::Of(cg->alpha); }, [cg](const AnimValue& v) { cg->alpha = v.v[0]; });
  if (component == "CanvasGroup") return std::nullopt;
  if (auto* g = FindGraphic(go, component))
    return Bound(g, [g] { return AnimValue::Of(g->color.a); }, [g](const AnimValue& v) { g->color.a = v.v[0]; });
  return std::nullopt;
}

std::optional<BoundProperty> BindColor(GameObject* go, std::string_view component) {
  if (!go) return std::nullopt;
  if (auto* g = FindGraphic(go, component))
    return Bound(g, [g] { return AnimValue::Of(g->color); }, [g](const AnimValue& v) { g->color = v.color(); });
  return std::nullopt;
}

std::optional<BoundProperty> BindSprite(GameObject* go, std::string_view) {
  if (!go) return std::nullopt;
  if (auto* img = go->GetComponent<Image>())
    return Bound(img, [img] { return AnimValue::Of(img->sprite); }, [img](const AnimValue& v) { img->sprite = v.sprite; });
  return std::nullopt;
}

std::optional<BoundProperty> BindFill(GameObject* go, std::string_view) {
  if (!go) return std::nullopt;
  if (auto* img = go->GetComponent<Image>())
    return Bound(img, [img] { return AnimValue::Of(img->fillAmount); },
                 [img](const AnimValue& v) { img->fillAmount = std::clamp(v.v[0], 0.f, 1.f); });
  return std::nullopt;
}

const bool registered = AnimationProperties::Register("alpha", AnimValueKind::Float, BindAlpha) &&
                        AnimationProperties::Register("color", AnimValueKind::Color, BindColor) &&
                        AnimationProperties::Register("sprite", AnimValueKind::Sprite, BindSprite) &&
                        AnimationProperties::Register("fillAmount", AnimValueKind::Float, BindFill);

}  // namespace

}  // namespace platform
