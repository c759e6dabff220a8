/*
 * Declares the data, interfaces and components for switching screens. CScreenManager builds a
 * CViewManager and hands it to its components, which see it only as an IViewManager; the manager
 * in turn sees screens as IView and navigators as IViewListener. It holds plain pointers and owns
 * none of them, so they must stay alive while it uses them. InitSceneController has to run before
 * ShowScreen can do anything, and UpdateSceneController has to keep running for transitions to
 * advance.
 */
#pragma once
// Screens for scenes assembled as data: screens that show and hide through tweens marked by id,
// navigator buttons that switch them, and the manager that decides which are visible.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/audio_system.h"
#include "framework/core/engine.h"
#include "framework/tween/chain.h"
#include "framework/ui/gestures.h"

namespace Brindle::UI {

PLATFORM_ENUM(ViewState, WillAppear, DidAppear, WillDisappear, DidDisappear)

struct ViewData {
  // Key in the manager's map, so it must be unique within one screen manager.
  std::string m_viewId;
  bool m_isDefault = false;
  void reflect(platform::Reflector& r) {
    r.field("m_viewId", m_viewId);
    r.field("m_isDefault", m_isDefault);
  }
};

struct ViewNavigatorData {
  std::string m_viewId;
  bool m_flag = true;  // true shows the screen, false hides it
  Audio::SfxData m_sfx;
  void reflect(platform::Reflector& r) {
    r.field("m_viewId", m_viewId);
    r.field("m_flag", m_flag);
    r.field("m_sfx", m_sfx);
  }
};

// What the manager needs from a screen. Tweens returns a reference, so the implementer has to keep
// the list alive.
class IView {
 public:
  virtual ~IView() = default;
  virtual const ViewData& GetViewData() const = 0;
  virtual const std::vector<Tween::ITween*>& Tweens() const = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
};

class IViewListener {
 public:
  virtual ~IViewListener() = default;
  // The Will states come before the tweens start, the Did states when they have finished.
  virtual void OnChangeVisibility(const std::string& viewId, ViewState state) = 0;
};

class IViewManager {
 public:
  virtual ~IViewManager() = default;
  virtual bool IsTransitioning() const = 0;
  virtual void AddView(IView* view, bool isDefault) = 0;
  virtual void AddViewListener(IViewListener* listener) = 0;
  // In CViewManager, true when the switch was made or started; false for an unknown id, a screen
  // already in that state, or a running transition when screens cannot stack.
  virtual bool SwitchView(const std::string& viewId, bool flag) = 0;
  virtual void OnSwitchedView(const std::string& viewId, ViewState state) = 0;
  virtual void UpdateViewManager(float dt) = 0;
};

class IViewComponent {
 public:
  virtual ~IViewComponent() = default;
  // Called before the first screen is shown, in the order of m_viewComponents.
  virtual void Setup(Core::ISceneStarter* sceneStarter, IViewManager* viewManager) = 0;
};

// Joins both bases so that one reflected list can hold screens and navigators alike.
class ViewComponent : public platform::Component, public IViewComponent {};

class CViewManager : public IViewManager {
 public:
  CViewManager(Tween::TweenerType transitionType, bool isStackable, std::string showTweenId, std::string hideTweenId)
      : m_tweener(transitionType), m_isStackable(isStackable), m_showTweenId(std::move(showTweenId)), m_hideTweenId(std::move(hideTweenId)) {}

  // One chainer serves all screens, so a tween on one screen counts as a transition for the whole
  // manager.
  bool IsTransitioning() const override { return m_tweener.IsPlaying(); }
  void AddView(IView* view, bool isDefault) override;
  void AddViewListener(IViewListener* listener) override;
  bool SwitchView(const std::string& viewId, bool flag) override;
  void OnSwitchedView(const std::string& viewId, ViewState state) override;
  void UpdateViewManager(float dt) override { m_tweener.Update(dt); }

