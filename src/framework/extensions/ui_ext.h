#pragma once
// Helpers over the engine's images, texts, event triggers, animators and canvases.
#include <functional>
#include <string>
#include <vector>

#include "framework/extensions/image_data.h"
#include "platform/motion/animator.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"

namespace Brindle {

// Colour helpers shared by images and texts.
struct GraphicExt {
  static float Alpha(const platform::Graphic& g) { return g.color.a; }
  static void SetAlpha(platform::Graphic& g, float alpha) { g.color.a = alpha; }
  static void SetColor(platform::Graphic& g, const platform::Color& c) { g.color = c; }
  // Replaces the components present, in the order red, green, blue, alpha; entries past the
  // fourth are ignored with an error line.
  static void SetColor(platform::Graphic& g, const std::vector<float>& c);
};

struct ImageExtensions : GraphicExt {
  // The sprite's native size, then at most maxSize on the larger side.
  static void SetMaxSize(platform::Image& img, float maxSize);
  static std::string SpriteName(const platform::Image& img);
  // Sprite name, anchored position, size rounded to two decimals, rotation to a whole degree.
  static Brindle::ImageData ImageData(const platform::Image& img);
  static void SetImageData(platform::Image& img, platform::SpriteRef sprite, const Brindle::ImageData& record);
  static void SetPos(platform::Image& img, platform::Vec2 pos) { img.rectTransform().anchoredPosition = pos; }
  static void SetParent(platform::Image& img, platform::GameObject* parent) { img.gameObject()->SetParent(parent); }
};

struct TextExt : GraphicExt {};

struct EventTriggerExt {
  // Adds an entry for the type with the callback; nothing when the trigger already has one.
  static void AddEventTriggerListener(platform::EventTrigger& trigger, platform::EventTriggerType type,
                                      std::function<void(platform::PointerEventData&)> callback);
};

struct AnimatorExtensions {
  static bool HasParameterOfType(const platform::Animator& animator, std::string_view name, platform::AnimatorControllerParameterType type);
  static bool IsPlayingTag(const platform::Animator& animator, std::string_view tag);
  static bool HasFinishedPlayingAnim(const platform::Animator& animator, std::string_view tag);
};


}  // namespace Brindle
