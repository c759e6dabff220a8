/*
 * Runs close-ups that are solved by one short act: a timed fire, a tap that starts an animation, a
 * key turned until an engine starts, covers scraped off a wall, and a view that plays to its end.
 * The animated ones set SHOWING_ANIMATION when play must wait and have to set PLAY again
 * themselves, either in a delayed step on the gameplay hub or in Update once the animator state
 * has finished. The wall sets no such state: its covers report to it, and it is solved when the
 * last one is scraped. The helpers at the top quietly skip whatever is not there.
 */
#include "game/puzzles/single/single_action_puzzles.h"

#include "game/localisation/localized_texts.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "game/play/gameplay_hub.h"
#include "game/ui/animator_state.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

PLATFORM_REGISTER(PuzzleBurnManor);
PLATFORM_REGISTER(PuzzleGlobeHead);
PLATFORM_METHOD(PuzzleGlobeHead, OnClickTapArea);
PLATFORM_METHOD(PuzzleGlobeHead, PlayGlassBreakSound);
PLATFORM_REGISTER(PuzzleIgniteTruck);
PLATFORM_METHOD(PuzzleIgniteTruck, OnClickKey);
PLATFORM_REGISTER(PuzzleScrapeWall);
PLATFORM_REGISTER(ScrapingCover);
PLATFORM_METHOD(ScrapingCover, OnClick);
PLATFORM_REGISTER(PuzzleTelescope);

namespace {

void SetState(GameState s) {
  if (auto* hub = GameplayHub::Instance) hub->SetGameState(s);
}

// Runs `step` later on the gameplay controller, so it still runs when the close-up is hidden.
void Later(std::function<void()> step, float delay) {
  // Without a hub the step is dropped and not run at once, so nothing that depends on it happens.
  if (auto* hub = GameplayHub::Instance) hub->ProcessEnumerator(std::move(step), delay);
}

void Shake(float duration, float magnitude) {
  if (auto* hub = GameplayHub::Instance) hub->ShakeScene(duration, magnitude);
}

void ShowTextById(const std::string& textId) {
  auto* hub = GameplayHub::Instance;
  // The line and the text come from two separate objects; if either is absent, no text is shown.
  if (!hub || !LocalizedTextManager::Instance) return;
  if (auto* line = hub->GetStoryLine()) line->ShowStoryText(LocalizedTextManager::Get(textId));
}

void Trigger(const platform::Ref<platform::Animator>& animator, const char* name) {
  if (auto* a = animator.get()) a->SetTrigger(name);
}

// Leaves a puzzle alone that is already solved, so a delayed step that arrives late can't report
// it twice.
void Solve(const platform::Ref<Puzzleable>& puzzleable) {
  if (auto* p = puzzleable.get(); p && !p->_hasSolved) p->PuzzleSolved();
}

bool HasAnimator(const platform::Component* c, const platform::Ref<platform::Animator>& animator) {
  // The content check runs before the default animator is looked up, so one on the same object
  // counts as set.
  return animator || c->GetComponent<platform::Animator>();
}

}  // namespace

// ---- PuzzleBurnManor -------------------------------------------------------------------------

void PuzzleBurnManor::reflect(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_manorFireSound", _manorFireSound);
  r.field("_animator", _animator);
}

void PuzzleBurnManor::CheckContent(std::vector<std::string>& faults) const {
  if (!_puzzleable) faults.push_back("_puzzleable is not set");
}

void PuzzleBurnManor::Start() {
  LogContentFaults(this);
  _opened = true;
  Burn();
}

