/*
 * Turns the settings of each tween kind into segments and starts them. Most kinds only supply a
 * function that lists an entry's floats and leave the chaining to PlaySegments, while
 * CTweenRotation, fade and number add their own start rule. Without a target they log a fault and
 * start nothing.
 */
#include "framework/tween/tween.h"

#include "platform/core/log.h"

namespace Brindle::Tween {

void ReportTweenFault(const std::string& id, const char* what) { platform::Log::Error("tween " + id + " " + what); }

void CTweenMove::Play() {
  PlaySegments(m_data, [](const MoveData& d) { return std::vector<float>{d.m_pos.x, d.m_pos.y}; });
}

void CTweenScale::Play() {
  PlaySegments(m_data, [](const ScaleData& d) { return std::vector<float>{d.m_scale.x, d.m_scale.y}; });
}

void CTweenRotation::Play() {
  if (!Ready(m_data.size())) return;
  auto start = m_tween.Values();
  float prev = start.empty() ? 0.f : start[0];
  std::vector<TweenLerpData> segs;
  for (auto& d : m_data) {
    // A start of 350 with a target angle of 10 runs from -10 to 10, a turn of 20 degrees instead
    // of 340 back.
    float from = prev > 180.f ? prev - 360.f : prev;
    float to = d.m_tween.m_tweenType == TweenType::By ? prev + d.m_rotation : d.m_rotation;
    segs.emplace_back(std::vector<float>{from}, std::vector<float>{to}, d.m_tween);
    prev = to;
  }
  m_tween.Play(std::move(segs), m_loop);
}

void CTweenRotationV2::Play() {
  PlaySegments(m_data, [](const RotationData& d) { return std::vector<float>{d.m_rotation}; });
}

void CTweenFade::Play() {
  // Has to come before back(), which needs a non-empty list.
  if (!Ready(m_data.size())) return;
  // A fade-in always starts from 0 and a fade-out from 1.
  if (m_shouldFlipOnStart) m_tween.Write({m_data.back().m_alpha >= 1.f ? 0.f : 1.f});
  // Runs after the flip, since it reads the start alpha back from the target.
  PlaySegments(m_data, [](const FadeData& d) { return std::vector<float>{d.m_alpha}; });
}

void CTweenColor::Play() {
  PlaySegments(m_data, [](const ColorData& d) { return std::vector<float>{d.m_color.r, d.m_color.g, d.m_color.b, d.m_color.a}; });
}

void CTweenNumber::Play() {
  // The single setting exists from construction, so the 1 leaves only the target check.
  if (!Ready(1)) return;
  std::vector<TweenLerpData> segs;
  segs.emplace_back(m_data.m_from, m_data.m_to, TweenData(m_data.m_easeType, m_data.m_timeData));
  m_tween.Play(std::move(segs), m_loop);
}

}  // namespace Brindle::Tween
