/*
 * Moves values between a tween's float array and the UI element it animates, and builds the target
 * objects that do so. Get calls copy the element's current value into the array, which can give a
 * tween its start, and Set calls write an interpolated array back. Target methods do nothing when
 * their element is missing, and the rectangle setters skip an array that is too short. Creation
 * functions sit in a map by target type and fill in the kinds their target serves.
 */
#include "framework/tween/targets.h"

#include <cmath>

#include "framework/extensions/rect_ext.h"

namespace Brindle::Tween {

using RTE = RectTransformExtensions;

void RectTargetOps::Get(const platform::RectTransform& rt, TweenMoveData& d) {
  d.TargetData = {rt.anchoredPosition.x, rt.anchoredPosition.y};
}
void RectTargetOps::Get(const platform::RectTransform& rt, TweenRotationData& d) { d.TargetData = {RTE::Rotation(rt, true)}; }
void RectTargetOps::Get(const platform::RectTransform& rt, TweenScaleData& d) {
  d.TargetData = {rt.localScale.x, rt.localScale.y};
}
// Two entries are needed, x then y; a shorter array leaves the position as it was, and further
// entries are ignored.
void RectTargetOps::Set(platform::RectTransform& rt, const TweenMoveData& d) {
  if (d.TargetData.size() >= 2) rt.anchoredPosition = {d.TargetData[0], d.TargetData[1]};
}
void RectTargetOps::Set(platform::RectTransform& rt, const TweenRotationData& d) {
  if (!d.TargetData.empty()) RTE::SetRotation(rt, d.TargetData[0]);
}
void RectTargetOps::Set(platform::RectTransform& rt, const TweenScaleData& d) {
  if (d.TargetData.size() >= 2) RTE::SetScale(rt, platform::Vec2{d.TargetData[0], d.TargetData[1]});
}

TweenMoveData& TargetRectTransform::GetTargetData(TweenMoveData& d) {
  if (m_obj) RectTargetOps::Get(m_obj->rect(), d);
  return d;
}
void TargetRectTransform::SetTargetData(const TweenMoveData& d) {
  if (m_obj) RectTargetOps::Set(m_obj->rect(), d);
}
TweenRotationData& TargetRectTransform::GetTargetData(TweenRotationData& d) {
  if (m_obj) RectTargetOps::Get(m_obj->rect(), d);
  return d;
}
void TargetRectTransform::SetTargetData(const TweenRotationData& d) {
  if (m_obj) RectTargetOps::Set(m_obj->rect(), d);
}
TweenScaleData& TargetRectTransform::GetTargetData(TweenScaleData& d) {
  if (m_obj) RectTargetOps::Get(m_obj->rect(), d);
  return d;
}
void TargetRectTransform::SetTargetData(const TweenScaleData& d) {
  if (m_obj) RectTargetOps::Set(m_obj->rect(), d);
}

namespace {
// Writes four entries in the order SetColor reads them, so the two must change together.
void GetColor(const platform::Color& c, TweenColorData& d) { d.TargetData = {c.r, c.g, c.b, c.a}; }
// Components present in the array replace the colour's, in the order red, green, blue, alpha.
void SetColor(platform::Color& c, const std::vector<float>& v) {
  // The pointers follow array order, so {1, 0.5} changes red and green and leaves blue and alpha;
  // entries past the fourth are ignored.
  float* ch[4] = {&c.r, &c.g, &c.b, &c.a};
  for (size_t i = 0; i < v.size() && i < 4; ++i) *ch[i] = v[i];
}
}  // namespace

// A null object or one without an image gives an empty reference, which makes Valid false.
TargetImage::TargetImage(platform::GameObject* obj) : m_image(obj ? obj->GetComponent<platform::Image>() : nullptr) {}

TweenMoveData& TargetImage::GetTargetData(TweenMoveData& d) {
  if (m_image) RectTargetOps::Get(m_image->rectTransform(), d);
  return d;
}
void TargetImage::SetTargetData(const TweenMoveData& d) {
  if (m_image) RectTargetOps::Set(m_image->rectTransform(), d);
}
TweenRotationData& TargetImage::GetTargetData(TweenRotationData& d) {
  if (m_image) RectTargetOps::Get(m_image->rectTransform(), d);
  return d;
}
void TargetImage::SetTargetData(const TweenRotationData& d) {
  if (m_image) RectTargetOps::Set(m_image->rectTransform(), d);
}
TweenScaleData& TargetImage::GetTargetData(TweenScaleData& d) {
  if (m_image) RectTargetOps::Get(m_image->rectTransform(), d);
  return d;
}
void TargetImage::SetTargetData(const TweenScaleData& d) {
  if (m_image) RectTargetOps::Set(m_image->rectTransform(), d);
}
TweenFadeData& TargetImage::GetTargetData(TweenFadeData& d) {
  if (m_image) d.TargetData = {m_image->color.a};
  return d;
}
// Fade and colour tweens on one image both write alpha, so the later write wins.
void TargetImage::SetTargetData(const TweenFadeData& d) {
  if (m_image && !d.TargetData.empty()) m_image->color.a = d.TargetData[0];
}
TweenColorData& TargetImage::GetTargetData(TweenColorData& d) {
  if (m_image) GetColor(m_image->color, d);
  return d;
}
void TargetImage::SetTargetData(const TweenColorData& d) {
  if (m_image) SetColor(m_image->color, d.TargetData);
}

// Creating this target can change the object: a missing canvas group is added, where image and
// text targets stay empty. A null object leaves the reference unset.
TargetCanvasGroup::TargetCanvasGroup(platform::GameObject* obj) {
  if (!obj) return;
  auto* g = obj->GetComponent<platform::CanvasGroup>();
  m_group.Reset(g ? g : obj->AddComponent<platform::CanvasGroup>());
}
TweenFadeData& TargetCanvasGroup::GetTargetData(TweenFadeData& d) {
  if (m_group) d.TargetData = {m_group->alpha};
  return d;
}
void TargetCanvasGroup::SetTargetData(const TweenFadeData& d) {
  if (!m_group || d.TargetData.empty()) return;
  m_group->alpha = d.TargetData[0];
  // Input follows alpha in the same write: 0.99 turns it off and 1 turns it on, whatever the two
  // flags held before.
  bool full = m_group->alpha >= 1.f;
  m_group->interactable = full;
  m_group->blocksRaycasts = full;
}

TargetText::TargetText(platform::GameObject* obj) : m_text(obj ? obj->GetComponent<platform::Text>() : nullptr) {}

// Rounds before the cast, which alone would cut towards zero: 2.7 gives 3 and -2.5 gives -3. The
// value must fit a long long.
std::string TargetText::FormatWhole(float v) {
  double r = std::round(static_cast<double>(v));
  if (r == 0) r = 0;  // no "-0"
  return std::to_string(static_cast<long long>(r));
}
// The text is not parsed back: GetTargetData for numbers returns its argument unchanged, so a
// number tween has to bring its own start.
void TargetText::SetTargetData(const TweenNumberData& d) {
  if (m_text && !d.TargetData.empty()) m_text->text = FormatWhole(d.TargetData[0]);
}
TweenFadeData& TargetText::GetTargetData(TweenFadeData& d) {
  if (m_text) d.TargetData = {m_text->color.a};
  return d;
}
void TargetText::SetTargetData(const TweenFadeData& d) {
  if (m_text && !d.TargetData.empty()) m_text->color.a = d.TargetData[0];
}
TweenColorData& TargetText::GetTargetData(TweenColorData& d) {
  if (m_text) GetColor(m_text->color, d);
  return d;
}
void TargetText::SetTargetData(const TweenColorData& d) {
  if (m_text) SetColor(m_text->color, d.TargetData);
}

// The local static is built on the first call, so a Register call made while other statics are
// still initialising finds the built-in entries already there.
std::map<TargetType, TargetCreators::Fn>& TargetCreators::Table() {
  static std::map<TargetType, Fn> table{{TargetType::Image, &CreateTargetImage},
                                        {TargetType::CanvasGroup, &CreateTargetCanvasGroup},
                                        {TargetType::RectTransform, &CreateTargetRectTransform},
                                        {TargetType::Text, &CreateTargetText}};
  return table;
}

// An existing entry for the type is replaced, built-in ones included. The result is a constant
// true, which lets a call initialise a static variable.
bool TargetCreators::Register(TargetType type, Fn fn) {
  Table()[type] = std::move(fn);
  return true;
}

// The three views share one object and its ownership, so it lives until the last of them is
// released. Fields not set here stay null, which the factory hands on as a kind that is not
// served.
TargetCreators::Made CreateTargetRectTransform(platform::GameObject* obj) {
  auto t = std::make_shared<TargetRectTransform>(obj);
  TargetCreators::Made m;
  m.move = t;
  m.rotation = t;
  m.scale = t;
  return m;
}

TargetCreators::Made CreateTargetImage(platform::GameObject* obj) {
  auto t = std::make_shared<TargetImage>(obj);
  TargetCreators::Made m;
  // Without an image all fields stay null, so the tween built on it has no target and its Play
  // logs that.
  if (!t->Valid()) return m;
  m.move = t;
  m.rotation = t;
  m.scale = t;
  m.fade = t;
  m.color = t;
  return m;
}

TargetCreators::Made CreateTargetCanvasGroup(platform::GameObject* obj) {
  auto t = std::make_shared<TargetCanvasGroup>(obj);
  TargetCreators::Made m;
  if (t->Valid()) m.fade = t;
  return m;
}

// Text serves no rectangle kinds; moving a text object takes the RectTransform type.
TargetCreators::Made CreateTargetText(platform::GameObject* obj) {
  auto t = std::make_shared<TargetText>(obj);
  TargetCreators::Made m;
  if (!t->Valid()) return m;
  m.number = t;
  m.fade = t;
  m.color = t;
  return m;
}

}  // namespace Brindle::Tween
