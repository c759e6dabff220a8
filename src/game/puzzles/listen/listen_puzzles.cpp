/*
 * Runs two puzzles in which the player hears a series of sounds and repeats it: three fixed tunes
 * on keys, and a random series of bells drawn at each pull of a switch. In both, _isPlaying shuts
 * out input during playback, and a step counter follows first the playback and then the player's
 * answer. Playback is a chain of delayed steps, each of which schedules the next. Each delayed
 * step remembers the value of _playToken, so raising the token cancels whatever is still pending.
 * The lights show right and wrong answers, and the last right answer reports the puzzle solved.
 */
#include "game/puzzles/listen/listen_puzzles.h"

#include "game/play/gameplay_hub.h"
#include "game/puzzles/selection_puzzles.h"
#include "game/scene/ambient/sound_composites.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(PianoNote);
PLATFORM_REGISTER(RotatableKey);
PLATFORM_REGISTER(PuzzlePiano);
PLATFORM_REGISTER(PuzzleDoorS6);
PLATFORM_REGISTER(DraggableDoorSwitch);
PLATFORM_METHOD(PianoNote, OnPressNote);
PLATFORM_METHOD(PianoNote, OnPressExitNote);
PLATFORM_METHOD(RotatableKey, OnClick);
PLATFORM_METHOD(PuzzleDoorS6, ToggleSwitch);

namespace {
constexpr float SCENE_FADE_DURATION = 0.5f;
// Used for a note that has no delay of its own, so a short delay list does not stop the tune.
constexpr float DEFAULT_NOTE_DELAY = 0.5f;

// Hides a light and gives it back its full alpha for the next time it shows.
void HideLight(platform::Image* light) {
  if (!light) return;
  // The fade must end first, or it would go on lowering the alpha that the next line restores.
  platform::Tweens::Kill(light);
  light->color.a = 1;
  light->gameObject()->SetActive(false);
}

// Null for a missing object, child or Image. HideLight accepts null, so a result can be passed
// straight to it.
platform::Image* ChildImage(platform::GameObject* obj, size_t child) {
  if (!obj || obj->childCount() <= child) return nullptr;
  return obj->child(child)->GetComponent<platform::Image>();
}
}  // namespace

// ---- PianoNote -------------------------------------------------------------------------------

void PianoNote::reflect(platform::Reflector& r) {
  r.field("_onPressedNoteSprite", _onPressedNoteSprite);
  r.field("_noteImage", _noteImage);
  r.field("_soundable", _soundable);
  r.field("_puzzlePiano", _puzzlePiano);
}

void PianoNote::Awake() {
  // References set through reflection are kept; the lookups only fill gaps. The image must be
  // found before its sprite is remembered as the released look.
  if (!_noteImage) _noteImage = GetComponent<platform::Image>();
  if (!_soundable) _soundable = GetComponent<Soundable>();
  if (!_puzzlePiano) _puzzlePiano = GetComponentInParent<PuzzlePiano>();
  if (auto* img = _noteImage.get()) _initialSprite = img->sprite;
}

void PianoNote::SetNoteSprite(const platform::SpriteRef& sprite) {
  if (auto* img = _noteImage.get()) img->sprite = sprite;
}

// The argument has no effect: a note from the tune and one from the player look and sound the
// same. Without a pressed sprite only the sound plays.
void PianoNote::PlayNote(bool) {
  if (_onPressedNoteSprite) SetNoteSprite(_onPressedNoteSprite);
  PlaySoundable(_soundable);
}

void PianoNote::StopNote() { SetNoteSprite(_initialSprite); }

// Before a tune has been heard, a key still sounds but is not judged. It is judged only while the
// piano is checking.
void PianoNote::OnPressNote() {
  auto* piano = _puzzlePiano.get();
  if (!piano || piano->IsPlaying() || piano->IsSolved()) return;
  PlayNote(false);
  if (piano->IsChecking()) piano->CheckNote(this);
}

void PianoNote::OnPressExitNote() {
  auto* piano = _puzzlePiano.get();
  // A release during playback is ignored, so it cannot reset a key that the tune is showing as
  // pressed.
  if (piano && (piano->IsPlaying() || piano->IsSolved())) return;
  StopNote();
}

