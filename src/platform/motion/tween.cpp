#include "platform/motion/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/engine_service.h"
#include "platform/motion/tween_core.h"

namespace platform {

namespace detail {

namespace {
// Frame steps are float seconds; a pass that ends a hair after a frame still ends in that frame.
constexpr double kEps = 1e-6;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr long long kMaxPassesPerStep = 1000;
}  // namespace

// ---- TweenCore ---------------------------------------------------------------------------------

double TweenCore::Span() const {
  double len = PassLength();
  if (len <= 0) return delay;
  if (loops < 0) return kInf;
  return delay + len * PassCount();
}

bool TweenCore::Goto(double t) {
  if (t < delay) {
    // Only a sequence going back moves a tween before its start.
    if (started) ApplyPass(0, 0);
    return false;
  }
  if (!started) {
    started = true;
    Startup();
  }
  double local = t - delay;
  double len = PassLength();
  if (len <= 0) {
    currentPass = loops < 0 ? 0 : PassCount() - 1;
    ApplyPass(currentPass, 1);
    return true;
  }
  if (loops >= 0 && local + kEps >= len * PassCount()) {
    currentPass = PassCount() - 1;
    ApplyPass(currentPass, 1);
    return true;
  }
  auto pass = static_cast<long long>(std::floor(local / len));
  double pos = std::clamp((local - static_cast<double>(pass) * len) / len, 0.0, 1.0);
  currentPass = pass;
  ApplyPass(pass, static_cast<float>(pos));
  return false;
}

void TweenCore::Finish() {
  if (!started) {
    started = true;
    Startup();
  }
  long long pass = (loops >= 0 || PassLength() <= 0) ? std::max(0, PassCount() - 1) : currentPass;
  ApplyPass(pass, 1);
}

namespace {

// A tween that only takes time.
class WaitCore : public TweenCore {
 protected:
  void ApplyPass(long long, float) override {}
};

// Out to start + punch and swinging back, `halfWaves` swings in all.
template <class T>
class PunchCore : public Tweener<T> {
 public:
  T punch{};
  int vibrato = 10;
  float elasticity = 1;

 protected:
  void Startup() override { this->start = this->get(); }
  void ApplyPass(long long pass, float pos) override {
    float t = EaseValue(this->ease, this->Directed(pass, pos));
    if (t <= 0 || t >= 1) {
      this->set(this->start);
      return;
    }
    int halfWaves = 1 + static_cast<int>(std::floor(std::max(0, vibrato) * this->duration));
    float s = std::sin(3.14159265358979f * halfWaves * t);
    if (static_cast<int>(std::floor(halfWaves * t)) % 2 == 1) s *= std::clamp(elasticity, 0.f, 1.f);
    if (halfWaves > 1) s *= 1 - t;
    T v = this->Add(this->start, this->Scale(punch, s));
    this->set(this->snapping ? this->Snap(v) : v);
  }
};

class ShakeCore : public Tweener<Vec2> {
 public:
  Vec2 strength{1, 1};
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;

 protected:
  void Startup() override {
    start = get();
    int n = std::max(1, static_cast<int>(std::max(0, vibrato) * duration));
    points_.assign(1, Vec2{});
    auto& rng = Random::Global();
    float angle = rng.Range(0.f, 360.f);
    for (int k = 1; k <= n; ++k) {
      if (k > 1) angle += 180 + rng.Range(-randomness, randomness);
      float mag = fadeOut ? 1 - static_cast<float>(k - 1) / static_cast<float>(n) : 1;
      float r = angle * 3.14159265358979f / 180;
      points_.push_back({std::cos(r) * strength.x * mag, std::sin(r) * strength.y * mag});
    }
    points_.push_back({});
  }
  void ApplyPass(long long pass, float pos) override {
    float t = EaseValue(ease, Directed(pass, pos));
    if (t <= 0 || t >= 1 || points_.size() < 2) {
      set(start);
      return;
    }
    float seg = t * static_cast<float>(points_.size() - 1);
    auto k = std::min(static_cast<size_t>(seg), points_.size() - 2);
    Vec2 v = start + Vec2::Lerp(points_[k], points_[k + 1], seg - static_cast<float>(k));
    set(snapping ? Snap(v) : v);
  }

