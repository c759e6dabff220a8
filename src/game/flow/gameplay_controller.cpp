/*
 * Runs the game scene: it builds the room from the stored data, opens the other screens over it,
 * saves it, and passes requests on to the inventory bar, journal, text line and effects. Awake
 * claims the single instance and publishes it to the hub, the screen conversions and the input
 * scripts; Start restores the inventory, loads the stored room and hooks the engine's events;
 * OnDestroy withdraws what Awake published. LoadScene moves curScene and GameData's current scene
 * together, so a room has to be saved before the next one is loaded.
 */
#include "game/flow/gameplay_controller.h"
#include "game/flow/room_title.h"
#include "game/flow/scene_load_failure.h"

#include <charconv>

#include "game/audio/game_audio.h"
#include "game/extensions/game_extensions.h"
#include "game/inventory/inventory.h"
#include "game/journal/journal.h"
#include "game/journal/story_text.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "game/play/scripted_answer.h"
#include "game/ui/alert/alert_window.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/core/single_instance.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"
#include "platform/ui/events.h"
#include "platform/ui/input_script.h"

PLATFORM_REGISTER(GameplaySubsceneController);

using platform::Ref;

void GameplaySubsceneController::reflect(platform::Reflector& r) {
  SubsceneController::reflect(r);
  r.field("InventoryBarControllerRef", InventoryBarControllerRef);
  r.field("StoryTextUIRef", StoryTextUIRef);
  r.field("DiaryUIRef", DiaryUIRef);
  r.field("FXManagerRef", FXManagerRef);
  r.field("_particleCollection", _particleCollection);
  r.field("_subsceneCanvas", _subsceneCanvas);
  r.field("_mainCamera", _mainCamera);
  r.field("_bgCamera", _bgCamera);
  r.field("_mgCamera", _mgCamera);
  r.field("_fgCamera", _fgCamera);
  r.field("_inGameParticlesCamera", _inGameParticlesCamera);
  r.field("_roomParticles", _roomParticles);
  r.field("_puzzleParticlesCamera", _puzzleParticlesCamera);
  r.field("_weatherGO", _weatherGO);
  r.field("_alertWindow", _alertWindow);
  r.field("_overlayCanvas", _overlayCanvas);
  r.field("_hud", _hud);
  r.field("_pauseButton", _pauseButton);
  r.field("_hintButton", _hintButton);
  r.field("_mapButton", _mapButton);
  r.field("_roomTitle", _roomTitle);
}

void GameplaySubsceneController::Awake() {
  SubsceneController::Awake();
  // A duplicate controller stops here, before it can replace the hub, the camera provider or the
  // name resolver of the one already running.
  if (!platform::BecomeSingleInstance(Instance, this)) return;
  GameplayHub::Instance = this;
  gameState = GameState::IDLE;
  AddSubsceneByName();
  // Screen conversions of puzzles go through the camera the subscenes are drawn with.
  ScreenUtilities::ScreenUtil::SetGameplayCameraProvider([] { return Instance ? Instance->GetMainCamera() : nullptr; });
  // Input scripts may tap a saveable container by its unique name.
  platform::ScriptPlayer::SetNameResolver([](const std::string& name) { return Instance ? Instance->FindLiveContainer(name) : nullptr; });
}

namespace {
// `s` or a live container below it (an overlay's close-up and its parts) with that unique name.
platform::GameObject* FindLive(const SaveableContainerObject& s, const std::string& uniqueName) {
  // An inactive container ends the search of its whole branch, since nothing below it can be on
  // view either.
  if (!s.gameObject()->activeInHierarchy()) return nullptr;
  if (s._uniqueName == uniqueName) return s.gameObject();
  for (auto& child : s._children)
    if (auto* c = dynamic_cast<SaveableContainerObject*>(child.get()))
      if (auto* found = FindLive(*c, uniqueName)) return found;
  return nullptr;
}
}  // namespace

