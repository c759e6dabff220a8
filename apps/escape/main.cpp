// The game program: a window (or an offscreen target) on the content folder's platform scenes,
// driven by the player or by an input script.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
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

namespace {

const char* const kUsage =
    "usage: escape [options]\n"
    "  --content DIR         content folder (default: the demo content beside the program or in the source tree)\n"
    "  --data-dir DIR        per-user data folder (default: the platform's per-user data path)\n"
    "  --headless            offscreen drawing, no window, no audio device\n"
    "  --frames N            stop after N frames\n"
    "  --fixed-dt S          step every frame by S seconds (headless default 1/60)\n"
    "  --seed N              random seed (headless default 1)\n"
    "  --scene NAME          first platform scene (default MainMenu)\n"
    "  --script FILE         play an input script; the run ends with it\n"
    "  --screenshot-dir DIR  where screenshots go (first.png and final.png are always written there)\n"
    "  --window WxH          window size in pixels (default 1136x768)\n"
    "  --record FILE         write the player's input as a script that replays the play\n"
    "  --help                this text\n";

struct Options {
  std::string content, dataDir, scene = "MainMenu", script, screenshotDir, record;
  bool headless = false;
  int frames = -1;
  float fixedDt = 0;
  long long seed = -1;
  int width = 1136, height = 768;
};

int Fail(const std::string& msg, int code = 1) {
  std::fprintf(stderr, "escape: %s\n", msg.c_str());
  return code;
}
// Exit code when no window can be opened, so a launcher can fall back to a headless run.
constexpr int kNoWindow = 3;

bool ParseSize(const std::string& s, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0, extra = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  w = a;
  h = b;
  return true;
}

bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == 0;
}

// 0: go on; 1: exit 0 (help); 2: bad usage.
int ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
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
      if (!ParseNumber(v, num) || num < 0 || num > 1e9) {
        error = "--frames needs a whole number, not '" + v + "'";
        return 2;
      }
      o.frames = static_cast<int>(num);
    } else if (a == "--fixed-dt") {
      if (!value(v)) return 2;
      if (!ParseNumber(v, num) || num <= 0 || num > 1) {
        error = "--fixed-dt needs seconds between 0 and 1, not '" + v + "'";
        return 2;
      }
      o.fixedDt = static_cast<float>(num);
    } else if (a == "--seed") {
      if (!value(v)) return 2;
      if (!ParseNumber(v, num) || num < 0) {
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
    } else {
      error = "unknown option '" + a + "'";
      return 2;
    }
  }
  return 0;
}