 private:
  std::vector<Vec2> points_;
};

}  // namespace

// ---- SequenceCore ------------------------------------------------------------------------------

void SequenceCore::Add(double at, std::shared_ptr<TweenCore> t) {
  if (!t || t->parent || t.get() == this || t->killed || t->completed) return;
  if (t->loops < 0) t->loops = 1;  // an endless tween would never let the sequence go on
  t->parent = this;
  t->elapsed = 0;
  at = std::max(0.0, at);
  items.push_back({std::move(t), {}, at});
  lastStart = at;
  Recompute();
}

void SequenceCore::AddCallback(double at, std::function<void()> cb) {
  if (!cb) return;
  at = std::max(0.0, at);
  items.push_back({nullptr, std::move(cb), at});
  Recompute();
}

void SequenceCore::Recompute() {
  double len = duration;
  for (auto& it : items) len = std::max(len, it.end());
  duration = static_cast<float>(len);
}

bool SequenceCore::Matches(const void* target) const {
  if (TweenCore::Matches(target)) return true;
  for (auto& it : items)
    if (it.tween && !it.tween->killed && it.tween->Matches(target)) return true;
  return false;
}

bool SequenceCore::Move(double from, double to) {
  if (to >= from) {
    for (size_t i = 0; i < items.size(); ++i) {
      Item it = items[i];
      if (it.tween) {
        TweenCore& tw = *it.tween;
        if (!(it.end() > from) || it.at > to || tw.killed || !tw.Alive()) continue;
        bool done = tw.Goto(to - it.at);
        if (done && tw.onComplete) tw.onComplete();
      } else if (it.at > from && it.at <= to) {
        it.callback();
      }
      if (killed) return false;
    }
  } else {
    for (size_t i = items.size(); i-- > 0;) {
      if (i >= items.size()) continue;
      Item it = items[i];
      if (it.tween) {
        TweenCore& tw = *it.tween;
        if (!(it.at < from) || it.end() < to || tw.killed || !tw.Alive()) continue;
        tw.Goto(to - it.at);
      } else if (to <= it.at && it.at < from) {
        it.callback();
      }
      if (killed) return false;
    }
  }
  cursor_ = to;
  return true;
}

void SequenceCore::Rewind() {
  for (size_t i = items.size(); i-- > 0;) {
    auto& tw = items[i].tween;
    if (tw && tw->started && !tw->killed && tw->Alive()) tw->Goto(0);
  }
}

bool SequenceCore::Goto(double t) {
  if (t < delay) return false;
  started = true;
  double local = t - delay;
  double len = duration;
  int n = PassCount();
  auto forward = [&](long long pass) { return !(loopType == LoopType::Yoyo && (pass & 1)); };
  long long targetPass;
  double targetPos;
  bool end = false;
  if (len <= 0) {
    targetPass = 0;
    targetPos = 0;
    end = true;
  } else if (n > 0 && local + kEps >= len * n) {
    targetPass = n - 1;
    targetPos = len;
    end = true;
  } else {
    targetPass = static_cast<long long>(std::floor(local / len));
    targetPos = std::clamp(local - static_cast<double>(targetPass) * len, 0.0, len);
  }
  if (targetPass - currentPass > kMaxPassesPerStep) {
    // A tiny looping sequence in a long frame: skip the passes nobody could see.
    currentPass = targetPass - kMaxPassesPerStep;
    if (loopType == LoopType::Yoyo) {
      cursor_ = forward(currentPass) ? 0 : len;
    } else {
      Rewind();
      cursor_ = -1;
    }
  }
  while (currentPass < targetPass) {
    if (!Move(cursor_, forward(currentPass) ? len : 0)) return false;
    ++currentPass;
    if (loopType == LoopType::Yoyo) {
      cursor_ = forward(currentPass) ? 0 : len;
    } else {
      Rewind();
      cursor_ = -1;
    }
  }
  if (!Move(cursor_, forward(targetPass) ? targetPos : len - targetPos)) return false;
  return end;
}

void SequenceCore::Finish() {
  started = true;
  if (loops >= 0 || duration <= 0) {
    Goto(Span());
    return;
  }
  bool fwd = !(loopType == LoopType::Yoyo && (currentPass & 1));
  Move(cursor_, fwd ? duration : 0);
}

// ---- service -----------------------------------------------------------------------------------

TweenService* TweenService::Get() { return EngineService<TweenService>::Get(phase::Tweens); }
TweenService* TweenService::Find() { return EngineService<TweenService>::Find(); }

void TweenService::Add(std::shared_ptr<TweenCore> t) {
  (stepping_ ? pending_ : tweens_).push_back(std::move(t));
}

void TweenService::Step(float dt) {
  stepping_ = true;
  // Nothing is added to tweens_ while stepping, so the pointers stay valid.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenCore* t = tweens_[i].get();
    if (t->killed || t->completed || t->parent) continue;
    if (!t->Alive()) {
      t->killed = true;
      continue;
    }
    t->elapsed += dt;
    bool done = t->Goto(t->elapsed);
    if (t->killed || t->completed || !done) continue;
    t->completed = true;
    if (t->onComplete) {
      auto cb = t->onComplete;
      cb();
    }
  }
  stepping_ = false;
  std::erase_if(tweens_, [](const auto& t) { return t->killed || t->completed || t->parent; });
  for (auto& t : pending_)
    if (!t->killed && !t->completed && !t->parent) tweens_.push_back(std::move(t));
  pending_.clear();
}

int TweenService::Kill(const void* target, bool complete) {
  if (!target) return 0;
  std::vector<std::shared_ptr<TweenCore>> hits;
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (!t->killed && !t->completed && !t->parent && t->Alive() && t->Matches(target)) hits.push_back(t);
  for (auto& t : hits) KillCore(*t, complete);
  return static_cast<int>(hits.size());
}

bool TweenService::IsTweening(const void* target) const {
  if (!target) return false;
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (!t->killed && !t->completed && !t->parent && t->Alive() && t->Matches(target)) return true;
  return false;
}

int TweenService::KillAll(bool complete) {
  std::vector<std::shared_ptr<TweenCore>> hits;
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (!t->killed && !t->completed && !t->parent) hits.push_back(t);
  for (auto& t : hits) KillCore(*t, complete);
  return static_cast<int>(hits.size());
}

int TweenService::PlayingCount(bool finiteOnly) const {
  int n = 0;
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (!t->killed && !t->completed && !t->parent && t->Alive() && (!finiteOnly || t->Finite())) ++n;
  return n;
}

void KillCore(TweenCore& t, bool complete) {
  if (t.killed || t.completed) return;
  if (!complete || !t.Alive()) {
    t.killed = true;
    return;
  }
  t.Finish();
  if (t.killed || t.completed) return;
  if (t.parent) t.killed = true;  // a finished child is left alone by its sequence
  else t.completed = true;
  if (t.onComplete) {
    auto cb = t.onComplete;
    cb();
  }
}

void Anchor(TweenCore& t, const void* key, Object* anchor) {
  t.key = key;
  t.ownerKey = nullptr;
  t.life.Reset(anchor);
  t.hasLife = anchor != nullptr;
  if (auto* go = dynamic_cast<GameObject*>(anchor)) t.ownerKey = go;
  else if (auto* c = dynamic_cast<Component*>(anchor)) t.ownerKey = c->gameObject();
}

SequenceCore::~SequenceCore() {
  for (auto& it : items)
    if (it.tween && it.tween->parent == this) {
      it.tween->parent = nullptr;
      if (completed) it.tween->completed = true;
      else it.tween->killed = true;
    }
}

}  // namespace detail

