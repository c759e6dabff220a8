#pragma once
// Groups of tweens: chunks with one completion callback each, a player that runs chunks side by
// side or one after another, and the chainer that keeps a registry of tweens by id.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/tween/tween.h"
#include "platform/core/reflect.h"

namespace Brindle::Tween {

PLATFORM_ENUM(TweenerType, Simultaneous, StepByStep)

// A handle on a tween: owning for plain tweens handed over as shared pointers, weak for scene
// components (reads as empty once the component is destroyed), plain otherwise.
class TweenRef {
 public:
  TweenRef() = default;
  explicit TweenRef(std::shared_ptr<ITween> owned) : m_ptr(owned.get()), m_owned(std::move(owned)) {}
  explicit TweenRef(ITween* tween);
  ITween* get() const { return (!m_life || *m_life) ? m_ptr : nullptr; }
  ITween* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool Is(const ITween* t) const { return m_ptr == t; }

 private:
  ITween* m_ptr = nullptr;
  std::shared_ptr<ITween> m_owned;
  std::shared_ptr<bool> m_life;
};

class TweenChunk {
 public:
  TweenChunk(const std::vector<TweenRef>& tweens, OnCompleteCallback callback);
  void Start();
  // True while any tween of the chunk still runs; the callback runs on completion.
  bool UpdateChunk(float dt);
  void FastForward();
  void Stop();
  void Stop(const std::string& tweenId);
  size_t Count() const { return m_tweens.size(); }

 private:
  std::vector<TweenRef> m_tweens;
  OnCompleteCallback m_callback;
};

class TweenPlayer {
 public:
  explicit TweenPlayer(TweenerType type = TweenerType::Simultaneous) : m_type(type) {}
  // Starts the chunk's tweens (they capture their start values now), then queues it.
  void Add(std::shared_ptr<TweenChunk> chunk);
  bool UpdateContainer(float dt);
  void FastForward();
  void Stop();
  void Remove(const std::string& tweenId);
  void Clear() { m_chunks.clear(); }
  size_t Count() const { return m_chunks.size(); }
  TweenerType Type() const { return m_type; }

 private:
  std::vector<std::shared_ptr<TweenChunk>> m_chunks;
  TweenerType m_type;
};

class CTweenChainer {
 public:
  explicit CTweenChainer(TweenerType type = TweenerType::Simultaneous) : m_tweener(type) {}

  // Each Add sets the tween up and registers it.
  CTweenChainer& Add(ITween* node);
  CTweenChainer& Add(std::shared_ptr<ITween> node);
  CTweenChainer& Add(const std::vector<ITween*>& nodes);
  CTweenChainer& Add(const std::vector<std::shared_ptr<ITween>>& nodes);
  // Every tween component on the object (and below it, inactive ones included, when asked).
  CTweenChainer& Add(platform::GameObject* obj, bool includeChildren);
  CTweenChainer& Add(const std::vector<platform::GameObject*>& gameObjects);

  // Plays the registered idle tweens with those ids as one chunk; false when none matched.
  bool PlayExistingTween(const std::vector<std::string>& tweenIds, OnCompleteCallback callback = {});
  void PlayExistingAll(OnCompleteCallback callback = {});
  void PlayOnly(const std::vector<ITween*>& tweens, OnCompleteCallback callback = {});
  void PlayOnly(const std::vector<std::shared_ptr<ITween>>& tweens, OnCompleteCallback callback = {});

  bool Update(float dt) { return m_tweener.UpdateContainer(dt); }
  void FastForward() { m_tweener.FastForward(); }
  void Stop() { m_tweener.Stop(); }
  void Clear() { m_tweener.Clear(); }
  void StopTween(const std::string& id) { m_tweener.Remove(id); }

  bool IsPlaying() const { return m_tweener.Count() > 0; }
  bool IsTweenPlaying(const std::string& id) const;
  bool IsTweensPlaying(const std::vector<std::string>& ids) const;
  ITween* GetExistingTween(const std::string& id) const;
  std::vector<ITween*> GetExistingTweens(const std::string& id) const;
  size_t RegisteredCount() const { return m_tweens.size(); }
  const TweenPlayer& Player() const { return m_tweener; }

 private:
  CTweenChainer& Register(TweenRef ref);
  TweenPlayer m_tweener;
  std::vector<TweenRef> m_tweens;
};

}  // namespace Brindle::Tween