// The two prefixes are tried before plain names. A prefixed name that matches nothing returns null
// at once and is not looked up again as a container.
platform::GameObject* GameplaySubsceneController::FindLiveContainer(const std::string& uniqueName) const {
  // "item:NAME": the bar's slot that holds that item, on whichever page it is; a page that is
  // not on view is turned to first, as the player would with the bar's arrows.
  if (uniqueName.rfind("item:", 0) == 0) {
    const std::string item = uniqueName.substr(5);
    auto* bars = InventoryBarControllerRef.get();
    if (!bars) return nullptr;
    for (size_t page = 0; page < bars->_inventoryBars.size(); ++page) {
      auto& bar = bars->_inventoryBars[page];
      if (!bar) continue;
      for (int i = 0; i < InventoryBar::MAX_INVENTORY_ITEM; ++i)
        if (auto* slot = bar->GetInventoryItemByIndex(i); slot && !slot->IsEmpty() && slot->_collectibleName == item) {
          // The lookup has a side effect here: the page is turned before the slot is returned, so
          // that the tap lands on a slot that is showing.
          if (static_cast<int>(page) != bars->_curShownInventoryBar) bars->SwapVisibilityBars(static_cast<int>(page));
          return slot->gameObject();
        }
    }
    return nullptr;
  }
  // "answer:N": step N of the answer an open close-up waits for (see IScriptedAnswer).
  if (uniqueName.rfind("answer:", 0) == 0) {
    int step = -1;
    const std::string n = uniqueName.substr(7);
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), step);
    // The whole rest of the name must be a number: "answer:12" gives step 12, while "answer:" and
    // "answer:12x" are refused.
    if (ec != std::errc() || end != n.data() + n.size()) return nullptr;
    for (auto& s : SubsceneRefs) {
      auto* p = dynamic_cast<PuzzleSubscene*>(s.get());
      // Close-ups that are not on view are skipped; among the rest the first answer that offers a
      // tap for this step wins.
      if (!p || !p->gameObject()->activeInHierarchy()) continue;
      for (auto* answer : p->gameObject()->GetComponentsInChildren<IScriptedAnswer>())
        if (auto* tap = answer->AnswerTap(step)) return tap;
    }
    return nullptr;
  }
  for (auto& s : SubsceneRefs) {
    auto* g = dynamic_cast<GameplaySubscene*>(s.get());
    if (!g) continue;
    for (auto& pool : g->ItemsPoolsRef) {
      if (!pool) continue;
      for (auto& live : pool->SaveableObjects)
        if (live)
          if (auto* found = FindLive(*live, uniqueName)) return found;
    }
    // A puzzle's containers are kept in their own map beside the pools, so they need a second
    // search.
    if (auto* p = dynamic_cast<PuzzleSubscene*>(g))
      for (auto& [name, c] : p->puzzleContainers)
        if (c)
          if (auto* found = FindLive(*c, uniqueName)) return found;
  }
  return nullptr;
}

void GameplaySubsceneController::OnDestroy() {
  // A duplicate that is destroyed must not clear what the running controller has registered.
  if (Instance != this) return;
  Instance = nullptr;
  // Tested separately from Instance, so a hub entry that belongs to another object is left alone.
  if (GameplayHub::Instance == this) GameplayHub::Instance = nullptr;
  ScreenUtilities::ScreenUtil::SetGameplayCameraProvider(nullptr);
  platform::ScriptPlayer::SetNameResolver(nullptr);
}

// The order counts: Init reads the stored room into curScene, and LoadScene then needs it. The
// base class starts after that, with the room's contents already loaded.
void GameplaySubsceneController::Start() {
  FadeOutOverlay(2, platform::Ease::InQuint);
  Init();
  LoadScene(curScene, true);
  SubsceneController::Start();
  // The hooks below are for the single instance only; a duplicate would answer every event a
  // second time.
  if (Instance != this) return;
  platform::Engine::Get().SetCloseHandler([this] {
    if (IsAskingToQuit()) return false;  // the second close quits
    OnQuit();
    // On the first close the question is now showing, so this gives true and the close is held
    // back. With no alert window OnQuit has already requested the quit, and this gives false.
    return IsAskingToQuit();
  }, this);
  if (auto* es = platform::EventSystem::current())
    es->AddKeyHandler([this](const platform::KeyEvent& k) { return !k.released && k.key == "escape" && OnEscape(); }, this);
  platform::Engine::Get().AddSceneLoadFailedListener([this](const platform::SceneInfo& s) { OnSceneLoadFailed(s.name); }, this);
  SFXManager::AddPlayListener([this](const std::string& clip) { OnSoundPlayed(clip); }, this);
  platform::Engine::Get().AddFocusListener([this](bool focused) { OnFocusChanged(focused); }, this);
}