using detail::TweenCore;

// ---- Tween -------------------------------------------------------------------------------------

namespace {
void Reflow(TweenCore& t) {
  if (t.parent) t.parent->Recompute();
}
}  // namespace

Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (core_ && !core_->started) {
    core_->delay = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    Reflow(*core_);
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (!core_) return *this;
  if (loops == 0) loops = 1;
  if (loops < -1) loops = -1;
  if (loops < 0 && core_->parent) loops = 1;
  core_->loops = loops;
  core_->loopType = type;
  Reflow(*core_);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (core_) core_->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetTarget(const void* key, Object* lifeAnchor) {
  if (core_) detail::Anchor(*core_, key, lifeAnchor);
  return *this;
}

void Tween::Kill(bool complete) {
  if (core_) detail::KillCore(*core_, complete);
}

bool Tween::IsActive() const {
  if (!core_ || core_->killed || core_->completed) return false;
  if (core_->parent) return !core_->parent->killed && !core_->parent->completed;
  return true;
}

bool Tween::IsComplete() const { return core_ && core_->completed; }
float Tween::Duration() const { return core_ ? core_->duration : 0; }
float Tween::FullDuration() const {
  if (!core_) return 0;
  double s = core_->Span();
  return std::isinf(s) ? -1.f : static_cast<float>(s);
}
float Tween::Elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0; }
const void* Tween::target() const { return core_ ? core_->key : nullptr; }

