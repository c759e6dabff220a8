/*
 * Runs the screens of the gameplay scene, the lookup of screens by name, the change of background
 * between rooms and the start of the loading scene. Saved records flow through LoadSubscene into
 * item pools or, for puzzles, into fresh copies of prefabs. The Show and Hide overrides keep HUD
 * buttons, inventory bar and listeners in step with the screen, reaching them through the gameplay
 * controller. SceneTransition holds the game in IN_TRANSITION during a cross-fade, and its
 * finishing step has to run before play goes on.
 */
#include "game/flow/subscenes.h"

#include "game/flow/gameplay_controller.h"
#include "game/flow/room_title.h"
#include "game/flow/scene_load_failure.h"
#include "game/inventory/inventory.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "platform/core/methods.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(Subscene);
PLATFORM_REGISTER(SubsceneController);
PLATFORM_REGISTER(GameplaySubscene);
PLATFORM_REGISTER(GameSubscene);
PLATFORM_REGISTER(PuzzleSubscene);
PLATFORM_REGISTER(PauseSubscene);
PLATFORM_REGISTER(MapSubscene);
PLATFORM_REGISTER(HintSubscene);
PLATFORM_REGISTER(DiarySubscene);
PLATFORM_REGISTER(SceneTransition);
PLATFORM_REGISTER(IntroSubscene);
PLATFORM_REGISTER(IntroSubsceneController);

using platform::Ref;

namespace {
GameplaySubsceneController* Ctl() { return GameplaySubsceneController::Instance; }
// Null when there is no controller or it has no bar, so callers test the result.
InventoryBarController* Inventory() {
  auto* c = Ctl();
  return c ? c->InventoryBarControllerRef.get() : nullptr;
}
void SetActiveIf(const Ref<platform::GameObject>& g, bool on) {
  if (auto* o = g.get()) o->SetActive(on);
}
}  // namespace

// ---- Subscene ------------------------------------------------------------------------------

void Subscene::reflect(platform::Reflector& r) {
  UIView::reflect(r);
  r.field("subsceneName", subsceneName);
  r.field("_backButton", _backButton);
}

// A subscene that is still appearing counts as on show, one that is disappearing does not. An
// inactive parent rules it out whatever its state says.
bool Subscene::IsOnShow() const {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return false;
  return _state == EState::STATE_VISIBLE || _state == EState::STATE_APPEARING;
}

// A forced hide drops the alpha to 0 at once; otherwise the alpha is left to UIView::Hide.
void Subscene::Hide(bool force) {
  UIView::Hide(force);
  if (force) SetCanvasGroup(false);
}

// Picks the shown subscene with the highest sibling index, which is drawn last and so lies on top.
// With shown subscenes at 2 and 5, the one at 5 wins. The indices compare properly only among
// children of one parent.
Subscene* SubsceneController::TopSubscene() const {
  Subscene* top = nullptr;
  int topIndex = -1;
  for (auto& ref : SubsceneRefs) {
    Subscene* s = ref.get();
    if (!s || !s->IsOnShow()) continue;
    int index = static_cast<int>(s->gameObject()->GetSiblingIndex());
    if (!top || index > topIndex) {
      top = s;
      topIndex = index;
    }
  }
  return top;
}

// Only the top subscene is asked. If it has no back button the result is false, and the button of
// a covered subscene is not tried.
bool SubsceneController::PressBackOfTopSubscene() const {
  Subscene* top = TopSubscene();
  auto* back = top ? top->_backButton.get() : nullptr;
  return back && back->Press();
}

void Subscene::SetCanvasGroup(bool isVisible) {
  if (auto* g = canvasGroup.get()) g->alpha = isVisible ? 1.f : 0.f;
}

// ---- SubsceneController --------------------------------------------------------------------

