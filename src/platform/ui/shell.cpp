// The game shell's options, start-up and main loop.
#include "platform/ui/shell.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_script.h"
#include "platform/ui/renderer.h"
#include "platform/ui/url_opener.h"

namespace platform {

const char* const kShellOptionsHelp =
    "  --content DIR         content folder (default: the content beside the program or in the source tree)\n"
    "  --data-dir DIR        per-user data folder (default: the platform's per-user data path)\n"
    "  --headless            offscreen drawing, no window, no audio device\n"
    "  --frames N            stop after N frames\n"
    "  --fixed-dt S          step every frame by S seconds (headless default 1/60)\n"
    "  --seed N              random seed (headless default 1)\n"
    "  --scene NAME          first platform scene (default: the first of Scenes/build.json)\n"
    "  --script FILE         play an input script; the run ends with it\n"
    "  --screenshot-dir DIR  where screenshots go (first.png and final.png are always written there)\n"
    "  --window WxH          window size in pixels (default 1136x768)\n"
    "  --record FILE         write the player's input as a script that replays the play\n"
    "  --help                this text\n";

namespace {

// The second %c is there only to catch trailing text: "640x480" converts three items and passes,
// "640x480p" converts four and is refused. w and h are written only on success, so a bad value
// leaves the caller's size as it was.
bool ParseSize(const std::string& s, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0, extra = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  w = a;
  h = b;
  return true;
}

// LoadWindowState checks against these limits and SaveWindowState clamps to them, so a size that
// was saved is accepted again on the next run.
constexpr int kMinWindowW = 284, kMinWindowH = 192;  // a quarter of the game's own size
constexpr int kMaxWindowSide = 16384;

// strtod stops at the first character it cannot use, so the whole text was a number only when end
// sits on the terminator; "12abc" leaves it on the a. Empty text needs its own test because end is
// then on the terminator too. out is written even on failure, so callers must look at the result
// first.
bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == 0;
}

// The content beside the program (installed), up from a build folder, or the fallback.
std::string FindContent(const std::string& fallback) {
  std::string base;
  // SDL hands over ownership of this string, hence the copy and the SDL_free. The path ends in a
  // separator, so the names below are appended directly. On null, base stays empty and none of the
  // candidates beside the program is tried.
  if (char* b = SDL_GetBasePath()) {
    base = b;
    SDL_free(b);
  }
  // Nearest first: from /g/build/bin/ this tries /g/build/bin/content, /g/build/content,
  // /g/content and then /content. A folder counts only if it has Scenes inside, so an unrelated
  // folder called content is passed over.
  for (const char* rel : {"content", "../content", "../../content", "../../../content"}) {
    std::string p = base + rel;
    if (!base.empty() && Files::IsDirectory(p + "/Scenes")) return p;
  }
  if (!fallback.empty() && Files::IsDirectory(fallback + "/Scenes")) return fallback;
  // A last guess relative to the working directory, returned unchecked; Start tests it and reports
  // the failure.
  return "content";
}

}  // namespace

