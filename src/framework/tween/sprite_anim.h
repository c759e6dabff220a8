#pragma once
// A frame-by-frame sprite animation on the tween engine: one segment per frame, the image shows
// the frame of the segment that plays.
#include <memory>
#include <vector>

#include "framework/tween/components.h"
#include "platform/ui/graphics.h"

namespace Brindle::Tween {

struct SpriteAnimData {
  platform::SpriteRef m_sprite;
  float m_duration = 0.1f;  // seconds the frame shows
  float m_maxSize = 0;      // above 0: native size scaled down to at most this on the larger side
  void reflect(platform::Reflector& r) {
    r.field("m_sprite", m_sprite);
    r.field("m_duration", m_duration);
    r.field("m_maxSize", m_maxSize);
  }
};

class TweenSpriteAnim : public platform::Component, public ITween, public ITweenTarget<TweenAnimData> {
 public:
  const std::string& TweenId() const override { return m_tweenData.m_id; }
  bool IsPlaying() const override { return m_tween && m_tween->IsPlaying(); }
  void Setup() override;
  void Play() override;
  void Stop() override {
    if (m_tween) m_tween->Stop();
  }
  void FastForward() override {
    if (m_tween) m_tween->FastForward();
  }
  bool UpdateTween(float dt) override { return m_tween && m_tween->UpdateTween(dt); }
  void Replay() {
    Stop();
    Play();
  }

  TweenAnimData& GetTargetData(TweenAnimData& data) override {
    data.TargetData = {0};
    return data;
  }
  void SetTargetData(const TweenAnimData& data) override;

  void reflect(platform::Reflector& r) override {
    r.field("m_tweenData", m_tweenData);
    r.field("m_clips", m_clips);
    r.field("m_clipPositions", m_clipPositions);
    r.field("m_loopData", m_loopData);
  }
  TweenCommonData m_tweenData;
  std::vector<SpriteAnimData> m_clips;
  std::vector<platform::Vec2> m_clipPositions;
  LoopData m_loopData;

 private:
  std::unique_ptr<CTween<TweenAnimData>> m_tween;
  platform::Ref<platform::Image> m_image;
};

}  // namespace Brindle::Tween