// ---- RotatableKey ----------------------------------------------------------------------------

void RotatableKey::reflect(platform::Reflector& r) {
  r.field("_parentButton", _parentButton);
  r.field("_key", _key);
  r.field("_puzzlePiano", _puzzlePiano);
  r.field("_soundable", _soundable);
}

void RotatableKey::Start() {
  if (!_parentButton) _parentButton = GetComponent<platform::Button>();
  if (!_soundable) _soundable = GetComponent<Soundable>();
  if (!_puzzlePiano) _puzzlePiano = GetComponentInParent<PuzzlePiano>();
  if (auto* button = _parentButton.get()) {
    platform::Ref<RotatableKey> self(this);
    button->onClick.AddListener([self] {
      if (self) self->OnClick();
    });
  }
}

void RotatableKey::OnClick() {
  auto* piano = _puzzlePiano.get();
  if (!piano || piano->IsPlaying()) return;
  // Tested here as well as by the button, so a direct call to OnClick neither sounds nor starts a
  // tune while the button is locked.
  if (auto* button = _parentButton.get(); button && !button->IsInteractable()) return;
  PlaySoundable(_soundable);
  piano->OnTapSwitch();
}

// ---- PuzzlePiano -----------------------------------------------------------------------------

void PuzzlePiano::reflect(platform::Reflector& r) {
  r.field("_correctSound", _correctSound);
  r.field("_song1", _song1);
  r.field("_song2", _song2);
  r.field("_song3", _song3);
  r.field("_delayToNextNote1", _delayToNextNote1);
  r.field("_delayToNextNote2", _delayToNextNote2);
  r.field("_delayToNextNote3", _delayToNextNote3);
  r.field("_switch", _switch);
  r.field("_antiqueKey", _antiqueKey);
  r.field("_lock", _lock);
  r.field("_keyCutoutShader", _keyCutoutShader);
  r.field("_indicators", _indicators);
  r.field("_puzzleable", _puzzleable);
}

void PuzzlePiano::Awake() {
  // -1 means that no tune has been asked for yet; the first OnTapSwitch turns it into 0.
  _curSong = -1;
  _curStep = 0;
  // Gathers the separate fields into lists so that _curSong can index tunes and delays alike.
  _songs = {_song1, _song2, _song3};
  _delayToNextNotes = {_delayToNextNote1, _delayToNextNote2, _delayToNextNote3};
  // Remembered because SetKeyFade swaps the key's material and needs the first one back.
  if (auto* key = _antiqueKey.get()) _initialKeyShader = key->material;
  for (auto& fault : ContentProblems(*this)) platform::Log::Error(fault);
}

// Collects faults without stopping the puzzle. Five notes with four delays are reported, while
// spare delays are not. Missing keys are reported once per tune, however many there are.
void PuzzlePiano::CheckContent(std::vector<std::string>& faults) const {
  const std::string who = "PuzzlePiano on " + gameObject()->name();
  const std::vector<platform::Ref<PianoNote>>* songs[] = {&_song1, &_song2, &_song3};
  const std::vector<float>* delays[] = {&_delayToNextNote1, &_delayToNextNote2, &_delayToNextNote3};
  for (size_t i = 0; i < 3; ++i) {
    const std::string tune = who + ": tune " + std::to_string(i + 1);
    if (songs[i]->empty()) faults.push_back(tune + " is empty");
    else if (delays[i]->size() < songs[i]->size())
      faults.push_back(tune + " has " + std::to_string(delays[i]->size()) + " delays for " +
                       std::to_string(songs[i]->size()) + " notes");
    for (auto& n : *songs[i])
      if (!n) {
        faults.push_back(tune + " names a missing key");
        break;
      }
  }
  if (_indicators.size() < 3) faults.push_back(who + ": " + std::to_string(_indicators.size()) + " indicators for 3 tunes");
}

void PuzzlePiano::Start() {
  for (auto& indicator : _indicators) {
    HideLight(ChildImage(indicator.get(), INDICATOR_INCORRECT));
    // When the puzzle is already solved at start, the right light of each indicator is lit at
    // once.
    if (auto* right = ChildImage(indicator.get(), INDICATOR_CORRECT)) right->gameObject()->SetActive(IsSolved());
  }
}