// ---- TweenSequence -----------------------------------------------------------------------------

detail::SequenceCore* TweenSequence::seq() const { return dynamic_cast<detail::SequenceCore*>(core_.get()); }

TweenSequence& TweenSequence::Append(Tween t) {
  if (auto* s = seq()) s->Add(s->duration, t.core());
  return *this;
}

TweenSequence& TweenSequence::Join(Tween t) {
  if (auto* s = seq()) s->Add(s->lastStart, t.core());
  return *this;
}

TweenSequence& TweenSequence::Insert(float at, Tween t) {
  if (auto* s = seq()) s->Add(at, t.core());
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (auto* s = seq(); s && std::isfinite(seconds) && seconds > 0) {
    s->lastStart = s->duration;
    s->duration += seconds;
  }
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
  if (auto* s = seq()) s->AddCallback(s->duration, std::move(callback));
  return *this;
}

TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> callback) {
  if (auto* s = seq()) s->AddCallback(at, std::move(callback));
  return *this;
}

// ---- Tweens ------------------------------------------------------------------------------------

namespace {
template <class CoreT>
std::shared_ptr<CoreT> Register(std::shared_ptr<CoreT> t) {
  if (auto* s = detail::TweenService::Get()) s->Add(t);
  else t->killed = true;
  return t;
}

float SafeDuration(float d) { return std::isfinite(d) && d > 0 ? d : 0.f; }
}  // namespace

TweenSequence Tweens::Sequence() {
  auto s = std::make_shared<detail::SequenceCore>();
  s->ease = Ease::Linear;
  return TweenSequence(Register(s));
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  return detail::MakeTween<float>(std::move(get), [set = std::move(set)](const float& v) { set(v); }, to,
                                  SafeDuration(duration), nullptr, nullptr);
}
Tween Tweens::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration) {
  return detail::MakeTween<Vec2>(std::move(get), [set = std::move(set)](const Vec2& v) { set(v); }, to,
                                 SafeDuration(duration), nullptr, nullptr);
}
Tween Tweens::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration) {
  return detail::MakeTween<Vec3>(std::move(get), [set = std::move(set)](const Vec3& v) { set(v); }, to,
                                 SafeDuration(duration), nullptr, nullptr);
}
Tween Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
  return detail::MakeTween<Color>(std::move(get), [set = std::move(set)](const Color& v) { set(v); }, to,
                                  SafeDuration(duration), nullptr, nullptr);
}

Tween Tweens::Delay(float seconds, std::function<void()> callback) {
  auto w = std::make_shared<detail::WaitCore>();
  w->duration = SafeDuration(seconds);
  w->ease = Ease::Linear;
  w->onComplete = std::move(callback);
  return Tween(Register(w));
}

int Tweens::Kill(const void* target, bool complete) {
  auto* s = detail::TweenService::Find();
  return s ? s->Kill(target, complete) : 0;
}
bool Tweens::IsTweening(const void* target) {
  auto* s = detail::TweenService::Find();
  return s && s->IsTweening(target);
}
int Tweens::KillAll(bool complete) {
  auto* s = detail::TweenService::Find();
  return s ? s->KillAll(complete) : 0;
}
int Tweens::PlayingCount(bool finiteOnly) {
  auto* s = detail::TweenService::Find();
  return s ? s->PlayingCount(finiteOnly) : 0;
}

