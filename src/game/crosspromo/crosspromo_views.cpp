/*
 * Implements the icons, the banner that slides in and the pop-up that fades in. InitView comes
 * first in both views: it sets up the icons, hides the view, builds the show tween and loads the
 * entries. Show then either acts at once or starts a countdown that UpdateView runs down, and
 * UpdateView also steps the tweens. A press goes from the icon to its view through Controller().
 * Pictures and links come from the persister's stored data, matched to icons by index in the
 * banner and one at a time in the pop-up.
 */
#include "game/crosspromo/crosspromo_views.h"

#include <algorithm>
#include <functional>

#include "framework/tween/tween.h"
#include "platform/core/methods.h"
#include "platform/ui/url_opener.h"

using Brindle::Tween::CTweenFade;
using Brindle::Tween::CTweenMove;
using Brindle::Tween::Easing;
using Brindle::Tween::TargetType;

// ---- icons ----------------------------------------------------------------------------------

void CrossPromoIcon::InitCrossPromoIcon(ICrossPromoView* controller, float scaleSize, bool) {
  m_url.clear();
  m_controllerView = controller;
  // A view may or may not be a component. The flag records which, because an empty handle alone
  // could mean either "not a component" or "component already gone".
  auto* component = dynamic_cast<platform::Component*>(controller);
  m_controller.Reset(component);
  m_controllerIsComponent = component != nullptr;
  m_rect = &gameObject()->rect();
  InitScaleSize(scaleSize);
}

ICrossPromoView* CrossPromoIcon::Controller() const {
  // A view that is a component is read through its weak handle.
  if (m_controllerIsComponent && !m_controller) return nullptr;
  return m_controllerView;
}

void CrossPromoIcon::OnPress() {
  // The link is opened before the view is told: the pop-up answers a press by loading its next
  // entry, which replaces m_url.
  if (!m_url.empty()) platform::OpenURL(m_url);  // refuses anything but http and https
  if (auto* view = Controller()) view->OnIconPress();
}

void CrossPromoIcon::SetSpriteAndUrl(platform::SpriteRef sprite, std::string url) {
  if (m_image) m_image->sprite = std::move(sprite);
  m_url = std::move(url);
}

float CrossPromoIcon::GetWidth() const { return gameObject()->rect().size().x; }
float CrossPromoIcon::GetHeight() const { return gameObject()->rect().size().y; }

void CrossPromoIcon::InitScaleSize(float scale) {
  // GetScaledWidth and GetScaledHeight multiply by this field, so it must stay equal to the scale
  // set on the rect.
  m_scaleSize = scale;
  // z stays 1: a flat scale would make the icon's matrix singular for hit tests.
  gameObject()->rect().localScale = {scale, scale, 1};
}

void BannerIcon::InitCrossPromoIcon(ICrossPromoView* controller, float scaleSize, bool hideAdText) {
  CrossPromoIcon::InitCrossPromoIcon(controller, scaleSize, hideAdText);
  // A fresh chainer drops animations and callbacks left from an earlier set-up.
  m_moveTween = std::make_unique<Brindle::Tween::CTweenChainer>();
  if (m_placeHolder) m_moveTween->Add(m_placeHolder.get(), true);
  // Each icon gets its own seed, so the icons of one banner do not all shake in step.
  m_rand.Seed(std::hash<std::string>()(platform::Random::NewGuid()));
  m_timer.Drop();
  if (hideAdText && m_adText) {
    if (m_adText->childCount() > 0)
      if (auto* text = m_adText->child(0)->GetComponent<platform::Text>()) text->text = "New!";
    m_adText->rect().SetSize({40, 30});
  }
}

void BannerIcon::StartDelayAnimation() {
  // A running countdown is kept, so repeated calls do not push the next shake further away.
  if (m_timer.Running()) return;
  m_timer.Start(static_cast<float>(m_rand.Range(1, 7)));
}

void BannerIcon::UpdateIcon(float dt) {
  // Tweens are stepped before the countdown, so a shake started here gets its first update in the
  // next step.
  if (m_moveTween) m_moveTween->Update(dt);
  if (m_timer.Advance(dt)) StartAnimation();
}

void BannerIcon::StartAnimation() {
  if (!m_moveTween) return;
  const char* name = m_rand.Range(0, 2) == 0 ? "tw_shake1" : "tw_shake2";
  // The end of a shake starts the next wait, which makes the loop. It breaks when the view is
  // hidden or gone, and ShowNow starts it again.
  m_moveTween->PlayExistingTween({name}, [this] {
    auto* view = Controller();
    if (view && view->IsVisible()) StartDelayAnimation();
  });
}

// ---- banner ---------------------------------------------------------------------------------