// Null before the first tune (-1) and after the last (3 of 3), which callers take to mean that
// there is nothing to play or check.
const std::vector<platform::Ref<PianoNote>>* PuzzlePiano::CurrentSong() const {
  if (_curSong < 0 || _curSong >= static_cast<int>(_songs.size())) return nullptr;
  return &_songs[static_cast<size_t>(_curSong)];
}

// With delays {0.4, 0.6}, step 1 gives 0.6 and step 2 falls back to 0.5.
float PuzzlePiano::DelayAfter(size_t step) const {
  if (_curSong < 0 || _curSong >= static_cast<int>(_delayToNextNotes.size())) return DEFAULT_NOTE_DELAY;
  auto& delays = _delayToNextNotes[static_cast<size_t>(_curSong)];
  return step < delays.size() ? delays[step] : DEFAULT_NOTE_DELAY;
}

void PuzzlePiano::OnShow() {
  _isShowing = true;
  SetKeyFade(1);
  if (auto* song = CurrentSong())
    for (auto& n : *song)
      if (n) n->StopNote();
}

void PuzzlePiano::WillHide() {
  // Cancels the pending note. A tune cut off here still hands the turn to the player, and a
  // half-entered answer starts again from its first note.
  ResetStuffAfterPlaying();
  _isShowing = false;
  SetKeyFade(0);
}

// Fades the lock and the key together. The key wears its first material during the fade and gets
// the cutout one only after a fade in has finished.
void PuzzlePiano::SetKeyFade(float fadeTo) {
  const bool in = fadeTo > 0;
  auto fade = [&](platform::Image* img, std::function<void()> done) {
    if (!img) return;
    platform::Tweens::Kill(img);
    // A fade in starts from alpha 0 and keeps the tint; a fade out starts from opaque white.
    img->color = in ? platform::Color{img->color.r, img->color.g, img->color.b, 0} : platform::Color::White();
    auto t = platform::DOFade(img, fadeTo, SCENE_FADE_DURATION).SetEase(in ? platform::Ease::InQuad : platform::Ease::OutQuad);
    if (done) t.OnComplete(std::move(done));
  };
  fade(_lock.get(), {});
  if (auto* key = _antiqueKey.get()) {
    key->material = _initialKeyShader;
    platform::Ref<PuzzlePiano> self(this);
    // The completion runs after this call has returned, so it holds its own copies of self and in.
    fade(key, [self, in] {
      if (!self || !self->_antiqueKey) return;
      self->_antiqueKey->material = in ? self->_keyCutoutShader : self->_initialKeyShader;
    });
  }
}

void PuzzlePiano::OnTapSwitch() {
  if (_isPlaying || IsSolved()) return;
  // Only the first turn picks a tune. Later turns repeat the current one, since _curSong moves on
  // only in CheckNote.
  if (_curSong == -1) _curSong = 0;
  if (!CurrentSong()) return;
  _isPlaying = true;
  _isChecking = false;
  _curStep = 0;
  SetSwitch(false);
  PlaySong(0.1f);
}

// Unlocking only sets the button. Locking also starts the key turning, which goes on until
// ResetStuffAfterPlaying stops it.
void PuzzlePiano::SetSwitch(bool isInteractable) {
  if (auto* button = _switch.get()) button->interactable = isInteractable;
  if (isInteractable) return;
  if (auto* key = _antiqueKey.get()) {
    auto& rect = key->rectTransform();
    // From 30 degrees the key runs to 389 and starts over at 30. The missing degree and the linear
    // ease make the endless loop look even.
    platform::DOLocalRotate(rect, rect.localEulerAngles.z + 359, ANTIQUE_KEY_ROTATION_SPEED,
                            platform::RotateMode::FastBeyond360)
        .SetEase(platform::Ease::Linear)
        .SetLoops(-1);
  }
}