void SubsceneController::reflect(platform::Reflector& r) {
  UIViewController::reflect(r);
  r.field("_localizedTexts", _localizedTexts);
  r.field("_swappableLocalizedButtons", _swappableLocalizedButtons);
  r.field("SubsceneRefs", SubsceneRefs);
}

void SubsceneController::Start() {
  AddViewsByTags();
  SetLocalizedTexts(LocalizedTextManager::CurrentLanguage());
}

// GetSubsceneByName finds nothing until this has filled the map. When a name is used twice, the
// later subscene replaces the earlier one.
void SubsceneController::AddSubsceneByName() {
  for (auto& s : SubsceneRefs) {
    if (!s) continue;
    if (SubsceneRefsByName.count(s->subsceneName))
      platform::Log::Error("Subscene name " + platform::EnumName(s->subsceneName) + " is used twice");
    SubsceneRefsByName[s->subsceneName] = s;
  }
}

Subscene* SubsceneController::GetSubsceneByName(SubsceneName name) const {
  auto it = SubsceneRefsByName.find(name);
  return it == SubsceneRefsByName.end() ? nullptr : it->second.get();
}

void SubsceneController::SetLocalizedTexts(const std::string& lang) {
  for (auto& t : _localizedTexts)
    if (t) t->SetLocalizedText(lang);
  for (auto& b : _swappableLocalizedButtons)
    if (b) b->SetButton();
}

// ---- GameplaySubscene ----------------------------------------------------------------------

void GameplaySubscene::reflect(platform::Reflector& r) {
  Subscene::reflect(r);
  r.field("ItemsPoolsRef", ItemsPoolsRef);
}

void GameplaySubscene::Awake() {
  Subscene::Awake();
  // A pool without a template type stays out of the dictionary, so GetItemPool cannot find it. Of
  // two pools for one type the later one is kept.
  for (auto& p : ItemsPoolsRef) {
    if (!p) continue;
    auto type = p->TemplateType();
    if (!type) continue;
    if (ItemPoolDictionary.count(*type)) platform::Log::Error("Two pools for container type " + platform::EnumName(*type));
    ItemPoolDictionary[*type] = p;
  }
}

void GameplaySubscene::Show() {
  UIView::Show();
  SetCanvasGroup(true);
  if (auto* inv = Inventory()) inv->SetVisible(false, false);
}

// Sends each record of the scene's lists to the pool for its container type; a record with no
// matching pool is passed over without a log entry.
void GameplaySubscene::LoadSubscene(SceneDataPersister& sceneData, bool) {
  for (SaveableList* list : sceneData.Saveables)
    for (auto& record : *list) AddToItemsPoolByType(record);
}

// Searches the list by _itemType and takes the first match, whereas GetItemPool uses the
// dictionary keyed by template type. A pool has to agree on both to be found either way.
ItemsPool* GameplaySubscene::GetItemsPoolByType(const SaveableContainerXmlData& record) const {
  for (auto& p : ItemsPoolsRef)
    if (p && p->_itemType == record._containerType) return p.get();
  return nullptr;
}

void GameplaySubscene::AddToItemsPoolByType(const SaveableContainerXmlData& record) {
  if (auto* pool = GetItemsPoolByType(record)) pool->SetupSaveable(record);
}

ItemsPool* GameplaySubscene::GetItemPool(ContainerType type) const {
  auto it = ItemPoolDictionary.find(type);
  return it == ItemPoolDictionary.end() ? nullptr : it->second.get();
}

SaveableContainerObject* GameplaySubscene::GetSaveableContainer(ContainerType type, const std::string& uniqueName) const {
  auto* pool = GetItemPool(type);
  return pool ? pool->GetSaveableContainer(uniqueName) : nullptr;
}

void GameplaySubscene::ResetAllItems() {
  for (auto& p : ItemsPoolsRef)
    if (p) p->ResetItems();
}

void GameSubscene::reflect(platform::Reflector& r) {
  GameplaySubscene::reflect(r);
  r.field("SceneTransitionRef", SceneTransitionRef);
}

