/*
 * Drives one value of a target through a list of segments. A concrete tween's Play turns its
 * settings into segments, and CTween gives them to a TweenLerper that writes into the carrier
 * m_values; UpdateTween then advances the lerper and copies the carrier to the target. The lerper
 * exists only while something plays, so its pointer doubles as the playing flag. The owner has to
 * call UpdateTween with the elapsed time, since nothing here schedules itself. The completion
 * callback belongs to CTweenBase and fires from its UpdateTween alone, so neither Stop nor
 * FastForward triggers it.
 */
#pragma once
// Single tweens: the generic CTween<T> over a target, the ITween interface that chains and
// components see, and the concrete move, scale, rotation, fade, colour and number tweens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/tween/lerp.h"
#include "framework/tween/targets.h"
#include "platform/core/object.h"

namespace Brindle::Tween {

using OnCompleteCallback = std::function<void()>;

// T picks the carrier type and with it the target interface. A null target is allowed: updates
// then still advance the lerper but write nothing.
template <class T>
class CTween {
 public:
  CTween(std::shared_ptr<ITweenTarget<T>> target, std::string id) : Id(std::move(id)), m_target(std::move(target)) {}
  // The lerper writes into m_values by reference: a tween stays where it was made.
  CTween(const CTween&) = delete;
  CTween& operator=(const CTween&) = delete;

  // The target's current value (empty without a target).
  const std::vector<float>& Values() {
    // Asks the target afresh on each call and stores the answer in the same carrier a running
    // lerper writes to. The returned reference follows later updates, so callers that build
    // segments take a copy.
    if (m_target) m_target->GetTargetData(m_values);
    else m_values.TargetData.clear();
    return m_values.TargetData;
  }
  // Replaces a running animation without a last write, so the target keeps the value it showed
  // until the next UpdateTween.
  void Play(std::vector<TweenLerpData> segments, LoopData loop) {
    Stop();
    m_lerper = std::make_unique<TweenLerper>(m_values, std::move(segments), loop);
  }
  bool UpdateTween(float dt) {
    // Checked before the lerper, so a paused tween counts as running while its time stands still.
    if (m_isPaused) return true;
    if (!m_lerper) return false;
    if (m_lerper->Lerping(dt)) {
      Apply();
      return true;
    }
    // The order matters: SetDone works on the carrier's lerper, Apply then takes the carrier to
    // the target, and only after that may Stop free the lerper.
    m_lerper->SetDone();
    Apply();
    Stop();
    return false;
  }
  // Drops the lerper where it stands: no final value is written, and a second call does nothing.
  void Stop() { m_lerper.reset(); }
  // Ends at once but, unlike Stop, with a last write to the target. It works on a paused tween
  // too, because the flag is not looked at.
  void FastForward() {
    if (!m_lerper) return;
    m_lerper->FastForward();
    Apply();
    Stop();
  }
  // The flag is independent of the lerper: Play, Stop and FastForward leave it as it is, so a
  // tween played while paused stays held until Resume.
  void Pause() { m_isPaused = true; }
  void Resume() { m_isPaused = false; }
  bool IsPaused() const { return m_isPaused; }
  bool IsPlaying() const { return m_lerper != nullptr; }
  bool HasTarget() const { return m_target != nullptr; }
  // Writes a value straight to the target (used by the flip of fades).
  void Write(std::vector<float> v) {
    if (!m_target) return;
    // A separate carrier is used, so m_values and a running lerper stay untouched.
    T d;
    d.TargetData = std::move(v);
    m_target->SetTargetData(d);
  }
  // Holds what the lerper or a call to Values wrote last.
  const T& Carrier() const { return m_values; }

  std::string Id;

