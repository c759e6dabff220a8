#pragma once
// One instance of a service per running engine, stepped as one of its frame phases.
//
// The engine owns the service through the phase it registers, so the service dies with the
// engine that owns it (tests make a fresh engine each time); a later engine, even at the same
// address, gets a fresh one.
#include <memory>

#include "platform/core/engine.h"

namespace platform::detail {

template <class T>
class EngineService {
 public:
  // The service of the current engine, created and added as phase `phaseOrder` on first use;
  // null without an engine.
  static T* Get(int phaseOrder) {
    if (T* t = Find()) return t;
    Engine* e = Engine::TryGet();
    if (!e) return nullptr;
    auto made = std::make_shared<T>();
    e->AddPhase(phaseOrder, [made](float dt) { made->Step(dt); });
    Slot() = {e, made};
    return made.get();
  }
  // The same for callers that cannot do without one: no engine is a fault (Engine::Get aborts).
  static T& Require(int phaseOrder) {
    Engine::Get();
    return *Get(phaseOrder);
  }
  // The service of the current engine if it already exists; never creates it.
  static T* Find() {
    auto& s = Slot();
    Engine* e = Engine::TryGet();
    if (!e || s.engine != e) return nullptr;
    return s.service.lock().get();  // kept alive by the engine's phase list
  }

 private:
  struct Entry {
    Engine* engine = nullptr;
    std::weak_ptr<T> service;
  };
  static Entry& Slot() {
    static Entry entry;
    return entry;
  }
};

}  // namespace platform::detail
