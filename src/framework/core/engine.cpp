/*
 * Runs the engine's systems and a scene's controllers through the same cycle: gather, initialise
 * all, start all, then update once per frame. BrindleEngine clones its systems from resource
 * templates in Awake, keeps each with a life token, and forwards updates and scene loads in list
 * order. The live engine sits in s_instance. SceneStarter picks it up from there in Start, so the
 * engine must have awoken by then for Engine() to return it.
 */
#include "framework/core/engine.h"

#include <algorithm>

#include "platform/core/resources.h"

namespace Brindle::Core {

platform::Ref<BrindleEngine> BrindleEngine::s_instance;

BrindleEngine* BrindleEngine::FindInScene() {
  auto* e = platform::Engine::TryGet();
  if (!e) return nullptr;
  auto* go = e->Find(kObjectName);
  return go ? go->GetComponent<BrindleEngine>() : nullptr;
}

void BrindleEngine::Awake() {
  // An engine that finds another one live removes its own object before it has created systems or
  // a listener.
  if (s_instance && s_instance.get() != this) {
    platform::Destroy(gameObject());
    return;
  }
  // Set before the systems exist, so their InitSystem and StartSystem can already reach the engine
  // through Instance().
  s_instance.Reset(this);
  CreateSystems();
  StartSystems();
  m_sceneListener = platform::Engine::Get().AddSceneLoadedListener(
      [this](const platform::SceneInfo& info) { ChangeScene(info.buildIndex); }, this);
  platform::DontDestroyOnLoad(gameObject());
}

void BrindleEngine::CreateSystems() {
  for (auto& path : m_systemTemplates) {
    const platform::GameObject* tmpl = platform::Resources::LoadTemplate(path);
    if (!tmpl) continue;  // the loader has logged the missing or bad file
    platform::GameObject* copy = platform::Instantiate(tmpl, gameObject());
    ISystem* sys = copy ? copy->GetComponent<ISystem>() : nullptr;
    if (!sys) {
      platform::Log::Error("system template " + path + " has no system");
      continue;
    }
    // Runs before the system is listed, so a GetSystem call made from here can find only systems
    // of earlier templates.
    sys->InitSystem(this);
    SystemRef ref{sys, nullptr};
    if (auto* o = dynamic_cast<platform::Object*>(sys)) ref.life = o->LifeToken();
    m_systems.push_back(std::move(ref));
  }
}

void BrindleEngine::StartSystems() {
  for (size_t i = 0; i < m_systems.size(); ++i)
    if (auto* s = m_systems[i].get()) s->StartSystem(this);
}

void BrindleEngine::Update(float dt) {
  if (s_instance.get() != this) return;
  for (size_t i = 0; i < m_systems.size(); ++i)
    if (auto* s = m_systems[i].get()) s->UpdateSystem(dt);
}

void BrindleEngine::ChangeScene(int index) {
  for (size_t i = 0; i < m_systems.size(); ++i)
    if (auto* s = m_systems[i].get()) s->OnChangeScene(index);
}

void BrindleEngine::OnDestroy() {
  if (m_sceneListener) platform::Engine::Get().RemoveSceneLoadedListener(m_sceneListener);
  // A rejected duplicate also passes through here and must leave the live engine's reference
  // alone.
  if (s_instance.get() == this) s_instance.Reset();
}

void SceneStarter::Start() {
  m_engine.Reset(BrindleEngine::Instance());
  for (auto& ref : m_sceneControllerObjs) {
    platform::GameObject* obj = ref.get();
    ISceneController* c = obj ? obj->GetComponent<ISceneController>() : nullptr;
    if (!c) {
      std::string text = obj ? obj->name() + " (GameObject)" : std::string("null");
      platform::Log::Error("scene controller objects " + text + " is not a scene controller");
      continue;
    }
    // An object listed twice is initialised, started and updated once. m_lives grows in step with
    // m_controllers, and Prune relies on their indices matching.
    if (std::find(m_controllers.begin(), m_controllers.end(), c) == m_controllers.end()) {
      m_controllers.push_back(c);
      auto* o = dynamic_cast<platform::Object*>(c);
      m_lives.push_back(o ? o->LifeToken() : nullptr);
    }
  }
  // The list is complete before the first call, and each controller is initialised before one of
  // them starts, so StartSceneController may look up its siblings.
  for (size_t i = 0; i < m_controllers.size(); ++i) m_controllers[i]->InitSceneController(this);
  for (size_t i = 0; i < m_controllers.size(); ++i) m_controllers[i]->StartSceneController(this);
}

// Controllers destroyed with their objects drop out of the list.
void SceneStarter::Prune() const {
  // Walks backwards so that an erase does not shift entries still to be visited. A null token
  // means the lifetime is not tracked, and that controller stays.
  for (size_t i = m_controllers.size(); i-- > 0;)
    if (m_lives[i] && !*m_lives[i]) {
      m_controllers.erase(m_controllers.begin() + static_cast<long>(i));
      m_lives.erase(m_lives.begin() + static_cast<long>(i));
    }
}

const std::vector<ISceneController*>& SceneStarter::Controllers() const {
  Prune();
  return m_controllers;
}

void SceneStarter::Update(float dt) {
  Prune();
  for (size_t i = 0; i < m_controllers.size(); ++i) m_controllers[i]->UpdateSceneController(dt);
}

PLATFORM_REGISTER_TYPE(BrindleEngine, "BrindleEngine");
PLATFORM_REGISTER_TYPE(SceneStarter, "SceneStarter");

}  // namespace Brindle::Core
