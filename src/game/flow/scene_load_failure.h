#pragma once
// A platform scene that cannot be loaded (broken content): the scene on show stays, the player
// is told in a few words and given the way back to the title; the log has named the cause.
#include <string>

class AlertWindow;

namespace scene_load_failure {

// The text the player reads, and the label of the way back.
inline constexpr const char* MESSAGE_TEXT_ID = "scene_load_failed";
inline constexpr const char* BACK_TEXT_ID = "scene_load_back";

// A scene left for the title because the next one failed to load: the title tells it.
inline std::string pendingScene;

// Puts the message up on `alert` with one button; `onBack` runs when it is pressed.
void Tell(AlertWindow& alert, const char* buttonTextId, void (*onBack)());

}  // namespace scene_load_failure
