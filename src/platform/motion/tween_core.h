#pragma once
// Inside of the tween library, shared by its files: a tween is a small object that can be put
// at any time of its own timeline (Goto); the service advances top-level tweens and sequences
// move the tweens they hold.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/motion/tween.h"

namespace platform::detail {

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // ---- configuration
  float delay = 0;
  float duration = 0;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  std::function<void()> onComplete;
  const void* key = nullptr;
  const void* ownerKey = nullptr;  // the GameObject the target lives on
  Ref<Object> life;
  bool hasLife = false;

  // ---- state
  bool killed = false;
  bool completed = false;
  bool started = false;
  SequenceCore* parent = nullptr;  // set while held by a sequence
  double elapsed = 0;              // top level only
  long long currentPass = 0;

  bool Alive() const { return !hasLife || static_cast<bool>(life); }
  bool Finite() const { return loops >= 0; }
  int PassCount() const { return loops < 0 ? -1 : (loops < 1 ? 1 : loops); }
  double PassLength() const { return duration > 0 ? duration : 0; }
  // Seconds from the start (delay included) to the end; infinity for endless loops.
  double Span() const;
  virtual bool Matches(const void* target) const { return target && (key == target || ownerKey == target); }

  // Puts the tween at time t of its own timeline; true once it is at its end.
  virtual bool Goto(double t);
  // Puts it at the end (of the current pass when endless) for a kill with completion.
  virtual void Finish();

 protected:
  // Reads start values; called once, when the delay has passed.
  virtual void Startup() {}
  // Applies position `pos` (0..1, not eased) of pass `pass`.
  virtual void ApplyPass(long long pass, float pos) = 0;
  // The position inside the pass after yoyo reversal.
  float Directed(long long pass, float pos) const {
    return (loopType == LoopType::Yoyo && (pass & 1)) ? 1 - pos : pos;
  }
};

// A tween of one value between a start read from a getter and an end.
template <class T>
class Tweener : public TweenCore {
 public:
  std::function<T()> get;
  std::function<void(const T&)> set;
  T start{};
  T end{};
  bool snapping = false;
  // Adjusts the end once the start is known (rotation the short way).
  std::function<void(const T& start, T& end)> adjust;

 protected:
  void Startup() override {
    start = get();
    if (adjust) adjust(start, end);
  }
  void ApplyPass(long long pass, float pos) override {
    float e = EaseValue(ease, Directed(pass, pos));
    T v = Mix(start, end, e);
    if (loopType == LoopType::Incremental && pass > 0) v = Add(v, Scale(Sub(end, start), static_cast<float>(pass)));
    set(snapping ? Snap(v) : v);
  }

 public:
  static float Mix(float a, float b, float t) { return a + (b - a) * t; }
  static Vec2 Mix(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); }
  static Vec3 Mix(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
  static Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
  static float Add(float a, float b) { return a + b; }
  static Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
  static Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
  static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static float Sub(float a, float b) { return a - b; }
  static Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
  static Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
  static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static float Scale(float a, float s) { return a * s; }
  static Vec2 Scale(Vec2 a, float s) { return a * s; }
  static Vec3 Scale(Vec3 a, float s) { return a * s; }
  static Color Scale(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
  static float Snap(float a) { return std::round(a); }
  static Vec2 Snap(Vec2 a) { return {std::round(a.x), std::round(a.y)}; }
  static Vec3 Snap(Vec3 a) { return {std::round(a.x), std::round(a.y), std::round(a.z)}; }
  static Color Snap(Color a) { return a; }
};

class SequenceCore : public TweenCore {
 public:
  struct Item {
    std::shared_ptr<TweenCore> tween;  // or
    std::function<void()> callback;
    double at = 0;
    double end() const { return tween ? at + tween->Span() : at; }
  };
  ~SequenceCore() override;
  std::vector<Item> items;
  double lastStart = 0;  // start of the last appended item, for Join

  void Add(double at, std::shared_ptr<TweenCore> t);
  void AddCallback(double at, std::function<void()> cb);
  void Recompute();
  bool Matches(const void* target) const override;
  bool Goto(double t) override;
  void Finish() override;

 protected:
  void ApplyPass(long long, float) override {}

 private:
  // Moves inside one pass from local time `from` to `to` (either direction); false when the
  // sequence was killed by a callback on the way.
  bool Move(double from, double to);
  void Rewind();
  double cursor_ = -1;  // local time reached in the current pass; -1 before its start
};

// The per-engine service.
class TweenService {
 public:
  static TweenService* Get();   // creates it (null without an engine)
  static TweenService* Find();  // only if it exists

  void Add(std::shared_ptr<TweenCore> t);
  void Step(float dt);
  int Kill(const void* target, bool complete);
  bool IsTweening(const void* target) const;
  int KillAll(bool complete);
  int PlayingCount(bool finiteOnly = false) const;

 private:
  std::vector<std::shared_ptr<TweenCore>> tweens_;
  std::vector<std::shared_ptr<TweenCore>> pending_;  // created while stepping
  bool stepping_ = false;
};

// Completes or stops one top-level tween now.
void KillCore(TweenCore& t, bool complete);

// Sets the target key and life anchor (the owner key follows from the anchor).
void Anchor(TweenCore& t, const void* key, Object* anchor);

// Makes a value tween on a target and hands it to the service.
template <class T>
Tween MakeTween(std::function<T()> get, std::function<void(const T&)> set, T to, float duration, const void* key,
                Object* anchor) {
  auto t = std::make_shared<Tweener<T>>();
  t->get = std::move(get);
  t->set = std::move(set);
  t->end = to;
  t->duration = duration;
  Anchor(*t, key, anchor);
  std::shared_ptr<TweenCore> core = t;
  if (auto* s = TweenService::Get()) s->Add(core);
  else t->killed = true;
  return Tween(core);
}

}  // namespace platform::detail
