#pragma once
// The hint book: one hint at a time, the first unsolved one first, stepping to the next or
// previous unsolved hint, with a picture for the hints that have one.
#include <string>
#include <vector>

#include "game/persistence/persisters.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

// One hint picture; it fades in or out.
class HintImageUnit : public platform::Component {
 public:
  static constexpr float FADE_DURATION = 0.3f;

  std::string _hintId;
  platform::Ref<platform::CanvasGroup> _canvasGroup;

  void reflect(platform::Reflector& r) override;
  virtual void SetVisible(bool isVisible);
  bool IsVisible() const { return gameObject()->activeSelf(); }

 protected:
  void Awake() override;
};

class HintImageContainer : public platform::Component {
 public:
  std::vector<platform::Ref<HintImageUnit>> _hintImageUnits;

  void reflect(platform::Reflector& r) override;
  void ShowHintImage(const std::string& hintId);
};

class HintContainer : public platform::Component {
 public:
  int _curShownHint = -1;
  HintData _curHintData;
  platform::Ref<platform::Text> _hintText;
  platform::Ref<HintImageContainer> _hintImageContainer;
  platform::Ref<platform::CanvasGroup> _showImageButton;
  // The hints this game has puzzles for; the book offers no others. Empty: every hint of the list.
  std::vector<std::string> _hintIds;

  void reflect(platform::Reflector& r) override;

  // Called by the hint subscene each time it is shown.
  void ShowCurrentHint() { ShowHintByIndex(GetCurAvailableHint()); }
  int GetCurAvailableHint() const;
  int GetNextAvailableHint() const;
  int GetPreviousAvailableHint() const;
  void ShowNextHint();
  void ShowPreviousHint();
  void ShowHintByIndex(int index);
  void ShowHintText(const std::string& textId);
  bool CanShowNextHint(int) const { return true; }  // hints are never limited

 protected:
  void Start() override { ShowCurrentHint(); }

 private:
  const std::vector<HintData>* Hints() const;
  // Unsolved, and one of this game's hints.
  bool IsOffered(const HintData& hint) const;
};
