/*
 * Declares the view interface, a small countdown, the icons and the two views built from them.
 * Nothing here advances by itself: countdowns and tweens move only when the owner calls UpdateView
 * with the elapsed time. A view refers to its icons through handles, and each icon refers back to
 * its view to report presses and, in the banner, to ask whether it is still visible. InitView has
 * to be called before a view is shown, since it supplies the persister, the tween and the icons'
 * back references.
 */
#pragma once
// The cross-promotion views of the main menu: a banner of icons that slides in at one edge and a
// pop-up showing one entry at a time. Both read the cache of the cross-promotion persister; the
// main menu drives them through ICrossPromoView.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/tween/chain.h"
#include "game/crosspromo/crosspromo_data.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/ui/graphics.h"

// Lets an icon talk to either view without knowing which one it belongs to.
class ICrossPromoView {
 public:
  virtual ~ICrossPromoView() = default;
  virtual bool IsVisible() const = 0;
  virtual void InitView(CrossPromoPersister* persister, bool hideAdText) = 0;
  // A delay of 0 shows the view within the call; otherwise UpdateView shows it once the countdown
  // has run out.
  virtual void Show(float delay) = 0;
  virtual void Hide() = 0;
  virtual void UpdateView(float dt) = 0;
  // The banner does nothing here, while the pop-up closes and moves on to its next entry.
  virtual void OnIconPress() = 0;
};

// A countdown that is either running or absent.
struct CrossPromoTimer {
  // Empty means not running, which keeps a countdown of 0 seconds distinct from none: that one
  // fires at the next Advance.
  std::optional<float> remaining;
  bool Running() const { return remaining.has_value(); }
  void Start(float seconds) { remaining = seconds; }
  void Drop() { remaining.reset(); }
  // True in the step it runs out (the timer is then dropped).
  bool Advance(float dt) {
    if (!remaining) return false;
    *remaining -= dt;
    // Started with 5 and stepped by 2, it holds 3, then 1, then passes zero and reports true in
    // the third step. The overshoot is discarded.
    if (*remaining > 0) return false;
    remaining.reset();
    return true;
  }
};

class CrossPromoIcon : public platform::Component {
 public:
  virtual void InitCrossPromoIcon(ICrossPromoView* controller, float scaleSize, bool hideAdText);
  // The icon's button: opens the link (http and https only), then tells the view.
  virtual void OnPress();

  void SetSpriteAndUrl(platform::SpriteRef sprite, std::string url);
  void Show() { gameObject()->SetActive(true); }
  void Hide() { gameObject()->SetActive(false); }
  float GetWidth() const;
  float GetHeight() const;
  // The rect's size does not include the local scale, so layout code uses these: a width of 120 at
  // scale 0.5 counts as 60.
  float GetScaledWidth() const { return GetWidth() * m_scaleSize; }
  float GetScaledHeight() const { return GetHeight() * m_scaleSize; }
  void InitScaleSize(float scale);
  const std::string& Url() const { return m_url; }
  ICrossPromoView* Controller() const;

  void reflect(platform::Reflector& r) override {
    r.field("m_image", m_image);
    r.field("m_placeHolder", m_placeHolder);
  }
  platform::Ref<platform::Image> m_image;
  platform::Ref<platform::GameObject> m_placeHolder;  // carries the icon's tween components

 protected:
  platform::Ref<platform::Component> m_controller;  // the view, which is a component
  ICrossPromoView* m_controllerView = nullptr;
  // Tells Controller() whether an empty m_controller means the view is gone.
  bool m_controllerIsComponent = false;
  platform::RectTransform* m_rect = nullptr;
  float m_scaleSize = 1;
  std::string m_url;
};

class BannerIcon : public CrossPromoIcon {
 public:
  void InitCrossPromoIcon(ICrossPromoView* controller, float scaleSize, bool hideAdText) override;
  void StartDelayAnimation();
  void UpdateIcon(float dt);
  void StartAnimation();
  bool IsWaiting() const { return m_timer.Running(); }
  bool IsShaking() const { return m_moveTween && m_moveTween->IsPlaying(); }

