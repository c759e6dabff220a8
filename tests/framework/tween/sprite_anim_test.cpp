// The sprite animation: frames in order, looping for ever, or stopping on the last one.
#include <gtest/gtest.h>

#include "framework/tween/sprite_anim.h"

using namespace Brindle::Tween;

namespace {

// The pixels are plain filler at four bytes each; the name is what lets a test tell which frame is
// showing.
platform::SpriteRef MakeSprite(int w, int h, const std::string& name) {
  auto s = std::make_shared<platform::Sprite>();
  s->texture = platform::Texture::FromPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 255));
  s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  s->name = name;
  return s;
}

// The object is declared first because the image and the animation are created on it while the
// members are initialised.
struct Anim {
  std::unique_ptr<platform::GameObject> obj = platform::GameObject::CreateDetached("anim");
  platform::Image* img = obj->AddComponent<platform::Image>();
  TweenSpriteAnim* anim = obj->AddComponent<TweenSpriteAnim>();
  explicit Anim(int loops) {
    anim->m_tweenData.m_id = "walk";
    // The last number of a clip limits its size. The 300 by 150 sprite with limit 100 is shown at
    // 100 by 50, keeping its proportions, while the 40 by 20 one fits under 50 and keeps its size.
    anim->m_clips = {{MakeSprite(300, 100, "a"), 0.1f, 0}, {MakeSprite(40, 20, "b"), 0.1f, 50}, {MakeSprite(300, 150, "c"), 0.1f, 100}};
    // There are three clips but only two positions, so the last frame stays where the second put
    // it.
    anim->m_clipPositions = {{1, 1}, {2, 2}};
    anim->m_loopData = LoopData(loops, Loop::Restart);
    anim->Setup();
    anim->Play();
  }
  std::string Frame() const { return img->sprite ? img->sprite->name : "-"; }
};

TEST(SpriteAnim, EndlessRestartCyclesFrames) {
  Anim a(-1);
  std::string seen;
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(a.anim->UpdateTween(0.06f));
    // Steps are shorter than a frame, so a name is noted only when it changes.
    if (seen.empty() || seen.back() != a.Frame()[0]) seen += a.Frame();
  }
  EXPECT_EQ(seen.substr(0, 7), "abcabca");
  EXPECT_TRUE(a.anim->IsPlaying());
}

TEST(SpriteAnim, NoLoopStopsOnLastFrameWithSizesAndPositions) {
  Anim a(0);
  a.anim->UpdateTween(0.06f);
  EXPECT_EQ(a.Frame(), "a");
  EXPECT_EQ(a.obj->rect().anchoredPosition, platform::Vec2(1, 1));
  while (a.Frame() != "b") a.anim->UpdateTween(0.06f);
  EXPECT_EQ(a.obj->rect().size(), platform::Vec2(40, 20));  // within the limit: native size
  EXPECT_EQ(a.obj->rect().anchoredPosition, platform::Vec2(2, 2));
  // Keeps a broken animation that doesn't stop from hanging the test.
  int guard = 0;
  while (a.anim->UpdateTween(0.06f) && ++guard < 100) {}
  EXPECT_EQ(a.Frame(), "c");
  EXPECT_EQ(a.obj->rect().size(), platform::Vec2(100, 50));
  EXPECT_EQ(a.obj->rect().anchoredPosition, platform::Vec2(2, 2));  // no position for frame 2
  EXPECT_FALSE(a.anim->IsPlaying());
  a.anim->Replay();
  a.anim->UpdateTween(0.06f);
  EXPECT_EQ(a.Frame(), "a");
}

TEST(SpriteAnim, YoyoRunsBackwards) {
  Anim a(1);
  a.anim->m_loopData = LoopData(1, Loop::Yoyo);
  // The constructor has already started playing with the restart loop, so the new loop data needs
  // a fresh start to take effect.
  a.anim->Replay();
  std::string seen;
  while (a.anim->UpdateTween(0.06f))
    if (seen.empty() || seen.back() != a.Frame()[0]) seen += a.Frame();
  // One yoyo loop adds a single pass back. The last frame is held across the turn, but as repeats
  // are merged, c appears once.
  EXPECT_EQ(seen, "abcba");
}

}  // namespace