// The demo content: beside the program (installed), up from a build folder, or the source tree.
std::string FindContent() {
  std::string base;
  if (char* b = SDL_GetBasePath()) {
    base = b;
    SDL_free(b);
  }
  for (const char* rel : {"content", "../content", "../../content", "../../../content"}) {
    std::string p = base + rel;
    if (!base.empty() && platform::Files::IsDirectory(p + "/Scenes")) return p;
  }
#ifdef ESCAPE_SOURCE_DIR
  if (platform::Files::IsDirectory(std::string(ESCAPE_SOURCE_DIR) + "/content/Scenes")) return std::string(ESCAPE_SOURCE_DIR) + "/content";
#endif
  return "content";
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  switch (ParseOptions(argc, argv, o, error)) {
    case 1: std::fputs(kUsage, stdout); return 0;
    case 2:
      std::fprintf(stderr, "escape: %s\n%s", error.c_str(), kUsage);
      return 2;
    default: break;
  }
  if (o.content.empty()) o.content = FindContent();
  if (!platform::Files::IsDirectory(o.content) || !platform::Files::IsDirectory(o.content + "/Scenes"))
    return Fail("content folder not found (no Scenes/ in '" + o.content + "')");

  std::optional<platform::InputScript> script;
  if (!o.script.empty()) {
    auto text = platform::Files::ReadAllText(o.script, 16u << 20);
    if (!text) return Fail("cannot read script '" + o.script + "'");
    script = platform::InputScript::Parse(*text, o.script, error);
    if (!script) return Fail(error);
  }

  if (!o.dataDir.empty()) platform::Files::SetPersistentDataPath(o.dataDir);
  if (o.headless) {
    if (o.seed < 0) o.seed = 1;
    if (o.fixedDt <= 0) o.fixedDt = 1.f / 60.f;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  if (o.seed >= 0) platform::Random::InitState(static_cast<uint64_t>(o.seed));
  if (o.frames < 0 && o.headless && !script) o.frames = 60;

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    if (!o.headless) return Fail(std::string("cannot open a window: ") + SDL_GetError(), kNoWindow);
    // Offscreen drawing needs no video driver; the run goes on without one.
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
  }

  if (!o.headless) {
    // These drivers open no visible window: there is no display to play on.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string d = driver ? driver : "";
    if (d.empty() || d == "offscreen" || d == "dummy" || d == "evdev") {
      SDL_Quit();
      return Fail("cannot open a window: no display (video driver '" + d + "')", kNoWindow);
    }
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<platform::Renderer> renderer;
  if (o.headless) {
    renderer = platform::Renderer::CreateOffscreen(o.width, o.height);
  } else {
    window = SDL_CreateWindow("Escape", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, SDL_WINDOW_RESIZABLE);
    if (!window) {
      std::string why = SDL_GetError();
      SDL_Quit();
      return Fail("cannot open a window: " + why, kNoWindow);
    }
    renderer = platform::Renderer::CreateForWindow(window);
  }
  if (!renderer) {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return Fail("cannot start drawing");
  }

  int exitCode = 0;
  {
    platform::Engine engine;
    engine.SetFixedDeltaTime(o.fixedDt);
    platform::EventSystem events(engine);
    renderer->Attach(engine);
    renderer->drawOnDemand = o.headless;  // headless frames are drawn only for screenshots
    platform::Resources::SetContentRoot(o.content);
    platform::Resources::InstallSceneLoader(engine);
    if (!engine.LoadSceneNow(o.scene)) {
      exitCode = Fail("cannot load scene '" + o.scene + "' from " + o.content + "/Scenes");
    } else {
      std::unique_ptr<platform::ScriptRecorder> recorder;
      if (!o.record.empty()) recorder = std::make_unique<platform::ScriptRecorder>(o.record, engine);
      std::string shotDir = o.screenshotDir.empty() ? platform::Files::Combine(platform::Files::PersistentDataPath(), "screenshots")
                                                    : o.screenshotDir;
      int shots = 0;
      auto screenshot = [&](const std::string& name, bool record) {
        if (recorder && record) recorder->Screenshot(name);
        bool ok = renderer->SaveScreenshot(platform::Files::Combine(shotDir, name + ".png"));
        shots += ok;
        return ok;
      };
      // Every pointer change, from the player or a script, goes through here.
      // A script has one pointer: the recording follows the mouse or the first finger down.
      std::optional<int> recorded;
      auto feed = [&](int kind, platform::Vec2 p, int pointer) {
        if (recorder) {
          if (kind == 0 && !recorded) recorded = pointer;
          if (recorded == pointer) recorder->Pointer(kind, p);
          if (kind == 2 && recorded == pointer) recorded.reset();
        }
        if (kind == 0) events.PointerDown(pointer, p);
        else if (kind == 1) events.PointerMove(pointer, p);
        else events.PointerUp(pointer, p);
      };
      std::unique_ptr<platform::ScriptPlayer> player;
      if (script)
        player = std::make_unique<platform::ScriptPlayer>(
            std::move(*script), engine, [&](int kind, platform::Vec2 p) { feed(kind, p, -1); },
            [&](const std::string& name) { return screenshot(name, true); });

      auto frameStart = std::chrono::steady_clock::now();
      bool running = true;
      while (running) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
          float h = static_cast<float>(platform::Screen::height());
          switch (ev.type) {
            case SDL_QUIT: running = false; break;
            case SDL_WINDOWEVENT:
              if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) renderer->Resize(ev.window.data1, ev.window.data2);
              break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
              if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
              feed(ev.type == SDL_MOUSEBUTTONDOWN ? 0 : 2, {static_cast<float>(ev.button.x), h - ev.button.y}, -1);
              break;
            case SDL_MOUSEMOTION:
              if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
              feed(1, {static_cast<float>(ev.motion.x), h - ev.motion.y}, -1);
              break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
              int kind = ev.type == SDL_FINGERDOWN ? 0 : ev.type == SDL_FINGERMOTION ? 1 : 2;
              platform::Vec2 p{ev.tfinger.x * platform::Screen::width(), h - ev.tfinger.y * h};
              feed(kind, p, static_cast<int>(ev.tfinger.fingerId & 0x7FFFFFFF));
              break;
            }
            case SDL_KEYDOWN:
              if (ev.key.keysym.sym == SDLK_F12) screenshot("shot_" + std::to_string(engine.frameCount()), true);
              break;
            default: break;
          }
        }
        if (!running) break;
        if (player) {
          auto st = player->BeforeFrame();
          if (st == platform::ScriptPlayer::Status::Failed) {
            exitCode = Fail(player->error());
            break;
          }
          if (st == platform::ScriptPlayer::Status::Done) break;
        }
        if (o.frames >= 0 && engine.frameCount() >= o.frames) break;
        engine.Step();
        if (engine.frameCount() == 1 && !o.screenshotDir.empty()) screenshot("first", false);
        if (window && engine.targetFrameRate() > 0) {
          auto budget = std::chrono::duration<double>(1.0 / engine.targetFrameRate());
          auto spent = std::chrono::steady_clock::now() - frameStart;
          if (spent < budget) std::this_thread::sleep_for(budget - spent);
          frameStart = std::chrono::steady_clock::now();
        }
      }
      if (exitCode == 0 && !o.screenshotDir.empty()) screenshot("final", false);
      if (recorder && !recorder->Finish()) exitCode = Fail("cannot write the recording '" + o.record + "'");
      std::printf("escape: ran %d frames of scene %s\n", engine.frameCount(), engine.activeScene().name.c_str());
      if (shots > 0) std::printf("escape: %d screenshots in %s\n", shots, shotDir.c_str());
    }
    engine.Clear();
  }
  renderer.reset();
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return exitCode;
}