void GameSubscene::LoadSubscene(SceneDataPersister& sceneData, bool isFirstTimeLoaded) {
  // The transition goes first because, on any load but the first, it resets the pools of the game
  // subscene. The base call then fills them; in the reverse order the new room would lose its
  // items.
  if (auto* t = SceneTransitionRef.get()) t->OnChangeScene(sceneData.GameSceneBG._spriteName.value_or(""), isFirstTimeLoaded);
  GameplaySubscene::LoadSubscene(sceneData, false);
}

// ---- PuzzleSubscene ------------------------------------------------------------------------

void PuzzleSubscene::LoadSubscene(SceneDataPersister& sceneData, bool) {
  GameplaySubscene::LoadSubscene(sceneData, false);
  // The old puzzle copies go before the new ones are made. Run after AddPuzzleContainer, this loop
  // would destroy the new ones as well.
  for (auto* child : gameObject()->children())
    if (child->GetComponent<SaveableContainerObject>()) platform::Destroy(child);
  // Cleared together: the pointers lead into the old copies, and listeners and anchors are matched
  // by index.
  _viewListeners.clear();
  listenerAnchors_.clear();
  puzzleContainers.clear();
  for (auto& record : sceneData.PuzzleObjects) AddPuzzleContainer(record);
}

// Makes one close-up from its prefab and leaves it inactive until ShowPuzzleContainer asks for it
// by prefab name. That name is the map key, so it has to be unique within a scene; a second record
// with the same name would take over the entry.
void PuzzleSubscene::AddPuzzleContainer(const SaveableContainerXmlData& record) {
  if (record._isInvalid) return;
  const platform::GameObject* tmpl = platform::Resources::LoadTemplate("Puzzles/" + record._prefabName);
  if (!tmpl) return;  // the loader has logged the content fault
  platform::GameObject* copy = platform::Instantiate(tmpl, gameObject());
  // The first sibling is drawn first, so the subscene's other children stay above the puzzle.
  copy->SetAsFirstSibling();
  copy->SetName(record._prefabName);
  copy->SetActive(false);
  if (auto* s = copy->GetComponent<SaveableContainerObject>()) {
    s->SetSaveableData(record);
    puzzleContainers[copy->name()] = s;
  }
  // The argument true takes in inactive objects, which is needed because the copy has just been
  // switched off.
  for (auto* l : copy->GetComponentsInChildren<IViewListener>(true)) {
    _viewListeners.push_back(l);
    // A bare IViewListener pointer cannot tell that its object is gone; the component Ref at the
    // same index can. LiveListeners relies on this pairing, so push to both lists or to neither.
    listenerAnchors_.emplace_back(dynamic_cast<platform::Component*>(l));
  }
}

// Returns a new vector, so a callback that changes the stored lists does not disturb the loop of
// the caller.
std::vector<IViewListener*> PuzzleSubscene::LiveListeners() const {
  std::vector<IViewListener*> out;
  for (size_t i = 0; i < _viewListeners.size() && i < listenerAnchors_.size(); ++i)
    if (listenerAnchors_[i]) out.push_back(_viewListeners[i]);
  return out;
}

void PuzzleSubscene::ShowPuzzleContainer(const std::string& puzzleName) {
  auto it = puzzleContainers.find(puzzleName);
  // An unknown name, a lost container or one marked invalid stops here, before the overlay view
  // opens with nothing in it.
  if (it == puzzleContainers.end() || !it->second || it->second->_isInvalid) return;
  if (auto* ctl = Ctl()) ctl->ShowOverlayView(ctl->GetSubsceneByName(SubsceneName::Gameplay_Puzzle));
  if (it->second) it->second->gameObject()->SetActive(true);
}

void PuzzleSubscene::HideAllPuzzleContainers() {
  for (auto& [name, c] : puzzleContainers)
    if (c) c->gameObject()->SetActive(false);
}

