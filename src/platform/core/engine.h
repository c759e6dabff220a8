#pragma once
// The engine: owns the live object world, steps frames, runs timed sequences, defers destroys
// and loads platform scenes.
//
// One frame: input, per-frame hooks (pending first-activation hooks first), timed sequences,
// tweens, animators, audio, particles, end-of-frame waits, deferred destroys, a requested scene
// load, render. Services of other modules add their step as a phase with an order number.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {

namespace phase {
constexpr int Input = 100;
constexpr int Update = 200;
constexpr int Sequences = 300;
constexpr int Tweens = 400;
constexpr int Animators = 500;
constexpr int Audio = 600;
constexpr int Particles = 700;
constexpr int EndOfFrame = 800;
constexpr int Destroy = 900;
constexpr int SceneLoad = 950;
constexpr int Render = 1000;
}  // namespace phase

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  int handle = 0;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* TryGet();

  // ---- frames
  // Runs one frame. dt < 0: the fixed step when set, else the real time since the last frame.
  void Step(float dt = -1);
  void RunFrames(int frames, float dt = -1) {
    for (int i = 0; i < frames; ++i) Step(dt);
  }
  // Steps frames until `seconds` of unscaled time have passed.
  void RunFor(float seconds);
  int AddPhase(int order, std::function<void(float dt)> step);
  void RemovePhase(int id);

  // ---- time
  float deltaTime() const { return dt_; }
  float unscaledDeltaTime() const { return unscaledDt_; }
  float time() const { return time_; }
  float unscaledTime() const { return unscaledTime_; }
  int frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  float fixedDeltaTime() const { return fixedDt_; }
  void SetFixedDeltaTime(float dt) { fixedDt_ = dt; }  // 0: follow the real clock

  // ---- scenes
  // Build order of platform scenes (the content's Scenes/build.json); index in this list is the
  // build index. Only scenes in it can be loaded.
  void SetBuildScenes(std::vector<std::string> names) { buildScenes_ = std::move(names); }
  const std::vector<std::string>& buildScenes() const { return buildScenes_; }
  int BuildIndexOf(const std::string& name) const;
  // Loads a platform scene at the end of this frame: the old scene's objects are destroyed, the
  // new scene's objects are created, and "scene loaded" listeners hear of it.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  // Loads now (outside a frame: start-up and tests). Returns false when the scene is unknown.
  bool LoadSceneNow(const std::string& name);
  const SceneInfo& activeScene() const { return activeScene_; }
  // Listener lives until removed or until `owner` (when given) is destroyed.
  int AddSceneLoadedListener(std::function<void(const SceneInfo&)> fn, Object* owner = nullptr);
  void RemoveSceneLoadedListener(int id);
  // Heard when a scene asked for could not be loaded (the old one stays; the log names the
  // cause): the listener gets the scene's name, its build index -1.
  int AddSceneLoadFailedListener(std::function<void(const SceneInfo&)> fn, Object* owner = nullptr);
  // Builds a scene's root objects from its name (set by the content loader).
  using SceneFactory = std::function<bool(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots)>;
  void SetSceneFactory(SceneFactory f) { sceneFactory_ = std::move(f); }
  // Called after a load to release assets nothing refers to any more.
  void SetUnloadUnusedAssets(std::function<void()> f) { unloadUnused_ = std::move(f); }

  // ---- world
  std::vector<GameObject*> roots() const;
  // Finds a live active object by name or by a '/' path from a root ("Canvas/Panel/Button").
  GameObject* Find(std::string_view path) const;
  // Adds a detached tree as a root of the active scene and brings it to life.
  GameObject* AddRoot(std::unique_ptr<GameObject> root);
  // Destroys every live object now (shutdown, test teardown).
  void Clear();

  // ---- ending the run
  // The game asks to end the run (its own Quit button, or a fault it cannot go on after, with a
  // non-zero exit code); the program's loop ends after the frame.
  void RequestQuit(int exitCode = 0) {
    quitRequested_ = true;
    if (exitCode != 0) quitExitCode_ = exitCode;
  }
  bool quitRequested() const { return quitRequested_; }
  int quitExitCode() const { return quitExitCode_; }
  // A close asked for by the window system goes to this handler first: it returns true when it
  // took the close (to ask the player before quitting) and the run goes on. Without one, or when
  // it returns false, the run ends. The handler lives until replaced or until `owner` dies.
  void SetCloseHandler(std::function<bool()> handler, Object* owner = nullptr);
  // Offers a close to the handler; true: the run goes on.
  bool OfferClose();
  // Steps run once when the run ends (the window closed, the game quit), before anything is torn
  // down: the place to write what the player just changed on a screen still on show.
  int AddRunEndListener(std::function<void()> fn, Object* owner = nullptr);
  void EndRun();

  // ---- window focus
  // The window came to the front or left it (the shell tells, and scripts can). While it is away
  // and suspending is on, game time stands still (the scaled step is 0) and the audio pauses.
  void SetFocused(bool focused);
  bool focused() const { return focused_; }
  void SetSuspendOnFocusLoss(bool on) { suspendOnFocusLoss_ = on; }
  bool suspendOnFocusLoss() const { return suspendOnFocusLoss_; }
  bool suspended() const { return suspendOnFocusLoss_ && !focused_; }

  // ---- calm motion (for players who ask for less movement)
  // When on, frame animations change their picture at most kCalmChangesPerSecond times a second
  // (a flickering loop plays slower, a one-off holds each frame long enough) and particles of
  // light swell in instead of popping up at full strength, so nothing strobes.
  void SetCalmMotion(bool on) { calmMotion_ = on; }
  bool calmMotion() const { return calmMotion_; }
  static constexpr float kCalmChangesPerSecond = 3;
  // Whether the running engine (if any) asks for calm motion.
  static bool CalmMotionNow();
  // Heard on every change of focus; lives until `owner` (when given) is destroyed.
  int AddFocusListener(std::function<void(bool focused)> fn, Object* owner = nullptr);

  // ---- sequences
  int StartSequence(Component* owner, Sequence seq);
  void StopSequence(int id);
  void StopSequencesOf(const Component* owner);
  void StopSequencesInTree(const GameObject* root);
  size_t runningSequences() const { return sequences_.size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);
  friend void DontDestroyOnLoad(GameObject*);
  static void DestroyObject(GameObject* obj);
  static void DestroyComponent(Component* c);

  void UpdateComponents(float dt);
  void RebuildStepList();
  void StepSequences(bool endOfFrame);
  void FlushDestroys();
  void DoSceneLoad(const std::string& name);
  void QueueStart(Component* c) { pendingStarts_.emplace_back(c); }
  void KillTree(GameObject* g);
  void FinishDestroy(GameObject* g);

  struct PhaseEntry {
    int id;
    int order;
    std::function<void(float)> step;
  };
  struct Running {
    int id;
    Ref<Component> owner;
    const Component* ownerPtr;
    std::unique_ptr<Sequence> seq;
    bool stopped = false;
  };
  struct StepEntry {
    Ref<Component> component;
    bool due;
  };
  struct Listener {
    int id;
    std::function<void(const SceneInfo&)> fn;
    bool owned;
    Ref<Object> owner;
  };

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<PhaseEntry> phases_;
  std::vector<Running> sequences_;
  std::vector<Listener> listeners_;
  std::vector<StepEntry> stepList_;  // components that step per frame, kept until the tree changes
  uint64_t stepListVersion_ = ~uint64_t{0};
  bool stepping_ = false;
  bool quitRequested_ = false;
  int quitExitCode_ = 0;
  std::function<bool()> closeHandler_;
  Ref<Object> closeOwner_;
  bool closeOwned_ = false;
  bool runEnded_ = false;
  std::vector<Listener> endListeners_;
  std::vector<Listener> failListeners_;
  struct FocusListener {
    int id;
    std::function<void(bool)> fn;
    bool owned;
    Ref<Object> owner;
  };
  std::vector<FocusListener> focusListeners_;
  bool focused_ = true;
  bool suspendOnFocusLoss_ = false;
  bool calmMotion_ = false;
  int nextId_ = 1;

  float dt_ = 0, unscaledDt_ = 0, time_ = 0, unscaledTime_ = 0;
  int frameCount_ = 0;
  float timeScale_ = 1;
  int targetFrameRate_ = 60;
  float fixedDt_ = 0;
  std::chrono::steady_clock::time_point lastFrame_;
  bool hasLastFrame_ = false;

  std::vector<std::string> buildScenes_;
  SceneInfo activeScene_;
  int nextSceneHandle_ = 1;
  std::string pendingScene_;
  SceneFactory sceneFactory_;
  std::function<void()> unloadUnused_;
  bool inFlush_ = false;
};

// Frame time of the current engine.
struct Time {
  static float deltaTime() { return Engine::Get().deltaTime(); }
  static float unscaledDeltaTime() { return Engine::Get().unscaledDeltaTime(); }
  static float time() { return Engine::Get().time(); }
  static int frameCount() { return Engine::Get().frameCount(); }
  static float timeScale() { return Engine::Get().timeScale(); }
  static void SetTimeScale(float s) { Engine::Get().SetTimeScale(s); }
};

}  // namespace platform
