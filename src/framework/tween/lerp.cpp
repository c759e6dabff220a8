/*
 * Interpolates lists of floats through a sequence of nodes, each with its own delay, duration and
 * easing. TweenLerper advances the current node and copies its values into the target data it
 * shares with its owner; when a node ends, it publishes the exact end values and moves to the next
 * node or loop. Lerping returns false once everything has finished.
 */
#include "framework/tween/lerp.h"

#include <algorithm>
#include <cmath>

namespace Brindle::Tween {

void TweenLerpData::Init(std::vector<float> start, std::vector<float> end, TweenData tweenData) {
  m_start = std::move(start);
  m_end = std::move(end);
  // Both ends must have the same length; the shorter one sets it.
  size_t n = std::min(m_start.size(), m_end.size());
  m_start.resize(n);
  m_end.resize(n);
  m_tweenData = tweenData;
  Replay();
}

bool TweenLerpData::Lerping(float dt) {
  if (m_delayTimer) {
    // The call that ends the delay just starts the duration timer; time left over from the delay
    // is not carried across. Both lengths are drawn again on every replay.
    if (m_delayTimer->UpdateTimer(dt)) return true;
    m_lerpTimer.emplace(m_tweenData.m_timeData.m_duration.GetRand());
    m_delayTimer.reset();
    return true;
  }
  if (m_lerpTimer) {
    m_lerpTimer->UpdateTimer(dt);
    float max = m_lerpTimer->GetMax(), cur = m_lerpTimer->GetCurrentTime();
    // A zero duration (0/0 with a zero step included) and any non-finite fraction finish the
    // segment, so nothing but a real number ever reaches the target.
    float p = max > 0 ? cur / max : 2.f;
    // A fraction of exactly 1 is still drawn, and the segment ends on a later call. The caller
    // then uses Done to set the end values.
    if (!std::isfinite(p) || p > 1.f) {
      m_lerpTimer.reset();
      return false;
    }
    Lerp(p);
    return true;
  }
  return false;
}

void TweenLerpData::Lerp(float p) {
  // The clamp cuts off the overshoot of the back curves, so values stay between start and end.
  float e = std::clamp(CEasings::GetEasing(p, m_tweenData.m_easeType), 0.f, 1.f);
  Values.resize(m_start.size());
  for (size_t i = 0; i < m_start.size(); ++i) Values[i] = m_start[i] + e * (m_end[i] - m_start[i]);
}

void TweenLerpData::Done() {
  m_lerpTimer.reset();
  m_delayTimer.reset();
  Values = m_end;
}

void TweenLerpData::Replay() {
  Values = m_start;
  m_lerpTimer.reset();
  m_delayTimer.emplace(m_tweenData.m_timeData.m_delay.GetRand());
}

void TweenLerpData::Swap() {
  for (size_t i = 0; i < m_start.size(); ++i) std::swap(m_start[i], m_end[i]);
}

// The target is held by reference and must outlive the lerper.
TweenLerper::TweenLerper(ITweenTargetData& target, std::vector<TweenLerpData> nodes, LoopData loop)
    : m_target(target), m_nodes(std::move(nodes)), m_loopData(loop) {
  Replay();
}

void TweenLerper::Replay() {
  m_curLoop = m_loopData.m_loopCount;
  m_delta = 1;
  m_target.CurIdx = 0;
  Reset();
}

void TweenLerper::Reset() {
  for (auto& n : m_nodes) n.Replay();
}

bool TweenLerper::Lerping(float dt) {
  if (m_nodes.empty()) return false;
  auto& node = m_nodes[static_cast<size_t>(m_target.CurIdx)];
  if (node.Lerping(dt)) {
    m_target.TargetData = node.Values;
    return true;
  }
  SetDone();
  return ShouldLoop();
}

void TweenLerper::SetDone() {
  if (m_nodes.empty()) return;
  auto& node = m_nodes[static_cast<size_t>(m_target.CurIdx)];
  node.Done();
  m_target.TargetData = node.Values;
}

bool TweenLerper::ShouldLoop() {
  int count = static_cast<int>(m_nodes.size());
  int i = m_target.CurIdx + m_delta;
  m_target.CurIdx = i;
  if (i >= 0 && i < count) return true;
  // A negative loop count never reaches 0 and so repeats forever.
  if (m_curLoop == 0) {
    m_target.CurIdx = std::clamp(i, 0, count - 1);
    return false;
  }
  if (m_loopData.m_loopType == Loop::Yoyo) {
    // Yoyo turns back on the node just finished, with the ends of all nodes swapped. With two
    // nodes and a loop count of 1 the order is 0, 1, then 1, 0 reversed; the index then reaches
    // -1, no loops are left, and it is clamped to 0.
    m_delta = -m_delta;
    m_target.CurIdx = i + m_delta;
    for (auto& n : m_nodes) n.Swap();
  } else {
    m_target.CurIdx = 0;
  }
  if (m_curLoop > 0) --m_curLoop;
  Reset();
  return true;
}

void TweenLerper::FastForward() {
  if (m_nodes.empty()) return;
  // Jumps to the last node's end values, whatever loops remain.
  m_target.CurIdx = static_cast<int>(m_nodes.size()) - 1;
  SetDone();
}

}  // namespace Brindle::Tween
