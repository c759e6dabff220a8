#pragma once
// The hotspot reveal: while the player holds its key (H) or its HUD button, every thing a tap
// acts on in the room or the open close-up is outlined, and each hotspot's name is drawn beside
// it in the player's language on a dark backing. A short tap on the button keeps the reveal up
// for a moment. Names are laid out so that none overlaps another or leaves the drawing area.
//
// It is switched on and off as a whole with SetEnabled (off: no key, no button, nothing drawn).
// Sits on a full-canvas object drawn over the game; it takes no taps itself.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/drawable.h"
#include "platform/core/object.h"
#include "platform/ui/events.h"

class HotspotReveal : public platform::Component, public platform::ICustomDrawable {
 public:
  static inline HotspotReveal* Instance = nullptr;

  std::string _holdKey = "h";
  // The HUD button: pressed and held, it reveals until let go; a short tap reveals for
  // `_tapSeconds`. Its object is hidden while the reveal is switched off.
  platform::Ref<platform::GameObject> _button;
  float _tapSeconds = 3;
  float _fontSize = 20;  // canvas units

  struct Shown {
    platform::Ref<platform::GameObject> object;  // what a tap reaches
    platform::Vec2 min, max;                     // its rectangle, screen pixels
    std::string textId;                          // "" for a part with no name (a puzzle piece)
    std::string name;                            // the text in the player's language
    platform::Vec2 labelMin, labelMax;           // the name's backing, screen pixels
  };

  void reflect(platform::Reflector& r) override;
  void CollectQuads(std::vector<platform::DrawQuad>& out) const override;

  // Whether the reveal is up now, and what it shows (refreshed every frame while up).
  bool IsShowing() const { return enabled() && (keyHeld_ || buttonHeld_ || tapLeft_ > 0); }
  const std::vector<Shown>& shown() const { return shown_; }

  // Places boxes of the given sizes near their targets (screen pixels, y up) inside `area`,
  // none over another: below the target, else above, right, left or over it, first where it
  // covers none of `keepClear` (the other things on show) and then anywhere, else at the
  // nearest free place. Returns each box's lower-left corner.
  static std::vector<platform::Vec2> LayOut(const std::vector<platform::Vec2>& targetMin,
                                            const std::vector<platform::Vec2>& targetMax,
                                            const std::vector<platform::Vec2>& sizes,
                                            const std::vector<std::pair<platform::Vec2, platform::Vec2>>& keepClear,
                                            platform::Vec2 areaMin, platform::Vec2 areaMax);

 protected:
  void Awake() override;
  void Update(float dt) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void Hide();
  void ShowLabels();
  bool OnKey(const platform::KeyEvent& key);

  bool keyHeld_ = false, buttonHeld_ = false;
  float tapLeft_ = 0;
  float pressedFor_ = 0;
  int keyHandler_ = 0;
  std::vector<Shown> shown_;
  std::vector<platform::Ref<platform::GameObject>> labels_;  // one Text object per name, reused
};