// Each step releases the previous key, plays its own and schedules the next. With two notes, the
// first step plays note 0, the second releases it and plays note 1, and a third only releases note
// 1 and ends the tune. Hiding the puzzle ends it as well.
void PuzzlePiano::PlaySong(float delay) {
  platform::Ref<PuzzlePiano> self(this);
  const int token = _playToken;
  RunAmbientStepAfterDelay(this, delay, [self, token] {
    if (!self || token != self->_playToken) return;  // the tune was stopped meanwhile
    auto* song = self->CurrentSong();
    if (!song) return self->ResetStuffAfterPlaying();
    size_t step = static_cast<size_t>(self->_curStep);
    if (step > 0 && step - 1 < song->size())
      if (auto* prev = (*song)[step - 1].get()) prev->StopNote();
    if (step < song->size() && self->_isShowing) {
      if (auto* note = (*song)[step].get()) note->PlayNote(true);
      self->_curStep++;
      self->PlaySong(self->DelayAfter(step));
    } else {
      self->ResetStuffAfterPlaying();
    }
  });
}

// Also called when nothing is playing; then it only cancels pending steps and rewinds the answer.
void PuzzlePiano::ResetStuffAfterPlaying() {
  ++_playToken;
  if (auto* key = _antiqueKey.get()) platform::Tweens::Kill(&key->rectTransform());
  _curStep = 0;
  // Only a tune that was playing hands over to the player's turn.
  if (_isPlaying) _isChecking = true;
  _isPlaying = false;
}

// Runs after a right answer and a wrong one alike. It frees the switch, so the player must listen
// again before the next attempt is judged.
void PuzzlePiano::ResetStuffAfterChecking() {
  _curStep = 0;
  if (auto* button = _switch.get()) button->interactable = true;
  _isChecking = false;
}

void PuzzlePiano::SetIndicator(int indicatorIndex, int childIndex, bool isVisible) {
  if (indicatorIndex < 0 || indicatorIndex >= static_cast<int>(_indicators.size())) return;
  auto* light = ChildImage(_indicators[static_cast<size_t>(indicatorIndex)].get(), static_cast<size_t>(childIndex));
  if (!light) return;
  if (!isVisible) return HideLight(light);
  // A light shown again within its waiting time must not be put out by the earlier fade.
  platform::Tweens::Kill(light);
  light->color.a = 1;
  light->gameObject()->SetActive(true);
  if (childIndex != INDICATOR_INCORRECT) return;  // the right light stays
  platform::Ref<platform::Image> ref(light);
  // The wrong light stays for one second and fades for half a second, so it is gone after 1.5
  // seconds.
  platform::DOFade(light, 0, 0.5f).SetDelay(1).OnComplete([ref] { HideLight(ref.get()); });
}

// Compares the pressed key itself with the one the tune expects at this step. A wrong key ends the
// attempt but keeps the current tune.
void PuzzlePiano::CheckNote(PianoNote* note) {
  auto* song = CurrentSong();
  if (!song) return;
  const size_t step = static_cast<size_t>(_curStep);
  if (step >= song->size() || (*song)[step].get() != note) {
    ResetStuffAfterChecking();
    SetIndicator(_curSong, INDICATOR_INCORRECT, true);
    return;
  }
  // In a tune of four notes, the fourth right press makes the count 4, which is no longer below 4,
  // so the tune is complete.
  if (++_curStep < static_cast<int>(song->size())) return;
  PlaySoundable(_correctSound);
  // The indicator belongs to the tune just finished, so it is lit before _curSong moves on.
  SetIndicator(_curSong, INDICATOR_CORRECT, true);
  ResetStuffAfterChecking();
  if (++_curSong < static_cast<int>(_songs.size())) return;
  // Once the puzzle is solved, OnPressExitNote ignores the release, so the last key is reset here
  // or it would stay pressed.
  note->StopNote();
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
}

bool PuzzlePiano::SolveByTool() {
  if (IsSolved()) return false;
  // An empty tune has no last note to move _curSong on, so the attempt is refused before it
  // starts.
  for (auto& song : _songs)
    if (song.empty()) return false;
  if (_curSong < 0) _curSong = 0;
  while (!IsSolved() && CurrentSong()) {
    const int tune = _curSong;
    // ResetStuffAfterPlaying opens the player's turn only if a tune was playing, and it also
    // cancels a real playback under way.
    _isPlaying = true;  // as if the key had been turned and the tune heard
    ResetStuffAfterPlaying();
    // The loop keeps the list it started with, even though its last note moves _curSong to the
    // next tune.
    for (auto& n : *CurrentSong()) {
      if (!n) return false;
      n->OnPressNote();
      n->OnPressExitNote();
    }
    // No progress means that a press was not accepted; going on would repeat the same tune
    // forever.
    if (_curSong == tune) return false;
  }
  return IsSolved() || !_puzzleable;
}

