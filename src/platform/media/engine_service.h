#pragma once
// A per-engine service stepped as one engine phase. The service lives inside its phase, so it
// dies with the engine that owns it (tests make a fresh engine each time) and never outlives it.
#include <memory>

#include "platform/core/engine.h"

namespace platform::media_detail {

template <class T>
class EngineService {
 public:
  // The running engine's service, created and added as phase `order` on first use.
  static T& Get(int order) {
    Engine& e = Engine::Get();
    auto& s = slot();
    if (auto sp = s.instance.lock(); sp && s.engine == &e) return *sp;
    auto sp = std::make_shared<T>();
    s.instance = sp;
    s.engine = &e;
    e.AddPhase(order, [sp](float dt) { sp->Step(dt); });
    return *sp;
  }
  // The running engine's service if it has one; never creates it.
  static T* TryGet() {
    auto& s = slot();
    auto sp = s.instance.lock();
    if (!sp || s.engine != Engine::TryGet()) return nullptr;
    return sp.get();  // kept alive by the engine's phase list
  }

 private:
  struct Slot {
    std::weak_ptr<T> instance;
    const Engine* engine = nullptr;
  };
  static Slot& slot() {
    static Slot s;
    return s;
  }
};

}  // namespace platform::media_detail