void GameplaySubsceneController::OnSoundPlayed(const std::string& clip) {
  if (!OptionsData::Current()._soundSubtitles) return;
  // Told over the room and its close-ups only: the journal, map, hints and pause hide the line.
  Subscene* top = TopSubscene();
  if (!top || (top->subsceneName != SubsceneName::Gameplay_Game && top->subsceneName != SubsceneName::Gameplay_Puzzle))
    return;
  std::string id = SFXManager::SubtitleTextId(clip);
  // A sound without a line says nothing rather than "??".
  if (!LocalizedTextManager::HasText(id)) return;
  if (auto* line = StoryTextUIRef.get()) line->ShowSubtitle(LocalizedTextManager::Get(id));
}

void GameplaySubsceneController::OnFocusChanged(bool focused) {
  // Game time and sound already stand still (the engine is suspended); the player comes back to
  // the pause screen rather than into the middle of things.
  if (!focused && OptionsData::Current()._pauseOnFocusLoss) OnEscapeToPause();
}

// Acts only when the bare room is on top. With a close-up, the map or an alert showing, losing
// focus changes nothing.
void GameplaySubsceneController::OnEscapeToPause() {
  Subscene* top = TopSubscene();
  if (top && top->subsceneName == SubsceneName::Gameplay_Game && CanUseHud() && !IsAskingToQuit()) OnPause();
}

void GameplaySubsceneController::OnSceneLoadFailed(const std::string& scene) {
  auto* alert = _alertWindow.get();
  if (scene == "MainMenu" || !alert) {
    // No way back to the title: the run ends, and says so by its exit code.
    platform::Log::Error("Scene " + scene + " failed and there is no way back to the title: the game cannot go on");
    platform::Engine::Get().RequestQuit(1);
    return;
  }
  SetGameState(GameState::PLAY);
  // If the title fails to load as well, the failure listener calls this method again with
  // "MainMenu", and the branch above ends the run.
  scene_load_failure::Tell(*alert, scene_load_failure::BACK_TEXT_ID, [] { platform::Engine::Get().LoadScene("MainMenu"); });
}

void GameplaySubsceneController::Update(float) { UpdateVisibilityParticlesCamera(); }

// ---- scenes --------------------------------------------------------------------------------

void GameplaySubsceneController::Init() {
  auto* gd = GameData::Instance;
  // Without game data curScene keeps its value, and LoadScene, called next by Start, gives up on
  // the same test.
  if (!gd) return;
  auto& player = gd->GetPlayerData();
  if (auto* inv = InventoryBarControllerRef.get()) {
    auto items = player._inventories;  // AddInventory of a rebuild writes no record, but copy anyway
    for (auto& rec : items) inv->AddInventory(rec._collectibleName, false);
  }
  curScene = player._currentScene;
}

// Switches GameData to the new scene first, and changes curScene only once that has worked, so a
// failed switch leaves the old room in place. It saves nothing itself: the state of the room being
// left has to be collected before the call, because afterwards GetSceneData returns the new
// scene's record.
void GameplaySubsceneController::LoadScene(const std::string& sceneName, bool isFirstTimeLoaded) {
  auto* gd = GameData::Instance;
  if (!gd || !gd->SetCurrentSceneData(sceneName)) return;
  SceneDataPersister* data = gd->GetSceneData();
  if (!data) return;
  curScene = sceneName;
  // The first room appears with the whole screen fading in; a later one cross-fades.
  if (auto* title = _roomTitle.get()) title->ShowRoom(sceneName, !isFirstTimeLoaded);
  // The loop runs over a copy, so a subscene added or removed during loading cannot invalidate it.
  auto subs = SubsceneRefs;
  for (auto& s : subs)
    if (auto* g = dynamic_cast<GameplaySubscene*>(s.get())) g->LoadSubscene(*data, isFirstTimeLoaded);
}

