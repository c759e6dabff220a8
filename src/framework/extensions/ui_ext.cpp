/*
 * Reads and writes the state of engine UI objects directly and keeps none of its own. The image
 * helpers rely on the rectangle helpers for size and rotation, and ImageData and SetImageData are
 * the two halves of saving and restoring an image's placement. The canvas lookups climb to the
 * hierarchy's root first and search downwards only on request.
 */
#include "framework/extensions/ui_ext.h"

#include "framework/extensions/math_ext.h"
#include "framework/extensions/rect_ext.h"
#include "platform/core/log.h"

namespace Brindle {

using RTE = RectTransformExtensions;

void GraphicExt::SetColor(platform::Graphic& g, const std::vector<float>& c) {
  if (c.size() > 4) platform::Log::Error("SetColor: more than four colour components");
  // A short list leaves the remaining channels alone: {0.2, 0.4} sets red and green and keeps blue
  // and alpha.
  float* ch[4] = {&g.color.r, &g.color.g, &g.color.b, &g.color.a};
  for (size_t i = 0; i < c.size() && i < 4; ++i) *ch[i] = c[i];
}

void ImageExtensions::SetMaxSize(platform::Image& img, float maxSize) {
  // Going back to the native size first means the limit applies to the sprite's own size, not to
  // the result of an earlier call.
  img.SetNativeSize();
  RTE::SetMaxSize(img.rectTransform(), maxSize);
}

std::string ImageExtensions::SpriteName(const platform::Image& img) { return img.sprite ? img.sprite->name : std::string(); }

Brindle::ImageData ImageExtensions::ImageData(const platform::Image& img) {
  auto& rt = img.rectTransform();
  return Brindle::ImageData(SpriteName(img), rt.anchoredPosition, RTE::Size(rt, true), RTE::Rotation(rt, true));
}

// The record holds only a sprite name, so the caller has to find the sprite itself and pass it in.
void ImageExtensions::SetImageData(platform::Image& img, platform::SpriteRef sprite, const Brindle::ImageData& record) {
  img.sprite = std::move(sprite);
  auto& rt = img.rectTransform();
  RTE::SetRotation(rt, record.m_rotation);
  RTE::SetSize(rt, record.m_size);
  // The position is written last so that it holds whatever the resize through the offsets did to
  // it.
  rt.anchoredPosition = record.m_pos;
}

void EventTriggerExt::AddEventTriggerListener(platform::EventTrigger& trigger, platform::EventTriggerType type,
                                              std::function<void(platform::PointerEventData&)> callback) {
  // The first callback for a type stays; a later one is dropped without notice.
  if (trigger.Find(type)) return;
  trigger.AddListener(type, std::move(callback));
}

bool AnimatorExtensions::HasParameterOfType(const platform::Animator& animator, std::string_view name,
                                            platform::AnimatorControllerParameterType type) {
  return animator.HasParameter(name, type);
}

bool AnimatorExtensions::IsPlayingTag(const platform::Animator& animator, std::string_view tag) {
  return animator.GetCurrentAnimatorStateInfo(0).IsTag(tag);
}

bool AnimatorExtensions::HasFinishedPlayingAnim(const platform::Animator& animator, std::string_view tag) {
  auto info = animator.GetCurrentAnimatorStateInfo(0);
  // All three must hold on layer 0: the state has run its full length, no blend is under way, and
  // the state carries the tag.
  return info.normalizedTime >= 1.f && !animator.IsInTransition(0) && info.IsTag(tag);
}

platform::Canvas* RectTransformExtensions::GetRootCanvasScaler(const platform::RectTransform& rt, bool findInChildren) {
  auto* go = rt.gameObject();
  if (!go) return nullptr;
  auto* root = go->root();
  if (auto* c = root->GetComponent<platform::Canvas>()) return c;
  return findInChildren ? root->GetComponentInChildren<platform::Canvas>(true) : nullptr;
}

platform::RectTransform* RectTransformExtensions::GetRootCanvasScalerRectTransform(const platform::RectTransform& rt, bool findInChildren) {
  auto* c = GetRootCanvasScaler(rt, findInChildren);
  return c ? &c->rectTransform() : nullptr;
}

platform::Vec2 RectTransformExtensions::ScreenToAnchoredPos(const platform::RectTransform& canvas, platform::Vec2 screenPoint) {
  float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  // A screen side of zero gives 0 instead of dividing by it.
  platform::Vec2 viewport{w > 0 ? screenPoint.x / w : 0.f, h > 0 ? screenPoint.y / h : 0.f};
  platform::Vec2 size = canvas.size();
  // On a 1920x1080 screen with an 800x600 canvas, the point (1920, 540) becomes viewport (1, 0.5),
  // then (800, 300) - (400, 300) = (400, 0).
  return platform::Vec2::Scale(viewport, size) - size * 0.5f;
}

}  // namespace Brindle
