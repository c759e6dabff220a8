#pragma once
// The music and effect managers of the start-up template on the null audio backend, with
// synthesised clips, empty platform scenes and a watch that records what a player plays.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/audio/game_audio.h"
#include "game/persistence/game_data.h"
#include "platform/core/resources.h"
#include "platform/media/media_test_support.h"
#include "support/test_support.h"

namespace game_audio_test {

struct Start {
  std::string clip;
  float at;  // seconds after the watch began
};

// What one player did over a stretch of frames.
struct Watch {
  std::vector<Start> starts;
  float freedAt = -1;  // when the player's object went inactive (-1: never)
  float peak = 0;      // highest volume while busy
  int gapFrames = 0;   // frames the busy player was silent after it had been heard
  std::vector<std::string> Clips() const {
    std::vector<std::string> out;
    for (auto& s : starts) out.push_back(s.clip);
    return out;
  }
};

class GameAudioTest : public testing_support::EngineTest {
 protected:
  GameAudioTest() : previous_(platform::AudioSystem::PreferredBackend()) {
    platform::AudioSystem::SetPreferredBackend(platform::AudioBackendKind::Null);
    // Platform scenes are empty here; only their build index matters to the music.
    engine->SetBuildScenes({"MainMenu", "Gameplay", "Loading"});  // the demo's build order
    engine->SetSceneFactory([](const std::string& name, std::vector<std::unique_ptr<platform::GameObject>>& roots) {
      roots.push_back(platform::GameObject::CreateDetached(name));
      return true;
    });
    std::ifstream in(testing_support::SourceDir() + "/content/Resources/Startup/Audio.json");
    std::stringstream text;
    text << in.rdbuf();
    WriteResource("Startup/Audio.json", text.str());
  }
  ~GameAudioTest() override { platform::AudioSystem::SetPreferredBackend(previous_); }

  void Clip(const std::string& folder, const std::string& name, double seconds) {
    WriteResource(folder + "/" + name + ".wav", media_test::Wav(seconds));
  }
  void MusicClips() {
    Clip("Sounds/BGM", "menu_music", 3);
    Clip("Sounds/BGM", "intro_gameplay", 1);
    Clip("Sounds/BGM", "Qv2_Music", 2);
  }
  void EffectClips() {
    Clip("Sounds/FX", "click", 0.5);
    Clip("Sounds/FX", "chime", 1.5);
    Clip("Sounds/FX", "long", 5);
  }

  // The managers as the start-up content creates them.
  platform::GameObject* Spawn() {
    const platform::GameObject* t = platform::Resources::LoadTemplate("Startup/Audio");
    EXPECT_NE(t, nullptr);
    return t ? platform::Instantiate(t) : nullptr;
  }
  GameData* AddGameData() { return platform::GameObject::Create("GameData")->AddComponent<GameData>(); }

  BGMManager* bgm() const { return BGMManager::Instance; }
  SFXManager* sfx() const { return SFXManager::Instance; }
  BaseSound* music() const { return bgm()->_curBGMSound.get(); }
  BaseSound* fx(size_t i) const { return sfx()->_soundFXs.at(i).get(); }
  int BusyPlayers() const {
    int n = 0;
    for (auto& p : sfx()->_soundFXs) n += p->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }

  static int FramesFor(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }
  void Seconds(float s) { Frames(FramesFor(s)); }

  // Steps `seconds` of frames, recording each (re)start of a clip on the player.
  Watch Run(BaseSound* p, float seconds) {
    Watch w;
    bool was = p->IsPlaying();
    bool heard = was;
    std::string clip = p->GetAudioName();
    int n = FramesFor(seconds);
    for (int i = 1; i <= n; ++i) {
      Frames(1);
      float t = static_cast<float>(i) / 60.f;
      bool now = p->IsPlaying();
      std::string name = p->GetAudioName();
      if (now && (!was || name != clip)) w.starts.push_back({name, t});
      if (w.freedAt < 0 && !p->gameObject()->activeSelf()) w.freedAt = t;
      if (p->gameObject()->activeSelf()) w.peak = std::max(w.peak, p->GetVolume());
      if (heard && !now && p->gameObject()->activeSelf()) ++w.gapFrames;
      heard = heard || now;
      was = now;
      clip = name;
    }
    return w;
  }

 private:
  platform::AudioBackendKind previous_;
};

constexpr float kFrame = 1.f / 60.f;

}  // namespace game_audio_test
