/*
 * Gives the screens a common base that holds their appear state and canvas group, and lets a
 * controller keep them both in a list and by name. Screens built on GameplaySubscene add item
 * pools keyed by container type and take their contents through LoadSubscene, which gets the
 * scene's persister and whether this is the first load. The concrete screens override Show, Hide
 * or LoadSubscene where they need more. The background cross-fade is a separate component that
 * GameSubscene points to. The intro screen derives straight from Subscene, so it has no pools and
 * no loading step.
 */
#pragma once
// Subscenes (full-screen panels, which are views) and the subscene controllers (view
// controllers) of the three platform scenes.
#include <map>
#include <string>
#include <vector>

#include "game/flow/items_pool.h"
#include "game/journal/hints/hints.h"
#include "game/journal/map/map.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/persisters.h"
#include "game/play/gameplay_hub.h"
#include "game/ui/views.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

class Subscene : public UIView {
 public:
  // A subscene whose name is never set passes for Gameplay_Game.
  SubsceneName subsceneName = SubsceneName::Gameplay_Game;
  platform::Ref<platform::CanvasGroup> canvasGroup;
  // The screen's way back, which Escape presses (none: the scene decides).
  platform::Ref<platform::Button> _backButton;

  // Shown or on its way in: the screen the player is looking at.
  bool IsOnShow() const;

  void reflect(platform::Reflector& r) override;
  // Looks for the canvas group on the subscene's own object, so canvasGroup is null when there is
  // none. An override that does not call this version has to fill canvasGroup itself.
  void Setup() override { canvasGroup = GetComponent<platform::CanvasGroup>(); }
  void Show() override { UIView::Show(); }
  void Hide(bool force) override;
  void SetCanvasGroup(bool isVisible);
  void AppearAnimationFinished() override { _state = EState::STATE_VISIBLE; }
  void DisappearAnimationFinished() override { _state = EState::STATE_DISAPPEARING; }
};

class SubsceneController : public UIViewController {
 public:
  std::vector<platform::Ref<LocalizedText>> _localizedTexts;
  std::vector<platform::Ref<SwappableLocalizedButton>> _swappableLocalizedButtons;
  std::vector<platform::Ref<Subscene>> SubsceneRefs;
  // Keyed by name, so of two subscenes sharing a subsceneName just one can be found here, while
  // SubsceneRefs can hold both.
  std::map<SubsceneName, platform::Ref<Subscene>> SubsceneRefsByName;

  void reflect(platform::Reflector& r) override;
  void AddSubsceneByName();
  Subscene* GetSubsceneByName(SubsceneName name) const;
  void SetLocalizedTexts(const std::string& lang);
  // The front-most subscene on show (the last in drawing order), or null.
  Subscene* TopSubscene() const;
  // Escape: presses the top subscene's way back; false when it has none (or it takes no input).
  bool PressBackOfTopSubscene() const;

 protected:
  void Start() override;
};

class GameplaySubscene : public Subscene {
 public:
  std::vector<platform::Ref<ItemsPool>> ItemsPoolsRef;
  std::map<ContainerType, platform::Ref<ItemsPool>> ItemPoolDictionary;

  void reflect(platform::Reflector& r) override;
  void Show() override;
  // The persister comes by non-const reference, so loading may change the scene's data as well as
  // read it.
  virtual void LoadSubscene(SceneDataPersister& sceneData, bool isFirstTimeLoaded);
  ItemsPool* GetItemsPoolByType(const SaveableContainerXmlData& record) const;
  void AddToItemsPoolByType(const SaveableContainerXmlData& record);
  ItemsPool* GetItemPool(ContainerType type) const;
  SaveableContainerObject* GetSaveableContainer(ContainerType type, const std::string& uniqueName) const;
  void ResetAllItems();

 protected:
  void Awake() override;
};

// Declared ahead because GameSubscene keeps a Ref to it before the class is defined further down.
class SceneTransition;

class GameSubscene : public GameplaySubscene {
 public:
  platform::Ref<SceneTransition> SceneTransitionRef;
  void reflect(platform::Reflector& r) override;
  void LoadSubscene(SceneDataPersister& sceneData, bool isFirstTimeLoaded) override;
};

class PuzzleSubscene : public GameplaySubscene {
 public:
  std::map<std::string, platform::Ref<SaveableContainerObject>> puzzleContainers;
  // Plain pointers that neither own the listeners nor show when one has been destroyed;
  // LiveListeners is the way to reach them.
  std::vector<IViewListener*> _viewListeners;

  void LoadSubscene(SceneDataPersister& sceneData, bool isFirstTimeLoaded) override;
  void AddPuzzleContainer(const SaveableContainerXmlData& record);
  void ShowPuzzleContainer(const std::string& puzzleName);
  void HideAllPuzzleContainers();
  void ShowBehind() override;
  void Show() override;
  void Hide(bool force) override;
  // Repeats the body of the Subscene version without calling it, so a change there has to be made
  // here too.
  void AppearAnimationFinished() override { _state = EState::STATE_VISIBLE; }
  void DisappearAnimationFinished() override;
  void OnBackPuzzle();

 private:
  std::vector<platform::Ref<platform::Component>> listenerAnchors_;  // keep listeners' lives visible
  // Returns a new vector, so a change to _viewListeners during a call does not disturb a loop over
  // the result.
  std::vector<IViewListener*> LiveListeners() const;
};

class PauseSubscene : public GameplaySubscene {};

class MapSubscene : public GameplaySubscene {
 public:
  platform::Ref<MapController> _mapController;
  void reflect(platform::Reflector& r) override;
  void Show() override;
};

class HintSubscene : public GameplaySubscene {
 public:
  platform::Ref<HintContainer> _hintContainer;
  platform::Ref<UIViewController> _hintVC;
  void reflect(platform::Reflector& r) override;
  void Show() override;
  void Hide(bool force) override;
  void OnBack();
};

class DiarySubscene : public GameplaySubscene {
 public:
  platform::Ref<UIViewController> EntriesVC;
  void reflect(platform::Reflector& r) override;
  void Setup() override;
  void Show() override;
  void Hide(bool force) override;
  void OnBackDiary();
};

// The scene's background: two full-screen images, cross-faded on each scene change.
class SceneTransition : public platform::Component {
 public:
  platform::Ref<platform::Image> CurrentImage;
  platform::Ref<platform::Image> NextImage;
  platform::Ref<platform::GameObject> CurScene;
  platform::Ref<platform::GameObject> NextScene;
  bool CanChangScene = true;

  void reflect(platform::Reflector& r) override;
  // Takes the sprite's name, whereas ChangeScene takes a sprite already looked up.
  void OnChangeScene(const std::string& sceneSprite, bool isFirstTimeLoaded);
  void ChangeScene(platform::SpriteRef sprite);

 protected:
  void Awake() override;
};

class IntroSubscene : public Subscene {};

class IntroSubsceneController : public SubsceneController {
 protected:
  // Takes the place of SubsceneController::Start, so the base start-up runs just when this one
  // calls it.
  void Start() override;
};