void CrossPromoBanner::InitView(CrossPromoPersister* persister, bool hideAdText) {
  m_persister.Reset(persister);
  m_hideAdText = hideAdText;
  // A zero scale would shrink the icons to nothing, so it is read as 1.
  if (m_scaleSize == 0) m_scaleSize = 1;
  m_rectTransform = &gameObject()->rect();
  // Must come before Hide, which parks the banner at m_hidePos, and before the tween, which is
  // built with m_showPos as its target.
  InitPosition();
  for (auto& icon : m_icons)
    if (icon) icon->InitCrossPromoIcon(this, m_scaleSize, hideAdText);
  m_timer.Drop();
  Hide();
  m_tweens.Clear();
  m_tweenShow = std::make_shared<CTweenMove>(gameObject(), m_showPos, 0.3f, Easing::OutQuad, TargetType::RectTransform);
  m_tweens.Add(m_tweenShow);
  RefreshIcons();
}

// Expects the rect to be at its shown place on entry, because that position is read as m_showPos
// before the banner is moved out. With a thickness of 100 and a shown y of 0, a top banner hides
// at y 100 and a bottom one at -100.
void CrossPromoBanner::InitPosition() {
  auto& rt = *m_rectTransform;
  m_showPos = rt.anchoredPosition;
  switch (m_position) {
    case Position::top:
    case Position::bottom: {
      float y = m_position == Position::top ? 1.f : 0.f;
      // The anchors stretch the banner along its edge and the pivot lies on that edge, so the
      // thickness extends inwards.
      rt.anchorMin = {0, y};
      rt.anchorMax = {1, y};
      rt.pivot = {0.5f, y};
      rt.sizeDelta.y = m_viewThick;
      m_hidePos = {m_showPos.x, m_showPos.y + (m_position == Position::top ? m_viewThick : -m_viewThick)};
      break;
    }
    case Position::left:
    case Position::right: {
      float x = m_position == Position::right ? 1.f : 0.f;
      rt.anchorMin = {x, 0};
      rt.anchorMax = {x, 1};
      rt.sizeDelta.y = 0;  // vertical offsets 0: the full height
      rt.pivot = {x, 0.5f};
      rt.sizeDelta.x = m_viewThick;
      m_hidePos = {m_showPos.x + (m_position == Position::right ? m_viewThick : -m_viewThick), m_showPos.y};
      break;
    }
  }
  rt.anchoredPosition = m_hidePos;
}

void CrossPromoBanner::RefreshIcons() {
  for (auto& icon : m_icons)
    if (icon) icon->Hide();
  if (m_persister) {
    auto& banners = m_persister->StoredData().banners;
    // Entry i belongs to icon i; surplus entries or icons are left out. An entry whose image is
    // missing leaves its place empty, and the others do not move up.
    size_t n = std::min(banners.size(), m_icons.size());
    for (size_t i = 0; i < n; ++i) {
      auto texture = CrossPromoUtils::LoadTexture(CrossPromoUtils::GetFileName(banners[i].img));
      if (!texture || !m_icons[i]) continue;  // an entry without its image is not shown
      m_icons[i]->SetSpriteAndUrl(CrossPromoUtils::MakeSprite(texture), banners[i].url);
      m_icons[i]->Show();
    }
  }
  RepositionIcons();
}

void CrossPromoBanner::RepositionIcons() {
  if (!m_persister || m_icons.empty() || !m_icons[0]) return;
  size_t n = std::min(m_icons.size(), m_persister->StoredData().banners.size());
  if (n == 0) return;
  bool horizontal = m_position == Position::top || m_position == Position::bottom;
  platform::Vec2 size = m_rectTransform->size();
  float length = horizontal ? size.x : size.y;
  // The first icon's size stands for all of them in the spacing below.
  float iconLength = horizontal ? m_icons[0]->GetScaledWidth() : m_icons[0]->GetScaledHeight();
  float h = (horizontal ? m_icons[0]->GetScaledHeight() : m_icons[0]->GetScaledWidth()) / 2;
  float o = m_offset * m_scaleSize;
  float half = m_viewThick / 2;
  // Distance from the banner's centre line that leaves the offset between icon and outer edge. For
  // thickness 100, icon height 80 and offset 5, a bottom banner gets 5 + 40 - 50 = -5, and a top
  // one gets 5.
  float across = 0;
  switch (m_position) {
    case Position::top: across = half - h - o; break;
    case Position::bottom: across = o + h - half; break;
    case Position::left: across = o + h - half; break;
    case Position::right: across = half - h - o; break;
  }
  // The free length is split into equal gaps, one before each icon and one after the last. Three
  // icons of 100 in a length of 1000 give 700 / 4 = 175, with centres at -275, 0 and 275. Icons
  // that do not fit make the gap negative and overlap.
  float gap = (length - static_cast<float>(n) * iconLength) / static_cast<float>(n + 1);
  for (size_t i = 0; i < n; ++i) {
    if (!m_icons[i]) continue;
    float along = -length / 2 + gap + iconLength / 2 + static_cast<float>(i) * (iconLength + gap);
    auto& rt = m_icons[i]->gameObject()->rect();
    // Centred anchors and pivot make the positions count from the middle of the banner, as the
    // formulas above assume.
    rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
    rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = horizontal ? platform::Vec2{along, across} : platform::Vec2{across, along};
  }
}

void CrossPromoBanner::Show(float delay) {
  // A pending countdown wins: any further call is ignored until it ends, one with delay 0
  // included.
  if (m_timer.Running()) return;
  if (delay == 0) ShowNow();
  else m_timer.Start(delay);
}