bool PuzzleBurnManor::Burn() {
  if (_started || !GameData::Instance) return false;
  if (GameData::Instance->GetPlayerData()._burnManorCounter < GameConstant::MAX_BURN_MANOR) return false;
  if (_puzzleable && _puzzleable->_hasSolved) return false;
  // Set only after every refusal above, so a call that came too early can be repeated.
  _started = true;
  PlaySoundable(_manorFireSound);
  Trigger(_animator, PLAY_ANIM_NAME);
  Shake(5.5f, 0.8f);
  SetState(GameState::SHOWING_ANIMATION);
  // The delayed step keeps the Puzzleable and not this object, so it can solve and give play back
  // even if this component is gone by then.
  platform::Ref<Puzzleable> puzzleable = _puzzleable;
  Later(
      [puzzleable] {
        auto* hub = GameplayHub::Instance;
        if (hub && LocalizedTextManager::Instance)
          if (auto* line = hub->GetStoryLine())
            line->ShowStoryText(LocalizedTextManager::Instance->GetLocalizedText(LocalizedTextManager::CurrentLanguage(),
                                                                                 STORY_TEXT_ID));
        // The puzzle is solved before play returns, so the player can't act in between.
        Solve(puzzleable);
        SetState(GameState::PLAY);
      },
      7.2f);
  // Starts the fire loop 0.3 seconds after play has returned.
  Later(
      [] {
        auto* hub = GameplayHub::Instance;
        if (!hub) return;
        auto* found = hub->GetGameContainer(ContainerType::SOUND, FIRE_LOOP_NAME);
        // The cast gives null for a container that was not found as well as for one of another
        // type, and both end here without a sound.
        if (auto* container = dynamic_cast<SaveableContainerObject*>(found))
          container->BroadcastEventFromRoot(ComponentEvent::PLAY_AWAKE_LOOP_SOUND, container);
      },
      7.5f);
  return true;
}

// ---- PuzzleGlobeHead -------------------------------------------------------------------------

void PuzzleGlobeHead::reflect(platform::Reflector& r) {
  r.field("_animator", _animator);
  r.field("_puzzleable", _puzzleable);
  r.field("_pickable", _pickable);
  r.field("_tapAreaImage", _tapAreaImage);
  r.field("_rainSound", _rainSound);
  r.field("_horrorSound", _horrorSound);
  r.field("_glassBreakSound", _glassBreakSound);
}

void PuzzleGlobeHead::CheckContent(std::vector<std::string>& faults) const {
  if (!HasAnimator(this, _animator)) faults.push_back("_animator is not set");
  if (!_puzzleable) faults.push_back("_puzzleable is not set");
  if (!_pickable) faults.push_back("_pickable is not set");
  if (!_tapAreaImage) faults.push_back("_tapAreaImage is not set");
}

void PuzzleGlobeHead::Start() {
  LogContentFaults(this);
  if (!_animator) _animator = GetComponent<platform::Animator>();
  if (auto* image = _tapAreaImage.get()) {
    // The listener holds a reference and tests it on each tap, so a tap that arrives after this
    // object has gone does nothing.
    platform::Ref<PuzzleGlobeHead> self(this);
    auto* obj = image->gameObject();
    auto tap = [self] {
      if (self) self->OnClickTapArea();
    };
    // The event trigger is used only where there is no button, so one tap can't be handled twice.
    if (auto* button = obj->GetComponent<platform::Button>()) button->onClick.AddListener(tap);
    else if (auto* trigger = obj->GetComponent<platform::EventTrigger>())
      trigger->AddListener(platform::EventTriggerType::PointerClick, [tap](platform::PointerEventData&) { tap(); });
  }
  // The gem stays hidden until the puzzle is solved; a close-up opened again afterwards shows it
  // at once.
  if (auto* gem = _pickable.get()) gem->gameObject()->SetActive(IsSolved());
  if (IsSolved()) {
    SetTapAreaEnabled(false);
    AnimateAppleGem();
  }
}

void PuzzleGlobeHead::OnHide() {
  if (auto* s = _rainSound.get()) s->StopSound();
}

void PuzzleGlobeHead::SetTapAreaEnabled(bool enabled) {
  // Only the image's part in hit testing changes: it stays visible but no longer takes taps.
  if (auto* image = _tapAreaImage.get()) image->raycastTarget = enabled;
}

