#pragma once
// The long-lived engine object with its pluggable systems, and the per-scene starter of scene
// controllers.
#include <memory>
#include <string>
#include <vector>

#include "framework/core/messenger.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace Brindle::Core {

class BrindleEngine;
class ISceneStarter;

class ISystem {
 public:
  virtual ~ISystem() = default;
  // First phase: build own state; later systems are not there yet.
  virtual void InitSystem(BrindleEngine* gameEngine) = 0;
  // Second phase: every system is initialised and may be looked up.
  virtual void StartSystem(BrindleEngine* gameEngine) = 0;
  virtual void UpdateSystem(float dt) = 0;
  // After a scene has loaded, with its build index.
  virtual void OnChangeScene(int index) = 0;
};

class ISceneController {
 public:
  virtual ~ISceneController() = default;
  virtual void InitSceneController(ISceneStarter* sceneStarter) = 0;
  virtual void StartSceneController(ISceneStarter* sceneStarter) = 0;
  virtual void UpdateSceneController(float dt) = 0;
};

class ISceneStarter {
 public:
  virtual ~ISceneStarter() = default;
  virtual BrindleEngine* Engine() const = 0;
  virtual const std::vector<ISceneController*>& Controllers() const = 0;

  // The first controller that is a T; empty (with an error line when asked) otherwise.
  template <class T>
  T* GetController(bool assertIfNull) const {
    for (auto* c : Controllers())
      if (auto* t = dynamic_cast<T*>(c)) return t;
    if (assertIfNull) platform::Log::Error("cant find controller " + platform::DemangledName(typeid(T)) + " in ISceneStarter");
    return nullptr;
  }
};

class BrindleEngine : public platform::Component {
 public:
  static constexpr const char* kObjectName = "BrindleEngine";

  // The live engine, empty until the first engine is created.
  static BrindleEngine* Instance() { return s_instance.get(); }
  // The engine as code outside the framework finds it: the object named "BrindleEngine".
  static BrindleEngine* FindInScene();

  template <class T>
  T* GetSystem(bool assertIfNull) const {
    for (auto& s : m_systems)
      if (auto* sys = s.get())
        if (auto* t = dynamic_cast<T*>(sys)) return t;
    if (assertIfNull) platform::Log::Error("cant find system " + platform::DemangledName(typeid(T)) + " in the BrindleEngine");
    return nullptr;
  }

  void AddGlobalObserver(IObserver* observer) { m_globalMessenger.AddObserver(observer); }
  void RemoveGlobalObserver(IObserver* observer) { m_globalMessenger.RemoveObserver(observer); }
  template <class T>
  void BroadcastGlobalEvent(const T& ev) { m_globalMessenger.BroadcastMessage(ev); }

  size_t SystemCount() const { return m_systems.size(); }

  void reflect(platform::Reflector& r) override { r.field("m_systemTemplates", m_systemTemplates); }
  // Resource paths of the system templates, in start-up order.
  std::vector<std::string> m_systemTemplates;

 protected:
  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  // A system component, read as empty once it is destroyed.
  struct SystemRef {
    ISystem* sys = nullptr;
    std::shared_ptr<bool> life;
    ISystem* get() const { return life && *life ? sys : nullptr; }
  };
  void CreateSystems();
  void StartSystems();
  void ChangeScene(int index);

  static platform::Ref<BrindleEngine> s_instance;
  std::vector<SystemRef> m_systems;
  CMessenger m_globalMessenger;
  int m_sceneListener = 0;
};

class SceneStarter final : public platform::Component, public ISceneStarter {
 public:
  BrindleEngine* Engine() const override { return m_engine.get(); }
  const std::vector<ISceneController*>& Controllers() const override;

  void reflect(platform::Reflector& r) override { r.field("m_sceneControllerObjs", m_sceneControllerObjs); }
  std::vector<platform::Ref<platform::GameObject>> m_sceneControllerObjs;

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  void Prune() const;
  // Controllers in the order first found, with the life tokens of those that are components.
  mutable std::vector<ISceneController*> m_controllers;
  mutable std::vector<std::shared_ptr<bool>> m_lives;
  platform::Ref<BrindleEngine> m_engine;
};

}  // namespace Brindle::Core
