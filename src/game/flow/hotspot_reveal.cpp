#include "game/flow/hotspot_reveal.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "game/localisation/localized_texts.h"
#include "game/persistence/persisters.h"
#include "game/play/gameplay_hub.h"
#include "game/scene/interaction/hotspot_names.h"
#include "game/scene/structural_composites.h"
#include "platform/ui/graphics.h"
#include "platform/ui/renderer.h"

using platform::Vec2;

PLATFORM_REGISTER(HotspotReveal);

namespace {

constexpr float kShortPress = 0.35f;  // a press of the button shorter than this is a tap
constexpr float kMargin = 4;          // pixels kept free at the drawing area's edges
constexpr float kGap = 6;             // between a thing and its name
constexpr float kPadX = 8, kPadY = 3;  // around a name on its backing

const platform::Color kOutline{0.55f, 0.92f, 1.0f, 0.95f};
const platform::Color kShadow{0, 0, 0, 0.55f};
const platform::Color kBacking{0.06f, 0.07f, 0.10f, 0.85f};

bool Overlaps(Vec2 aMin, Vec2 aMax, Vec2 bMin, Vec2 bMax) {
  return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
}

Vec2 Clamped(Vec2 at, Vec2 size, Vec2 areaMin, Vec2 areaMax) {
  float x = std::min(at.x, areaMax.x - size.x), y = std::min(at.y, areaMax.y - size.y);
  return {std::max(x, areaMin.x), std::max(y, areaMin.y)};
}

// A rectangle's outline as four bars `t` pixels thick, grown by `grow`.
void Frame(std::vector<std::pair<Vec2, Vec2>>& bars, Vec2 a, Vec2 b, float t, float grow) {
  a = a - Vec2{grow, grow};
  b = b + Vec2{grow, grow};
  bars.push_back({a, {b.x, a.y + t}});
  bars.push_back({{a.x, b.y - t}, b});
  bars.push_back({{a.x, a.y + t}, {a.x + t, b.y - t}});
  bars.push_back({{b.x - t, a.y + t}, {b.x, b.y - t}});
}

}  // namespace

void HotspotReveal::reflect(platform::Reflector& r) {
  r.field("_holdKey", _holdKey);
  r.field("_button", _button);
  r.field("_tapSeconds", _tapSeconds);
  r.field("_fontSize", _fontSize);
}

void HotspotReveal::Awake() {
  if (!Instance) Instance = this;
  // The player's option decides (off unless asked for); the options page lives on the title, so
  // the gameplay scene made after it reads the choice here.
  SetEnabled(OptionsData::Current().hotspotReveal());
  if (auto* es = platform::EventSystem::current())
    keyHandler_ = es->AddKeyHandler([this](const platform::KeyEvent& k) { return OnKey(k); }, this);
  if (auto* button = _button.get()) {
    auto* trigger = button->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = button->AddComponent<platform::EventTrigger>();
    platform::Ref<HotspotReveal> self(this);
    trigger->AddListener(platform::EventTriggerType::PointerDown, [self](platform::PointerEventData&) {
      if (!self || !self->enabled()) return;
      self->buttonHeld_ = true;
      self->pressedFor_ = 0;
    });
    trigger->AddListener(platform::EventTriggerType::PointerUp, [self](platform::PointerEventData&) {
      if (!self || !self->buttonHeld_) return;
      self->buttonHeld_ = false;
      if (self->pressedFor_ < kShortPress) self->tapLeft_ = self->_tapSeconds;
    });
    // A click entry makes the button a thing the keyboard focus reaches (Enter presses it).
    trigger->AddListener(platform::EventTriggerType::PointerClick, [](platform::PointerEventData&) {});
    button->SetActive(enabled());
  }
}

void HotspotReveal::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (auto* es = platform::EventSystem::current(); es && keyHandler_) es->RemoveKeyHandler(keyHandler_);
}

void HotspotReveal::OnEnable() {
  if (auto* button = _button.get()) button->SetActive(true);
}

void HotspotReveal::OnDisable() {
  keyHeld_ = buttonHeld_ = false;
  tapLeft_ = 0;
  Hide();
  if (auto* button = _button.get()) button->SetActive(false);
}

bool HotspotReveal::OnKey(const platform::KeyEvent& key) {
  if (!enabled() || key.key != _holdKey || key.ctrl || key.alt) return false;
  keyHeld_ = !key.released;
  return true;
}

void HotspotReveal::Update(float dt) {
  if (buttonHeld_) pressedFor_ += dt;
  else if (tapLeft_ > 0) tapLeft_ = std::max(0.f, tapLeft_ - dt);
  if (IsShowing()) {
    Refresh();
    ShowLabels();
  } else if (!shown_.empty()) {
    Hide();
  }
}

