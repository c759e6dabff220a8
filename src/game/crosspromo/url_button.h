#pragma once
// A stand-alone link button: tapping it opens its web address; it pulses gently to draw the eye.
#include <memory>
#include <string>

#include "framework/tween/chain.h"
#include "framework/ui/gestures.h"
#include "platform/core/object.h"

namespace Brindle::Parlor {

class UrlButton : public platform::Component {
 public:
  // Opens LinkAndroid (http and https only; anything else is refused with a log line).
  void OnTap();
  bool IsPulsing() const { return m_tweener && m_tweener->IsPlaying(); }

  void reflect(platform::Reflector& r) override {
    r.field("LinkAndroid", LinkAndroid);
    r.field("LinkIOS", LinkIOS);
  }
  std::string LinkAndroid;
  std::string LinkIOS;  // kept for the other store; not opened

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  std::unique_ptr<UI::CTapHandler> m_tapHandler;
  std::unique_ptr<Tween::CTweenChainer> m_tweener;
};

}  // namespace Brindle::Parlor