void PuzzleGlobeHead::OnClickTapArea() {
  if (IsSolved() || _isClicked) return;
  // Another animation may be holding the game. The tap is refused before _isClicked is set, so it
  // can be tried again later.
  if (auto* hub = GameplayHub::Instance; hub && hub->GetGameState() == GameState::SHOWING_ANIMATION) return;
  _isClicked = true;
  PlaySoundable(_horrorSound);
  SetState(GameState::SHOWING_ANIMATION);
  SetTapAreaEnabled(false);
  platform::Ref<platform::Animator> animator = _animator;
  // The animation starts two seconds after the horror sound. Nothing is solved here: Update waits
  // for the animator to finish that state.
  Later([animator] { Trigger(animator, PLAY_ANIM_NAME); }, 2);
}

void PuzzleGlobeHead::Update(float) {
  if (IsSolved() || !_puzzleable) return;
  // The end of the animation drives the solution, so a changed clip length needs no change in the
  // code.
  if (!HasFinishedState(_animator.get(), PLAY_ANIM_NAME)) return;
  _puzzleable->PuzzleSolved();
  AnimateAppleGem();
  SetState(GameState::PLAY);
}

void PuzzleGlobeHead::AnimateAppleGem() {
  auto* gem = _pickable.get();
  // The bobbing never ends by itself, so the flag keeps a second call from laying another tween
  // over the first.
  if (!gem || _bobbing) return;
  _bobbing = true;
  gem->gameObject()->SetActive(true);
  platform::DOPunchAnchorPos(gem->gameObject()->rect(), {0, 1.5f}, 1, 0, 1).SetLoops(-1);
}

bool PuzzleGlobeHead::SolveByTool() {
  if (IsSolved() || _isClicked) return false;
  OnClickTapArea();
  // True means the tap was accepted; the puzzle itself is solved when the animation ends.
  return _isClicked;
}

// ---- PuzzleIgniteTruck -----------------------------------------------------------------------

void PuzzleIgniteTruck::reflect(platform::Reflector& r) {
  r.field("_animator", _animator);
  r.field("_puzzleable", _puzzleable);
  r.field("_soundable", _soundable);
  r.field("_carStartingSound", _carStartingSound);
}

void PuzzleIgniteTruck::CheckContent(std::vector<std::string>& faults) const {
  if (!HasAnimator(this, _animator)) faults.push_back("_animator is not set");
  if (!_puzzleable) faults.push_back("_puzzleable is not set");
}

void PuzzleIgniteTruck::Start() { LogContentFaults(this); }

void PuzzleIgniteTruck::OnClickKey() {
  // One turn runs at a time, and after the last try the key stays dead for good.
  if (_isPlayingAnim || _igniteCounter >= IGNITE_MAX_TRIES) return;
  if (!_animator) _animator = GetComponent<platform::Animator>();
  _isPlayingAnim = true;
  PlaySoundable(_soundable);
  // Counted before the tests below, so the last turn already sees the full count, here and in the
  // delayed step.
  ++_igniteCounter;
  Trigger(_animator, PLAY_ANIM_NAME);
  // The turn that starts the engine holds play (the way back included) until the puzzle is
  // solved: a player who left in those two seconds would find the close-up solved and shut,
  // with its gem still inside.
  if (_igniteCounter >= IGNITE_MAX_TRIES) SetState(GameState::SHOWING_ANIMATION);
  platform::Ref<PuzzleIgniteTruck> self(this);
  Later(
      [self] {
        if (!self) return;
        if (self->_igniteCounter >= IGNITE_MAX_TRIES) {
          Later(
              [self] {
                if (!self) return;
                PlaySoundable(self->_carStartingSound);
                Shake(1, 0.5f);
                Trigger(self->_animator, IDLE_ANIM_NAME);
                // The last half second needs only the Puzzleable, so the solution and the return
                // to play no longer depend on this close-up.
                platform::Ref<Puzzleable> puzzleable = self->_puzzleable;
                Later(
                    [puzzleable] {
                      Solve(puzzleable);
                      SetState(GameState::PLAY);
                    },
                    0.5f);
                // Freeing the flag doesn't free the key: the full counter still refuses further
                // turns.
                self->_isPlayingAnim = false;
              },
              1);
        } else {
          Trigger(self->_animator, IDLE_ANIM_NAME);
          ShowTextById(KEY_TEXT_ID);
          self->_isPlayingAnim = false;
        }
      },
      0.5f);
}