// ---- PuzzleDoorS6 ----------------------------------------------------------------------------

void PuzzleDoorS6::reflect(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_switch", _switch);
  r.field("_switchPositionYs", _switchPositionYs);
  r.field("_bells", _bells);
  r.field("_lights", _lights);
  r.field("_bellSounds", _bellSounds);
  r.field("_lightSounds", _lightSounds);
  r.field("_maxBellSequence", _maxBellSequence);
}

void PuzzleDoorS6::Awake() {
  _bellCounter = 0;
  _bellSequence.clear();
  for (auto& fault : ContentProblems(*this)) platform::Log::Error(fault);
  for (size_t i = 0; i < _bells.size(); ++i) HideLight(BellLight(static_cast<int>(i)));
}

// A bell's tag must equal its index, because OnClickBell compares the tag with indices stored in
// the sequence. Only the first bad bell is reported.
void PuzzleDoorS6::CheckContent(std::vector<std::string>& faults) const {
  const std::string who = "PuzzleDoorS6 on " + gameObject()->name();
  if (_bells.empty()) faults.push_back(who + ": no bells");
  if (_switchPositionYs.size() < 2) faults.push_back(who + ": needs two switch positions");
  for (size_t i = 0; i < _bells.size(); ++i) {
    int tag = 0;
    if (!_bells[i] || !TryParseInt(_bells[i]->_viewTag, tag) || tag != static_cast<int>(i)) {
      faults.push_back(who + ": bell " + std::to_string(i) + " is missing or not tagged with its index");
      break;
    }
  }
}

void PuzzleDoorS6::Start() {
  for (auto& bellRef : _bells) {
    auto* bell = bellRef.get();
    if (!bell) continue;
    platform::Ref<PuzzleDoorS6> self(this);
    platform::Ref<UIButton> b(bell);
    bell->AddClickListener([self, b] {
      if (self && b) self->OnClickBell(b.get());
    });
  }
}

platform::Image* PuzzleDoorS6::BellLight(int index) const {
  if (index < 0 || index >= static_cast<int>(_bells.size()) || !_bells[static_cast<size_t>(index)]) return nullptr;
  return ChildImage(_bells[static_cast<size_t>(index)]->gameObject(), 0);
}

// Entry 1 is the height of a usable switch and entry 0 that of a used one. With {-40, 60}, locking
// moves it to -40. Without the entry, only the button's state changes.
void PuzzleDoorS6::SetSwitch(bool isUsable) {
  auto* button = _switch.get();
  if (!button) return;
  size_t entry = isUsable ? 1 : 0;
  if (entry < _switchPositionYs.size()) {
    auto& rect = button->targetGraphic ? button->targetGraphic->rectTransform() : button->rectTransform();
    rect.anchoredPosition.y = _switchPositionYs[entry];
  }
  button->interactable = isUsable;
}

// Each pull draws a new sequence. The switch then stays locked until a wrong answer or
// ResetSequence frees it.
void PuzzleDoorS6::ToggleSwitch() {
  if (_isPlaying || _bells.empty()) return;
  _isPlaying = true;
  SetSwitch(false);
  GenerateBellSequence();
  _bellCounter = 0;
  PlayBells(0.1f);
}

// Gives the bell to tap at a step, or null when the step lies outside the sequence or its bell is
// missing.
platform::GameObject* PuzzleDoorS6::AnswerTap(int step) const {
  if (step < 0 || step >= static_cast<int>(_bellSequence.size())) return nullptr;
  const int bell = _bellSequence[static_cast<size_t>(step)];
  if (bell < 0 || bell >= static_cast<int>(_bells.size()) || !_bells[static_cast<size_t>(bell)]) return nullptr;
  return _bells[static_cast<size_t>(bell)]->gameObject();
}