void PuzzleSubscene::ShowBehind() {
  for (auto* l : LiveListeners()) l->WillHide();
}

void PuzzleSubscene::Show() {
  GameplaySubscene::Show();
  for (auto* l : LiveListeners()) l->OnShow();
  if (auto* ctl = Ctl()) {
    // Hide brings back the same three objects. Whatever is added here needs its counterpart there,
    // or it stays hidden after the puzzle closes.
    SetActiveIf(ctl->_pauseButton, false);
    SetActiveIf(ctl->_mapButton, false);
    if (auto* title = ctl->_roomTitle.get()) title->gameObject()->SetActive(false);
  }
}

void PuzzleSubscene::Hide(bool force) {
  GameplaySubscene::Hide(force);
  // A forced hide does not send WillHide, but it still restores the buttons and the room title
  // below.
  if (!force)
    for (auto* l : LiveListeners()) l->WillHide();
  if (auto* ctl = Ctl()) {
    SetActiveIf(ctl->_pauseButton, true);
    SetActiveIf(ctl->_mapButton, true);
    if (auto* title = ctl->_roomTitle.get()) title->gameObject()->SetActive(true);
  }
}

void PuzzleSubscene::DisappearAnimationFinished() {
  _state = EState::STATE_DISAPPEARING;
  // The containers are switched off here and not in Hide, so the puzzle stays visible while it
  // disappears. Listeners get OnHide afterwards, when their close-ups are already inactive.
  HideAllPuzzleContainers();
  for (auto* l : LiveListeners()) l->OnHide();
}

void PuzzleSubscene::OnBackPuzzle() {
  auto* ctl = Ctl();
  // Going back is refused outside PLAY, for example during a solving animation, and while an
  // earlier tap still holds _buttonTapped.
  if (!ctl || ctl->GetGameState() != GameState::PLAY || ctl->_buttonTapped) return;
  ctl->SetButtonTap();
  ctl->ShowView(ctl->GetSubsceneByName(SubsceneName::Gameplay_Game));
}

// ---- the other gameplay subscenes ----------------------------------------------------------

void MapSubscene::reflect(platform::Reflector& r) {
  GameplaySubscene::reflect(r);
  r.field("_mapController", _mapController);
}

void HintSubscene::reflect(platform::Reflector& r) {
  GameplaySubscene::reflect(r);
  r.field("_hintContainer", _hintContainer);
  r.field("_hintVC", _hintVC);
}

void HintSubscene::Show() {
  GameplaySubscene::Show();
  if (auto* vc = _hintVC.get()) vc->ShowDefaultView();
  if (auto* ctl = Ctl()) SetActiveIf(ctl->_pauseButton, false);
  if (auto* hints = _hintContainer.get()) hints->ShowCurrentHint();
}

void MapSubscene::Show() {
  GameplaySubscene::Show();
  auto* map = _mapController.get();
  if (!map || !GameData::Instance) return;
  const PlayerDataPersister& player = GameData::Instance->GetPlayerData();
  // Units are only switched on here; one whose scene is not in the list keeps the state it had.
  for (const std::string& id : player._openedScenes) map->SetEnableMapUnit(id, true);
  // The glow runs on the map controller so that it ends with it.
  map->StartSequence(map->SetGlowPos(player._currentScene));
}

void HintSubscene::Hide(bool force) {
  GameplaySubscene::Hide(force);
  auto* ctl = Ctl();
  if (!ctl) return;
  ctl->SetVisibleHUD(true);
  // The pause button returns only over the game view. When hints were opened from a puzzle it has
  // to stay hidden, as PuzzleSubscene::Show left it.
  if (ctl->curActiveView.get() == ctl->GetSubsceneByName(SubsceneName::Gameplay_Game)) SetActiveIf(ctl->_pauseButton, true);
}

void HintSubscene::OnBack() {
  if (auto* ctl = Ctl()) ctl->ShowView(ctl->prevView.get());
}