 private:
  void Apply() {
    if (m_target) m_target->SetTargetData(m_values);
  }
  // Normally shared ownership, though a component that is its own target passes a pointer that
  // owns nothing.
  std::shared_ptr<ITweenTarget<T>> m_target;
  T m_values;
  // Declared after m_values, so it is destroyed first and its reference to the carrier stays valid
  // to the end.
  std::unique_ptr<TweenLerper> m_lerper;
  bool m_isPaused = false;
};

// Lets a caller hold tweens of different kinds and drive them alike: Setup, then Play, then
// UpdateTween until it returns false.
class ITween {
 public:
  virtual ~ITween() = default;
  virtual const std::string& TweenId() const = 0;
  virtual bool IsPlaying() const = 0;
  virtual void Setup() = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void FastForward() = 0;
  // True while the tween still runs.
  virtual bool UpdateTween(float dt) = 0;
};

// Logs a configuration fault of a tween (no target, no settings) once per play.
void ReportTweenFault(const std::string& id, const char* what);

// Creates the target, keeps loop and callback, and leaves building segments to the subclass. The
// target is looked up once, at construction, so a component added to the object later is not
// picked up.
template <class T>
class CTweenBase : public ITween {
 public:
  CTweenBase(std::string id, TargetType type, platform::GameObject* obj, LoopData loop = {})
      : m_tween(TweenTargetFactory<T>().Create(type, obj), std::move(id)), m_loop(loop) {}

  const std::string& TweenId() const override { return m_tween.Id; }
  bool IsPlaying() const override { return m_tween.IsPlaying(); }
  // Nothing to prepare, as the constructor has already made the target.
  void Setup() override {}
  void Play() override {}
  void Stop() override { m_tween.Stop(); }
  void FastForward() override { m_tween.FastForward(); }
  bool UpdateTween(float dt) override {
    // Read before the update, because a finishing update clears the lerper. Only the step from
    // playing to finished calls back, so further updates of an idle tween stay silent.
    bool wasPlaying = m_tween.IsPlaying();
    bool running = m_tween.UpdateTween(dt);
    if (wasPlaying && !running && m_callback) {
      // The callback may drop this tween; keep what it needs on the stack.
      auto cb = m_callback;
      // After this call only the local running is read; no member may be used here.
      cb();
    }
    return running;
  }
  void Pause() { m_tween.Pause(); }
  void Resume() { m_tween.Resume(); }

  // Takes effect at the next Play, since a running lerper holds its own copy of the loop data. The
  // result is the base type, so chained calls do not see members of the concrete tween.
  CTweenBase& SetLoop(LoopData loop) {
    m_loop = loop;
    return *this;
  }
  // Replaces an earlier callback and stays set for later plays, so it fires once for each run that
  // completes.
  CTweenBase& SetCompleteCallback(OnCompleteCallback cb) {
    m_callback = std::move(cb);
    return *this;
  }
  // Updates made directly on the inner tween bypass the completion callback.
  CTween<T>& Inner() { return m_tween; }

 protected:
  // Builds one segment per entry from the target's value; `value` gives an entry's [values].
  template <class E, class F>
  bool PlaySegments(const std::vector<E>& entries, F value) {
    if (!Ready(entries.size())) return false;
    // Read from the target, so a Play in mid-run carries on from the value shown at that moment.
    // It is a copy because each entry moves the start on to its own end.
    std::vector<float> start = m_tween.Values();
    std::vector<TweenLerpData> segs;
    segs.reserve(entries.size());
    for (auto& e : entries) {
      std::vector<float> end = value(e);
      // By adds to the end of the previous entry, not to the first value: from {10}, two entries
      // of By 5 give 10 to 15 and then 15 to 20.
      if (e.m_tween.m_tweenType == TweenType::By)
        for (size_t i = 0; i < end.size() && i < start.size(); ++i) end[i] += start[i];
      segs.emplace_back(start, end, e.m_tween);
      // The segment was built from copies, so end can be moved on as the start of the next entry.
      start = std::move(end);
    }
    m_tween.Play(std::move(segs), m_loop);
    return true;
  }
  // Logs which part is missing, target first. A running animation goes on after a refusal, since
  // Stop comes later, in CTween::Play.
  bool Ready(size_t entries) {
    if (!m_tween.HasTarget()) {
      ReportTweenFault(m_tween.Id, "has no target");
      return false;
    }
    if (entries == 0) {
      ReportTweenFault(m_tween.Id, "has no settings");
      return false;
    }
    return true;
  }