void GameplaySubsceneController::SaveScene() {
  auto* gd = GameData::Instance;
  if (!gd || !gd->GetSceneData()) return;
  // The live objects are read into the scene's record first; otherwise the save would write the
  // state from the last collection.
  CollectScene();
  gd->SaveCurrentScene();
}

// Copies the state of the live objects into the scene's record in memory and writes nothing out;
// SaveScene does that. Pooled objects come from every gameplay subscene, puzzle containers only
// from the one named Gameplay_Puzzle.
void GameplaySubsceneController::CollectScene() {
  auto* gd = GameData::Instance;
  SceneDataPersister* data = gd ? gd->GetSceneData() : nullptr;
  if (!data) return;
  for (auto& s : SubsceneRefs) {
    auto* g = dynamic_cast<GameplaySubscene*>(s.get());
    if (!g) continue;
    for (auto& pool : g->ItemsPoolsRef) {
      if (!pool) continue;
      for (auto& obj : pool->GetCollectiblesList())
        if (obj) data->UpdateSaveables(*obj->GetSaveableData());
    }
    if (auto* puzzles = dynamic_cast<PuzzleSubscene*>(g); puzzles && puzzles->subsceneName == SubsceneName::Gameplay_Puzzle)
      for (auto& [name, c] : puzzles->puzzleContainers)
        if (c) data->UpdateSaveables(*c->GetSaveableData());
  }
}

// sceneName is the scene the player goes to next and curScene the one they are in, so this has to
// run before LoadScene changes curScene.
void GameplaySubsceneController::SavePlayerData(const std::string& sceneName) {
  auto* gd = GameData::Instance;
  if (!gd) return;
  gd->SavePlayerData(curScene, sceneName);
  gd->SaveHintData();
}

// The inner block closes the save moment before TellSaveFailure asks about the outcome. Moving
// that call inside would ask while the set is still open.
void GameplaySubsceneController::SaveAll(const std::string& sceneName) {
  {
    // The scene, the player and the hints are written as one set.
    GameData::SaveMoment moment(GameData::Instance);
    SaveScene();
    SavePlayerData(sceneName);
  }
  TellSaveFailure();
}

void GameplaySubsceneController::TellSaveFailure() {
  auto* gd = GameData::Instance;
  if (!gd || !gd->TakeSaveFailureNotice()) return;
  // At the end of the frame: the door that saved clears the line as it changes the scene.
  Ref<GameplaySubsceneController> self(this);
  StartSequence(platform::AtEndOfFrame([self] {
    // The controller may be gone by the end of the frame, so it is reached through the reference
    // and not through this.
    if (auto* line = self ? self->StoryTextUIRef.get() : nullptr)
      line->ShowStoryText(LocalizedTextManager::Get(std::string(GameData::SAVE_FAILED_TEXT_ID)));
  }));
}

void GameplaySubsceneController::ToMainMenu() {
  {
    // The moment ends with this block, so the set is complete before the title scene is requested.
    // No other room follows, so the current one is passed as the next.
    GameData::SaveMoment moment(GameData::Instance);
    SaveScene();
    SavePlayerData(curScene);
  }
  // The menu tells a failure of this save (the line here goes with the scene).
  platform::Engine::Get().LoadScene("MainMenu");
  if (auto* sfx = SFXManager::Instance) sfx->StopAllAudio();
}

// Shows another room for a while. From room A to B with a delay of 3: A is saved with B as the
// next scene, B is loaded, and after 3 seconds B is saved with A as the next scene and A is loaded
// again.
void GameplaySubsceneController::ShowSceneAndBackAgain(const std::string& nextScene, float delay) {
  // Copied now, because LoadScene overwrites curScene before the delayed step runs.
  std::string back = curScene;
  SaveAll(nextScene);
  LoadScene(nextScene, false);
  Ref<GameplaySubsceneController> self(this);
  ProcessEnumerator(
      [self, back] {
        if (!self) return;
        self->SaveAll(back);
        self->LoadScene(back, false);
      },
      delay);
}

