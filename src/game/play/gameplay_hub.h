#pragma once
// The hub of play as the scene objects, close-ups, the inventory bar and the journal see it: the
// game state, delayed steps, scene changes, journal records, the subscenes and narrow views of the
// bar, the story line and the effects. The gameplay controller implements it and registers itself
// as `GameplayHub::Instance`; code below the controller reaches it only through this header.
#include <functional>
#include <optional>
#include <string>

#include "game/persistence/stored_enums.h"
#include "platform/core/object.h"

PLATFORM_ENUM(GameState, IDLE = 0, PLAY = 1, SHOWING_ANIMATION = 2, IN_TRANSITION = 3)

PLATFORM_ENUM(SubsceneName, Gameplay_Game = 0, Gameplay_Puzzle = 1, Gameplay_Diary = 2, MainMenu_Title = 3,
              MainMenu_Settings = 4, MainMenu_SelectLanguages = 5, MainMenu_Loading = 6, Gameplay_Pause = 7,
              Gameplay_Map = 8, Loading = 9, Gameplay_Hint = 10, Intro = 11, MainMenu_Credits = 13, MainMenu_HowTo = 14,
              MainMenu_Options = 15)

// A slot of the inventory bar, as far as the items it is used on care.
class IBarItem {
 public:
  virtual ~IBarItem() = default;
  virtual const std::string& GetCollectibleName() const = 0;
};

// The inventory bar's operations scene objects and close-ups use.
class IInventoryBar {
 public:
  virtual ~IInventoryBar() = default;
  virtual IBarItem* GetSelectedInventory() const = 0;
  virtual void RemoveCurrentSelectedInventory() = 0;
  virtual void AddInventory(const std::string& collectibleName, bool isNewEntry) = 0;
  // Whether the bar holds an item of that name, and selecting it as a tap on it would (false
  // when it holds none): the puzzles' tool solutions pick their items this way.
  virtual bool HasInventory(const std::string& collectibleName) const = 0;
  virtual bool SelectInventory(const std::string& collectibleName) = 0;
  virtual void SetOpenDiary() = 0;
  // Slides the bar in or out (`force`: at once, whatever the game state).
  virtual void SetVisible(bool visible, bool force) = 0;
};

// The story text line.
class IStoryLine {
 public:
  virtual ~IStoryLine() = default;
  virtual void ShowStoryText(const std::string& msg, std::optional<platform::Color> color = std::nullopt) = 0;
  virtual void ShowRandomWrongInventoryText() = 0;
  virtual void SetVisible(bool isVisible) = 0;
};

// The named particle effects of the scenes.
class IParticleEffects {
 public:
  virtual ~IParticleEffects() = default;
  virtual void SetPos(ParticleType type, platform::Vec2 position) = 0;
  virtual void PlayParticle(ParticleType type) = 0;
  virtual void StopParticle(ParticleType type) = 0;
};

// The weather of the scenes.
class IWeatherEffects {
 public:
  virtual ~IWeatherEffects() = default;
  virtual void SetWeatherType(FXType fxType) = 0;
};

class GameplayHub {
 public:
  static inline GameplayHub* Instance = nullptr;

  virtual ~GameplayHub() = default;

  // State
  virtual GameState GetGameState() const = 0;
  virtual void SetGameState(GameState s) = 0;

  // Scenes
  virtual void LoadScene(const std::string& sceneName, bool isFirstTimeLoaded) = 0;
  virtual void SaveAll(const std::string& sceneName) = 0;
  virtual void ShowSceneAndBackAgain(const std::string& nextScene, float delay) = 0;

  // Subscenes: show one, or show it only when another is current; a close-up by name; the
  // game subscene's live container of a type and unique name (a SaveableContainerObject), or null.
  virtual void ShowSubscene(SubsceneName name) = 0;
  virtual void ShowAnotherSubscene(SubsceneName name) = 0;
  virtual void ShowPuzzleContainer(const std::string& puzzleName) = 0;
  virtual platform::Component* GetGameContainer(ContainerType type, const std::string& uniqueName) const = 0;
  virtual void SetVisibleHUD(bool isVisible) = 0;

  // Journal
  virtual void AddNewDiary(DiaryName diaryEntry) = 0;
  virtual void AddNewNoteSolution(EntryName noteSolution) = 0;
  virtual bool DoesNoteExist(EntryName noteSolution) const = 0;

  // The bar, the story line and the effects; each may be null.
  virtual IInventoryBar* GetInventoryBar() const = 0;
  virtual IStoryLine* GetStoryLine() const = 0;
  virtual IParticleEffects* particleCollection() const = 0;
  virtual IWeatherEffects* GetFXManager() const = 0;

  // Utilities
  virtual void ShakeScene(float duration, float magnitude) = 0;
  virtual void ProcessEnumerator(std::function<void()> callback, float delay) = 0;
};