bool PuzzleIgniteTruck::SolveByTool() {
  if (_isPlayingAnim || _igniteCounter >= IGNITE_MAX_TRIES) return false;
  // One short of the limit, so the single turn below is the one that starts the engine and runs
  // the whole sequence.
  _igniteCounter = IGNITE_MAX_TRIES - 1;
  OnClickKey();
  // The sequence has begun; the puzzle is solved about two seconds later.
  return true;
}

// ---- Scraping the wall -----------------------------------------------------------------------

void PuzzleScrapeWall::reflect(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_scrapingCovers", _scrapingCovers);
  r.field("_requiredInventoryName", _requiredInventoryName);
  r.field("_requiredInventoryTextId", _requiredInventoryTextId);
}

void PuzzleScrapeWall::CheckContent(std::vector<std::string>& faults) const {
  if (!_puzzleable) faults.push_back("_puzzleable is not set");
  if (_scrapingCovers.empty()) faults.push_back("_scrapingCovers is empty");
  // Empty slots are named by their index, because a single one keeps the wall from ever being
  // solved.
  for (size_t i = 0; i < _scrapingCovers.size(); ++i)
    if (!_scrapingCovers[i]) faults.push_back("_scrapingCovers[" + std::to_string(i) + "] is not set");
  if (_requiredInventoryName.empty()) faults.push_back("_requiredInventoryName is not set");
}

void PuzzleScrapeWall::Start() { LogContentFaults(this); }

// More than a question: a refusal also shows the hint text, so ask only when the player or the
// tool is really about to scrape.
bool PuzzleScrapeWall::CanScrape() {
  auto* hub = GameplayHub::Instance;
  auto* bar = hub ? hub->GetInventoryBar() : nullptr;
  auto* selected = bar ? bar->GetSelectedInventory() : nullptr;
  // An empty required name matches no item, so such a wall can't be scraped at all.
  if (selected && !_requiredInventoryName.empty() && selected->GetCollectibleName() == _requiredInventoryName) return true;
  ShowTextById(_requiredInventoryTextId);
  return false;
}

int PuzzleScrapeWall::ScrapedCount() const {
  int n = 0;
  for (auto& c : _scrapingCovers)
    if (c && c->_hasBeenScraped) ++n;
  return n;
}

void PuzzleScrapeWall::CheckScrapingCovers() {
  // An empty list is a content fault (logged when created); it never counts as scraped.
  if (_scrapingCovers.empty() || (_puzzleable && _puzzleable->_hasSolved)) return;
  // An empty slot counts as not scraped and blocks the solution, though ScrapedCount merely skips
  // it.
  for (auto& c : _scrapingCovers)
    if (!c || !c->_hasBeenScraped) return;
  Solve(_puzzleable);
  auto* hub = GameplayHub::Instance;
  // The tool is used up only here, after the last cover, so one item serves for the whole wall.
  if (auto* bar = hub ? hub->GetInventoryBar() : nullptr) bar->RemoveCurrentSelectedInventory();
  // The step captures nothing from the wall, so the note is added even if the close-up has gone by
  // then.
  Later(
      [] {
        if (auto* h = GameplayHub::Instance) h->AddNewNoteSolution(EntryName::WIND_CHIME_BELL);
      },
      0.5f);
}

bool PuzzleScrapeWall::SolveByTool() {
  if (_scrapingCovers.empty()) return false;
  for (auto& c : _scrapingCovers) {
    if (!c || c->_hasBeenScraped) continue;
    // Stops at the first refusal, with the hint shown once and the covers scraped so far kept.
    if (!CanScrape()) return false;
    c->OnClick();
  }
  // Still false if a list slot is empty, even when every cover that exists has been scraped.
  return _puzzleable && _puzzleable->_hasSolved;
}

void ScrapingCover::reflect(platform::Reflector& r) {
  r.field("_puzzleScrapeWall", _puzzleScrapeWall);
  r.field("_image", _image);
}

