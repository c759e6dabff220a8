// Image, text, trigger and canvas helpers.
#include <gtest/gtest.h>

#include "framework/extensions/rect_ext.h"
#include "framework/extensions/ui_ext.h"
#include "platform/core/log.h"

using namespace Brindle;
using platform::Vec2;

namespace {

// Builds a sprite covering its whole texture, so its native size is w by h. Four bytes per pixel,
// all 255, make it opaque white.
platform::SpriteRef MakeSprite(int w, int h, const std::string& name) {
  auto s = std::make_shared<platform::Sprite>();
  s->texture = platform::Texture::FromPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 255));
  s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  s->name = name;
  return s;
}

TEST(ImageHelpers, MaxSizeFromNativeAndRecords) {
  auto o = platform::GameObject::CreateDetached("img");
  auto* img = o->AddComponent<platform::Image>();
  // An image without a sprite gives an empty name, so callers need no null check first.
  EXPECT_EQ(ImageExtensions::SpriteName(*img), "");
  img->sprite = MakeSprite(300, 150, "door");
  ImageExtensions::SetMaxSize(*img, 100);
  EXPECT_EQ(o->rect().size(), Vec2(100, 50));
  img->sprite = MakeSprite(80, 60, "key");
  // The limit is applied to the sprite's native 80 by 60, not to the 100 by 50 left over from the
  // first sprite.
  ImageExtensions::SetMaxSize(*img, 100);
  EXPECT_EQ(o->rect().size(), Vec2(80, 60));

  o->rect().anchoredPosition = {3, 4};
  // These values show the rounding in the record: sizes keep two decimals, so 10.004 becomes 10
  // and 20.126 becomes 20.13, while the rotation of 44.5 is stored as the whole number 44.
  o->rect().sizeDelta = {10.004f, 20.126f};
  o->rect().localEulerAngles.z = 44.5f;
  auto rec = ImageExtensions::ImageData(*img);
  EXPECT_EQ(rec.m_spriteName, "key");
  EXPECT_EQ(rec.m_pos, Vec2(3, 4));
  EXPECT_FLOAT_EQ(rec.m_size.x, 10);
  EXPECT_FLOAT_EQ(rec.m_size.y, 20.13f);
  EXPECT_EQ(rec.m_rotation, 44);

  auto other = platform::GameObject::CreateDetached("copy");
  auto* img2 = other->AddComponent<platform::Image>();
  // The sprite is passed beside the record, which holds just its name. The copy receives the
  // rounded values, so its rotation is 44 and not 44.5.
  ImageExtensions::SetImageData(*img2, img->sprite, rec);
  EXPECT_EQ(img2->sprite, img->sprite);
  EXPECT_EQ(other->rect().anchoredPosition, Vec2(3, 4));
  EXPECT_NEAR(other->rect().size().y, 20.13f, 1e-4f);
  EXPECT_FLOAT_EQ(other->rect().localEulerAngles.z, 44);
}

TEST(ImageHelpers, AlphaAndPartialColours) {
  auto o = platform::GameObject::CreateDetached("t");
  auto* text = o->AddComponent<platform::Text>();
  text->color = {0.1f, 0.2f, 0.3f, 1};
  TextExt::SetAlpha(*text, 0.5f);
  EXPECT_EQ(text->color, platform::Color(0.1f, 0.2f, 0.3f, 0.5f));
  // Two floats replace red and green; blue and alpha keep their values.
  TextExt::SetColor(*text, std::vector<float>{1, 1});
  EXPECT_EQ(text->color, platform::Color(1, 1, 0.3f, 0.5f));
  platform::LogCapture log;
  // The first four values are still applied, and the surplus fifth is reported as one error.
  TextExt::SetColor(*text, std::vector<float>{0, 0, 0, 0, 9});
  EXPECT_EQ(text->color, platform::Color(0, 0, 0, 0));
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
}

TEST(TriggerHelpers, OneEntryPerEventType) {
  auto o = platform::GameObject::CreateDetached("b");
  auto* trig = o->AddComponent<platform::EventTrigger>();
  int first = 0, second = 0;
  EventTriggerExt::AddEventTriggerListener(*trig, platform::EventTriggerType::PointerClick, [&](platform::PointerEventData&) { ++first; });
  // The event type already has an entry, so this second callback is dropped and the first stays in
  // place. A click therefore raises first alone.
  EventTriggerExt::AddEventTriggerListener(*trig, platform::EventTriggerType::PointerClick, [&](platform::PointerEventData&) { ++second; });
  platform::PointerEventData e;
  trig->OnPointerClick(e);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(trig->triggers.size(), 1u);
}

TEST(CanvasHelpers, RootScalerAndScreenToAnchored) {
  auto root = platform::GameObject::CreateDetached("root");
  auto* holder = root->AdoptChild(platform::GameObject::CreateDetached("holder"));
  // The canvas sits on holder, one level below the topmost object. The lookup with false misses
  // it, and the one with true finds it.
  auto* canvas = holder->AddComponent<platform::Canvas>();
  auto* leaf = holder->AdoptChild(platform::GameObject::CreateDetached("leaf"));
  EXPECT_EQ(RectTransformExtensions::GetRootCanvasScaler(leaf->rect(), false), nullptr);
  EXPECT_EQ(RectTransformExtensions::GetRootCanvasScaler(leaf->rect(), true), canvas);
  platform::Screen::SetSize(1000, 500);
  auto c = platform::GameObject::CreateDetached("c");
  c->rect().sizeDelta = {2000, 1000};
  // The point is measured from the screen centre and scaled to the rectangle: (750 - 500) * 2 =
  // 500 and (100 - 250) * 2 = -300.
  EXPECT_EQ(RectTransformExtensions::ScreenToAnchoredPos(c->rect(), {750, 100}), Vec2(500, -300));
}

}  // namespace
