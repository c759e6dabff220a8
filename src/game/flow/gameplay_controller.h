#pragma once
// The hub of play: the game state that gates every tap, loading and saving game scenes, the HUD
// buttons, journal records, story texts, delayed steps and the weather and particle cameras.
#include <functional>
#include <string>

#include "game/flow/effects.h"
#include "game/flow/subscenes.h"
#include "game/persistence/stored_enums.h"
#include "game/play/gameplay_hub.h"
#include "platform/core/sequence.h"
#include "platform/motion/easing.h"

class AlertWindow;
class InventoryBarController;
class RoomTitle;
class StoryTextUI;
class UIDiary;

class GameplaySubsceneController : public SubsceneController, public GameplayHub {
 public:
  static inline GameplaySubsceneController* Instance = nullptr;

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
  // Particles that belong to the room (its fires and lights), drawn with it under what lies over
  // it; shown when the in-game particles are.
  platform::Ref<platform::GameObject> _roomParticles;
  platform::Ref<platform::GameObject> _weatherGO;
  bool _hideWeatherCamera = false;
  platform::Ref<platform::CanvasGroup> _overlayCanvas;
  platform::Ref<platform::CanvasGroup> _hud;
  platform::Ref<platform::GameObject> _pauseButton, _hintButton, _mapButton;
  // The current room's name over the room (hidden with the map button in a close-up).
  platform::Ref<RoomTitle> _roomTitle;
  // Asks before a quit that would lose the progress since the last door.
  platform::Ref<AlertWindow> _alertWindow;

  void reflect(platform::Reflector& r) override;

  ParticleCollection* particleCollection() const override { return _particleCollection.get(); }
  IInventoryBar* GetInventoryBar() const override;
  IStoryLine* GetStoryLine() const override;
  FXManager* GetFXManager() const override { return FXManagerRef.get(); }

  // Scenes
  void Init();
  void LoadScene(const std::string& sceneName, bool isFirstTimeLoaded) override;
  void SaveScene();
  // Copies the live containers' state into the current scene's record, writing nothing.
  void CollectScene();
  void SavePlayerData(const std::string& sceneName);
  // Shows the "progress could not be saved" line once after a failed save.
  void TellSaveFailure();
  void SaveAll(const std::string& sceneName) override;
  void ToMainMenu();
  void ShowSceneAndBackAgain(const std::string& nextScene, float delay) override;

  // State
  void SetGameState(GameState s) override { gameState = s; }
  GameState GetGameState() const override { return gameState; }

  // HUD
  void OnPause();
  void OnResume();
  void OnShowMap();
  void OnShowHint();
  // Pause's Quit, and a window close: the player is asked first (Quit / Stay), since progress is
  // kept as of the last door only. A close while the question is up quits.
  void OnQuit();
  bool IsAskingToQuit() const;
  // Escape: the top-most thing closes (the question, a close-up, the journal, map, hints, pause);
  // on the game itself it opens pause.
  bool OnEscape();
  // An effect started: with subtitles on, its line goes to the story line.
  void OnSoundPlayed(const std::string& clip);
  // The window left the front (or came back): with the option on, play goes to pause.
  void OnFocusChanged(bool focused);
  // The scene asked for cannot be loaded: the player is told and taken back to the title.
  void OnSceneLoadFailed(const std::string& scene);
  void SetButtonTap();
  void SetVisibleHUD(bool isVisible) override;
  void ShowSubscene(SubsceneName name) override { ShowView(GetSubsceneByName(name)); }
  void ShowAnotherSubscene(SubsceneName name) override { ShowAnotherView(GetSubsceneByName(name)); }
  void ShowPuzzleContainer(const std::string& puzzleName) override;
  platform::Component* GetGameContainer(ContainerType type, const std::string& uniqueName) const override;

  // Journal
  void AddNewDiary(DiaryName diaryEntry) override;
  void AddNewNoteSolution(EntryName noteSolution) override;
  bool DoesNoteExist(EntryName noteSolution) const override;

  // Texts, effects, utilities
  void ShowTextById(const std::string& textId);
  void ShakeScene(float duration, float magnitude) override;
  void ProcessEnumerator(std::function<void()> callback, float delay) override;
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
  void OnEscapeToPause();
  // Read and written through GetGameState / SetGameState only.
  GameState gameState = GameState::IDLE;

  bool CanUseHud() const { return gameState == GameState::PLAY && !_buttonTapped; }
  // A HUD button: with the tap lock free in PLAY, takes the lock, shows or hides the HUD and
  // shows `view` in place of the current one (or over it).
  void HudTap(bool hudVisible, SubsceneName view, bool asOverlay);
  void UpdateVisibilityParticlesCamera();
};