void ScrapingCover::Awake() {
  platform::Ref<ScrapingCover> self(this);
  auto tap = [self] {
    if (self) self->OnClick();
  };
  // A button takes precedence, and the event trigger is a fallback, so a tap counts once.
  if (auto* button = GetComponent<platform::Button>()) button->onClick.AddListener(tap);
  else if (auto* trigger = GetComponent<platform::EventTrigger>())
    trigger->AddListener(platform::EventTriggerType::PointerClick, [tap](platform::PointerEventData&) { tap(); });
}

void ScrapingCover::Start() {
  if (!_soundable) _soundable = GetComponent<Soundable>();
  if (!_image) _image = GetComponent<platform::Image>();
  LogContentFaults(this);
}

void ScrapingCover::CheckContent(std::vector<std::string>& faults) const {
  if (!_puzzleScrapeWall) faults.push_back("_puzzleScrapeWall is not set");
}

void ScrapingCover::OnClick() {
  auto* wall = _puzzleScrapeWall.get();
  // CanScrape comes last because it shows the hint; a cover already scraped must not bring that
  // up.
  if (!wall || _hasBeenScraped || !wall->CanScrape()) return;
  PlaySoundable(_soundable);
  // Set before the wall is told, since the wall reads this flag to see whether all covers are
  // done.
  _hasBeenScraped = true;
  // The wall is checked at once and not after the fade, so the last cover solves the puzzle while
  // it is still fading.
  wall->CheckScrapingCovers();
  if (auto* image = _image.get()) {
    // The fade's end needs only the image, so it holds a reference to that and not to this cover.
    platform::Ref<platform::Image> ref(image);
    platform::DOFade(image, 0, 0.5f).OnComplete([ref] {
      // A fully faded image is still enabled, so it is switched off here.
      if (auto* i = ref.get()) i->SetEnabled(false);
    });
  }
}

// ---- PuzzleTelescope -------------------------------------------------------------------------

void PuzzleTelescope::reflect(platform::Reflector& r) {
  r.field("_animator", _animator);
  r.field("_puzzleable", _puzzleable);
}

void PuzzleTelescope::CheckContent(std::vector<std::string>& faults) const {
  if (!HasAnimator(this, _animator)) faults.push_back("_animator is not set");
  if (!_puzzleable) faults.push_back("_puzzleable is not set");
}

void PuzzleTelescope::Start() {
  LogContentFaults(this);
  if (!_animator) _animator = GetComponent<platform::Animator>();
  // The view plays each time the component starts, solved or not; Update gives play back in both
  // cases.
  SetState(GameState::SHOWING_ANIMATION);
  Trigger(_animator, PLAY_ANIM_NAME);
  // Tells Update to watch for the end of the view; without it SHOWING_ANIMATION would never be
  // lifted.
  _playing = true;
}

void PuzzleTelescope::Update(float) {
  // Without an animator the view can never end: hand the game back at once rather than lock it.
  if (!_playing || (_animator && !HasFinishedState(_animator.get(), PLAY_ANIM_NAME))) return;
  // Cleared first, so the steps below run once for each showing.
  _playing = false;
  Trigger(_animator, IDLE_ANIM_NAME);
  // The solution and its note belong to the first viewing only; a later one just returns to play.
  if (_puzzleable && !_puzzleable->_hasSolved) {
    _puzzleable->PuzzleSolved();
    if (auto* hub = GameplayHub::Instance) hub->AddNewNoteSolution(EntryName::FATE);
  }
  SetState(GameState::PLAY);
}

bool PuzzleTelescope::SolveByTool() {
  if (_puzzleable && _puzzleable->_hasSolved) return false;
  // A view already running is left to finish; otherwise it is started again as Start does.
  if (!_playing) {
    SetState(GameState::SHOWING_ANIMATION);
    Trigger(_animator, PLAY_ANIM_NAME);
    _playing = true;
  }
  // Nothing is solved yet: Update reports the solution when the view ends, or at its next call if
  // there is no animator.
  return true;
}
