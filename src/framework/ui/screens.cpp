/*
 * Shows and hides screens and tells listeners about it. Screens register with the view manager in
 * their Setup, after which StartView shows the default ones and hides the rest. A later request
 * goes from a navigator's tap through SwitchView and TryShow, which may refuse it, to ShowView,
 * which plays the matching tweens and keeps the list of shown screens.
 */
#include "framework/ui/screens.h"

#include <algorithm>

#include "framework/extensions/string_ext.h"
#include "platform/core/log.h"

namespace Brindle::UI {

void CViewManager::SetupViewComponents(Core::ISceneStarter* sceneStarter, const std::vector<IViewComponent*>& components) {
  for (auto* c : components)
    if (c) c->Setup(sceneStarter, this);
  // Must follow the loop: screens enter m_views only during their Setup.
  StartView();
}

// The unnamed flag is ignored; StartView reads m_isDefault from the view data. On a repeated id
// the first screen stays registered and the later one gets no tween setup.
void CViewManager::AddView(IView* view, bool) {
  if (!view) return;
  const std::string& id = view->GetViewData().m_viewId;
  if (!m_views.emplace(id, view).second) {
    platform::Log::Error("screen id " + id + " is used twice");
    return;
  }
  for (auto* t : view->Tweens())
    if (t) t->Setup();
}

void CViewManager::AddViewListener(IViewListener* listener) {
  if (listener && std::find(m_viewListeners.begin(), m_viewListeners.end(), listener) == m_viewListeners.end())
    m_viewListeners.push_back(listener);
}

void CViewManager::OnSwitchedView(const std::string& viewId, ViewState state) {
  // Runs over a copy, so a listener may add another during the call.
  for (auto* l : std::vector<IViewListener*>(m_viewListeners)) l->OnChangeVisibility(viewId, state);
}

void CViewManager::StartView() {
  for (auto& [id, view] : m_views) {
    // The others are hidden directly: ShowView(view, false) would pop a default screen already on
    // m_showings.
    if (view->GetViewData().m_isDefault) ShowView(view, true);
    else view->SetVisible(false);
  }
}

bool CViewManager::SwitchView(const std::string& viewId, bool flag) {
  auto it = m_views.find(viewId);
  if (it == m_views.end()) return false;
  return TryShow(it->second, flag);
}

bool CViewManager::TryShow(IView* view, bool flag) {
  if (view->Visible() == flag) return false;
  if (IsTransitioning() && !m_isStackable) return false;
  // Hiding first pops the old entry before the new one is pushed. The transition check above is
  // not repeated, so a hide tween started here does not block the show.
  if (!m_isStackable && flag && !m_showings.empty()) ShowView(m_showings.back(), false);
  ShowView(view, flag);
  return true;
}

void CViewManager::ShowView(IView* view, bool flag) {
  const std::string& tweenId = flag ? m_showTweenId : m_hideTweenId;
  std::vector<Tween::ITween*> tweens;
  for (auto* t : view->Tweens())
    if (t && StringExt::IsEqual(t->TweenId(), tweenId)) tweens.push_back(t);
  if (tweens.empty()) {
    view->SetVisible(flag);
  } else {
    // An appearing screen must be active before its tweens run; a disappearing one stays active
    // until they finish.
    if (flag) view->SetVisible(true);
    std::string id = view->GetViewData().m_viewId;
    OnSwitchedView(id, flag ? ViewState::WillAppear : ViewState::WillDisappear);
    m_tweener.PlayOnly(tweens, [this, view, id, flag] {
      OnSwitchedView(id, flag ? ViewState::DidAppear : ViewState::DidDisappear);
      if (!flag) view->SetVisible(false);
    });
  }
  if (flag) {
    m_showings.push_back(view);
  } else if (!m_showings.empty()) {
    m_showings.pop_back();
  }
}

void CScreenManager::InitSceneController(Core::ISceneStarter* sceneStarter) {
  m_viewManager = std::make_unique<CViewManager>(m_transitionType, m_isStackable, m_onShowTweenId, m_onHideTweenId);
  std::vector<IViewComponent*> comps;
  for (auto& c : m_viewComponents)
    if (c) comps.push_back(c.get());
  m_viewManager->SetupViewComponents(sceneStarter, comps);
}

void CScreen::Setup(Core::ISceneStarter*, IViewManager* viewManager) {
  m_viewManager = viewManager;
  // Filled before AddView, which calls Setup on the tweens it reads through Tweens().
  m_tweens = gameObject()->GetComponentsInChildren<Tween::ITween>(true);
  if (m_viewManager) m_viewManager->AddView(this, m_data.m_isDefault);
}

void ScreenNavigator::Setup(Core::ISceneStarter* sceneStarter, IViewManager* viewManager) {
  Core::BrindleEngine* engine = sceneStarter ? sceneStarter->Engine() : nullptr;
  auto* audio = engine ? engine->GetSystem<Audio::AudioSystem>(false) : nullptr;
  // Sound is optional: without an engine, audio system or manager this stays empty and OnTap
  // switches silently.
  m_sfxManager.Reset(audio ? audio->GetManager<Audio::SfxManager>() : nullptr);
  m_viewManager = viewManager;
  m_tapHandler = std::make_unique<CGestureHandler>(gameObject());
  m_tapHandler->SetTappable();
  m_tapHandler->OnTapListeners().push_back([this] { OnTap(); });
  if (!m_listeners.empty() && m_viewManager) m_viewManager->AddViewListener(this);
}

void ScreenNavigator::OnTap() {
  if (!m_viewManager) return;
  if (m_viewManager->SwitchView(m_data.m_viewId, m_data.m_flag) && m_sfxManager) m_sfxManager->PlaySound(m_data.m_sfx);
}

void ScreenNavigator::OnChangeVisibility(const std::string& viewId, ViewState state) {
  if (viewId != m_data.m_viewId) return;
  // The objects turn on as soon as the screen starts to appear and off as soon as it starts to
  // disappear.
  bool on = state == ViewState::WillAppear || state == ViewState::DidAppear;
  for (auto& l : m_listeners)
    if (l) l->SetActive(on);
}

PLATFORM_REGISTER_TYPE(CScreenManager, "CScreenManager");
PLATFORM_REGISTER_TYPE(CScreen, "CScreen");
PLATFORM_REGISTER_TYPE(ScreenNavigator, "ScreenNavigator");

}  // namespace Brindle::UI
