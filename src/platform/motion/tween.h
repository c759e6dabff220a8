#pragma once
// The platform's tweening library: eased motion of object properties over scaled game time.
//
//   platform::DOAnchorPos(rect, {0, -150}, 0.3f).SetEase(platform::Ease::OutExpo);
//   platform::DOLocalRotate(key, z + 359, 10, platform::RotateMode::FastBeyond360)
//       .SetEase(platform::Ease::Linear).SetLoops(-1);
//   auto seq = platform::Tweens::Sequence();
//   seq.Append(platform::DOLocalRotate(wheel, 300, 0.5f, platform::RotateMode::FastBeyond360))
//      .Append(platform::DOLocalRotate(wheel, 0, 0.5f, platform::RotateMode::FastBeyond360))
//      .AppendCallback([] { /* done */ });
//   platform::Tweens::Kill(&rect);            // stop every tween of the rectangle
//
// A tween starts by itself: it is advanced in the engine's tween phase (after the per-frame
// hooks and timed sequences) by the frame's scaled time, so one created in a per-frame hook
// moves in that same frame. It reads its start value when its delay has passed. Each tween has
// a target key (the rectangle, image, text or canvas group it moves, or any key given with
// SetTarget) and a life anchor: when the anchored object or component is destroyed the tween
// stops silently, without completion. Killing or asking by a GameObject also matches every
// tween whose target lives on that object.
//
// Loops: SetLoops(n) plays n passes, -1 without end. Restart jumps back to the start value for
// each pass, Yoyo plays every other pass backwards (an even count ends where it began),
// Incremental moves on by the whole change each pass. The completion callback runs once, when
// the last pass ends, or when the tween is killed with completion; endless loops end only by
// a kill.
#include <functional>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/motion/easing.h"

namespace platform {

PLATFORM_ENUM(LoopType, Restart, Yoyo, Incremental)
// Fast turns the short way to the target angle (at most 180 degrees); FastBeyond360 turns
// through the whole numeric difference (a +359 target makes nearly a full turn).
PLATFORM_ENUM(RotateMode, Fast, FastBeyond360)

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

// A handle to a tween. Copies share the tween; an empty handle ignores every call.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // loops: number of passes (at least 1), or -1 for endless.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& OnComplete(std::function<void()> callback);
  // Replaces the key used by Tweens::Kill / IsTweening; `lifeAnchor` (optional) ends the tween
  // silently when destroyed.
  Tween& SetTarget(const void* key, Object* lifeAnchor = nullptr);

  // Stops the tween where it is; with `complete`, first moves it to its end (the end of the
  // current pass for endless loops) and runs its completion callback.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  bool valid() const { return core_ != nullptr; }
  explicit operator bool() const { return valid(); }
  // Neither finished nor killed (a tween inside a sequence reports its sequence's state).
  bool IsActive() const;
  bool IsComplete() const;
  // Seconds of one pass, and of the whole tween including delay and loops (-1: endless).
  float Duration() const;
  float FullDuration() const;
  float Elapsed() const;
  const void* target() const;

  const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens, intervals and callbacks. Tweens appended to it leave the top level and
// are driven by the sequence; they read their start values when the sequence reaches them.
class TweenSequence : public Tween {
 public:
  TweenSequence() = default;
  explicit TweenSequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

  TweenSequence& Append(Tween t);              // after everything so far
  TweenSequence& Join(Tween t);                // at the start of the last appended item
  TweenSequence& Insert(float at, Tween t);    // at a fixed time
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> callback);
  TweenSequence& InsertCallback(float at, std::function<void()> callback);

  TweenSequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  TweenSequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
  TweenSequence& OnComplete(std::function<void()> cb) { Tween::OnComplete(std::move(cb)); return *this; }
  TweenSequence& SetTarget(const void* key, Object* anchor = nullptr) { Tween::SetTarget(key, anchor); return *this; }

 private:
  detail::SequenceCore* seq() const;
};

// The tween service of the running engine.
class Tweens {
 public:
  static TweenSequence Sequence();
  // Generic tweens on a getter and a setter.
  static Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
  static Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration);
  static Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
  static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
  // A tween that only waits (useful with OnComplete or in a sequence).
  static Tween Delay(float seconds, std::function<void()> callback = {});

  // Kills the tweens of a target (see the file comment); returns how many.
  static int Kill(const void* target, bool complete = false);
  static bool IsTweening(const void* target);
  static int KillAll(bool complete = false);
  // Running top-level tweens and sequences; `finiteOnly` leaves out endless loops (a glow that
  // pulses for ever), so that what is left tells whether a motion is still on its way.
  static int PlayingCount(bool finiteOnly = false);
};

// ---- rectangles -------------------------------------------------------------------------------
// Every rectangle tween has the RectTransform as target and its GameObject as life anchor.

Tween DOAnchorPos(RectTransform& rt, Vec2 to, float duration, bool snapping = false);
Tween DOAnchorPosX(RectTransform& rt, float to, float duration, bool snapping = false);
Tween DOAnchorPosY(RectTransform& rt, float to, float duration, bool snapping = false);
// Local position: the pivot in the parent's local space.
Tween DOLocalMove(RectTransform& rt, Vec2 to, float duration, bool snapping = false);
Tween DOLocalMoveX(RectTransform& rt, float to, float duration, bool snapping = false);
Tween DOLocalMoveY(RectTransform& rt, float to, float duration, bool snapping = false);
// World position of the pivot.
Tween DOMove(RectTransform& rt, Vec2 to, float duration, bool snapping = false);
Tween DOMoveX(RectTransform& rt, float to, float duration, bool snapping = false);
Tween DOMoveY(RectTransform& rt, float to, float duration, bool snapping = false);
// Rotation about z in degrees: world (summed over the parents) or local.
Tween DORotate(RectTransform& rt, float z, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(RectTransform& rt, float z, float duration, RotateMode mode = RotateMode::Fast);
Tween DOScale(RectTransform& rt, float to, float duration);
Tween DOScale(RectTransform& rt, Vec3 to, float duration);
Tween DOScaleX(RectTransform& rt, float to, float duration);
Tween DOScaleY(RectTransform& rt, float to, float duration);
Tween DOSizeDelta(RectTransform& rt, Vec2 to, float duration);
// Punches go out by `punch` and swing back to the start: `vibrato` swings per second (0: a
// single out-and-back), `elasticity` 0..1 how far each swing goes past the start.
Tween DOPunchScale(RectTransform& rt, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchAnchorPos(RectTransform& rt, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1,
                       bool snapping = false);
Tween DOPunchRotation(RectTransform& rt, float punch, float duration, int vibrato = 10, float elasticity = 1);
// Shakes the position (anchored, i.e. offsets from where it rests) by random offsets of up to
// `strength` units, `vibrato` jumps per second, each direction at most `randomness` degrees
// from the opposite of the last; with fadeOut the offsets shrink to nothing. Ends at the start.
Tween DOShakePosition(RectTransform& rt, float duration, Vec2 strength, int vibrato = 10, float randomness = 90,
                      bool snapping = false, bool fadeOut = true);
Tween DOShakePosition(RectTransform& rt, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                      bool snapping = false, bool fadeOut = true);

}  // namespace platform