void HotspotReveal::Hide() {
  shown_.clear();
  for (auto& l : labels_)
    if (auto* g = l.get()) g->SetActive(false);
}

void HotspotReveal::Refresh() {
  shown_.clear();
  auto* es = platform::EventSystem::current();
  if (!es) return;
  // Taps act only in play: during a scene change or a scripted animation nothing is revealed.
  if (auto* hub = GameplayHub::Instance; hub && hub->GetGameState() != GameState::PLAY) return;
  auto* texts = LocalizedTextManager::Instance;
  const std::map<std::string, std::string>* english = nullptr;
  if (texts)
    if (auto it = texts->localizedTexts.find("en"); it != texts->localizedTexts.end()) english = &it->second;
  auto hasText = [&](const std::string& id) { return english && english->count(id) > 0; };
  const std::string lang = LocalizedTextManager::CurrentLanguage();

  for (auto& t : es->Tappables()) {
    platform::GameObject* obj = t.object;
    // Only the room and the close-up: the HUD, the bar and the menus are not part of a container.
    auto* owner = obj->GetComponentInParent<SaveableContainerObject>();
    if (!owner) continue;
    Shown s;
    s.object = obj;
    s.min = t.min;
    s.max = t.max;
    if (auto* click = obj->GetComponent<Clickable>()) {
      auto* container = dynamic_cast<SaveableContainerObject*>(click->_parentContainer.get());
      if (!container || !hotspot::IsLiveHotspot(*container)) continue;  // a tap would do nothing
      s.textId = hotspot::NameTextId(*container, hasText);
      if (!s.textId.empty() && texts) s.name = texts->GetLocalizedText(lang, s.textId);
    } else if (SaveableContainerObject::InLeavingContainer(obj)) {
      continue;
    }
    shown_.push_back(std::move(s));
  }

  // Lay the names out in screen pixels over the drawing area.
  auto* canvas = platform::Canvas::RootOf(gameObject());
  const float scale = canvas ? canvas->scaleFactor() : 1.f;
  const int pixelSize = std::max(6, static_cast<int>(std::lround(_fontSize * scale)));
  std::vector<Vec2> mins, maxs, sizes;
  std::vector<size_t> named;
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i].name.empty()) continue;
    Vec2 m = platform::MeasureTextLine(shown_[i].name, pixelSize);
    named.push_back(i);
    mins.push_back(shown_[i].min);
    maxs.push_back(shown_[i].max);
    sizes.push_back({std::ceil(m.x) + 2 * kPadX * scale, std::ceil(m.y) + 2 * kPadY * scale});
  }
  const Vec2 areaMin{kMargin, kMargin};
  const Vec2 areaMax{static_cast<float>(platform::Screen::width()) - kMargin,
                     static_cast<float>(platform::Screen::height()) - kMargin};
  std::vector<std::pair<Vec2, Vec2>> things;
  for (auto& sh : shown_) things.push_back({sh.min, sh.max});
  auto at = LayOut(mins, maxs, sizes, things, areaMin, areaMax);
  for (size_t k = 0; k < named.size(); ++k) {
    shown_[named[k]].labelMin = at[k];
    shown_[named[k]].labelMax = at[k] + sizes[k];
  }
}

void HotspotReveal::ShowLabels() {
  auto* canvas = platform::Canvas::RootOf(gameObject());
  const float scale = canvas ? canvas->scaleFactor() : 1.f;
  size_t used = 0;
  for (auto& s : shown_) {
    if (s.name.empty()) continue;
    if (used == labels_.size() || !labels_[used]) {
      auto* g = platform::GameObject::Create("Name", gameObject());
      auto* text = g->AddComponent<platform::Text>();
      text->color = platform::Color::White();
      text->alignment = platform::TextAnchor::MiddleCenter;
      text->wrap = false;
      if (used == labels_.size()) labels_.emplace_back(g);
      else labels_[used] = g;
    }
    platform::GameObject* g = labels_[used++].get();
    g->SetActive(true);
    auto* text = g->GetComponent<platform::Text>();
    text->text = s.name;
    text->fontSize = static_cast<int>(std::lround(_fontSize));
    auto& rt = g->rect();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = (s.labelMax - s.labelMin) / scale;
    rt.SetPosition(platform::ScreenToWorldFor(gameObject(), (s.labelMin + s.labelMax) * 0.5f));
  }
  for (size_t i = used; i < labels_.size(); ++i)
    if (auto* g = labels_[i].get()) g->SetActive(false);
}