  CTween<T> m_tween;
  LoopData m_loop;
  OnCompleteCallback m_callback;
};

// The constructors all end in the first one, which takes a list of entries; overloads without an
// id name the tween after the object.
class CTweenMove : public CTweenBase<TweenMoveData> {
 public:
  CTweenMove(std::string id, TargetType type, platform::GameObject* obj, std::vector<MoveData> data, LoopData loop = {})
      : CTweenBase(std::move(id), type, obj, loop), m_data(std::move(data)) {}
  CTweenMove(std::string id, platform::GameObject* obj, platform::Vec2 pos, float duration, Easing ease, TargetType type)
      : CTweenMove(std::move(id), type, obj, {MoveData(pos, TweenData(ease, TimeData(duration)))}) {}
  CTweenMove(platform::GameObject* obj, platform::Vec2 pos, RangeData duration, Easing ease, TargetType type)
      : CTweenMove(NameOf(obj), type, obj, {MoveData(pos, TweenData(ease, TimeData(duration)))}) {}
  CTweenMove(platform::GameObject* obj, platform::Vec2 pos, float duration, Easing ease, TargetType type)
      : CTweenMove(NameOf(obj), type, obj, {MoveData(pos, TweenData(ease, TimeData(duration)))}) {}
  CTweenMove(platform::GameObject* obj, std::vector<MoveData> data, TargetType type)
      : CTweenMove(NameOf(obj), type, obj, std::move(data)) {}
  CTweenMove(TargetType type, platform::GameObject* obj, MoveData data) : CTweenMove(NameOf(obj), type, obj, {data}) {}
  void Play() override;
  std::vector<MoveData> m_data;
  // A null object gives an empty id, so construction goes through and the missing target is
  // reported at Play. The other tween classes use this too.
  static std::string NameOf(platform::GameObject* obj) { return obj ? obj->name() : std::string(); }
};

class CTweenScale : public CTweenBase<TweenScaleData> {
 public:
  CTweenScale(std::string id, TargetType type, platform::GameObject* obj, std::vector<ScaleData> data, LoopData loop = {})
      : CTweenBase(std::move(id), type, obj, loop), m_data(std::move(data)) {}
  // Delay comes before ease here, but ScaleData takes ease before delay; keep the swap when adding
  // overloads.
  CTweenScale(std::string id, platform::GameObject* obj, platform::Vec2 scale, float duration, float delay, Easing ease, TargetType type)
      : CTweenScale(std::move(id), type, obj, {ScaleData(scale, duration, ease, delay)}) {}
  CTweenScale(platform::GameObject* obj, platform::Vec2 scale, float duration, float delay, Easing ease, TargetType type)
      : CTweenScale(CTweenMove::NameOf(obj), type, obj, {ScaleData(scale, duration, ease, delay)}) {}
  CTweenScale(TargetType type, platform::GameObject* obj, ScaleData data, LoopData loop = {})
      : CTweenScale(CTweenMove::NameOf(obj), type, obj, {data}, loop) {}
  void Play() override;
  std::vector<ScaleData> m_data;
};

// Start angles above 180 run as their negative counterpart (350 runs as -10).
class CTweenRotation : public CTweenBase<TweenRotationData> {
 public:
  CTweenRotation(std::string id, TargetType type, platform::GameObject* obj, std::vector<RotationData> data, LoopData loop = {})
      : CTweenBase(std::move(id), type, obj, loop), m_data(std::move(data)) {}
  CTweenRotation(std::string id, TargetType type, platform::GameObject* obj, RotationData data)
      : CTweenRotation(std::move(id), type, obj, std::vector<RotationData>{data}) {}
  CTweenRotation(platform::GameObject* obj, RotationData data, TargetType type)
      : CTweenRotation(CTweenMove::NameOf(obj), type, obj, std::vector<RotationData>{data}) {}
  CTweenRotation(TargetType type, platform::GameObject* obj, RotationData data)
      : CTweenRotation(CTweenMove::NameOf(obj), type, obj, std::vector<RotationData>{data}) {}
  CTweenRotation(platform::GameObject* obj, float rotation, float duration, Easing ease, TargetType type)
      : CTweenRotation(CTweenMove::NameOf(obj), type, obj, std::vector<RotationData>{RotationData(rotation, duration, ease, 0)}) {}
  void Play() override;
  std::vector<RotationData> m_data;
};

// Angles as they are.
class CTweenRotationV2 : public CTweenBase<TweenRotationData> {
 public:
  CTweenRotationV2(std::string id, TargetType type, platform::GameObject* obj, std::vector<RotationData> data, LoopData loop = {})
      : CTweenBase(std::move(id), type, obj, loop), m_data(std::move(data)) {}
  CTweenRotationV2(std::string id, TargetType type, platform::GameObject* obj, RotationData data)
      : CTweenRotationV2(std::move(id), type, obj, std::vector<RotationData>{data}) {}
  CTweenRotationV2(platform::GameObject* obj, RotationData data, TargetType type)
      : CTweenRotationV2(CTweenMove::NameOf(obj), type, obj, std::vector<RotationData>{data}) {}
  CTweenRotationV2(TargetType type, platform::GameObject* obj, RotationData data)
      : CTweenRotationV2(CTweenMove::NameOf(obj), type, obj, std::vector<RotationData>{data}) {}
  CTweenRotationV2(platform::GameObject* obj, float rotation, float duration, Easing ease, TargetType type)
      : CTweenRotationV2(CTweenMove::NameOf(obj), type, obj, std::vector<RotationData>{RotationData(rotation, duration, ease, 0)}) {}
  // With a start of 350 and a target angle of 10 this turns back through 340 degrees, where
  // CTweenRotation turns 20.
  void Play() override;
  std::vector<RotationData> m_data;
};

// With the flip set, Play first writes the opposite alpha to the target, so a repeated fade shows
// again even when the target already holds the end value. The last entry alone decides the
// direction.
class CTweenFade : public CTweenBase<TweenFadeData> {
 public:
  CTweenFade(std::string id, TargetType type, platform::GameObject* obj, std::vector<FadeData> data, LoopData loop, bool flipOnStart)
      : CTweenBase(std::move(id), type, obj, loop), m_data(std::move(data)), m_shouldFlipOnStart(flipOnStart) {}
  CTweenFade(std::string id, TargetType type, platform::GameObject* obj, std::vector<FadeData> data, bool flipOnStart)
      : CTweenFade(std::move(id), type, obj, std::move(data), LoopData(), flipOnStart) {}
  CTweenFade(TargetType type, platform::GameObject* obj, std::vector<FadeData> data, bool flipOnStart)
      : CTweenFade(CTweenMove::NameOf(obj), type, obj, std::move(data), LoopData(), flipOnStart) {}
  // Runs linear and without delay; the overload that takes an ease does not flip.
  CTweenFade(platform::GameObject* obj, float alpha, float duration, TargetType type, bool flipOnStart)
      : CTweenFade(CTweenMove::NameOf(obj), type, obj, {FadeData(alpha, duration, Easing::Linear, 0)}, LoopData(), flipOnStart) {}
  CTweenFade(platform::GameObject* obj, float alpha, float duration, float delay, Easing ease, TargetType type)
      : CTweenFade(CTweenMove::NameOf(obj), type, obj, {FadeData(alpha, duration, ease, delay)}, LoopData(), false) {}
  CTweenFade(TargetType type, platform::GameObject* obj, FadeData data)
      : CTweenFade(CTweenMove::NameOf(obj), type, obj, {data}, LoopData(), false) {}
  // Replaces the settings of an existing fade.
  CTweenFade& Init(std::vector<FadeData> data, LoopData loop, bool flipOnStart) {
    // Only settings change: a running fade goes on with its old segments until the next Play, and
    // target, id and callback stay.
    m_data = std::move(data);
    m_loop = loop;
    m_shouldFlipOnStart = flipOnStart;
    return *this;
  }
  void Play() override;
  std::vector<FadeData> m_data;
  bool m_shouldFlipOnStart = false;
};

// Alpha is tweened along with red, green and blue, so an entry that should keep the opacity has to
// carry the current alpha.
class CTweenColor : public CTweenBase<TweenColorData> {
 public:
  CTweenColor(std::string id, TargetType type, platform::GameObject* obj, std::vector<ColorData> data, LoopData loop = {})
      : CTweenBase(std::move(id), type, obj, loop), m_data(std::move(data)) {}
  CTweenColor(platform::GameObject* obj, platform::Color color, float duration, float delay, Easing ease, TargetType type)
      : CTweenColor(CTweenMove::NameOf(obj), type, obj, {ColorData(color, TweenData(ease, TimeData(duration, delay)))}) {}
  void Play() override;
  std::vector<ColorData> m_data;
};

// Counts from m_from to m_to whatever the target shows.
class CTweenNumber : public CTweenBase<TweenNumberData> {
 public:
  CTweenNumber(std::string id, TargetType type, platform::GameObject* obj, NumberData data, LoopData loop = {})
      : CTweenBase(std::move(id), type, obj, loop), m_data(data) {}
  void Play() override;
  // A single setting instead of a list, so there is no chaining and no relative step.
  NumberData m_data;
};

}  // namespace Brindle::Tween
