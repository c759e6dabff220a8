/*
 * Runs a link button: starting it attaches the tap handler and a repeating scale pulse, each frame
 * advances the pulse, and a tap opens the configured address.
 */
#include "game/crosspromo/url_button.h"

#include "framework/tween/tween.h"
#include "platform/core/methods.h"
#include "platform/ui/url_opener.h"

namespace Brindle::Parlor {

void UrlButton::Start() {
  m_tapHandler = std::make_unique<UI::CTapHandler>(gameObject(), [this] { OnTap(); });
  m_tweener = std::make_unique<Tween::CTweenChainer>(Tween::TweenerType::Simultaneous);
  auto pulse = std::make_shared<Tween::CTweenScale>(Tween::TargetType::RectTransform, gameObject(),
                                                    Tween::ScaleData({1.1f, 1.1f}, 1.f, Tween::Easing::OutQuad, 0.f),
                                                    Tween::LoopData(-1, Tween::Loop::Yoyo));
  m_tweener->PlayOnly(std::vector<std::shared_ptr<Tween::ITween>>{pulse});
}

void UrlButton::Update(float dt) {
  // The tweener exists only once Start has built it, so an earlier call does nothing.
  if (m_tweener) m_tweener->Update(dt);
}

void UrlButton::OnTap() {
  // With no address set, a tap does nothing.
  if (!LinkAndroid.empty()) platform::OpenURL(LinkAndroid);
}

PLATFORM_REGISTER_TYPE(UrlButton, "UrlButton");
PLATFORM_METHOD(UrlButton, OnTap);

}  // namespace Brindle::Parlor
