/*
 * Sets up a small running game in which tests can trigger sounds and effects and then look at the
 * managers' state. The constructor's order matters: the backend is chosen and the resource files
 * are written before the audio template is loaded, then the controller is built and one frame
 * runs. A test makes a Box, adds composites to it and reads the result through the helpers. The
 * backend preference is shared by the whole process, so the destructor puts it back once the
 * engine has been cleared.
 */
#pragma once
// The game's music and effect managers on the null audio backend, a bare gameplay controller
// with a weather manager and a particle collection, and containers built in code.
#include <fstream>
#include <sstream>
#include <string>

#include "game/audio/game_audio.h"
#include "game/flow/gameplay_controller.h"
#include "game/persistence/game_data.h"
#include "game/scene/ambient/effect_composites.h"
#include "game/scene/ambient/sound_composites.h"
#include "platform/core/resources.h"
#include "platform/media/media_test_support.h"
#include "support/test_support.h"

namespace ambient_test {

// A container made in code; composites join it in the order they are added.
struct Box {
  // Neither pointer owns anything; the engine keeps the object as a root.
  platform::GameObject* go = nullptr;
  SaveableContainerObject* sc = nullptr;
  // The new composite is listed in the container and then told its parent. Its place in the list
  // is the index that At takes.
  template <class T> T* Add() {
    T* c = go->AddComponent<T>();
    sc->_components.emplace_back(c);
    c->RegisterParent(sc);
    return c;
  }
  // Null when the composite there has another type; an index past the end throws.
  template <class T> T* At(size_t i) const { return dynamic_cast<T*>(sc->_components.at(i).get()); }
};

class AmbientTest : public testing_support::EngineTest {
 protected:
  AmbientTest() : previous_(platform::AudioSystem::PreferredBackend()) {
    platform::AudioSystem::SetPreferredBackend(platform::AudioBackendKind::Null);
    std::ifstream in(testing_support::SourceDir() + "/content/Resources/Startup/Audio.json");
    std::stringstream text;
    text << in.rdbuf();
    WriteResource("Startup/Audio.json", text.str());
    WriteResource("Sounds/FX/door.wav", media_test::Wav(0.5));
    WriteResource("Sounds/FX/chime.wav", media_test::Wav(1.0));
    WriteResource("Sounds/BGM/theme.wav", media_test::Wav(20));
    const platform::GameObject* t = platform::Resources::LoadTemplate("Startup/Audio");
    if (t) platform::Instantiate(t);
    BuildController();
    Frames(1);
  }
  ~AmbientTest() override {
    // The objects go first, while the null backend is still the preferred one.
    engine->Clear();
    platform::AudioSystem::SetPreferredBackend(previous_);
  }

  // Everything is wired while the tree is detached, so the controller enters the engine with its
  // references already set.
  void BuildController() {
    auto root = platform::GameObject::CreateDetached("Gameplay");
    auto* ctlObj = root.get();
    ctl = root->AddComponent<GameplaySubsceneController>();
    auto* fxObj = platform::GameObject::Create("FX", ctlObj);
    weather = platform::GameObject::Create("Weather", fxObj)->AddComponent<platform::WeatherSystem>();
    fx = fxObj->AddComponent<FXManager>();
    fx->_weatherSystem = weather;
    auto* pObj = platform::GameObject::Create("Particles", ctlObj);
    particles = pObj->AddComponent<ParticleCollection>();
    // NONE serves as the size, so a type's value is its index. Types without a unit below keep an
    // empty slot, and Emitting must not be asked about them.
    particles->_particles.resize(static_cast<size_t>(ParticleType::NONE));
    for (ParticleType type : {ParticleType::FIREPLACE, ParticleType::DIARY_GLOW}) {
      auto* unitObj = platform::GameObject::Create(platform::EnumName(type), pObj);
      platform::GameObject::Create("Emitter", unitObj)->AddComponent<platform::ParticleSystem>();
      auto* unit = unitObj->AddComponent<ParticleUnit>();
      unitObj->SetActive(false);
      particles->_particles[static_cast<size_t>(type)] = unit;
    }
    ctl->FXManagerRef = fx;
    ctl->_particleCollection = particles;
    engine->AddRoot(std::move(root));
  }

  Box Make(const std::string& name) {
    auto d = platform::GameObject::CreateDetached(name);
    auto* sc = d->AddComponent<SaveableContainerObject>();
    sc->_uniqueName = name;
    sc->_containerType = ContainerType::SOUND;
    return {engine->AddRoot(std::move(d)), sc};
  }
  // Another container, whose events the composites of `box` must ignore.
  SaveableContainerObject* Stranger() {
    // Made on first use and then shared, so repeated calls return the same container.
    if (!stranger_) stranger_ = Make("stranger").sc;
    return stranger_;
  }

  BGMManager* bgm() const { return BGMManager::Instance; }
  SFXManager* sfx() const { return SFXManager::Instance; }
  BaseSound* music() const { return bgm()->_curBGMSound.get(); }
  // Pool players busy with that effect.
  int Playing(const std::string& clip) const {
    int n = 0;
    // Both checks count: a player that is switched off may still carry the name of its last clip.
    // Each match adds 1.
    for (auto& p : sfx()->_soundFXs) n += p->gameObject()->activeSelf() && p->GetAudioName() == clip;
    return n;
  }
  ParticleUnit* Unit(ParticleType type) const { return particles->_particles[static_cast<size_t>(type)].get(); }
  bool Emitting(ParticleType type) const {
    auto* u = Unit(type);
    auto* ps = u->GetComponentInChildren<platform::ParticleSystem>(true);
    return u->gameObject()->activeSelf() && ps && ps->isPlaying();
  }
  // Rounds to the nearest frame at 60 a second; plain truncation could lose one when the product
  // falls just below a whole number.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  GameplaySubsceneController* ctl = nullptr;
  FXManager* fx = nullptr;
  platform::WeatherSystem* weather = nullptr;
  ParticleCollection* particles = nullptr;

 private:
  platform::AudioBackendKind previous_;
  SaveableContainerObject* stranger_ = nullptr;
};

}  // namespace ambient_test