// Parsing stops at the first problem, and options before it have already been stored in o, so the
// caller should not run with o unless the result is 0.
int ParseShellOptions(int argc, char** argv, ShellOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value and advances i, so the loop does not read that value as
    // an option of its own.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    double num = 0;
    if (a == "--help" || a == "-h") return 1;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--content") {
      if (!value(o.content)) return 2;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return 2;
    } else if (a == "--scene") {
      if (!value(o.scene)) return 2;
    } else if (a == "--script") {
      if (!value(o.script)) return 2;
    } else if (a == "--screenshot-dir") {
      if (!value(o.screenshotDir)) return 2;
    } else if (a == "--record") {
      if (!value(o.record)) return 2;
    } else if (a == "--frames") {
      if (!value(v)) return 2;
      // The range test comes before the cast so that the number fits. The round trip through long
      // long then finds fractions: 10.5 becomes 10 and no longer matches.
      if (!ParseNumber(v, num) || num < 0 || num > 1e9 || num != static_cast<double>(static_cast<long long>(num))) {
        error = "--frames needs a whole number, not '" + v + "'";
        return 2;
      }
      o.frames = static_cast<int>(num);
    } else if (a == "--fixed-dt") {
      if (!value(v)) return 2;
      // Written as !(num > 0) rather than num <= 0 so that a NaN, which strtod accepts, is refused
      // as well. Exactly 1 is allowed.
      if (!ParseNumber(v, num) || !(num > 0) || num > 1) {
        error = "--fixed-dt needs seconds between 0 and 1, not '" + v + "'";
        return 2;
      }
      o.fixedDt = static_cast<float>(num);
    } else if (a == "--seed") {
      if (!value(v)) return 2;
      if (!ParseNumber(v, num) || num < 0 || num > 9e18) {
        error = "--seed needs a number, not '" + v + "'";
        return 2;
      }
      o.seed = static_cast<long long>(num);
    } else if (a == "--window") {
      if (!value(v)) return 2;
      if (!ParseSize(v, o.width, o.height)) {
        error = "--window needs WxH, not '" + v + "'";
        return 2;
      }
      // Tells LoadWindowState to keep this size instead of the remembered one.
      o.windowSizeGiven = true;
    } else {
      error = "unknown option '" + a + "'";
      return 2;
    }
  }
  return 0;
}

std::string ResolveContentFolder(const ShellOptions& options) {
  return options.content.empty() ? FindContent(options.fallbackContent) : options.content;
}

GameShell::GameShell(ShellOptions options) : o_(std::move(options)) {}

// The order matters. The player goes first because its callbacks use this shell and its engine,
// and the recorder and event system go before the engine they were built on. The window goes after
// the renderer that draws into it, and SDL_Quit comes after the window. The null checks cover a
// Start that failed part of the way.
GameShell::~GameShell() {
  player_.reset();
  if (engine_) engine_->EndRun();
  if (recorder_) recorder_->Finish();
  recorder_.reset();
  if (engine_) engine_->Clear();
  events_.reset();
  engine_.reset();
  renderer_.reset();
  if (window_) {
    // Must come before the destroy, since place and size are read from the live window.
    SaveWindowState();
    SDL_DestroyWindow(window_);
  }
  Screen::SetNarrowestAspect(aspectBefore_);
  if (sdlUp_) SDL_Quit();
  if (o_.headless) SetUrlOpenerLogOnly(urlLogOnlyBefore_);
}

// These three dereference without a check, so they may be called only once Start has got far
// enough to create the object.
Engine& GameShell::engine() { return *engine_; }
EventSystem& GameShell::events() { return *events_; }
Renderer& GameShell::renderer() { return *renderer_; }

// Keeps the message for error(), prints it to stderr and hands the code back, so that callers can
// report and return in one statement.
int GameShell::Fail(std::string message, int code) {
  error_ = std::move(message);
  std::fprintf(stderr, "%s: %s\n", o_.programName.c_str(), error_.c_str());
  return code;
}