// ---- HUD -----------------------------------------------------------------------------------

void GameplaySubsceneController::OnPause() { HudTap(false, SubsceneName::Gameplay_Pause, false); }
// The only one of these four taps that brings the HUD back; the others hide it while their screen
// is open.
void GameplaySubsceneController::OnResume() { HudTap(true, SubsceneName::Gameplay_Game, false); }
void GameplaySubsceneController::OnShowMap() { HudTap(false, SubsceneName::Gameplay_Map, false); }
// Hints open as an overlay, where the other three replace the view.
void GameplaySubsceneController::OnShowHint() { HudTap(false, SubsceneName::Gameplay_Hint, true); }

void GameplaySubsceneController::OnQuit() {
  auto* alert = _alertWindow.get();
  if (!alert) {
    // Nothing to ask with: quitting is still what the player asked for.
    platform::Log::Error("The game has no alert window to ask before quitting");
    platform::Engine::Get().RequestQuit();
    return;
  }
  // A window already showing is left as it is, so repeated requests do not reset its text and
  // callbacks.
  if (IsAskingToQuit()) return;
  alert->ShowLocalizedAlert("alert_quit_progress");
  alert->SetCallbackNo(true, nullptr, true);
  alert->SetCallbackYes(true, [] { platform::Engine::Get().RequestQuit(); }, true, false);
  if (auto* b = alert->_yesButton.get()) b->SetLocalizedText("alert_quit");
  if (auto* b = alert->_noButton.get()) b->SetLocalizedText("alert_stay");
}

// Asks only whether the alert window is showing, whatever its message. The scene failure notice
// uses the same window and so counts here too.
bool GameplaySubsceneController::IsAskingToQuit() const {
  auto* alert = _alertWindow.get();
  return alert && alert->IsShowing();
}

// Works from the top layer down: the alert, the journal pop-up, the top screen's own back control,
// and last the pause screen from the bare room. True means the key was used, and false leaves it
// to others.
bool GameplaySubsceneController::OnEscape() {
  if (auto* alert = _alertWindow.get(); alert && alert->IsShowing()) {
    // Stay: the answer that changes nothing.
    if (auto* no = alert->_noButton.get(); no && no->gameObject()->activeSelf()) no->OnClick();
    // The key is used up even when there was no button to press, so it cannot reach the screens
    // beneath the alert.
    return true;
  }
  // A new page's pop-up, once its close control is on show (it never closes half open).
  if (auto* popup = DiaryUIRef.get(); popup && popup->_isDiaryShowing) {
    auto* close = popup->_closeControl.get();
    auto* button = close ? close->GetComponent<platform::Button>() : nullptr;
    if (button && close->activeInHierarchy()) button->Press();
    // While the pop-up is still opening the key is swallowed without effect.
    return true;
  }
  if (PressBackOfTopSubscene()) return true;
  Subscene* top = TopSubscene();
  if (top && top->subsceneName == SubsceneName::Gameplay_Game && CanUseHud()) {
    OnPause();
    return true;
  }
  return false;
}

void GameplaySubsceneController::HudTap(bool hudVisible, SubsceneName view, bool asOverlay) {
  // Refused before anything changes, so a refused tap neither starts the tap lock nor hides the
  // HUD.
  if (!CanUseHud()) return;
  SetButtonTap();
  SetVisibleHUD(hudVisible);
  if (asOverlay)
    ShowAnotherOverlayView(GetSubsceneByName(view));
  else
    ShowAnotherView(GetSubsceneByName(view));
}

namespace {
// Takes a reference and tests it after the wait, because the controller can be destroyed within
// that half second.
platform::Sequence ReleaseTapLock(Ref<GameplaySubsceneController> ctl) {
  co_await platform::WaitSeconds{0.5f};
  if (ctl) ctl->_buttonTapped = false;
}
}  // namespace