// ---- rectangles --------------------------------------------------------------------------------

namespace {

template <class T>
Tween RectTween(RectTransform& rt, std::function<T()> get, std::function<void(const T&)> set, T to, float duration,
                bool snapping = false) {
  Tween tw = detail::MakeTween<T>(std::move(get), std::move(set), to, SafeDuration(duration), &rt, rt.gameObject());
  static_cast<detail::Tweener<T>*>(tw.core().get())->snapping = snapping;
  return tw;
}

float ShortWay(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return from + d;
}

Tween Rotation(Tween tw, RotateMode mode) {
  if (mode == RotateMode::Fast)
    static_cast<detail::Tweener<float>*>(tw.core().get())->adjust = [](const float& s, float& e) { e = ShortWay(s, e); };
  return tw;
}

}  // namespace

Tween DOAnchorPos(RectTransform& rt, Vec2 to, float duration, bool snapping) {
  auto* r = &rt;
  return RectTween<Vec2>(rt, [r] { return r->anchoredPosition; }, [r](const Vec2& v) { r->anchoredPosition = v; }, to,
                         duration, snapping);
}
Tween DOAnchorPosX(RectTransform& rt, float to, float duration, bool snapping) {
  auto* r = &rt;
  return RectTween<float>(rt, [r] { return r->anchoredPosition.x; }, [r](const float& v) { r->anchoredPosition.x = v; },
                          to, duration, snapping);
}
Tween DOAnchorPosY(RectTransform& rt, float to, float duration, bool snapping) {
  auto* r = &rt;
  return RectTween<float>(rt, [r] { return r->anchoredPosition.y; }, [r](const float& v) { r->anchoredPosition.y = v; },
                          to, duration, snapping);
}

Tween DOLocalMove(RectTransform& rt, Vec2 to, float duration, bool snapping) {
  auto* r = &rt;
  return RectTween<Vec2>(rt, [r] { return r->localPosition(); }, [r](const Vec2& v) { r->SetLocalPosition(v); }, to,
                         duration, snapping);
}
Tween DOLocalMoveX(RectTransform& rt, float to, float duration, bool snapping) {
  auto* r = &rt;
  return RectTween<float>(
      rt, [r] { return r->localPosition().x; },
      [r](const float& v) { r->SetLocalPosition({v, r->localPosition().y}); }, to, duration, snapping);
}
Tween DOLocalMoveY(RectTransform& rt, float to, float duration, bool snapping) {
  auto* r = &rt;
  return RectTween<float>(
      rt, [r] { return r->localPosition().y; },
      [r](const float& v) { r->SetLocalPosition({r->localPosition().x, v}); }, to, duration, snapping);
}

Tween DOMove(RectTransform& rt, Vec2 to, float duration, bool snapping) {
  auto* r = &rt;
  return RectTween<Vec2>(rt, [r] { return r->position(); }, [r](const Vec2& v) { r->SetPosition(v); }, to, duration,
                         snapping);
}
Tween DOMoveX(RectTransform& rt, float to, float duration, bool snapping) {
  auto* r = &rt;
  return RectTween<float>(
      rt, [r] { return r->position().x; }, [r](const float& v) { r->SetPosition({v, r->position().y}); }, to,
      duration, snapping);
}
Tween DOMoveY(RectTransform& rt, float to, float duration, bool snapping) {
  auto* r = &rt;
  return RectTween<float>(
      rt, [r] { return r->position().y; }, [r](const float& v) { r->SetPosition({r->position().x, v}); }, to,
      duration, snapping);
}

Tween DORotate(RectTransform& rt, float z, float duration, RotateMode mode) {
  auto* r = &rt;
  return Rotation(RectTween<float>(
                      rt, [r] { return r->WorldRotation(); },
                      [r](const float& v) {
                        float parentTurn = r->WorldRotation() - r->localEulerAngles.z;
                        r->localEulerAngles.z = v - parentTurn;
                      },
                      z, duration),
                  mode);
}
Tween DOLocalRotate(RectTransform& rt, float z, float duration, RotateMode mode) {
  auto* r = &rt;
  return Rotation(RectTween<float>(rt, [r] { return r->localEulerAngles.z; },
                                   [r](const float& v) { r->localEulerAngles.z = v; }, z, duration),
                  mode);
}