void CrossPromoBanner::ShowNow() {
  gameObject()->SetActive(true);
  if (m_tweenShow) m_tweens.PlayOnly(std::vector<std::shared_ptr<Brindle::Tween::ITween>>{m_tweenShow});
  for (auto& icon : m_icons)
    if (icon) icon->StartDelayAnimation();
}

void CrossPromoBanner::Hide() {
  m_timer.Drop();
  m_tweens.Stop();  // a slide still running would move the hidden banner back into view
  gameObject()->SetActive(false);
  // Back to the hidden place, so the next show slides the full way. The rect is unknown until
  // InitView has run.
  if (m_rectTransform) m_rectTransform->anchoredPosition = m_hidePos;
}

void CrossPromoBanner::UpdateView(float dt) {
  // The countdown comes first, so a slide it starts already moves in this step.
  if (m_timer.Advance(dt)) ShowNow();
  m_tweens.Update(dt);
  for (auto& icon : m_icons)
    if (icon) icon->UpdateIcon(dt);
}

// ---- pop-up ---------------------------------------------------------------------------------

void CrossPromoPopup::InitView(CrossPromoPersister* persister, bool hideAdText) {
  // The fade works on a canvas group, so one is added when the object has none.
  auto* group = gameObject()->GetComponent<platform::CanvasGroup>();
  if (!group) group = gameObject()->AddComponent<platform::CanvasGroup>();
  m_canvasGroup.Reset(group);
  if (m_scaleSize == 0) m_scaleSize = 1;
  m_persister.Reset(persister);
  m_timer.Drop();
  if (m_icon) m_icon->InitCrossPromoIcon(this, m_scaleSize, hideAdText);
  // Needs the icon's scale, so it follows the icon's set-up.
  SetCloseButtonScale();
  Hide();
  m_tweens.Clear();
  m_tweenShow = std::make_shared<CTweenFade>(gameObject(), 1.f, 0.2f, 0.f, Easing::Linear, TargetType::CanvasGroup);
  m_tweens.Add(m_tweenShow);
  RefreshIcon();
}

void CrossPromoPopup::SetCloseButtonScale() {
  if (!m_closeButton || !m_icon) return;
  auto& rt = m_closeButton->rect();
  rt.localScale = {m_scaleSize, m_scaleSize, 1};
  // Places the button 5 scaled units inside the icon's top left corner, measured from the centre.
  // At scale 1 an icon of 300 by 200 gives (-145, 95).
  rt.anchoredPosition = {5 * m_scaleSize - m_icon->GetScaledWidth() / 2, m_icon->GetScaledHeight() / 2 - 5 * m_scaleSize};
}

void CrossPromoPopup::RefreshIcon() {
  // With no pop-up entries the icon is left as it is; with an entry whose image cannot be loaded
  // it stays hidden.
  if (!m_persister || !m_icon || m_persister->StoredData().popups.empty()) return;
  m_icon->Hide();
  auto texture = CrossPromoUtils::LoadTexture(CrossPromoUtils::GetFileName(m_persister->GetPopupImage()));
  if (!texture) return;
  m_icon->SetSpriteAndUrl(CrossPromoUtils::MakeSprite(texture), m_persister->GetPopupURL());
  m_icon->Show();
}

void CrossPromoPopup::Show(float delay) {
  // Besides a pending countdown, a pop-up already on screen also ignores the call, so its fade
  // does not restart.
  if (m_timer.Running() || gameObject()->activeSelf()) return;
  if (delay == 0) ShowNow();
  else m_timer.Start(delay);
}

void CrossPromoPopup::ShowNow() {
  gameObject()->SetActive(true);
  if (m_tweenShow) m_tweens.PlayOnly(std::vector<std::shared_ptr<Brindle::Tween::ITween>>{m_tweenShow});
}

void CrossPromoPopup::Hide() {
  m_timer.Drop();
  m_tweens.Stop();
  gameObject()->SetActive(false);
  // The next fade has to start from fully transparent.
  if (m_canvasGroup) m_canvasGroup->alpha = 0;
}

void CrossPromoPopup::OnClose() {
  // Hidden first, so the change to the next entry is not seen. The index must move before
  // RefreshIcon, which reads the picture and link of the current entry.
  Hide();
  if (m_persister) m_persister->AddPopUpIndex();
  RefreshIcon();
}

void CrossPromoPopup::UpdateView(float dt) {
  if (m_timer.Advance(dt)) ShowNow();
  m_tweens.Update(dt);
}

PLATFORM_REGISTER_TYPE(CrossPromoIcon, "CrossPromoIcon");
PLATFORM_REGISTER_TYPE(BannerIcon, "BannerIcon");
PLATFORM_REGISTER_TYPE(PopupIcon, "PopupIcon");
PLATFORM_REGISTER_TYPE(CrossPromoBanner, "CrossPromoBanner");
PLATFORM_REGISTER_TYPE(CrossPromoPopup, "CrossPromoPopup");
PLATFORM_METHOD(CrossPromoIcon, OnPress);
PLATFORM_METHOD(CrossPromoPopup, OnClose);