void PuzzleDoorS6::GenerateBellSequence() {
  // A generator of its own, seeded from the game's random source, so a seeded run repeats.
  platform::Rng rng(platform::Random::Global().Next());
  _bellSequence.clear();
  const int bells = static_cast<int>(_bells.size());
  // The draws are independent, so the same bell can come twice in a row. With no bells or a length
  // of zero the sequence stays empty.
  for (int i = 0; i < _maxBellSequence && bells > 0; ++i) _bellSequence.push_back(rng.Range(0, bells));
}

void PuzzleDoorS6::BellSound(int index) {
  if (index >= 0 && index < static_cast<int>(_bellSounds.size())) PlaySoundable(_bellSounds[static_cast<size_t>(index)]);
}

// The light stays on for the delay and then fades for half a second before done runs. A delay of
// 0.25 thus takes 0.75 seconds, with or without a light.
void PuzzleDoorS6::FadeBellLight(int index, float delay, std::function<void()> done) {
  auto* light = BellLight(index);
  if (!light) {
    // A bell without a light still keeps the rhythm.
    RunAmbientStepAfterDelay(this, delay + 0.5f, std::move(done));
    return;
  }
  platform::Tweens::Kill(light);
  light->color.a = 1;
  light->gameObject()->SetActive(true);
  platform::Ref<platform::Image> ref(light);
  platform::DOFade(light, 0, 0.5f).SetDelay(delay).OnComplete([ref, done = std::move(done)] {
    HideLight(ref.get());
    done();
  });
}

// Plays one bell and calls itself for the next. The 0.25 wait, 0.25 hold and 0.5 fade put the
// bells about one second apart.
void PuzzleDoorS6::PlayBells(float delay) {
  platform::Ref<PuzzleDoorS6> self(this);
  const int token = _playToken;
  RunAmbientStepAfterDelay(this, delay, [self, token] {
    if (!self || token != self->_playToken || !self->_isPlaying) return;
    if (self->_bellCounter >= static_cast<int>(self->_bellSequence.size())) return;
    int bell = self->_bellSequence[static_cast<size_t>(self->_bellCounter)];
    self->BellSound(bell);
    self->FadeBellLight(bell, 0.25f, [self, token] {
      if (!self || token != self->_playToken) return;
      if (++self->_bellCounter < static_cast<int>(self->_bellSequence.size())) {
        self->PlayBells(0.25f);
      } else {
        self->_isPlaying = false;
        // Back to zero, because the same counter now follows the player's answer.
        self->_bellCounter = 0;
      }
    });
  });
}

void PuzzleDoorS6::OnClickBell(UIButton* bell) {
  if (_isPlaying || _bellSequence.empty() || IsSolved() || !bell) return;
  int tag = 0;
  if (!TryParseInt(bell->_viewTag, tag)) return;
  if (_bellCounter >= static_cast<int>(_bellSequence.size()) || tag != _bellSequence[static_cast<size_t>(_bellCounter)]) {
    // A wrong bell does not ring; it goes straight to the wrong lights, which also drop the
    // sequence.
    ShowLights(false);
    return;
  }
  // Further clicks are refused until this bell's light has ended, so the answer advances one bell
  // at a time.
  _isPlaying = true;
  BellSound(tag);
  platform::Ref<PuzzleDoorS6> self(this);
  const int token = _playToken;
  FadeBellLight(tag, 0.5f, [self, token] {
    if (self) self->OnBellRung(token);
  });
}

// The counter moves on here, when the light has ended, and not at the click. A stale token means
// that the sequence was reset in between.
void PuzzleDoorS6::OnBellRung(int token) {
  if (token != _playToken) return;
  _isPlaying = false;
  if (++_bellCounter >= static_cast<int>(_bellSequence.size())) ShowLights(true);
}