  void SetupViewComponents(Core::ISceneStarter* sceneStarter, const std::vector<IViewComponent*>& components);
  void StartView();
  bool TryShow(IView* view, bool flag);
  void ShowView(IView* view, bool flag);
  size_t ShowingCount() const { return m_showings.size(); }
  IView* Top() const { return m_showings.empty() ? nullptr : m_showings.back(); }

 private:
  std::map<std::string, IView*> m_views;
  // Used as a stack: ShowView adds and removes at the end, and Top reads the last entry.
  std::vector<IView*> m_showings;
  std::vector<IViewListener*> m_viewListeners;
  Tween::CTweenChainer m_tweener;
  bool m_isStackable;
  std::string m_showTweenId, m_hideTweenId;
};

class CScreenManager : public platform::Component, public Core::ISceneController {
 public:
  void InitSceneController(Core::ISceneStarter* sceneStarter) override;
  // Does nothing, as InitSceneController already shows the default screens.
  void StartSceneController(Core::ISceneStarter*) override {}
  void UpdateSceneController(float dt) override {
    if (m_viewManager) m_viewManager->UpdateViewManager(dt);
  }
  bool ShowScreen(const std::string& screenId, bool flag) { return m_viewManager && m_viewManager->SwitchView(screenId, flag); }
  bool ShowScreen(const ViewNavigatorData& navData) { return ShowScreen(navData.m_viewId, navData.m_flag); }
  void AddScreenListener(IViewListener* listener) {
    if (m_viewManager) m_viewManager->AddViewListener(listener);
  }
  CViewManager* ViewManager() const { return m_viewManager.get(); }

  void reflect(platform::Reflector& r) override {
    r.field("m_transitionType", m_transitionType);
    r.field("m_viewComponents", m_viewComponents);
    r.field("m_isStackable", m_isStackable);
    r.field("m_onShowTweenId", m_onShowTweenId);
    r.field("m_onHideTweenId", m_onHideTweenId);
  }
  Tween::TweenerType m_transitionType = Tween::TweenerType::Simultaneous;
  std::vector<platform::Ref<ViewComponent>> m_viewComponents;
  // When false, showing a screen first hides the top one, and requests during a transition are
  // refused; when true neither happens.
  bool m_isStackable = false;
  // Tweens whose id matches play when a screen shows; a screen with none switches at once.
  std::string m_onShowTweenId = "onshowscreen";
  std::string m_onHideTweenId = "onhidescreen";

 private:
  std::unique_ptr<CViewManager> m_viewManager;
};

class CScreen : public ViewComponent, public IView {
 public:
  void Setup(Core::ISceneStarter* sceneStarter, IViewManager* viewManager) override;
  const ViewData& GetViewData() const override { return m_data; }
  const std::vector<Tween::ITween*>& Tweens() const override { return m_tweens; }
  // Reads the object itself, so a screen being hidden still counts as visible until its tweens
  // end.
  bool Visible() const override { return gameObject()->activeSelf(); }
  void SetVisible(bool visible) override { gameObject()->SetActive(visible); }

  void reflect(platform::Reflector& r) override { r.field("m_data", m_data); }
  ViewData m_data;

 private:
  IViewManager* m_viewManager = nullptr;
  // Collected in Setup; tweens added to the children later are not seen.
  std::vector<Tween::ITween*> m_tweens;
};

class ScreenNavigator : public ViewComponent, public IViewListener {
 public:
  void Setup(Core::ISceneStarter* sceneStarter, IViewManager* viewManager) override;
  void OnChangeVisibility(const std::string& viewId, ViewState state) override;

  void reflect(platform::Reflector& r) override {
    r.field("m_data", m_data);
    r.field("m_listeners", m_listeners);
  }
  ViewNavigatorData m_data;
  // Switched on and off with the target screen; when the list is empty the navigator does not
  // register as a listener.
  std::vector<platform::Ref<platform::GameObject>> m_listeners;

 private:
  void OnTap();
  IViewManager* m_viewManager = nullptr;
  std::unique_ptr<CGestureHandler> m_tapHandler;
  platform::Ref<Audio::SfxManager> m_sfxManager;
};

}  // namespace Brindle::UI