// Does its work once: a further call starts nothing and only reports Ok or Fault, depending on
// whether a message is held in error_. Any failure returns at once and leaves the later members
// null, which Run, Feed, Screenshot and the destructor check for.
int GameShell::Start() {
  if (started_) return error_.empty() ? shell_exit::Ok : shell_exit::Fault;
  started_ = true;
  // The folder found is stored in o_, so options() shows the one really used.
  if (o_.content.empty()) o_.content = FindContent(o_.fallbackContent);
  if (!Files::IsDirectory(o_.content) || !Files::IsDirectory(o_.content + "/Scenes"))
    return Fail("content folder not found (no Scenes/ in '" + o_.content + "')");

  std::optional<InputScript> script;
  // Loaded before SDL starts, so an unreadable script ends the run before any window appears.
  if (!o_.script.empty()) {
    std::string error;
    script = InputScript::Load(o_.script, error);
    if (!script) return Fail(error);
  }

  // Has to precede LoadWindowState and the default screenshot folder, as both build their paths
  // from the persistent data path.
  if (!o_.dataDir.empty()) Files::SetPersistentDataPath(o_.dataDir);
  if (o_.headless) {
    // No desktop to open into: a tapped link is named in the log, no browser starts.
    urlLogOnlyBefore_ = UrlOpenerLogOnly();
    SetUrlOpenerLogOnly(true);
    // A negative seed or a step of 0 means not given. Headless runs fill in fixed values so that
    // repeated runs get the same random numbers and frame times.
    if (o_.seed < 0) o_.seed = 1;
    if (o_.fixedDt <= 0) o_.fixedDt = 1.f / 60.f;
    // SDL chooses its drivers while initialising, so these hints are useless after SDL_Init.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // With no seed given, the generator is left as it is.
  if (o_.seed >= 0) Random::InitState(static_cast<uint64_t>(o_.seed));
  // A headless run with neither a limit nor a script would have no planned end; with a script, the
  // script's end stops it.
  if (o_.frames < 0 && o_.headless && !script) o_.frames = 60;

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0) {
    sdlUp_ = true;
  } else {
    if (!o_.headless) return Fail(std::string("cannot open a window: ") + SDL_GetError(), shell_exit::NoWindow);
    // Offscreen drawing needs no video driver; the run goes on without one.
    sdlUp_ = SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
  }
  // The old value is read before it is replaced, so that the destructor can put it back.
  aspectBefore_ = Screen::narrowestAspect();
  Screen::SetNarrowestAspect(o_.narrowestAspect);
  if (o_.headless) {
    renderer_ = Renderer::CreateOffscreen(o_.width, o_.height);
  } else {
    // These drivers open no visible window: there is no display to play on.
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL returns null when no video driver is running; as an empty string that falls under the
    // no-display test below.
    std::string d = driver ? driver : "";
    if (d.empty() || d == "offscreen" || d == "dummy" || d == "evdev")
      return Fail("cannot open a window: no display (video driver '" + d + "')", shell_exit::NoWindow);
    const std::string& title = o_.windowTitle.empty() ? o_.programName : o_.windowTitle;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // Has to run before the window is created: it may change x, y, the size in o_ and fullscreen_.
    LoadWindowState(x, y);
    // High-DPI windows draw at their real pixel size; the pointer is scaled to it.
    window_ = SDL_CreateWindow(title.c_str(), x, y, o_.width, o_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return Fail(std::string("cannot open a window: ") + SDL_GetError(), shell_exit::NoWindow);
    // A window dragged down to a sliver or out past any screen comes back to a size that plays.
    SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);
    SDL_SetWindowMaximumSize(window_, kMaxWindowSide, kMaxWindowSide);
    // Here fullscreen_ holds the remembered wish, not the window's state. It is cleared first
    // because SetFullscreen returns early when the flag already matches; if the switch fails, the
    // flag stays false and agrees with the window.
    if (fullscreen_) {
      fullscreen_ = false;
      SetFullscreen(true);
    }
    renderer_ = Renderer::CreateForWindow(window_);
    // A high-DPI window has more pixels than points: sheets then load their @2x sets.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // A window 1136 points wide with 2272 pixels gives a density of 2. The renderer test only
    // guards this line; a failed renderer is reported just below.
    if (renderer_ && ww > 0) Resources::SetPixelDensity(static_cast<float>(Screen::windowWidth()) / static_cast<float>(ww));
  }
  if (!renderer_) return Fail("cannot start drawing");

  engine_ = std::make_unique<Engine>();
  engine_->SetFixedDeltaTime(o_.fixedDt);
  events_ = std::make_unique<EventSystem>(*engine_);
  renderer_->Attach(*engine_);
  renderer_->drawOnDemand = o_.headless;  // headless frames are drawn only for screenshots
  // The content root and the scene loader must be in place before LoadSceneNow.
  Resources::SetContentRoot(o_.content);
  Resources::InstallSceneLoader(*engine_);
  if (onEngineReady) onEngineReady(*engine_);
  if (o_.scene.empty()) {
    if (engine_->buildScenes().empty()) return Fail("no scenes to start with (no build order in " + o_.content + "/Scenes/build.json)");
    o_.scene = engine_->buildScenes().front();
  }
  if (!engine_->LoadSceneNow(o_.scene)) return Fail("cannot load scene '" + o_.scene + "' from " + o_.content + "/Scenes");

  if (!o_.record.empty()) recorder_ = std::make_unique<ScriptRecorder>(o_.record, *engine_);
  shotDir_ = o_.screenshotDir.empty() ? Files::Combine(Files::PersistentDataPath(), "screenshots") : o_.screenshotDir;
  // Scripted pointers enter through Feed under id -1, the same as the mouse, and scripted keys
  // through Key, so a run that plays a script can be recorded like live play.
  if (script)
    player_ = std::make_unique<ScriptPlayer>(
        std::move(*script), *engine_, [this](int kind, Vec2 p) { Feed(kind, p.x, p.y, -1); },
        [this](const std::string& name) { return Screenshot(name, true); });
  if (player_ && onMark) player_->SetMark(onMark);
  if (player_) player_->SetKeyFeed([this](const KeyEvent& k) { Key(k); });
  return shell_exit::Ok;
}

