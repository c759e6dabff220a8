#pragma once
// Close-ups that play a sequence for the player to repeat: the piano (three fixed tunes played
// by turning its key) and the bell door (a new random bell sequence on every pull of its switch).
#include <optional>
#include <string>
#include <vector>

#include "game/puzzles/puzzle_interfaces.h"
#include "game/play/scripted_answer.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/ui/views.h"
#include "platform/core/random.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"

class PuzzlePiano;

// A piano key: sounds and shows its pressed picture while held.
class PianoNote : public platform::Component, public platform::IPointerDownHandler, public platform::IPointerUpHandler {
 public:
  platform::SpriteRef _onPressedNoteSprite;
  platform::Ref<platform::Image> _noteImage;  // default: the Image on this object
  platform::Ref<Soundable> _soundable;        // default: the Soundable on this object
  platform::SpriteRef _initialSprite;         // the image's sprite when created
  platform::Ref<PuzzlePiano> _puzzlePiano;    // default: the piano above

  void reflect(platform::Reflector& r) override;
  void OnPressNote();
  void OnPressExitNote();
  void PlayNote(bool isAutomated);
  void StopNote();
  void SetNoteSprite(const platform::SpriteRef& sprite);

  void OnPointerDown(platform::PointerEventData&) override { OnPressNote(); }
  void OnPointerUp(platform::PointerEventData&) override { OnPressExitNote(); }

 protected:
  void Awake() override;
};

// The piano's key: turning it plays the current tune.
class RotatableKey : public platform::Component {
 public:
  platform::Ref<platform::Button> _parentButton;  // default: the Button on this object
  platform::Ref<platform::GameObject> _key;
  platform::Ref<PuzzlePiano> _puzzlePiano;
  platform::Ref<Soundable> _soundable;  // default: the Soundable on this object

  void reflect(platform::Reflector& r) override;
  void OnClick();

 protected:
  void Start() override;
};

class PuzzlePiano : public platform::Component, public IViewListener, public IContentRules, public IToolSolvable {
 public:
  static constexpr int INDICATOR_INCORRECT = 0;
  static constexpr int INDICATOR_CORRECT = 1;
  static constexpr float ANTIQUE_KEY_ROTATION_SPEED = 10;

  int _curSong = -1;
  int _curStep = 0;
  bool _isPlaying = false;
  bool _isChecking = false;
  platform::Ref<Soundable> _correctSound;
  std::vector<platform::Ref<PianoNote>> _song1, _song2, _song3;
  std::vector<float> _delayToNextNote1, _delayToNextNote2, _delayToNextNote3;
  std::vector<std::vector<platform::Ref<PianoNote>>> _songs;
  std::vector<std::vector<float>> _delayToNextNotes;
  platform::Ref<platform::Button> _switch;
  platform::Ref<platform::Image> _antiqueKey, _lock;
  // The key's two looks: the cut-out one it wears while shown, and the one it had when created.
  platform::Material _keyCutoutShader = platform::Material::Cutout;
  platform::Material _initialKeyShader = platform::Material::None;
  std::vector<platform::Ref<platform::GameObject>> _indicators;  // child 0 wrong, child 1 right light
  platform::Ref<Puzzleable> _puzzleable;
  bool _isShowing = false;

  void reflect(platform::Reflector& r) override;
  void OnShow() override;
  void WillHide() override;
  void OnHide() override {}

  void OnTapSwitch();
  void SetSwitch(bool isInteractable);
  void SetKeyFade(float fadeTo);
  void SetIndicator(int indicatorIndex, int childIndex, bool isVisible);
  void CheckNote(PianoNote* note);
  void ResetStuffAfterChecking();
  void ResetStuffAfterPlaying();
  bool IsPlaying() const { return _isPlaying; }
  bool IsChecking() const { return _isChecking; }
  int GetCurrentSong() const { return _curSong; }
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  void PlaySong(float delay);
  // Repeats every remaining tune key by key, as a player who has listened would.
  bool SolveByTool() override;
  // Each line names the object: "<type> on <object>: <fault>".
  void CheckContent(std::vector<std::string>& faults) const override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  const std::vector<platform::Ref<PianoNote>>* CurrentSong() const;
  float DelayAfter(size_t step) const;
  int _playToken = 0;  // tells a pending step of an abandoned tune to stop
};

// The bell door: the switch rings a random sequence the player must ring back.
class PuzzleDoorS6 : public platform::Component, public IViewListener, public IContentRules, public IToolSolvable, public IScriptedAnswer {
 public:
  platform::GameObject* AnswerTap(int step) const override;
  platform::Ref<Puzzleable> _puzzleable;
  bool _isPlaying = false;
  platform::Ref<platform::Button> _switch;
  std::vector<float> _switchPositionYs;  // entry 0: pulled down, entry 1: up and usable
  std::vector<platform::Ref<UIButton>> _bells;  // view tag: the index; child 0: the light
  std::vector<platform::Ref<platform::GameObject>> _lights;  // child 0 wrong, child 1 right light
  std::vector<platform::Ref<Soundable>> _bellSounds;
  std::vector<platform::Ref<Soundable>> _lightSounds;  // entry 0 wrong, entry 1 right
  int _bellCounter = 0;
  std::vector<int> _bellSequence;
  int _maxBellSequence = 7;

  void reflect(platform::Reflector& r) override;
  void OnShow() override {}
  void WillHide() override {}
  void OnHide() override { ResetSequence(); }

  void ToggleSwitch();
  void SetSwitch(bool isUsable);
  void GenerateBellSequence();
  void PlayBells(float delay);
  void OnClickBell(UIButton* bell);
  void BellSound(int index);
  void ShowLights(bool isCorrect);
  void ResetSequence();
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  bool IsSwitchUsable() const { return _switch && _switch->interactable; }
  // Draws a sequence as a pull does and rings it back bell by bell, each light ending as the
  // player waits for it;
  // false when there are no bells.
  bool SolveByTool() override;
  // Each line names the object: "<type> on <object>: <fault>".
  void CheckContent(std::vector<std::string>& faults) const override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  platform::Image* BellLight(int index) const;
  void FadeBellLight(int index, float delay, std::function<void()> done);
  void OnBellRung(int token);
  int _playToken = 0;
};

// The door's switch: a drag that does not end lower than it began pulls it.
class DraggableDoorSwitch : public platform::Component,
                            public platform::IBeginDragHandler,
                            public platform::IDragHandler,
                            public platform::IEndDragHandler {
 public:
  platform::Ref<PuzzleDoorS6> _puzzleDoorLogic;
  std::optional<platform::Vec2> _dragPos;

  void reflect(platform::Reflector& r) override { r.field("_puzzleDoorLogic", _puzzleDoorLogic); }
  void OnBeginDrag(platform::PointerEventData& e) override { _dragPos = e.position; }
  void OnDrag(platform::PointerEventData&) override {}
  void OnEndDrag(platform::PointerEventData& e) override;
};