void GameplaySubsceneController::SetButtonTap() {
  _buttonTapped = true;
  StartSequence(ReleaseTapLock(Ref<GameplaySubsceneController>(this)));
}

void GameplaySubsceneController::SetVisibleHUD(bool isVisible) {
  auto apply = [isVisible](platform::CanvasGroup* group) {
    if (!group) return;
    // Transparency alone would leave invisible buttons that still catch taps, so all three
    // settings change together.
    group->alpha = isVisible ? 1.f : 0.f;
    group->interactable = isVisible;
    group->blocksRaycasts = isVisible;
  };
  apply(_hud.get());
  // The bar's pull tab would otherwise stay on view over the journal, the map, the hint book,
  // the pause panel and the last page: where the HUD goes, the bar goes too (when its content
  // gives it a canvas group).
  if (auto* inv = InventoryBarControllerRef.get()) apply(inv->GetComponent<platform::CanvasGroup>());
  // A message of the room left on the line would sit over the screen's title.
  if (!isVisible)
    if (auto* line = StoryTextUIRef.get()) line->SetVisible(false);
}

// ---- journal -------------------------------------------------------------------------------

GameplaySubscene* GameplaySubsceneController::GameSubsceneRef() const {
  // The cast of a null pointer is null, so a missing subscene and one of another type look the
  // same to callers.
  return dynamic_cast<GameplaySubscene*>(GetSubsceneByName(SubsceneName::Gameplay_Game));
}

PuzzleSubscene* GameplaySubsceneController::PuzzleSubsceneRef() const {
  return dynamic_cast<PuzzleSubscene*>(GetSubsceneByName(SubsceneName::Gameplay_Puzzle));
}

void GameplaySubsceneController::ShowPuzzleContainer(const std::string& puzzleName) {
  if (auto* puzzles = PuzzleSubsceneRef()) puzzles->ShowPuzzleContainer(puzzleName);
}

platform::Component* GameplaySubsceneController::GetGameContainer(ContainerType type, const std::string& uniqueName) const {
  auto* game = GameSubsceneRef();
  return game ? game->GetSaveableContainer(type, uniqueName) : nullptr;
}

IInventoryBar* GameplaySubsceneController::GetInventoryBar() const { return InventoryBarControllerRef.get(); }

IStoryLine* GameplaySubsceneController::GetStoryLine() const { return StoryTextUIRef.get(); }

void GameplaySubsceneController::AddNewDiary(DiaryName diaryEntry) {
  if (auto* game = GameSubsceneRef())
    if (auto* glow = game->GetSaveableContainer(ContainerType::PARTICLE_TRIGGER, "ParticleDiaryGlow"))
      glow->BroadcastEventFromRoot(ComponentEvent::DEACTIVATE_PARTICLE, glow);
  // The bar is hidden before the pop-up opens over the room.
  if (auto* inv = InventoryBarControllerRef.get()) inv->SetVisible(false, false);
  uint32_t number = static_cast<uint32_t>(diaryEntry);
  // Goes into the player data in memory and is written out with the next player save.
  if (auto* gd = GameData::Instance) gd->GetPlayerData()._diaries.push_back(number);
  if (auto* diary = DiaryUIRef.get()) diary->SetDiaryText(static_cast<int>(number));
}

// Appends without looking for an earlier entry; a caller that must not record a note twice asks
// DoesNoteExist first.
void GameplaySubsceneController::AddNewNoteSolution(EntryName noteSolution) {
  if (auto* inv = InventoryBarControllerRef.get()) inv->SetOpenDiary();
  if (auto* gd = GameData::Instance) gd->GetPlayerData()._notes.push_back(static_cast<uint32_t>(noteSolution));
}

bool GameplaySubsceneController::DoesNoteExist(EntryName noteSolution) const {
  auto* gd = GameData::Instance;
  if (!gd) return false;
  auto& notes = gd->GetPlayerData()._notes;
  // Compares the same unsigned value that AddNewNoteSolution stores.
  return std::find(notes.begin(), notes.end(), static_cast<uint32_t>(noteSolution)) != notes.end();
}