// With record set, the screenshot becomes a step of the recording, noted even if saving then
// fails. Run passes false for first and final, which come from an option and not from the player.
// Only pictures really saved are counted in shots_.
bool GameShell::Screenshot(const std::string& name, bool record) {
  if (!renderer_) return false;
  if (recorder_ && record) recorder_->Screenshot(name);
  bool ok = renderer_->SaveScreenshot(Files::Combine(shotDir_, name + ".png"));
  shots_ += ok;
  return ok;
}

// Every pointer change, from the player or a script, goes through here. A script has one
// pointer: the recording follows the mouse or the first finger down.
void GameShell::Feed(int kind, float x, float y, int pointer) {
  if (!events_) return;
  Vec2 p{x, y};
  if (recorder_) {
    // The first pointer to go down is followed until it goes up. If finger 5 goes down and then
    // finger 6, only 5 is recorded; after 5 lifts, the next down of any pointer takes over. Moves
    // with nothing held are not recorded, though the event system still gets them.
    if (kind == 0 && !recordingPointer_) {
      recordingPointer_ = true;
      recordedPointer_ = pointer;
    }
    if (recordingPointer_ && recordedPointer_ == pointer) {
      recorder_->Pointer(kind, p);
      if (kind == 2) recordingPointer_ = false;
    }
  }
  if (kind == 0) events_->PointerDown(pointer, p);
  else if (kind == 1) events_->PointerMove(pointer, p);
  else events_->PointerUp(pointer, p);
}

// Mouse positions come in window points while Screen works in pixels: with 2272 pixels across 1136
// points, x = 100 becomes 200. Without a window, or with one of zero size, the scale stays 1.
Vec2 GameShell::FromWindowPoint(float x, float y) const {
  float sx = 1, sy = 1;
  if (window_) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(Screen::windowWidth()) / static_cast<float>(ww);
      sy = static_cast<float>(Screen::windowHeight()) / static_cast<float>(wh);
    }
  }
  return Screen::FromWindow({x * sx, y * sy});
}

std::string GameShell::WindowStatePath() const { return Files::Combine(Files::PersistentDataPath(), "Window.cfg"); }