  void reflect(platform::Reflector& r) override {
    // Without the base call the image and placeholder would not be reflected for banner icons.
    CrossPromoIcon::reflect(r);
    r.field("m_adText", m_adText);
  }
  platform::Ref<platform::GameObject> m_adText;  // the "ad" label

 private:
  CrossPromoTimer m_timer;
  std::unique_ptr<Brindle::Tween::CTweenChainer> m_moveTween;
  platform::Rng m_rand;
};

// Adds no behaviour; it keeps the base set-up, which ignores hideAdText, and has no shake.
class PopupIcon : public CrossPromoIcon {};

class CrossPromoBanner : public platform::Component, public ICrossPromoView {
 public:
  PLATFORM_NESTED_ENUM(Position, top, bottom, left, right)

  bool IsVisible() const override { return gameObject()->activeSelf(); }
  void InitView(CrossPromoPersister* persister, bool hideAdText) override;
  void Show(float delay) override;
  void Hide() override;
  void UpdateView(float dt) override;
  void OnIconPress() override {}

  void InitPosition();
  void RefreshIcons();
  void RepositionIcons();
  platform::Vec2 ShowPos() const { return m_showPos; }
  platform::Vec2 HidePos() const { return m_hidePos; }
  bool IsWaitingToShow() const { return m_timer.Running(); }

  void reflect(platform::Reflector& r) override {
    r.field("m_position", m_position);
    r.field("m_icons", m_icons);
    r.field("m_scaleSize", m_scaleSize);
    // The thickness is left out because it is a constant.
    r.field("m_offset", m_offset);
  }
  Position m_position = Position::bottom;
  std::vector<platform::Ref<BannerIcon>> m_icons;
  float m_scaleSize = 1;
  // Space between the icons and the banner's outer edge, multiplied by m_scaleSize in the layout.
  float m_offset = 0;
  // Serves both as the banner's size across its edge and as the distance it slides, so the hidden
  // banner lies just beyond its shown place.
  static constexpr float m_viewThick = 100;

 private:
  void ShowNow();
  platform::Vec2 m_showPos, m_hidePos;
  CrossPromoTimer m_timer;
  Brindle::Tween::CTweenChainer m_tweens;
  // Also held by m_tweens; kept here so ShowNow can name the tween to play. Null until InitView.
  std::shared_ptr<Brindle::Tween::ITween> m_tweenShow;
  bool m_hideAdText = false;
  platform::Ref<CrossPromoPersister> m_persister;
  // Points into the banner's own game object and is null until InitView. RepositionIcons uses it
  // unchecked, relying on m_persister being set in that same call.
  platform::RectTransform* m_rectTransform = nullptr;
};

class CrossPromoPopup : public platform::Component, public ICrossPromoView {
 public:
  bool IsVisible() const override { return gameObject()->activeSelf(); }
  void InitView(CrossPromoPersister* persister, bool hideAdText) override;
  void Show(float delay) override;
  void Hide() override;
  void UpdateView(float dt) override;
  // Following the link counts as closing, so the same entry is not offered twice in a row when
  // others are stored.
  void OnIconPress() override { OnClose(); }
  // The close button.
  void OnClose();

  void SetCloseButtonScale();
  void RefreshIcon();

  void reflect(platform::Reflector& r) override {
    r.field("m_icon", m_icon);
    r.field("m_closeButton", m_closeButton);
    r.field("m_scaleSize", m_scaleSize);
  }
  platform::Ref<PopupIcon> m_icon;
  platform::Ref<platform::GameObject> m_closeButton;
  float m_scaleSize = 1;

 private:
  void ShowNow();
  CrossPromoTimer m_timer;
  // Found or added in InitView; its alpha is what Hide resets and the show tween raises.
  platform::Ref<platform::CanvasGroup> m_canvasGroup;
  Brindle::Tween::CTweenChainer m_tweens;
  std::shared_ptr<Brindle::Tween::ITween> m_tweenShow;
  platform::Ref<CrossPromoPersister> m_persister;
};