Tween DOScale(RectTransform& rt, float to, float duration) { return DOScale(rt, Vec3{to, to, to}, duration); }
Tween DOScale(RectTransform& rt, Vec3 to, float duration) {
  auto* r = &rt;
  return RectTween<Vec3>(rt, [r] { return r->localScale; }, [r](const Vec3& v) { r->localScale = v; }, to, duration);
}
Tween DOScaleX(RectTransform& rt, float to, float duration) {
  auto* r = &rt;
  return RectTween<float>(rt, [r] { return r->localScale.x; }, [r](const float& v) { r->localScale.x = v; }, to,
                          duration);
}
Tween DOScaleY(RectTransform& rt, float to, float duration) {
  auto* r = &rt;
  return RectTween<float>(rt, [r] { return r->localScale.y; }, [r](const float& v) { r->localScale.y = v; }, to,
                          duration);
}
Tween DOSizeDelta(RectTransform& rt, Vec2 to, float duration) {
  auto* r = &rt;
  return RectTween<Vec2>(rt, [r] { return r->sizeDelta; }, [r](const Vec2& v) { r->sizeDelta = v; }, to, duration);
}

namespace {
template <class T>
Tween Punch(RectTransform& rt, std::function<T()> get, std::function<void(const T&)> set, T punch, float duration,
            int vibrato, float elasticity, bool snapping) {
  auto p = std::make_shared<detail::PunchCore<T>>();
  p->get = std::move(get);
  p->set = std::move(set);
  p->punch = punch;
  p->duration = SafeDuration(duration);
  p->vibrato = vibrato;
  p->elasticity = elasticity;
  p->snapping = snapping;
  detail::Anchor(*p, &rt, rt.gameObject());
  return Tween(Register(p));
}
}  // namespace

Tween DOPunchScale(RectTransform& rt, Vec3 punch, float duration, int vibrato, float elasticity) {
  auto* r = &rt;
  return Punch<Vec3>(rt, [r] { return r->localScale; }, [r](const Vec3& v) { r->localScale = v; }, punch, duration,
                     vibrato, elasticity, false);
}
Tween DOPunchAnchorPos(RectTransform& rt, Vec2 punch, float duration, int vibrato, float elasticity, bool snapping) {
  auto* r = &rt;
  return Punch<Vec2>(rt, [r] { return r->anchoredPosition; }, [r](const Vec2& v) { r->anchoredPosition = v; }, punch,
                     duration, vibrato, elasticity, snapping);
}
Tween DOPunchRotation(RectTransform& rt, float punch, float duration, int vibrato, float elasticity) {
  auto* r = &rt;
  return Punch<float>(rt, [r] { return r->localEulerAngles.z; }, [r](const float& v) { r->localEulerAngles.z = v; },
                      punch, duration, vibrato, elasticity, false);
}

Tween DOShakePosition(RectTransform& rt, float duration, Vec2 strength, int vibrato, float randomness, bool snapping,
                      bool fadeOut) {
  auto* r = &rt;
  auto s = std::make_shared<detail::ShakeCore>();
  s->get = [r] { return r->anchoredPosition; };
  s->set = [r](const Vec2& v) { r->anchoredPosition = v; };
  s->duration = SafeDuration(duration);
  s->strength = strength;
  s->vibrato = vibrato;
  s->randomness = randomness;
  s->snapping = snapping;
  s->fadeOut = fadeOut;
  s->ease = Ease::Linear;  // the fade-out already shapes the motion
  detail::Anchor(*s, &rt, rt.gameObject());
  return Tween(Register(s));
}
Tween DOShakePosition(RectTransform& rt, float duration, float strength, int vibrato, float randomness, bool snapping,
                      bool fadeOut) {
  return DOShakePosition(rt, duration, Vec2{strength, strength}, vibrato, randomness, snapping, fadeOut);
}

}  // namespace platform