// One line: "x y width height fullscreen". Anything else is dropped with one log line and the
// defaults stand.
void GameShell::LoadWindowState(int& x, int& y) {
  std::string path = WindowStatePath();
  if (!Files::Exists(path)) return;
  auto text = Files::ReadAllText(path);
  int px = 0, py = 0, w = 0, h = 0, fs = 0;
  char extra = 0;
  // The space before %c skips the newline that SaveWindowState writes, so a count of 5 means five
  // numbers and nothing but white space after them. A sixth item makes the line invalid.
  bool ok = text && text->size() < 256 &&
            std::sscanf(text->c_str(), "%d %d %d %d %d %c", &px, &py, &w, &h, &fs, &extra) == 5 &&
            w >= kMinWindowW && h >= kMinWindowH && w <= kMaxWindowSide && h <= kMaxWindowSide &&
            std::abs(px) <= 100000 && std::abs(py) <= 100000 && (fs == 0 || fs == 1);
  if (!ok) {
    Log::Error("Window: cannot read " + path + "; the window opens at its default place and size");
    // Deleted so that the same bad file is not reported again on the next start.
    Files::Delete(path);
    return;
  }
  x = px;
  y = py;
  // A size from the command line wins over the saved one, but the saved place and fullscreen state
  // still apply.
  if (!o_.windowSizeGiven) {
    o_.width = w;
    o_.height = h;
  }
  fullscreen_ = fs == 1;
}

void GameShell::SaveWindowState() {
  if (!window_) return;
  int x = 0, y = 0, w = 0, h = 0;
  // The windowed place and size: a fullscreen window comes back to it.
  if (fullscreen_) SDL_SetWindowFullscreen(window_, 0);
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  w = std::clamp(w, kMinWindowW, kMaxWindowSide);
  h = std::clamp(h, kMinWindowH, kMaxWindowSide);
  char line[128];
  std::snprintf(line, sizeof line, "%d %d %d %d %d\n", x, y, w, h, fullscreen_ ? 1 : 0);
  Files::WriteAllText(WindowStatePath(), line);
}

void GameShell::Key(const KeyEvent& key) {
  if (!events_) return;
  // Recorded before the fullscreen shortcut is handled, so a replay switches at the same point.
  // Only the press is taken by the shortcut; its release goes on to the event system.
  if (recorder_) recorder_->Key(key);
  if (!key.released && (key.key == "f11" || (key.alt && key.key == "return"))) {
    SetFullscreen(!fullscreen_);
    return;
  }
  events_->Key(key);
}

void GameShell::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  // Without a window the call is skipped and only the flag changes. When SDL fails, the flag keeps
  // its old value and so still describes the window.
  if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(std::string("cannot switch fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
  Log::Info(on ? "Window: fullscreen" : "Window: windowed");
}

// Empties the whole queue even after a close, so events behind it are still delivered before false
// is returned.
bool GameShell::PumpEvents() {
  SDL_Event ev;
  bool open = true;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      // The game may take the close to ask the player first; a second close is its to refuse.
      case SDL_QUIT:
        if (!engine_->OfferClose()) open = false;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) renderer_->Resize(ev.window.data1, ev.window.data2);
        // The window system may have dropped what the idle screen left on show.
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN ||
            ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          renderer_->Invalidate();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also turns touches into mouse events. Those are dropped here and under motion
        // because the finger events below already carry them; otherwise one tap would be fed
        // twice.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        {
          Vec2 p = FromWindowPoint(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
          Feed(ev.type == SDL_MOUSEBUTTONDOWN ? 0 : 2, p.x, p.y, -1);
        }
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        {
          Vec2 p = FromWindowPoint(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
          Feed(1, p.x, p.y, -1);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int kind = ev.type == SDL_FINGERDOWN ? 0 : ev.type == SDL_FINGERMOTION ? 1 : 2;
        // Finger positions are fractions from 0 to 1, so they are multiplied by the pixel size
        // directly and need no scaling from points.
        Vec2 p = Screen::FromWindow({ev.tfinger.x * static_cast<float>(Screen::windowWidth()),
                                     ev.tfinger.y * static_cast<float>(Screen::windowHeight())});
        // Keeping the low 31 bits makes the id a non-negative int, which cannot collide with the
        // mouse's -1.
        Feed(kind, p.x, p.y, static_cast<int>(ev.tfinger.fingerId & 0x7FFFFFFF));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Both press and release stop here, so F12 never reaches Key. At frame 120 the picture is
        // named shot_120.
        if (ev.key.keysym.sym == SDLK_F12) {
          if (ev.type == SDL_KEYDOWN) Screenshot("shot_" + std::to_string(engine_->frameCount()));
          break;
        }
        // Held keys repeat only where a repeat means something: moving the focus.
        SDL_Keycode sym = ev.key.keysym.sym;
        bool repeats = sym == SDLK_TAB || sym == SDLK_LEFT || sym == SDLK_RIGHT || sym == SDLK_UP || sym == SDLK_DOWN;
        if (ev.key.repeat && !repeats) break;
        KeyEvent k;
        // A key whose name ParseKeyName does not accept is dropped.
        if (!ParseKeyName(SDL_GetKeyName(sym), k)) break;
        k.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
        k.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        k.ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
        k.released = ev.type == SDL_KEYUP;
        Key(k);
        break;
      }
      default: break;
    }
  }
  return open;
}