void DiarySubscene::reflect(platform::Reflector& r) {
  GameplaySubscene::reflect(r);
  r.field("EntriesVC", EntriesVC);
}

void DiarySubscene::Setup() {
  Subscene::Setup();
  if (auto* vc = EntriesVC.get()) vc->Setup();
}

void DiarySubscene::Show() {
  GameplaySubscene::Show();
  if (auto* vc = EntriesVC.get()) vc->ShowDefaultView();
}

void DiarySubscene::Hide(bool force) {
  GameplaySubscene::Hide(force);
  if (auto* ctl = Ctl()) ctl->SetVisibleHUD(true);
}

void DiarySubscene::OnBackDiary() {
  if (auto* ctl = Ctl()) ctl->ShowView(ctl->prevView.get());
}

// ---- SceneTransition -----------------------------------------------------------------------

void SceneTransition::reflect(platform::Reflector& r) {
  r.field("CurrentImage", CurrentImage);
  r.field("NextImage", NextImage);
}

void SceneTransition::Awake() {
  // CurScene and NextScene trade places after each change, while CurrentImage and NextImage keep
  // their first values. Later code has to use the former pair to know which picture is on show.
  if (auto* c = CurrentImage.get()) CurScene = c->gameObject();
  if (auto* n = NextImage.get()) {
    NextScene = n->gameObject();
    n->gameObject()->SetActive(false);
  }
  CanChangScene = true;
}

void SceneTransition::OnChangeScene(const std::string& sceneSprite, bool isFirstTimeLoaded) {
  // A change requested while another is still running is dropped, not queued.
  if (!CanChangScene) return;
  auto* ctl = Ctl();
  if (auto* inv = Inventory()) inv->SetVisible(false, false);
  if (ctl) {
    // The first load only pauses the weather. Later changes also empty the old room's pools and
    // set the weather to NONE, which the finishing step turns into MOSTLY_CLEAR unless another
    // type was chosen meanwhile.
    if (isFirstTimeLoaded) {
      if (auto* fx = ctl->FXManagerRef.get()) fx->SetActiveWeather(false);
    } else {
      if (auto* game = ctl->GameSubsceneRef()) game->ResetAllItems();
      if (auto* fx = ctl->FXManagerRef.get()) fx->SetWeatherType(FXType::NONE);
    }
  }
  // A sprite under BG/ takes precedence; the sprite collection is asked only when that finds none.
  platform::SpriteRef sprite = platform::Resources::LoadSprite("BG/" + sceneSprite);
  if (!sprite && SpriteCollection::Instance) sprite = SpriteCollection::Instance->GetSprite(sceneSprite);
  ChangeScene(sprite);
}

