#pragma once
// The story text line: one message at a time, faded in, held, faded out. A request to repeat the
// message still on view is ignored.
#include <optional>
#include <string>
#include <vector>

#include "game/play/gameplay_hub.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

class StoryTextUI : public platform::Component, public IStoryLine {
 public:
  platform::Ref<platform::Text> StoryText;
  platform::Ref<platform::CanvasGroup> PanelCanvasGroup;
  platform::Color DefaultTextColor{0.8f, 0.4f, 0, 1};
  float ShowDuration = 2.5f;
  float FadeDuration = 0.5f;
  std::vector<std::string> _wrongInventoryTextIds;
  std::string _curMessage;

  void reflect(platform::Reflector& r) override;
  void ShowStoryText(const std::string& msg, std::optional<platform::Color> color = std::nullopt) override;
  void ShowRandomWrongInventoryText() override;
  void SetVisible(bool isVisible) override;
  void Reset() {
    _curMessage.clear();
    _subtitle.clear();
  }
  // A sound effect told in words ("[door creaks]"): under the message on view, or alone. A
  // message that comes right after the sound keeps it under itself.
  void ShowSubtitle(const std::string& line);
  // Subtitles are drawn in this colour, apart from what the story says.
  platform::Color SubtitleColor{0.75f, 0.8f, 0.9f, 1};
  static constexpr float SUBTITLE_JOIN_SECONDS = 0.5f;

 protected:
  void Awake() override;

 private:
  void Show(const std::string& text, platform::Color color);
  std::string _subtitle;      // the sound told on the line now ("" when none)
  float _subtitleAt = -1;     // when it came (unscaled seconds)
  bool _messageIsSubtitle = false;
};
