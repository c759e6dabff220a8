/*
 * Advances motion and text by the dt given to each call. CPathwayable drives its current Waypoint
 * and steps to the neighbouring one when that segment reports its end. CTypeWriter splits a queued
 * text into characters and then releases them on its timer. CArrangeable swaps indices in
 * OnArrangeStart, and UpdateArrangeable must keep being called for the flagged units to glide to
 * their slots.
 */
#include "framework/generic/motion.h"

#include <algorithm>
#include <cmath>

namespace Brindle::Generic {

using platform::Vec2;

bool Waypoint::Moving(float dt, bool isBackwards) {
  // Speed is a share of the segment, not a distance: at speed 0.5 and dt 0.1, progress rises by
  // 0.05 forwards or drops by 0.1 backwards.
  float p = Progress + (isBackwards ? -2.f * m_speed * dt : m_speed * dt);
  float c = std::clamp(p, 0.f, 1.f);
  Cur = Min + (Max - Min) * c;
  Progress = c;
  return p > 0.f && p <= 1.f;
}

CPathwayable::CPathwayable(const std::vector<Vec2>& points, float speed) {
  // N points make N - 1 segments. A single point makes none, so Cur is set but Moving returns
  // false.
  for (size_t i = 1; i < points.size(); ++i) m_wayPoints.emplace_back(points[i - 1], points[i], speed);
  if (!points.empty()) Cur = points.front();
}

bool CPathwayable::Moving(float dt, bool isBackwards) {
  if (m_wayPoints.empty()) return false;
  auto& wp = m_wayPoints[static_cast<size_t>(m_curIdx)];
  bool moving = wp.Moving(dt, isBackwards);
  Cur = wp.Cur;
  if (moving) return true;
  if (isBackwards ? m_curIdx == 0 : m_curIdx == static_cast<int>(m_wayPoints.size()) - 1) return false;
  // The neighbour starts on the next call; any overshoot past the segment's end was clamped away.
  m_curIdx += isBackwards ? -1 : 1;
  return true;
}

void CPathwayable::Reset() {
  m_curIdx = 0;
  for (auto& w : m_wayPoints) w.Reset();
  if (!m_wayPoints.empty()) Cur = m_wayPoints.front().Cur;
}

Waypoint* CPathwayable::GetNearestPoint(Vec2 curPos) {
  if (m_wayPoints.empty()) return nullptr;
  size_t best = 0;
  for (size_t i = 1; i < m_wayPoints.size(); ++i)
    if (Vec2::Distance(m_wayPoints[i].Mid(), curPos) < Vec2::Distance(m_wayPoints[best].Mid(), curPos)) best = i;
  m_curIdx = static_cast<int>(best);
  return &m_wayPoints[best];
}

void CPathwayable::SetProgress(Vec2 curPos) {
  // The reset must come first, since it zeroes the index that GetNearestPoint then sets.
  Reset();
  Waypoint* w = GetNearestPoint(curPos);
  if (!w) return;
  float len = Vec2::Distance(w->Max, w->Min);
  // Progress comes from the distance to the start, not a projection: on (0,0)-(10,0), the point
  // (4,3) is 5 away and gives 0.5. A segment of zero length gives 0.
  w->Progress = len > 0 ? std::clamp(Vec2::Distance(curPos, w->Min) / len, 0.f, 1.f) : 0.f;
}

// The call that takes up a new text only splits it; typing begins with the next call. Finished
// texts stay in m_curText, so later ones are appended until Clear. When it returns false, txt is
// empty.
bool CTypeWriter::Write(float dt, std::string& txt) {
  txt.clear();
  if (m_curChars.empty()) {
    if (m_texts.empty()) return false;
    const std::string text = m_texts.front();
    m_texts.pop_front();
    for (size_t i = 0; i < text.size();) {
      size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      m_curChars.push_back(text.substr(i, n));
      i += n;
    }
  } else {
    m_timer.UpdateTimer(dt);
    if (m_timer.GetCurrentTime() > m_timer.GetMax()) {
      m_curText += m_curChars.front();
      m_curChars.pop_front();
      m_timer.Reset();
    }
  }
  txt = m_curText;
  return true;
}

void CTypeWriter::Clear() {
  m_texts.clear();
  m_curChars.clear();
  m_curText.clear();
}

CArrangeable::CArrangeable(std::vector<IArrangeable*> units) : m_arrangeUnits(std::move(units)) {
  std::erase(m_arrangeUnits, nullptr);
  if (!m_arrangeUnits.empty()) {
    auto& rt = m_arrangeUnits.front()->ArrangeTransform();
    // The row's left edge, from the first unit as passed in: centre 50 and width 100 give 0.
    m_anchorPos = {rt.anchoredPosition.x - rt.size().x * 0.5f, rt.anchoredPosition.y};
  }
}

// Adds the widths before the slot plus half its own: with the left edge at 0 and widths 100 and
// 60, slot 1 is centred at 130.
Vec2 CArrangeable::GetToPos(int idx) const {
  float x = m_anchorPos.x;
  for (int i = 0; i < idx && i < static_cast<int>(m_arrangeUnits.size()); ++i) x += m_arrangeUnits[static_cast<size_t>(i)]->ArrangeTransform().size().x;
  if (idx >= 0 && idx < static_cast<int>(m_arrangeUnits.size())) x += m_arrangeUnits[static_cast<size_t>(idx)]->ArrangeTransform().size().x * 0.5f;
  return {x, m_anchorPos.y};
}

void CArrangeable::Sort() {
  // GetToPos uses an index as a position in this list, so the list must follow the arrange indices
  // after a swap.
  std::stable_sort(m_arrangeUnits.begin(), m_arrangeUnits.end(),
                   [](IArrangeable* a, IArrangeable* b) { return a->ArrangeIndex() < b->ArrangeIndex(); });
}

void CArrangeable::OnArrangeStart(IArrangeable* unit) {
  if (!unit) return;
  const int orig = unit->ArrangeIndex();
  for (int side : {-1, 1}) {
    int want = orig + side;
    for (auto* n : m_arrangeUnits) {
      // A neighbour still gliding is passed over, so it can't be swapped again before it settles.
      if (n == unit || n->ArrangeIndex() != want || n->IsArranging()) continue;
      float ux = unit->ArrangeTransform().anchoredPosition.x, nx = n->ArrangeTransform().anchoredPosition.x;
      int ui = unit->ArrangeIndex(), ni = n->ArrangeIndex();
      // Swaps once the order on screen contradicts the indices: index 1 at x 140 against index 2
      // at x 130.
      if ((ux > nx && ui < ni) || (ux < nx && ui > ni)) {
        unit->SetArrangeIndex(ni);
        n->SetArrangeIndex(ui);
        n->SetIsArranging(true);
      }
      break;
    }
  }
  Sort();
}

void CArrangeable::OnArrangeEnd(IArrangeable* unit) {
  if (unit) unit->SetIsArranging(true);
}

void CArrangeable::UpdateArrangeable(float dt) {
  for (auto* u : m_arrangeUnits) {
    if (!u->IsArranging()) continue;
    // The delta grows by 2 per second, so a glide lasts about half a second.
    u->SetDeltaArrange(u->DeltaArrange() + 2.f * dt);
    if (u->DeltaArrange() < 1.f) {
      auto& rt = u->ArrangeTransform();
      rt.anchoredPosition = Vec2::Lerp(rt.anchoredPosition, GetToPos(u->ArrangeIndex()), std::clamp(u->DeltaArrange(), 0.f, 1.f));
    } else {
      u->SetIsArranging(false);
      u->SetDeltaArrange(0);
    }
  }
}

}  // namespace Brindle::Generic
