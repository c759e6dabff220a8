#pragma once
// Segments and segment lists: the time model of the tween engine.
#include <optional>
#include <vector>

#include "framework/chrono/time_data.h"
#include "framework/tween/tween_data.h"

namespace Brindle::Tween {

// One segment: a delay, then an eased interpolation from m_start to m_end.
class TweenLerpData {
 public:
  TweenLerpData(std::vector<float> start, std::vector<float> end, TweenData tweenData) { Init(std::move(start), std::move(end), tweenData); }
  TweenLerpData(std::vector<float> start, std::vector<float> end, float duration, float delay)
      : TweenLerpData(std::move(start), std::move(end), TweenData(TimeData(duration, delay))) {}
  TweenLerpData(platform::Vec2 start, platform::Vec2 end, float duration, float delay)
      : TweenLerpData(std::vector<float>{start.x, start.y}, std::vector<float>{end.x, end.y}, duration, delay) {}
  TweenLerpData(float start, float end, TweenData tweenData)
      : TweenLerpData(std::vector<float>{start}, std::vector<float>{end}, tweenData) {}
  TweenLerpData(float start, float end, TimeData time) : TweenLerpData(start, end, TweenData(time)) {}
  TweenLerpData(float start, float end, float duration, float delay) : TweenLerpData(start, end, TimeData(duration, delay)) {}

  // One update: true while the segment runs (delay or interpolation).
  bool Lerping(float dt);
  void Lerp(float p);
  void Done();
  void Replay();
  void Swap();
  void SetValues(const std::vector<float>& v) { Values = v; }

  std::vector<float> m_start;
  std::vector<float> m_end;
  TweenData m_tweenData;
  std::optional<Chrono::Timer> m_lerpTimer;
  std::optional<Chrono::Timer> m_delayTimer;
  std::vector<float> Values;

 private:
  void Init(std::vector<float> start, std::vector<float> end, TweenData tweenData);
};

// A segment list with looping; writes into the carrier it was given.
class TweenLerper {
 public:
  TweenLerper(ITweenTargetData& target, std::vector<TweenLerpData> nodes, LoopData loop);

  bool Lerping(float dt);
  void SetDone();
  bool ShouldLoop();
  void FastForward();
  void Replay();
  void Reset();

  const std::vector<TweenLerpData>& nodes() const { return m_nodes; }

 private:
  ITweenTargetData& m_target;
  std::vector<TweenLerpData> m_nodes;
  LoopData m_loopData;
  int m_curLoop = 0;
  int m_delta = 1;
};

}  // namespace Brindle::Tween