// Each pass takes input, lets the script act, checks the reasons to stop and then steps the
// engine, so a step sees the input gathered just before it. A shell whose earlier Start left no
// engine returns Fault.
int GameShell::Run() {
  if (!started_) {
    int rc = Start();
    if (rc != shell_exit::Ok) return rc;
  } else if (!engine_) {
    return shell_exit::Fault;
  }
  int exitCode = shell_exit::Ok;
  auto frameStart = std::chrono::steady_clock::now();
  while (true) {
    if (!PumpEvents()) break;
    if (player_) {
      auto st = player_->BeforeFrame();
      if (st == ScriptPlayer::Status::Failed) {
        exitCode = Fail(player_->error());
        break;
      }
      if (st == ScriptPlayer::Status::Done) break;
    }
    if (engine_->quitRequested()) break;
    // Tested before the step: with a limit of 3 the loop ends once frameCount is 3, and a limit of
    // 0 steps no frame. Negative means no limit.
    if (o_.frames >= 0 && engine_->frameCount() >= o_.frames) break;
    if (onFrame) onFrame();
    engine_->Step();
    if (engine_->quitRequested()) break;  // the game's own Quit, or a fault it cannot go on after
    if (engine_->frameCount() == 1 && !o_.screenshotDir.empty()) Screenshot("first", false);
    // Headless runs without realTime skip the wait and go as fast as they can. At a target of 60
    // the budget is about 16.7 ms, so a frame that took 5 ms sleeps about 11.7. Timing restarts
    // after the sleep, so a late frame is not made up by shortening later ones.
    if ((window_ || o_.realTime) && engine_->targetFrameRate() > 0) {
      auto budget = std::chrono::duration<double>(1.0 / engine_->targetFrameRate());
      auto spent = std::chrono::steady_clock::now() - frameStart;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
      frameStart = std::chrono::steady_clock::now();
    }
  }
  // A script failure already reported keeps its own message and code.
  if (exitCode == shell_exit::Ok && engine_->quitExitCode() != 0)
    exitCode = Fail("the game could not go on (see the log)", engine_->quitExitCode());
  engine_->EndRun();
  if (exitCode == shell_exit::Ok && !o_.screenshotDir.empty()) Screenshot("final", false);
  if (recorder_) {
    // Finished here rather than left to the destructor so that a write failure can still change
    // the exit code. The reset keeps the destructor from finishing it a second time.
    bool ok = recorder_->Finish();
    recorder_.reset();
    if (!ok && exitCode == shell_exit::Ok) exitCode = Fail("cannot write the recording '" + o_.record + "'");
  }
  std::printf("%s: ran %d frames of scene %s\n", o_.programName.c_str(), engine_->frameCount(), engine_->activeScene().name.c_str());
  if (shots_ > 0) std::printf("%s: %d screenshots in %s\n", o_.programName.c_str(), shots_, shotDir_.c_str());
  return exitCode;
}

}  // namespace platform
