#include "game/journal/story_text.h"

#include "game/localisation/localized_texts.h"
#include "platform/core/random.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(StoryTextUI);

void StoryTextUI::reflect(platform::Reflector& r) {
  r.field("StoryText", StoryText);
  r.field("PanelCanvasGroup", PanelCanvasGroup);
  r.field("DefaultTextColor", DefaultTextColor);
  r.field("ShowDuration", ShowDuration);
  r.field("FadeDuration", FadeDuration);
  r.field("_wrongInventoryTextIds", _wrongInventoryTextIds);
}

void StoryTextUI::Awake() {
  _curMessage.clear();
  if (auto* g = PanelCanvasGroup.get()) g->alpha = 0;
}

void StoryTextUI::ShowStoryText(const std::string& msg, std::optional<platform::Color> color) {
  if (msg.empty() || msg == _curMessage) return;
  auto* panel = PanelCanvasGroup.get();
  platform::Tweens::Kill(panel);
  _curMessage = msg;
  if (auto* t = StoryText.get()) {
    t->text = msg;
    t->color = color.value_or(DefaultTextColor);
  }
  if (!panel) return;
  panel->alpha = 0;
  platform::Ref<StoryTextUI> self(this);
  platform::Ref<platform::CanvasGroup> weakPanel(panel);
  float hold = ShowDuration, fade = FadeDuration;
  platform::DOFade(panel, 1, FadeDuration).OnComplete([self, weakPanel, hold, fade] {
    if (!self || !weakPanel) return;
    platform::DOFade(weakPanel.get(), 0, fade).SetDelay(hold).OnComplete([self] {
      if (self) self->_curMessage.clear();
    });
  });
}

void StoryTextUI::ShowRandomWrongInventoryText() {
  if (_wrongInventoryTextIds.empty()) return;
  int i = platform::Random::Range(0, static_cast<int>(_wrongInventoryTextIds.size()));
  ShowStoryText(LocalizedTextManager::Get(_wrongInventoryTextIds[i]));
}

void StoryTextUI::SetVisible(bool isVisible) {
  auto* panel = PanelCanvasGroup.get();
  platform::Tweens::Kill(panel);
  Reset();
  if (panel) panel->alpha = isVisible ? 1.f : 0.f;
}
