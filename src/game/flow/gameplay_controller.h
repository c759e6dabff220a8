#pragma once
// The hub of play: the game state that gates every tap, loading and saving game scenes, the HUD
// buttons, journal records, story texts, delayed steps and the weather and particle cameras.
#include <functional>
#include <string>

#include "game/flow/effects.h"
#include "game/flow/subscenes.h"
#include "game/persistence/stored_enums.h"
#include "platform/core/sequence.h"
#include "platform/motion/easing.h"

class InventoryBarController;
class StoryTextUI;
class UIDiary;

PLATFORM_ENUM(GameState, IDLE = 0, PLAY = 1, SHOWING_ANIMATION = 2, IN_TRANSITION = 3)

class GameplaySubsceneController : public SubsceneController {
 public:
  static inline GameplaySubsceneController* Instance = nullptr;

  GameState gameState = GameState::IDLE;
  std::string curScene;
  bool _buttonTapped = false;

  platform::Ref<InventoryBarController> InventoryBarControllerRef;
  platform::Ref<StoryTextUI> StoryTextUIRef;
  platform::Ref<UIDiary> DiaryUIRef;
  platform::Ref<FXManager> FXManagerRef;
  platform::Ref<ParticleCollection> _particleCollection;
  platform::Ref<platform::Canvas> _subsceneCanvas;
  platform::Ref<platform::Camera> _mainCamera;
  platform::Ref<platform::GameObject> _bgCamera, _mgCamera, _fgCamera;
  platform::Ref<platform::GameObject> _inGameParticlesCamera, _puzzleParticlesCamera;
  platform::Ref<platform::GameObject> _weatherGO;
  bool _hideWeatherCamera = false;
  platform::Ref<platform::CanvasGroup> _overlayCanvas;
  platform::Ref<platform::CanvasGroup> _hud;
  platform::Ref<platform::GameObject> _pauseButton, _hintButton, _mapButton;

  void reflect(platform::Reflector& r) override;

  ParticleCollection* particleCollection() const { return _particleCollection.get(); }

  // Scenes
  void Init();
  void LoadScene(const std::string& sceneName, bool isFirstTimeLoaded);
  void SaveScene();
  void SavePlayerData(const std::string& sceneName);
  // Shows the "progress could not be saved" line once after a failed save.
  void TellSaveFailure();
  void SaveAll(const std::string& sceneName);
  void ToMainMenu();
  void ShowSceneAndBackAgain(const std::string& nextScene, float delay);

  // State
  void SetGameState(GameState s) { gameState = s; }
  GameState GetGameState() const { return gameState; }

  // HUD
  void OnPause();
  void OnResume();
  void OnShowMap();
  void OnShowHint();
  void SetButtonTap();
  void SetVisibleHUD(bool isVisible);
  void ShowSubscene(SubsceneName name) { ShowView(GetSubsceneByName(name)); }

  // Journal
  void AddNewDiary(DiaryName diaryEntry);
  void AddNewNoteSolution(EntryName noteSolution);
  bool DoesNoteExist(EntryName noteSolution) const;

  // Texts, effects, utilities
  void ShowTextById(const std::string& textId);
  void ShakeScene(float duration, float magnitude);
  void ProcessEnumerator(std::function<void()> callback, float delay);
  platform::Sequence DoEnumerator(std::function<void()> callback, float delay);
  void FadeOutOverlay(float time, platform::Ease ease);
  void FadeInOverlay(float time, platform::Ease ease);
  void ShowWeatherObject(bool isVisible);
  void ShowWeatherCamera(bool isVisible);
  platform::Camera* GetMainCamera() const { return _mainCamera.get(); }
  platform::Canvas* GetSubsceneCanvas() const { return _subsceneCanvas.get(); }
  GameplaySubscene* GameSubsceneRef() const;
  // The live container with this unique name in any pool or close-up, or null; "item:NAME" names
  // the bar slot holding that item.
  platform::GameObject* FindLiveContainer(const std::string& uniqueName) const;
  PuzzleSubscene* PuzzleSubsceneRef() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  bool CanUseHud() const { return gameState == GameState::PLAY && !_buttonTapped; }
  void UpdateVisibilityParticlesCamera();
};