void HotspotReveal::CollectQuads(std::vector<platform::DrawQuad>& out) const {
  if (!IsShowing()) return;
  const platform::GameObject* self = gameObject();
  auto quad = [&](Vec2 a, Vec2 b, platform::Color c) {
    platform::DrawQuad q;
    q.corners[0] = platform::ScreenToWorldFor(self, a);
    q.corners[1] = platform::ScreenToWorldFor(self, {a.x, b.y});
    q.corners[2] = platform::ScreenToWorldFor(self, b);
    q.corners[3] = platform::ScreenToWorldFor(self, {b.x, a.y});
    q.color = c;
    q.sprite = nullptr;
    out.push_back(q);
  };
  std::vector<std::pair<Vec2, Vec2>> bars;
  for (auto& s : shown_) {
    bars.clear();
    Frame(bars, s.min, s.max, 5, 3);
    for (auto& b : bars) quad(b.first, b.second, kShadow);
    bars.clear();
    Frame(bars, s.min, s.max, 3, 2);
    for (auto& b : bars) quad(b.first, b.second, kOutline);
  }
  // The backings after every outline, so that no outline crosses a name.
  for (auto& s : shown_) {
    if (s.name.empty()) continue;
    quad(s.labelMin - Vec2{1, 1}, s.labelMax + Vec2{1, 1}, kOutline);
    quad(s.labelMin, s.labelMax, kBacking);
  }
}

std::vector<Vec2> HotspotReveal::LayOut(const std::vector<Vec2>& targetMin, const std::vector<Vec2>& targetMax,
                                        const std::vector<Vec2>& sizes, const std::vector<std::pair<Vec2, Vec2>>& keepClear,
                                        Vec2 areaMin, Vec2 areaMax) {
  std::vector<Vec2> at;
  std::vector<std::pair<Vec2, Vec2>> placed;
  auto hits = [](const std::vector<std::pair<Vec2, Vec2>>& boxes, Vec2 p, Vec2 size) {
    int n = 0;
    for (auto& [a, b] : boxes)
      if (Overlaps(p, p + size, a, b)) ++n;
    return n;
  };
  for (size_t i = 0; i < sizes.size(); ++i) {
    const Vec2 lo = targetMin[i], hi = targetMax[i], size = sizes[i];
    const Vec2 c = (lo + hi) * 0.5f;
    const Vec2 wanted[] = {{c.x - size.x / 2, lo.y - kGap - size.y},
                           {c.x - size.x / 2, hi.y + kGap},
                           {hi.x + kGap, c.y - size.y / 2},
                           {lo.x - kGap - size.x, c.y - size.y / 2},
                           {c.x - size.x / 2, c.y - size.y / 2}};
    // Other things are kept clear when a wish allows it; other names always.
    auto othersHit = [&](Vec2 p) {
      int n = hits(keepClear, p, size);
      return Overlaps(p, p + size, lo, hi) ? n - 1 : n;
    };
    std::optional<Vec2> pick;
    for (int pass = 0; pass < 2 && !pick; ++pass)
      for (size_t k = 0; k < std::size(wanted); ++k) {
        Vec2 p = Clamped(wanted[k], size, areaMin, areaMax);
        // A wish beside the thing that the edge pushed over it is no longer beside it.
        bool pushedOver = k + 1 < std::size(wanted) && Overlaps(p, p + size, lo, hi);
        if (hits(placed, p, size) == 0 && (pass == 1 || (othersHit(p) <= 0 && !pushedOver))) {
          pick = p;
          break;
        }
      }
    if (!pick) {
      // The free place nearest the first wish on a fine grid over the whole area, each other
      // thing it covers counting as a long way off.
      const Vec2 first = Clamped(wanted[0], size, areaMin, areaMax);
      const float step = std::max(2.f, std::min(size.y, size.x) / 4);
      const float cover = (areaMax.x - areaMin.x) * (areaMax.y - areaMin.y);
      float best = -1;
      for (float y = areaMin.y; y + size.y <= areaMax.y + 0.01f; y += step)
        for (float x = areaMin.x; x + size.x <= areaMax.x + 0.01f; x += step) {
          Vec2 p{x, y};
          if (hits(placed, p, size)) continue;
          Vec2 d = p - first;
          float score = d.x * d.x + d.y * d.y + cover * static_cast<float>(std::max(0, othersHit(p)));
          if (best < 0 || score < best) {
            best = score;
            pick = p;
          }
        }
    }
    // A full area (nothing happens to fit): the first wish, even over another name.
    Vec2 p = pick ? *pick : Clamped(wanted[0], size, areaMin, areaMax);
    at.push_back(p);
    placed.push_back({p, p + size});
  }
  return at;
}
