#pragma once
// Timed sequences: coroutines stepped by the engine once per frame, owned by a component.
//
//   platform::Sequence Blink(Image* img) {            // a free or member function, not a lambda
//     co_await platform::WaitSeconds(0.5f);            // seconds of scaled game time
//     img->SetEnabled(false);
//     co_await platform::WaitEndOfFrame();
//   }
//   StartSequence(Blink(img));
//
// A sequence runs synchronously up to its first wait when started. Coroutine lambdas with
// captures must not be used: the captures die with the lambda; pass values as parameters.
#include <coroutine>
#include <functional>
#include <memory>

namespace platform {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until, Child };

// The frame number of the running engine (0 without one); a wait never ends in the frame it began.
int CurrentFrame();

class Sequence {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    float seconds = 0;
    int waitFrame = 0;
    bool unscaled = false;
    std::function<bool()> until;
    std::coroutine_handle<promise_type> child;  // owned by the child's Sequence held below
    std::unique_ptr<Sequence> childHolder;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  ~Sequence() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  // Advances the sequence by one step of the given phase; returns true when it has finished.
  // Used by the scheduler; `phaseEndOfFrame` says whether this is the end-of-frame pass.
  bool Step(float scaledDt, float unscaledDt, bool phaseEndOfFrame);
  // Runs up to the first wait.
  bool Begin();
  Handle handle() const { return h_; }

  // Awaiting a sequence inside another runs it as a nested step and waits for it to finish.
  bool await_ready() const noexcept { return done(); }
  void await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct WaitSeconds {
  float seconds;
  bool unscaled = false;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().waitFrame = CurrentFrame();
    h.promise().seconds = seconds;
    h.promise().unscaled = unscaled;
  }
  void await_resume() const noexcept {}
};
inline WaitSeconds WaitSecondsRealtime(float s) { return {s, true}; }

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().wait = WaitKind::NextFrame;
    h.promise().waitFrame = CurrentFrame();
  }
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Sequence::Handle h) {
    h.promise().wait = WaitKind::Until;
    h.promise().until = std::move(pred);
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time, then calls `callback`.
Sequence Delay(float seconds, std::function<void()> callback);
// Waits for the end of the frame, then calls `callback`.
Sequence AtEndOfFrame(std::function<void()> callback);

}  // namespace platform
