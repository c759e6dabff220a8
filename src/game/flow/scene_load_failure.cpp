/*
 * Fills an alert window with the load failure message and leaves the yes button as the way back.
 */
#include "game/flow/scene_load_failure.h"

#include "game/ui/alert/alert_window.h"

namespace scene_load_failure {

void Tell(AlertWindow& alert, const char* buttonTextId, void (*onBack)()) {
  alert.ShowLocalizedAlert(MESSAGE_TEXT_ID);
  alert.SetCallbackNo(false, nullptr, false);
  // A null onBack becomes an empty Callback, not one wrapping a null pointer.
  alert.SetCallbackYes(true, onBack ? AlertButton::Callback(onBack) : AlertButton::Callback(), true, false);
  if (auto* b = alert._yesButton.get()) b->SetLocalizedText(buttonTextId);
}

}  // namespace scene_load_failure
