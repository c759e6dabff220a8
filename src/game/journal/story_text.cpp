/*
 * Shows one line of story text on a panel that fades in, holds and fades out, and joins it with
 * the subtitle of a sound. Messages have precedence: a subtitle arriving during a message is added
 * beneath it, while a message replaces a subtitle and carries it along only if it is recent. Both
 * paths use Show, which restarts the fade.
 */
#include "game/journal/story_text.h"

#include "game/localisation/localized_texts.h"
#include "platform/core/engine.h"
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
  // Repeating the message already on view changes nothing, so repeated triggers don't restart its
  // fade.
  if (msg.empty() || msg == _curMessage) return;
  _curMessage = msg;
  _messageIsSubtitle = false;
  // The sound that came with this message (a pick-up, a lock) stays told under it.
  bool joined = !_subtitle.empty() && platform::Engine::Get().unscaledTime() - _subtitleAt <= SUBTITLE_JOIN_SECONDS;
  // An older subtitle is forgotten here, so it can't be attached to this message.
  if (!joined) _subtitle.clear();
  Show(joined ? msg + "\n" + _subtitle : msg, color.value_or(DefaultTextColor));
}

void StoryTextUI::ShowSubtitle(const std::string& line) {
  if (line.empty()) return;
  _subtitle = line;
  _subtitleAt = platform::Engine::Get().unscaledTime();
  // A subtitle on view doesn't count as a message, so a newer one replaces it and starts a new
  // fade.
  if (!_curMessage.empty() && !_messageIsSubtitle) {
    // A message on view keeps its place and its time; the sound is told under it.
    if (auto* t = StoryText.get()) t->text = _curMessage + "\n" + line;
    return;
  }
  _curMessage = line;
  _messageIsSubtitle = true;
  Show(line, SubtitleColor);
}

void StoryTextUI::Show(const std::string& text, platform::Color color) {
  auto* panel = PanelCanvasGroup.get();
  platform::Tweens::Kill(panel);
  if (auto* t = StoryText.get()) {
    t->text = text;
    t->color = color;
  }
  if (!panel) return;
  panel->alpha = 0;
  platform::Ref<StoryTextUI> self(this);
  platform::Ref<platform::CanvasGroup> weakPanel(panel);
  // Both times are copied now, so later changes to the fields don't affect this message. It lasts
  // two fades plus the hold.
  float hold = ShowDuration, fade = FadeDuration;
  platform::DOFade(panel, 1, FadeDuration).OnComplete([self, weakPanel, hold, fade] {
    if (!self || !weakPanel) return;
    platform::DOFade(weakPanel.get(), 0, fade).SetDelay(hold).OnComplete([self] {
      if (self) self->Reset();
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
  // The running fade is stopped first, or it would overwrite the alpha set below.
  platform::Tweens::Kill(panel);
  Reset();
  if (panel) panel->alpha = isVisible ? 1.f : 0.f;
}