void PuzzleDoorS6::ShowLights(bool isCorrect) {
  // Clearing the sequence makes OnClickBell refuse clicks until the next pull.
  _bellSequence.clear();
  _bellCounter = 0;
  _isPlaying = true;
  size_t entry = isCorrect ? 1 : 0;
  if (entry < _lightSounds.size()) PlaySoundable(_lightSounds[entry]);
  platform::Ref<PuzzleDoorS6> self(this);
  const int token = _playToken;
  // The end of the effect runs once, after the last light, however many lights there are.
  auto finish = [self, token, isCorrect] {
    if (!self || token != self->_playToken) return;
    self->_isPlaying = false;
    if (!isCorrect) {
      self->SetSwitch(true);
      return;
    }
    // The puzzle may have been solved by other means while the lights faded; then neither the
    // report nor the return to the scene is repeated.
    if (self->IsSolved()) return;
    if (auto* p = self->_puzzleable.get()) p->PuzzleSolved();
    ReturnToGameScene(false);
  };
  // The lights are collected first because their number must be known before the first fade can
  // end.
  std::vector<platform::Image*> shown;
  for (auto& lightObj : _lights)
    if (auto* light = ChildImage(lightObj.get(), entry)) shown.push_back(light);
  if (shown.empty()) {
    // Matches the 0.3 wait plus 0.3 fade of the lights, so the outcome comes at the same time
    // without them.
    RunAmbientStepAfterDelay(this, 0.6f, finish);
    return;
  }
  // Shared by the completions, which run after this function has returned. With three lights it
  // goes 3, 2, 1, 0, and the last one calls finish.
  auto remaining = std::make_shared<size_t>(shown.size());
  for (auto* light : shown) {
    platform::Tweens::Kill(light);
    light->color.a = 1;
    light->gameObject()->SetActive(true);
    platform::Ref<platform::Image> ref(light);
    platform::DOFade(light, 0, 0.3f).SetDelay(0.3f).OnComplete([ref, remaining, finish] {
      HideLight(ref.get());
      if (--*remaining == 0) finish();
    });
  }
}

void PuzzleDoorS6::ResetSequence() {
  // Pending bells and light endings carry the old token, so they change nothing after the reset.
  ++_playToken;
  _isPlaying = false;
  SetSwitch(true);
  _bellCounter = 0;
  _bellSequence.clear();
  for (size_t i = 0; i < _bells.size(); ++i) HideLight(BellLight(static_cast<int>(i)));
  for (auto& lightObj : _lights)
    for (size_t c = 0; c < 2; ++c) HideLight(ChildImage(lightObj.get(), c));
}

bool PuzzleDoorS6::SolveByTool() {
  if (IsSolved() || _bells.empty()) return false;
  // A fresh sequence, as a pull draws it, heard at once.
  ResetSequence();
  SetSwitch(false);
  GenerateBellSequence();
  // A copy, because ShowLights clears _bellSequence on the last bell while this loop still walks
  // it.
  std::vector<int> sequence = _bellSequence;
  for (int bell : sequence) {
    if (bell < 0 || bell >= static_cast<int>(_bells.size()) || !_bells[static_cast<size_t>(bell)]) return false;
    const int before = _bellCounter;
    OnClickBell(_bells[static_cast<size_t>(bell)].get());
    // An accepted click sets _isPlaying; if it is still false, the click was refused.
    if (!_isPlaying) return false;
    // As if the player waited for the bell's light: it ends now, and its pending end is dropped.
    HideLight(BellLight(bell));
    // The raised token is passed on, so this call is accepted, while the one queued by the click
    // holds the old value and is dropped.
    OnBellRung(++_playToken);
    // After the last bell the counter is back at zero and the sequence is empty, so only a
    // sequence still in progress must show a step of one.
    if (_bellCounter != before + 1 && !_bellSequence.empty()) return false;
  }
  // The answer is complete here, but PuzzleSolved follows only when the right lights have faded.
  return true;
}

// ---- DraggableDoorSwitch ---------------------------------------------------------------------

void DraggableDoorSwitch::OnEndDrag(platform::PointerEventData& e) {
  auto* door = _puzzleDoorLogic.get();
  // With a start height of 200, a release at 200 or 260 pulls the switch and one at 199 does not.
  if (_dragPos && e.position.y >= _dragPos->y && door && door->IsSwitchUsable()) door->ToggleSwitch();
  // Cleared after each drag, so a drag end without a recorded start does nothing.
  _dragPos.reset();
}
