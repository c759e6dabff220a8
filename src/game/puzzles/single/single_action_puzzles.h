#pragma once
// Close-ups solved by one action or a short scripted scene rather than a configuration: the
// burning manor, the globe with the ghost's head, the truck that starts on the second turn of its
// key, the wall scraped with a tool and the telescope view. Only their Puzzleable is saved.
#include <string>
#include <vector>

#include "game/puzzles/puzzle_interfaces.h"
#include "game/puzzles/tool_solvable.h"
#include "game/scene/interaction/interaction_composites.h"
#include "platform/motion/animator.h"
#include "platform/ui/graphics.h"

// Once the player's burn counter is full, the manor burns when its close-up first opens.
class PuzzleBurnManor : public platform::Component, public IContentRules, public IToolSolvable {
 public:
  static constexpr const char* STORY_TEXT_ID = "story_after_burn_manor";
  static constexpr const char* FIRE_LOOP_NAME = "SoundFireLoop2";

  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<Soundable> _manorFireSound;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  // Runs the burning scene when the counter is full; false (nothing happens) otherwise.
  bool Burn();
  // The tool's way to the solved state: the same as opening the close-up.
  bool SolveByTool() override { return Burn(); }

 protected:
  void Start() override;

 private:
  bool _started = false;
};

class PuzzleGlobeHead : public platform::Component, public IViewListener, public IContentRules, public IToolSolvable {
 public:
  static constexpr const char* PLAY_ANIM_NAME = "OnPlay";

  platform::Ref<platform::Animator> _animator;
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<Pickable> _pickable;  // the gem
  platform::Ref<platform::Image> _tapAreaImage;
  platform::Ref<Soundable> _rainSound;
  platform::Ref<Soundable> _horrorSound;
  platform::Ref<Soundable> _glassBreakSound;
  bool _isClicked = false;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  void OnShow() override { PlaySoundable(_rainSound); }
  void OnHide() override;
  void WillHide() override {}
  void OnClickTapArea();
  void PlayGlassBreakSound() { PlaySoundable(_glassBreakSound); }
  void AnimateAppleGem();
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  bool SolveByTool() override;

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  void SetTapAreaEnabled(bool enabled);
  bool _bobbing = false;
};

class PuzzleIgniteTruck : public platform::Component, public IContentRules, public IToolSolvable {
 protected:
  void Start() override;

 public:
  static constexpr const char* PLAY_ANIM_NAME = "OnPlay";
  static constexpr const char* IDLE_ANIM_NAME = "OnIdle";
  static constexpr int IGNITE_MAX_TRIES = 2;
  static constexpr const char* KEY_TEXT_ID = "scene30f_story_key";

  platform::Ref<platform::Animator> _animator;
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<Soundable> _soundable;
  platform::Ref<Soundable> _carStartingSound;
  bool _isPlayingAnim = false;
  int _igniteCounter = 0;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  void OnClickKey();
  // Turns the key the second time (the first try counted as done).
  bool SolveByTool() override;
};

class ScrapingCover;

class PuzzleScrapeWall : public platform::Component, public IContentRules, public IToolSolvable {
 public:
  platform::Ref<Puzzleable> _puzzleable;
  std::vector<platform::Ref<ScrapingCover>> _scrapingCovers;
  std::string _requiredInventoryName;
  std::string _requiredInventoryTextId;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  bool CanScrape();
  void CheckScrapingCovers();
  int ScrapedCount() const;
  // Selects the tool and scrapes every whole cover; false while the bar lacks the tool.
  bool SolveByTool() override;

 protected:
  void Start() override;
};

class ScrapingCover : public platform::Component, public IContentRules {
 public:
  platform::Ref<PuzzleScrapeWall> _puzzleScrapeWall;
  platform::Ref<platform::Image> _image;
  bool _hasBeenScraped = false;
  platform::Ref<Soundable> _soundable;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  void OnClick();

 protected:
  void Awake() override;
  void Start() override;
};

// The telescope plays its view once when first opened and then gives the note FATE.
class PuzzleTelescope : public platform::Component, public IContentRules, public IToolSolvable {
 public:
  static constexpr const char* PLAY_ANIM_NAME = "OnPlay";
  static constexpr const char* IDLE_ANIM_NAME = "OnIdle";

  platform::Ref<platform::Animator> _animator;
  platform::Ref<Puzzleable> _puzzleable;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  bool SolveByTool() override;

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  bool _playing = false;
};
