#pragma once
// Straight-line movement along points, a typewriter text revealer and a row arranger.
#include <deque>
#include <string>
#include <vector>

#include "framework/chrono/time_data.h"
#include "platform/core/object.h"

namespace Brindle::Generic {

class Waypoint {
 public:
  Waypoint(platform::Vec2 start, platform::Vec2 end, float speed) : m_speed(speed), Cur(start), Min(start), Max(end) {}
  platform::Vec2 Mid() const { return (Min + Max) * 0.5f; }
  // Forwards at m_speed of the segment per second, backwards at twice that; true while moving.
  bool Moving(float dt, bool isBackwards);
  void Reset() {
    Progress = 0;
    Cur = Min;
  }

  float m_speed = 1;
  platform::Vec2 Cur, Min, Max;
  float Progress = 0;
};

class CPathwayable {
 public:
  CPathwayable(const std::vector<platform::Vec2>& points, float speed);
  // False once the path is done (start reached backwards or end forwards).
  bool Moving(float dt, bool isBackwards);
  void Reset();
  void SetProgress(platform::Vec2 curPos);
  // The segment whose midpoint is nearest (first on ties); it becomes the current one.
  Waypoint* GetNearestPoint(platform::Vec2 curPos);
  int CurrentIndex() const { return m_curIdx; }
  const std::vector<Waypoint>& Waypoints() const { return m_wayPoints; }

  platform::Vec2 Cur;

 private:
  std::vector<Waypoint> m_wayPoints;
  int m_curIdx = 0;
};

class CTypeWriter {
 public:
  explicit CTypeWriter(float secondsPerChar) : m_timer(secondsPerChar) {}
  void SetDuration(float duration) { m_timer = Chrono::Timer(duration); }
  void AddText(const std::string& text) { m_texts.push_back(text); }
  // At most one character per call; false once nothing is left to type.
  bool Write(float dt, std::string& txt);
  void Clear();
  bool IsTyping() const { return !m_texts.empty() || !m_curChars.empty(); }

 private:
  std::deque<std::string> m_texts;
  std::deque<std::string> m_curChars;  // whole UTF-8 characters
  Chrono::Timer m_timer;
  std::string m_curText;
};

class IArrangeable {
 public:
  virtual ~IArrangeable() = default;
  virtual int ArrangeIndex() const = 0;
  virtual void SetArrangeIndex(int idx) = 0;
  virtual bool IsArranging() const = 0;
  virtual void SetIsArranging(bool on) = 0;
  virtual platform::RectTransform& ArrangeTransform() = 0;
  virtual float DeltaArrange() const = 0;
  virtual void SetDeltaArrange(float d) = 0;
};

// A row of units the player reorders by dragging one of them; units glide into their slots.
class CArrangeable final {
 public:
  explicit CArrangeable(std::vector<IArrangeable*> units);
  void UpdateArrangeable(float dt);
  void OnArrangeStart(IArrangeable* unit);
  void OnArrangeEnd(IArrangeable* unit);
  platform::Vec2 GetToPos(int idx) const;
  const std::vector<IArrangeable*>& Units() const { return m_arrangeUnits; }

 private:
  void Sort();
  std::vector<IArrangeable*> m_arrangeUnits;
  platform::Vec2 m_anchorPos;
};

}  // namespace Brindle::Generic