// Blocks further changes and holds the game in IN_TRANSITION until finish has run. Each path has
// to reach finish: through the end of the fade when there is a current image, directly when there
// is none.
void SceneTransition::ChangeScene(platform::SpriteRef sprite) {
  CanChangScene = false;
  if (auto* ctl = Ctl()) ctl->SetGameState(GameState::IN_TRANSITION);
  platform::GameObject* next = NextScene.get();
  platform::GameObject* cur = CurScene.get();
  if (!next || !cur) {
    // Without its two pictures there is nothing to fade, but the change itself must still end,
    // or the game would wait in IN_TRANSITION for good and refuse every tap.
    platform::Log::Error(std::string("SceneTransition '") + gameObject()->name() + "' has no " +
                         (!cur ? "current" : "next") + " background image; the scene changes without a cross-fade");
  }
  // Both stay null unless both objects exist, so half a pair skips the fades and goes straight to
  // finish.
  auto* nextImg = next && cur ? next->GetComponent<platform::Image>() : nullptr;
  auto* curImg = next && cur ? cur->GetComponent<platform::Image>() : nullptr;
  if (next && cur) {
    next->SetActive(true);
    // The new picture goes on top and starts fully transparent, so it covers the old one as its
    // alpha rises.
    next->SetAsLastSibling();
  }
  if (nextImg) {
    nextImg->sprite = sprite;
    nextImg->color = {1, 1, 1, 0};
    platform::DOFade(nextImg, 1, GameConstant::SCENE_FADE_DURATION * OptionsData::Current().FadeScale()).SetEase(GameConstant::SCENE_FADE_EASING);
  }
  Ref<SceneTransition> self(this);
  auto finish = [self] {
    // The tween can outlast this component, in which case there is no state left to update.
    if (!self) return;
    if (self->CurScene && self->NextScene) {
      // The old sprite is let go before UnloadUnusedAssets below; still held here, it would count
      // as in use and stay in memory.
      if (auto* ci = self->CurScene->GetComponent<platform::Image>()) ci->sprite.reset();
      // The picture that has just faded in becomes the current one. The old one, now empty and at
      // alpha 0, is switched off and waits as the next.
      std::swap(self->CurScene, self->NextScene);
      if (auto* n = self->NextScene.get()) n->SetActive(false);
    }
    self->CanChangScene = true;
    auto* ctl = Ctl();
    if (ctl) {
      if (auto* fx = ctl->FXManagerRef.get()) {
        fx->SetActiveWeather(true);
        if (fx->_currentPlayingFX == FXType::NONE) fx->SetWeatherType(FXType::MOSTLY_CLEAR);
      }
    }
    platform::Resources::UnloadUnusedAssets();
    // SHOWING_ANIMATION is kept, since an automatic animation may have begun during the fade and
    // PLAY would let taps through too early. A state such as IN_TRANSITION becomes PLAY.
    if (ctl && ctl->GetGameState() != GameState::SHOWING_ANIMATION && ctl->GetGameState() != GameState::PLAY) ctl->SetGameState(GameState::PLAY);
  };
  if (curImg) {
    // Same duration and easing as the fade-in above, so both end together; a FadeScale of 0.5
    // halves both.
    platform::DOFade(curImg, 0, GameConstant::SCENE_FADE_DURATION * OptionsData::Current().FadeScale()).SetEase(GameConstant::SCENE_FADE_EASING).OnComplete(finish);
  } else {
    finish();
  }
}

// ---- the loading scene ---------------------------------------------------------------------

void IntroSubsceneController::Start() {
  // Without game data the intro counts as not played, in line with IntroAnimCondition.
  bool played = GameData::Instance && GameData::Instance->GetPlayerData()._hasPlayedIntro;
  // The second view is for a player who has not seen the intro. With a single view, that one
  // serves both cases.
  if (!played && _views.size() > 1) defaultShownView = _views[1];
  else if (!_views.empty()) defaultShownView = _views[0];
  SubsceneController::Start();
  // The intro has nothing to tell with: the title tells it, and the way on is from there.
  platform::Engine::Get().AddSceneLoadFailedListener([](const platform::SceneInfo& s) {
    // A failing title has to end the game here, because loading it again from this listener could
    // fail again and repeat without end.
    if (s.name == "MainMenu") {
      platform::Log::Error("The title cannot be loaded either: the game cannot go on");
      platform::Engine::Get().RequestQuit(1);
      return;
    }
    // Stored before the load, so the title finds the name of the failed scene when it starts.
    scene_load_failure::pendingScene = s.name;
    platform::Engine::Get().LoadScene("MainMenu");
  }, this);
  // Comes after the listener is registered, so a failure to load Gameplay is caught too. Before
  // the intro has been played, IntroAnim makes this load at its end.
  if (played) platform::Engine::Get().LoadScene("Gameplay");
}

PLATFORM_METHOD(PuzzleSubscene, OnBackPuzzle);
PLATFORM_METHOD(HintSubscene, OnBack);
PLATFORM_METHOD(DiarySubscene, OnBackDiary);
