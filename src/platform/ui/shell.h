#pragma once
// The game shell: options, a window or an offscreen target, the main loop at the target frame
// rate, mouse and touch input, input scripts, recording and screenshots. A game program is a thin
// main() over it that names itself and its content; in-process harnesses run it the same way and
// then look at the object tree and the save files.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/object.h"

struct SDL_Window;

namespace platform {

class Engine;
class EventSystem;
class Renderer;
class ScriptPlayer;
class ScriptRecorder;
struct KeyEvent;

struct ShellOptions {
  std::string content;  // empty: a "content" folder beside the program, else `fallbackContent`
  std::string fallbackContent;  // e.g. the source tree's content, for runs from a build folder
  std::string scene;            // empty: the first scene of the content's build order
  std::string dataDir, script, screenshotDir, record;
  std::string programName = "shell";  // prefix of the run's messages
  std::string windowTitle;            // empty: the program name
  bool headless = false;
  int frames = -1;    // -1: no limit (headless without a script: 60)
  float fixedDt = 0;  // 0: the real clock (headless: 1/60)
  long long seed = -1;
  int width = 1136, height = 768;
  bool windowSizeGiven = false;  // --window: the size asked for, not the one remembered
  // Frames keep to the target frame rate also without a window, so that a script's waits last
  // as long as they say (a run that follows files changing outside it).
  bool realTime = false;
  // Windows narrower than this ratio show the game in a band across their middle.
  float narrowestAspect = 1136.f / 768.f;
};

// The options' help lines, for a program's usage text.
extern const char* const kShellOptionsHelp;
// 0: run; 1: help asked for; 2: bad usage (`error` says why).
int ParseShellOptions(int argc, char** argv, ShellOptions& out, std::string& error);

// The content folder a run of these options uses (as Start finds it when none is given).
std::string ResolveContentFolder(const ShellOptions& options);

// Exit codes of a run.
namespace shell_exit {
constexpr int Ok = 0;
constexpr int Fault = 1;     // missing content, a failing script step, an unwritable file
constexpr int Usage = 2;
constexpr int NoWindow = 3;  // no display: a launcher may fall back to a headless run
}  // namespace shell_exit

class GameShell {
 public:
  explicit GameShell(ShellOptions options);
  ~GameShell();
  GameShell(const GameShell&) = delete;
  GameShell& operator=(const GameShell&) = delete;

  // Runs before the first scene loads, with the engine and event system in place: the place to
  // install game services or ScriptPlayer::SetNameResolver.
  std::function<void(Engine&)> onEngineReady;
  // Handles the script's `mark NAME` steps (set before Start); false fails the run there.
  std::function<bool(const std::string&)> onMark;
  // Runs before every frame, after input: the place for work that follows the world outside the
  // game (an author's saved files).
  std::function<void()> onFrame;

  // Opens the window or the offscreen target and loads the first scene. Returns an exit code
  // (Ok to go on); on failure `error()` holds the one message.
  int Start();
  // Runs frames until the window closes, the frames are done or the script ends (Start first
  // when not yet started). Returns the exit code. The engine stays alive until the shell dies.
  // In the browser the page's animation frames run them: Run then never returns to its caller.
  int Run();

  Engine& engine();
  EventSystem& events();
  Renderer& renderer();
  const ShellOptions& options() const { return o_; }
  const std::string& error() const { return error_; }
  int screenshotsWritten() const { return shots_; }
  const std::string& screenshotDir() const { return shotDir_; }

  // Raw pointer input in screen pixels (bottom-left origin); kind 0 down, 1 move, 2 up.
  void Feed(int kind, float x, float y, int pointer);
  // A key from the keyboard or a script: F11 and Alt+Enter switch fullscreen, the rest goes to
  // the game.
  void Key(const KeyEvent& key);
  // Fullscreen on the desktop's own size, or back to the window (headless runs only note it).
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  bool Screenshot(const std::string& name, bool record = true);

 private:
  int Fail(std::string message, int code = shell_exit::Fault);
  bool PumpEvents();  // false when the window was closed
  bool Frame();       // one frame of Run; false when the run ends
  void Finish();      // after the last frame: the run's end, its screenshots and summary
  // A window point (top-left origin, in the window system's units) in screen pixels.
  Vec2 FromWindowPoint(float x, float y) const;
  // The window's last place, size and fullscreen, kept in the data folder between runs.
  std::string WindowStatePath() const;
  void LoadWindowState(int& x, int& y);
  void SaveWindowState();

  ShellOptions o_;
  std::string error_, shotDir_;
  bool sdlUp_ = false, started_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<EventSystem> events_;
  std::unique_ptr<ScriptPlayer> player_;
  std::unique_ptr<ScriptRecorder> recorder_;
  int recordedPointer_ = 0;
  bool recordingPointer_ = false;
  int shots_ = 0;
  int runExit_ = 0;
  bool fullscreen_ = false;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;  // the window's place and size before fullscreen
  float aspectBefore_ = 0;
  bool urlLogOnlyBefore_ = false;
};

}  // namespace platform
