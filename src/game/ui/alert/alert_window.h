#pragma once
// A modal message box: a title, a message, a Yes and a No button, and a loading text shown while
// a Yes action runs. Callers show a message, then configure the buttons they want; the calls
// return the window so they can be chained.
#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/ui/graphics.h"

class AlertWindow;

class AlertButton : public platform::Component {
 public:
  using Callback = std::function<void()>;

  platform::Ref<AlertWindow> _alertWindow;
  platform::Ref<platform::Text> _text;
  Callback _clickCallback;
  bool _shouldShowLoading = false;

  void reflect(platform::Reflector& r) override;
  void Show(bool flag);
  void SetLocalizedText(const std::string& textId);
  void SetClickCallback(bool flag, Callback callback, bool shouldShowLoading);
  // The platform button's click.
  void OnClick();
  bool IsPending() const { return _isPending; }

 protected:
  void OnDisable() override { _isPending = false; }  // a stopped wait never runs

 private:
  platform::Sequence RunClick(float wait, int serial);
  bool _isPending = false;
};

class AlertWindow : public platform::Component {
 public:
  platform::Ref<platform::Text> _title;
  platform::Ref<platform::Text> _message;
  platform::Ref<platform::Text> _loadingText;
  platform::Ref<AlertButton> _yesButton;
  platform::Ref<AlertButton> _noButton;
  bool _hideOnDoneYes = false;
  bool _hideOnDoneNo = false;
  bool _shouldShowLoading = false;

  void reflect(platform::Reflector& r) override;

  void Reset();
  AlertWindow& ShowLocalizedAlert(const std::string& textId);
  AlertWindow& ShowAlert(const std::string& msg);
  AlertWindow& SetCallbackYes(bool flag, AlertButton::Callback callback, bool hideOnDoneYes, bool shouldShowLoading);
  AlertWindow& SetCallbackNo(bool flag, AlertButton::Callback callback, bool hideOnDoneNo);
  AlertWindow& SetTitle(const std::string& txt);
  AlertWindow& SetLocalizedTitle(const std::string& textId);
  AlertWindow& SetMessage(const std::string& msg);
  AlertWindow& SetLocalizedMessage(const std::string& textId);
  AlertWindow& ShowLoadingText(bool flag);

  void OnStartClickAlertButton(AlertButton* button);
  void OnDoneClickAlertButton(AlertButton* button);

  // Counts ShowAlert calls, so a button can tell that its action put up a new message.
  int AlertSerial() const { return _alertSerial; }
  bool IsShowing() const { return gameObject()->activeSelf(); }

 protected:
  void Awake() override { Reset(); }

 private:
  int _alertSerial = 0;
};
