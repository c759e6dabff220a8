/*
 * Drives coroutines from wait to wait. Begin runs a body to its first suspension, where the
 * awaiter records the wait in the promise; Step tests that record and resumes the body once it is
 * met. A nested sequence is stepped through its parent.
 */
#include "platform/core/sequence.h"

#include <exception>

namespace platform {

void Sequence::promise_type::unhandled_exception() { std::terminate(); }

bool Sequence::Begin() {
  if (!h_ || h_.done()) return true;
  h_.promise().wait = WaitKind::None;
  h_.resume();
  return h_.done();
}

void Sequence::await_suspend(std::coroutine_handle<promise_type> parent) {
  // Move the awaited sequence into the parent so it lives as long as the wait does.
  auto holder = std::make_unique<Sequence>(std::move(*this));
  auto& p = parent.promise();
  p.wait = WaitKind::Child;
  p.child = holder->h_;
  p.childHolder = std::move(holder);
  // A child that finishes here still leaves the parent suspended until its next Step, in either
  // phase.
  p.childHolder->Begin();
}

bool Sequence::Step(float dt, float unscaledDt, bool endOfFrame) {
  if (!h_ || h_.done()) return true;
  auto& p = h_.promise();
  bool resume = false;
  switch (p.wait) {
    case WaitKind::None:
      resume = !endOfFrame;
      break;
    case WaitKind::Seconds:
      // The starting frame's time is not counted: 0.5 s begun in frame 10 with dt 0.25 resumes in
      // frame 12.
      if (endOfFrame || p.waitFrame == CurrentFrame()) break;
      p.seconds -= p.unscaled ? unscaledDt : dt;
      resume = p.seconds <= 0;
      break;
    case WaitKind::NextFrame:
      resume = !endOfFrame && p.waitFrame != CurrentFrame();
      break;
    case WaitKind::EndOfFrame:
      resume = endOfFrame;
      break;
    case WaitKind::Until:
      resume = !endOfFrame && p.until && p.until();
      break;
    case WaitKind::Child:
      if (p.childHolder && !p.childHolder->Step(dt, unscaledDt, endOfFrame)) break;
      p.childHolder.reset();
      p.child = {};
      resume = true;
      break;
  }
  if (!resume) return false;
  // Cleared before resuming, because the body records its next wait during resume.
  p.wait = WaitKind::None;
  p.until = nullptr;
  h_.resume();
  return h_.done();
}

// Taken by value, so the coroutine frame keeps the callback through the wait.
Sequence Delay(float seconds, std::function<void()> callback) {
  co_await WaitSeconds{seconds};
  if (callback) callback();
}

Sequence AtEndOfFrame(std::function<void()> callback) {
  co_await WaitEndOfFrame{};
  if (callback) callback();
}

}  // namespace platform