// ---- texts, effects, utilities -------------------------------------------------------------

void GameplaySubsceneController::ShowTextById(const std::string& textId) {
  if (!LocalizedTextManager::Instance) return;
  if (auto* line = StoryTextUIRef.get()) line->ShowStoryText(LocalizedTextManager::Get(textId));
}

void GameplaySubsceneController::ShakeScene(float duration, float magnitude) {
  if (OptionsData::Current()._reducedMotion) return;
  // Moves this controller's own object, so whatever hangs below it shakes along, and the sequence
  // puts it back at the end.
  StartSequence(ScreenUtilities::ScreenUtil::DoShakeScene(Ref<platform::GameObject>(gameObject()), duration, magnitude));
}

// The callback is taken by value so that it lives in the sequence across the wait; a reference
// would dangle once ProcessEnumerator returned.
platform::Sequence GameplaySubsceneController::DoEnumerator(std::function<void()> callback, float delay) {
  co_await platform::WaitSeconds{delay};
  if (callback) callback();
}

void GameplaySubsceneController::ProcessEnumerator(std::function<void()> callback, float delay) {
  StartSequence(DoEnumerator(std::move(callback), delay));
}

void GameplaySubsceneController::FadeOutOverlay(float time, platform::Ease ease) {
  auto* o = _overlayCanvas.get();
  if (!o) return;
  // Set to opaque first, so the fade starts from full cover whatever an earlier fade left behind.
  o->alpha = 1;
  // Half the given time is used, then scaled by the player's option: Start's 2 lasts 1 second at a
  // scale of 1.
  platform::DOFade(o, 0, 0.5f * time * OptionsData::Current().FadeScale()).SetEase(ease);
}

void GameplaySubsceneController::FadeInOverlay(float time, platform::Ease ease) {
  auto* o = _overlayCanvas.get();
  if (!o) return;
  o->alpha = 0;
  platform::DOFade(o, 1, 0.5f * time * OptionsData::Current().FadeScale()).SetEase(ease);
}

void GameplaySubsceneController::ShowWeatherObject(bool isVisible) {
  if (auto* w = _weatherGO.get()) w->SetActive(isVisible);
  // Remembered because Update sets the cameras every frame and would otherwise switch them on
  // again over the room.
  _hideWeatherCamera = !isVisible;
}

void GameplaySubsceneController::ShowWeatherCamera(bool isVisible) {
  bool on = isVisible && !_hideWeatherCamera;
  // This runs every frame, so only a camera whose state differs is touched.
  for (auto* cam : {_bgCamera.get(), _mgCamera.get(), _fgCamera.get()})
    if (cam && cam->activeSelf() != on) cam->SetActive(on);
}

void GameplaySubsceneController::UpdateVisibilityParticlesCamera() {
  UIView* cur = curActiveView.get();
  // Without the null test, a missing view would compare equal to a missing subscene and switch the
  // cameras on.
  bool game = cur && cur == GetSubsceneByName(SubsceneName::Gameplay_Game);
  bool puzzle = cur && cur == GetSubsceneByName(SubsceneName::Gameplay_Puzzle);
  // Weather shows behind both the room and a close-up, while the particle cameras below each
  // belong to one of the two.
  ShowWeatherCamera(game || puzzle);
  if (auto* c = _inGameParticlesCamera.get(); c && c->activeSelf() != game) c->SetActive(game);
  if (auto* c = _roomParticles.get(); c && c->activeSelf() != game) c->SetActive(game);
  if (auto* c = _puzzleParticlesCamera.get(); c && c->activeSelf() != puzzle) c->SetActive(puzzle);
}

PLATFORM_METHOD(GameplaySubsceneController, OnPause);
PLATFORM_METHOD(GameplaySubsceneController, OnQuit);
PLATFORM_METHOD(GameplaySubsceneController, OnResume);
PLATFORM_METHOD(GameplaySubsceneController, OnShowMap);
PLATFORM_METHOD(GameplaySubsceneController, OnShowHint);
PLATFORM_METHOD(GameplaySubsceneController, ToMainMenu);
