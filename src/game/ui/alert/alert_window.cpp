/*
 * Drives a message box whose buttons run their callbacks after a wait. ShowAlert raises a serial
 * number, and a press remembers the number it saw. RunClick then runs the callback and compares
 * the two: an equal serial lets the window hide if asked and reset itself, while a changed one
 * leaves the new message and its callbacks in place.
 */
#include "game/ui/alert/alert_window.h"

#include "game/localisation/localized_texts.h"
#include "platform/core/methods.h"

PLATFORM_REGISTER(AlertWindow);
PLATFORM_REGISTER(AlertButton);

namespace {
void SetActiveText(const platform::Ref<platform::Text>& t, bool on) {
  if (auto* text = t.get()) text->gameObject()->SetActive(on);
}
void SetString(const platform::Ref<platform::Text>& t, const std::string& s) {
  if (auto* text = t.get()) text->text = s;
}
}  // namespace

// ---- AlertButton ---------------------------------------------------------------------------

void AlertButton::reflect(platform::Reflector& r) {
  r.field("_alertWindow", _alertWindow);
  r.field("_text", _text);
}

void AlertButton::Show(bool flag) { gameObject()->SetActive(flag); }

void AlertButton::SetLocalizedText(const std::string& textId) { SetString(_text, LocalizedTextManager::Get(textId)); }

// Replaces the earlier callback. Reset passes false and nullptr to hide the button and drop its
// callback in one call.
void AlertButton::SetClickCallback(bool flag, Callback callback, bool shouldShowLoading) {
  _shouldShowLoading = shouldShowLoading;
  Show(flag);
  _clickCallback = std::move(callback);
}

void AlertButton::OnClick() {
  // A second press while the first is still waiting to run would otherwise undo its loading
  // text and close the window twice.
  if (_isPending || !gameObject()->activeInHierarchy()) return;
  // RunClick lowers this after the wait, and OnDisable lowers it when the wait is cut short.
  _isPending = true;
  auto* window = _alertWindow.get();
  // Read before the action can run. A press at serial 3 whose action calls ShowAlert finds 4
  // afterwards, so the new message is kept.
  int serial = window ? window->AlertSerial() : 0;
  if (window) window->OnStartClickAlertButton(this);
  StartSequence(RunClick(_shouldShowLoading ? 0.1f : 0.f, serial));
}

platform::Sequence AlertButton::RunClick(float wait, int serial) {
  // Waiting lets the loading text be drawn before a long action blocks the frame.
  co_await platform::WaitSeconds{wait};
  // Lowered before the action, so both exits below leave the button ready for another press.
  _isPending = false;
  // Moved out before the call, because the action may install a new callback on this same button
  // while it runs.
  Callback action = std::move(_clickCallback);
  // A moved-from std::function has no specified content, so it is emptied here, before the action
  // can set a new one.
  _clickCallback = nullptr;
  if (action) action();
  auto* window = _alertWindow.get();
  if (window && window->AlertSerial() != serial) {
    // The action put up a follow-up message: keep it, only the loading is over.
    window->ShowLoadingText(false);
    co_return;
  }
  if (window) window->OnDoneClickAlertButton(this);
  _shouldShowLoading = false;
}

// ---- AlertWindow ---------------------------------------------------------------------------

void AlertWindow::reflect(platform::Reflector& r) {
  r.field("_title", _title);
  r.field("_message", _message);
  r.field("_loadingText", _loadingText);
  r.field("_yesButton", _yesButton);
  r.field("_noButton", _noButton);
}

// Blanks texts, callbacks and flags, but leaves the button labels, the serial and the window's own
// active state alone.
void AlertWindow::Reset() {
  SetString(_title, "");
  SetString(_message, "");
  for (auto* b : {_yesButton.get(), _noButton.get()})
    if (b) b->SetClickCallback(false, nullptr, false);
  _hideOnDoneYes = _hideOnDoneNo = _shouldShowLoading = false;
  ShowLoadingText(false);
}

AlertWindow& AlertWindow::ShowLocalizedAlert(const std::string& textId) { return ShowAlert(LocalizedTextManager::Get(textId)); }

AlertWindow& AlertWindow::ShowAlert(const std::string& msg) {
  // SetMessage alone does not raise this, so an action that only changes the text is still
  // followed by the reset.
  ++_alertSerial;
  // Reset keeps the labels, so any custom ones from an earlier message are replaced here.
  if (auto* b = _yesButton.get()) b->SetLocalizedText("alert_yes");
  if (auto* b = _noButton.get()) b->SetLocalizedText("alert_no");
  // Awake blanks the texts through Reset, so the message is set after the activation.
  gameObject()->SetActive(true);
  return SetMessage(msg);
}

AlertWindow& AlertWindow::SetCallbackYes(bool flag, AlertButton::Callback callback, bool hideOnDoneYes,
                                         bool shouldShowLoading) {
  // Kept twice: the window decides on the loading text with it, the button on the length of its
  // wait.
  _shouldShowLoading = shouldShowLoading;
  if (auto* b = _yesButton.get()) b->SetClickCallback(flag, std::move(callback), shouldShowLoading);
  _hideOnDoneYes = hideOnDoneYes;
  return *this;
}

AlertWindow& AlertWindow::SetCallbackNo(bool flag, AlertButton::Callback callback, bool hideOnDoneNo) {
  if (auto* b = _noButton.get()) b->SetClickCallback(flag, std::move(callback), false);
  _hideOnDoneNo = hideOnDoneNo;
  return *this;
}

AlertWindow& AlertWindow::SetTitle(const std::string& txt) {
  SetString(_title, txt);
  return *this;
}

AlertWindow& AlertWindow::SetLocalizedTitle(const std::string& textId) { return SetTitle(LocalizedTextManager::Get(textId)); }

AlertWindow& AlertWindow::SetMessage(const std::string& msg) {
  SetString(_message, msg);
  return *this;
}

AlertWindow& AlertWindow::SetLocalizedMessage(const std::string& textId) {
  return SetMessage(LocalizedTextManager::Get(textId));
}

AlertWindow& AlertWindow::ShowLoadingText(bool flag) {
  SetActiveText(_loadingText, flag);
  return *this;
}

void AlertWindow::OnStartClickAlertButton(AlertButton* button) {
  // A press on No leaves the loading text as it is.
  if (!button || button != _yesButton.get()) return;
  ShowLoadingText(_shouldShowLoading);
  _shouldShowLoading = false;
}

void AlertWindow::OnDoneClickAlertButton(AlertButton* button) {
  bool hide = false;
  if (button && button == _yesButton.get()) hide = _hideOnDoneYes;
  else if (button && button == _noButton.get()) hide = _hideOnDoneNo;
  // "Stays active" when not hiding: a window already closed is not brought back.
  if (hide) gameObject()->SetActive(false);
  // Comes last because it clears the hide flags read above. It runs for an unknown button too.
  Reset();
}

PLATFORM_METHOD(AlertButton, OnClick);
