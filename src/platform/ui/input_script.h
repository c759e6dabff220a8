#pragma once
// Input scripts drive a run the way a player would, one step a line:
//
//   tap PATH                  an object by its path in the scene tree (or a name the game
//                             resolves, such as a container's unique name): taps its centre
//   tap X Y | press X Y | release X Y | move X Y
//   drag X1 Y1 X2 Y2 SECONDS [HOLD]
//                             press, move in a straight line over SECONDS, keep the pointer
//                             still on the end point for HOLD seconds (none by default), release
//   wait SECONDS | frames N | screenshot NAME
//   mark NAME                 hands NAME to the run's mark handler once the input before it has
//                             taken effect (a test checks the game's state there); the script
//                             fails when the handler says no
//   key NAME | keyup NAME     a key pressed (and let go) or only let go, by its lower-case name,
//                             with modifiers before it: "escape", "return", "tab", "shift+tab",
//                             "alt+return", "f11", "h"
//   close                     the window system asks the window to close (the game may ask the
//                             player first; otherwise the run ends)
//   focus out | focus in      the window loses the keyboard focus (the player went to another
//                             window) or gets it back
//   include FILE              the steps of another script, in place (FILE is a plain name in
//                             the including script's folder; only when loading from a file)
//   # a comment
//
// Points are window pixels counted from the top-left corner, as in a screenshot. A recorder
// writes what a player did in the same form, so that a play can be replayed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class Engine;
class EventSystem;

struct ScriptStep {
  enum class Kind { TapPath, TapAt, Press, Release, Move, Drag, Wait, Frames, Screenshot, Mark, Key, KeyUp, Close, Focus } kind;
  int line = 0;
  std::string text;  // path, screenshot or mark name
  std::string file;  // the script the step came from (an included one names its own file)
  Vec2 a, b;         // points in script pixels (y down)
  float seconds = 0;
  float hold = 0;  // a drag's still time before its release
  bool on = false;  // focus: in
  int frames = 0;
};

struct KeyEvent;
// A key step's name ("shift+tab") as a key event; false for an empty key or unknown modifier.
bool ParseKeyName(const std::string& name, KeyEvent& out);

struct InputScript {
  std::string file;
  std::vector<ScriptStep> steps;
  // Parses a whole script; on the first bad line returns nullopt and sets `error` to
  // "FILE:LINE: message".
  static std::optional<InputScript> Parse(std::string_view text, const std::string& file, std::string& error);
  // Reads and parses the script at `path`, with its `include` lines replaced by the steps of the
  // scripts they name (nested up to 8 deep; a script that includes itself is an error).
  static std::optional<InputScript> Load(const std::string& path, std::string& error);
};

// The screen point at the centre of an object's rectangle (bottom-left origin pixels).
Vec2 ScreenCenterOf(const GameObject* obj);

// Feeds a script's pointer events to the event system frame by frame.
class ScriptPlayer {
 public:
  enum class Status { Running, Done, Failed };
  using Screenshot = std::function<bool(const std::string& name)>;
  // Where the raw pointer events go (the shell's input path, so a recorder sees them too).
  using Feed = std::function<void(int kind, Vec2 screen)>;  // kind: 0 down, 1 move, 2 up

  ScriptPlayer(InputScript script, Engine& engine, Feed feed, Screenshot screenshot);

  // Resolves names that are not scene paths (the game installs a lookup by unique name).
  static void SetNameResolver(std::function<GameObject*(const std::string&)> resolver);
  // Called at each `mark` step; false fails the script there. Without one, marks pass.
  using Mark = std::function<bool(const std::string& name)>;
  void SetMark(Mark mark) { mark_ = std::move(mark); }
  // Where `key` steps go (the shell's key path, for its own keys such as fullscreen); without
  // one they go to the current event system.
  using KeyFeed = std::function<void(const KeyEvent&)>;
  void SetKeyFeed(KeyFeed feed) { keyFeed_ = std::move(feed); }

  // Runs the steps that take no time; call before each frame. Running: step a frame next.
  Status BeforeFrame();
  const std::string& error() const { return error_; }

 private:
  Status Fail(const ScriptStep& s, const std::string& msg);
  Vec2 ToScreen(Vec2 scriptPoint) const;

  InputScript script_;
  Engine& engine_;
  Feed feed_;
  Screenshot screenshot_;
  Mark mark_;
  KeyFeed keyFeed_;
  size_t next_ = 0;
  bool inputPending_ = false;  // events fed since the last frame
  // A step spread over frames.
  int framesLeft_ = 0;
  float waitUntil_ = -1;
  int dragStep_ = -1, dragSteps_ = 0;
  int holdFrames_ = 0, holdLeft_ = 0;  // a drag's still frames before its release
  Vec2 holdPoint_;
  bool tapRelease_ = false;
  Vec2 tapPoint_;
  std::string error_;
};

// Writes pointer input and screenshots as a script, with `frames N` for the time between.
class ScriptRecorder {
 public:
  ScriptRecorder(std::string file, Engine& engine);
  ~ScriptRecorder();
  void Pointer(int kind, Vec2 screen);  // as ScriptPlayer::Feed
  void Key(const KeyEvent& key);
  void Screenshot(const std::string& name);
  // Writes the file (also done by the destructor); false when it could not be written.
  bool Finish();

 private:
  void Gap();
  std::string file_;
  Engine& engine_;
  std::string text_;
  int lastFrame_ = 0;
  bool down_ = false;
  bool finished_ = false;
};

}  // namespace platform
