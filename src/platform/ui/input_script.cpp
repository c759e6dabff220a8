// Parsing, playing and recording input scripts.
#include "platform/ui/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <cmath>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"

namespace platform {

namespace {

// Shared by all players in the process. A tap on a path asks it only after the engine's own lookup
// has found nothing.
std::function<GameObject*(const std::string&)> g_resolver;

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The whole word has to be a number: "12px" stops early and fails, and "inf" or "nan" parse but
// are refused as not finite. When parsing fails, out keeps its earlier value.
bool Number(const std::string& s, float& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// A step longer than this is a typo, not a test: it would only hang the run.
constexpr float kMaxStepSeconds = 3600;
constexpr float kMaxStepFrames = 1e6f;

// Keeps six significant digits, so 512.25 stays as it is and 1234.567 becomes 1234.57.
std::string Fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

namespace {

// Counts the outermost script too: with eight files open, a further include is refused.
constexpr int kMaxIncludeDepth = 8;
constexpr size_t kMaxScriptBytes = 16u << 20;

// A null include callback makes the include step an error. A callback that returns false must have
// set error itself, since the parser passes the failure on without adding to it.
std::optional<InputScript> ParseWith(std::string_view text, const std::string& file, std::string& error,
                                     const std::function<bool(const std::string& name, int line, InputScript& into)>& include);

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& file, std::string& error) {
  return ParseWith(text, file, error, nullptr);
}

// Reading is recursive: load parses one file, and the callback it hands to the parser calls load
// again for an included one. Any failure unwinds through each level as nullopt with error set.
std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  std::vector<std::string> open;  // the scripts being read, outermost first
  std::function<std::optional<InputScript>(const std::string&)> load = [&](const std::string& file) -> std::optional<InputScript> {
    auto text = Files::ReadAllText(file, kMaxScriptBytes);
    if (!text) {
      error = "cannot read script '" + file + "'";
      return std::nullopt;
    }
    // Pushed after the read has succeeded and popped whether or not parsing did, so the list is
    // exactly the chain of files now being read. A file may therefore be included twice in a row,
    // but not from within itself.
    open.push_back(file);
    auto parsed = ParseWith(*text, file, error, [&](const std::string& name, int line, InputScript& into) {
      const std::string where = file + ":" + std::to_string(line) + ": ";
      if (!Files::IsSafeRelativePath(name) || name.find('/') != std::string::npos) {
        error = where + "include needs a plain FILE name";
        return false;
      }
      const auto slash = file.find_last_of('/');
      // The name is looked up beside the including file: "b.txt" named in "tests/a.txt" becomes
      // "tests/b.txt". The loop check compares these full paths.
      const std::string inner = slash == std::string::npos ? name : file.substr(0, slash + 1) + name;
      if (std::find(open.begin(), open.end(), inner) != open.end()) {
        error = where + "'" + name + "' includes itself";
        return false;
      }
      if (static_cast<int>(open.size()) >= kMaxIncludeDepth) {
        error = where + "includes nested more than 8 deep";
        return false;
      }
      auto steps = load(inner);
      if (!steps) {
        // An unreadable file has no line of its own, so the including line is put in front. Parse
        // errors already carry their place, and once prefixed the text no longer begins with
        // "cannot read", so outer levels leave it alone.
        if (error.rfind("cannot read", 0) == 0) error = where + error;
        return false;
      }
      // The included steps land where the include stands. Each keeps its own file and line, which
      // Fail later reports.
      for (auto& st : steps->steps) into.steps.push_back(std::move(st));
      return true;
    });
    open.pop_back();
    return parsed;
  };
  return load(path);
}

namespace {

std::optional<InputScript> ParseWith(std::string_view text, const std::string& file, std::string& error,
                                     const std::function<bool(const std::string& name, int line, InputScript& into)>& include) {
  InputScript s;
  s.file = file;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // A hash starts a comment anywhere in the line, even inside a word, so no name or path can
    // contain one.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    // Splitting on whitespace also drops the carriage return of Windows line ends. It means that
    // an object path with a space cannot be written in a script.
    auto w = Words(line);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& msg) {
      error = file + ":" + std::to_string(lineNo) + ": " + msg;
      return std::nullopt;
    };
    ScriptStep st;
    st.line = lineNo;
    st.file = file;
    const std::string& cmd = w[0];
    if (cmd == "include") {
      if (!include) return fail("include works only in a script loaded from a file");
      if (w.size() != 2) return fail("include needs a FILE");
      if (!include(w[1], lineNo, s)) return std::nullopt;
      if (end == text.size()) break;
      continue;
    }
    std::vector<float> nums;
    // A word that is no number still adds a 0 to nums, so positions match the words; allNumbers
    // tells whether the values may be used.
    bool allNumbers = w.size() > 1;
    for (size_t i = 1; i < w.size(); ++i) {
      float v = 0;
      if (!Number(w[i], v)) allNumbers = false;
      nums.push_back(v);
    }
    // Points are window pixels: far outside any window is a fault, not a place.
    for (float v : nums)
      if (std::fabs(v) > 1e6f) allNumbers = false;
    auto needNumbers = [&](size_t n) { return allNumbers && nums.size() == n; };
    if (cmd == "tap") {
      // Two numbers mean a point. A single word is a path even if it looks like a number, so "tap
      // 5" looks for an object called 5.
      if (needNumbers(2)) {
        st.kind = ScriptStep::Kind::TapAt;
        st.a = {nums[0], nums[1]};
      } else if (w.size() == 2) {
        st.kind = ScriptStep::Kind::TapPath;
        st.text = w[1];
      } else {
        return fail("tap needs an object path or X Y");
      }
    } else if (cmd == "press" || cmd == "release" || cmd == "move") {
      if (!needNumbers(2)) return fail(cmd + " needs X Y");
      st.kind = cmd == "press" ? ScriptStep::Kind::Press : cmd == "release" ? ScriptStep::Kind::Release : ScriptStep::Kind::Move;
      st.a = {nums[0], nums[1]};
    } else if (cmd == "drag") {
      bool hold = needNumbers(6);
      // The count is tested before nums[4] and nums[5] are read, so a short line fails without
      // reading past the end.
      if ((!needNumbers(5) && !hold) || nums[4] < 0 || nums[4] > kMaxStepSeconds ||
          (hold && (nums[5] < 0 || nums[5] > kMaxStepSeconds)))
        return fail("drag needs X1 Y1 X2 Y2 SECONDS [HOLD] (up to 3600)");
      st.kind = ScriptStep::Kind::Drag;
      st.a = {nums[0], nums[1]};
      st.b = {nums[2], nums[3]};
      st.seconds = nums[4];
      st.hold = hold ? nums[5] : 0;
    } else if (cmd == "wait") {
      if (!needNumbers(1) || nums[0] < 0 || nums[0] > kMaxStepSeconds) return fail("wait needs SECONDS (up to 3600)");
      st.kind = ScriptStep::Kind::Wait;
      st.seconds = nums[0];
    } else if (cmd == "frames") {
      // The floor comparison refuses fractions. Whole numbers up to this limit are exact in a
      // float, so the cast below loses nothing.
      if (!needNumbers(1) || nums[0] < 0 || nums[0] > kMaxStepFrames || nums[0] != std::floor(nums[0]))
        return fail("frames needs a whole number up to 1000000");
      st.kind = ScriptStep::Kind::Frames;
      st.frames = static_cast<int>(nums[0]);
    } else if (cmd == "screenshot") {
      if (w.size() != 2 || !Files::IsSafeRelativePath(w[1]) || w[1].find('/') != std::string::npos)
        return fail("screenshot needs a plain NAME");
      st.kind = ScriptStep::Kind::Screenshot;
      st.text = w[1];
    } else if (cmd == "key" || cmd == "keyup") {
      KeyEvent k;
      // Parsed here just to reject a bad name at load time; the step keeps the text, and
      // BeforeFrame parses it again when the key is sent.
      if (w.size() != 2 || !ParseKeyName(w[1], k)) return fail(cmd + " needs a key NAME (escape, return, shift+tab, ...)");
      st.kind = cmd == "key" ? ScriptStep::Kind::Key : ScriptStep::Kind::KeyUp;
      st.text = w[1];
    } else if (cmd == "close") {
      if (w.size() != 1) return fail("close takes nothing");
      st.kind = ScriptStep::Kind::Close;
    } else if (cmd == "focus") {
      if (w.size() != 2 || (w[1] != "in" && w[1] != "out")) return fail("focus needs in or out");
      st.kind = ScriptStep::Kind::Focus;
      st.on = w[1] == "in";
    } else if (cmd == "mark") {
      if (w.size() != 2) return fail("mark needs a NAME");
      st.kind = ScriptStep::Kind::Mark;
      st.text = w[1];
    } else {
      return fail("unknown step '" + cmd + "'");
    }
    s.steps.push_back(std::move(st));
    if (end == text.size()) break;
  }
  return s;
}

}  // namespace

// Modifiers are peeled off the front: "Ctrl+Shift+Page Up" sets ctrl and shift and leaves
// "page_up". The result is cleared first, but on failure it may hold modifiers already read.
bool ParseKeyName(const std::string& name, KeyEvent& out) {
  out = KeyEvent{};
  // Lower case, and one word: "Left Shift" is "left_shift".
  std::string rest = name;
  for (char& c : rest) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A plus in last place is the key itself, not a separator: "ctrl++" gives ctrl and the key "+".
  // An empty modifier, as in "+a", fails.
  for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
    std::string mod = rest.substr(0, plus);
    if (mod == "shift") out.shift = true;
    else if (mod == "alt") out.alt = true;
    else if (mod == "ctrl") out.ctrl = true;
    else return false;
    rest = rest.substr(plus + 1);
  }
  if (rest.empty() || rest.size() > 32) return false;
  out.key = rest;
  return true;
}

Vec2 ScreenCenterOf(const GameObject* obj) {
  const auto& rt = obj->rect();
  // Uses the rectangle's centre rather than the pivot, which may lie on an edge or outside, where
  // a tap could miss.
  Vec2 world = rt.LocalToWorld().Apply(rt.rect().center());
  return WorldToScreenFor(obj, world);
}

// ---- player --------------------------------------------------------------------------------

ScriptPlayer::ScriptPlayer(InputScript script, Engine& engine, Feed feed, Screenshot screenshot)
    : script_(std::move(script)), engine_(engine), feed_(std::move(feed)), screenshot_(std::move(screenshot)) {}

// Replaces the resolver for all players, not just for one.
void ScriptPlayer::SetNameResolver(std::function<GameObject*(const std::string&)> resolver) { g_resolver = std::move(resolver); }

// Converted when the step is played, so the window size of that moment counts, not the size at
// load.
Vec2 ScriptPlayer::ToScreen(Vec2 p) const { return Screen::FromWindow(p); }

ScriptPlayer::Status ScriptPlayer::Fail(const ScriptStep& s, const std::string& msg) {
  // Included steps name their own file. With next_ at the end and error_ set, each later
  // BeforeFrame returns Failed at once.
  error_ = (s.file.empty() ? script_.file : s.file) + ":" + std::to_string(s.line) + ": " + msg;
  next_ = script_.steps.size();
  return Status::Failed;
}

// Meant to be called once ahead of each frame; Running lets that frame happen. Steps spread over
// frames are continued first, then new steps start until one needs a frame. The feed's kinds are 0
// press, 1 move, 2 release. inputPending_ means that input was fed and no frame has handled it
// yet.
ScriptPlayer::Status ScriptPlayer::BeforeFrame() {
  if (!error_.empty()) return Status::Failed;
  // Steps in progress: each owns the coming frames until it is done.
  if (tapRelease_) {
    tapRelease_ = false;
    feed_(2, tapPoint_);
    inputPending_ = true;
  }
  if (dragStep_ >= 0) {
    // next_ moved past the drag when it started, so the step in progress is the one before it.
    const ScriptStep& s = script_.steps[next_ - 1];
    ++dragStep_;
    // A drag of 0.5 seconds at 1/60 a frame has 30 steps: the press is sent first, then moves at
    // 1/30, 2/30 and so on, the last landing exactly on the end point.
    Vec2 p = ToScreen(Vec2::Lerp(s.a, s.b, static_cast<float>(dragStep_) / static_cast<float>(dragSteps_)));
    if (dragStep_ < dragSteps_) {
      feed_(1, p);
      return Status::Running;
    }
    feed_(1, p);
    dragStep_ = -1;
    inputPending_ = true;
    if (holdFrames_ > 0) {
      // The pointer stays down on the end point: a still finger sends nothing until it lifts.
      holdPoint_ = p;
      holdLeft_ = holdFrames_;
      return Status::Running;
    }
    feed_(2, p);
  }
  if (holdLeft_ > 0) {
    // With a hold of 3, the call that reached the end point returned Running, and so do the counts
    // 2 and 1; the release goes out at 0, after three frames.
    if (--holdLeft_ > 0) return Status::Running;
    feed_(2, holdPoint_);
    inputPending_ = true;
  }
  if (framesLeft_ > 0) {
    --framesLeft_;
    inputPending_ = false;
    return Status::Running;
  }
  if (waitUntil_ >= 0) {
    // The small slack absorbs rounding in the summed time, which could otherwise cost one frame
    // more. A negative waitUntil_ means that no wait is running.
    if (engine_.unscaledTime() + 1e-5f < waitUntil_) {
      inputPending_ = false;
      return Status::Running;
    }
    waitUntil_ = -1;
  }
  while (next_ < script_.steps.size()) {
    const ScriptStep& s = script_.steps[next_];
    switch (s.kind) {
      case ScriptStep::Kind::Screenshot:
        // What the input just did shows only after a frame has handled it.
        if (inputPending_) {
          // next_ stays put, so the same step is tried again on the next call, after the frame has
          // run.
          inputPending_ = false;
          return Status::Running;
        }
        ++next_;
        if (screenshot_ && !screenshot_(s.text)) return Fail(s, "cannot write screenshot '" + s.text + "'");
        break;
      case ScriptStep::Kind::Mark:
        if (inputPending_) {
          inputPending_ = false;
          return Status::Running;
        }
        ++next_;
        if (mark_ && !mark_(s.text)) return Fail(s, "mark '" + s.text + "' failed");
        break;
      case ScriptStep::Kind::TapPath: {
        // The object is looked up when the tap's turn comes, so it may be created by earlier
        // steps, but it has to be active by then.
        GameObject* target = engine_.Find(s.text);
        if (!target && g_resolver) target = g_resolver(s.text);
        if (!target || !target->activeInHierarchy()) return Fail(s, "no active object '" + s.text + "' to tap");
        ++next_;
        tapPoint_ = ScreenCenterOf(target);
        feed_(0, tapPoint_);
        tapRelease_ = true;
        inputPending_ = true;
        return Status::Running;
      }
      case ScriptStep::Kind::TapAt:
        ++next_;
        tapPoint_ = ToScreen(s.a);
        feed_(0, tapPoint_);
        tapRelease_ = true;
        inputPending_ = true;
        return Status::Running;
      case ScriptStep::Kind::Press:
      case ScriptStep::Kind::Release:
      case ScriptStep::Kind::Move:
        ++next_;
        // These steps do not end the call, so a press, a move and a release on consecutive lines
        // reach the same frame unless a frames or wait step stands between them.
        feed_(s.kind == ScriptStep::Kind::Press ? 0 : s.kind == ScriptStep::Kind::Move ? 1 : 2, ToScreen(s.a));
        inputPending_ = true;
        break;
      case ScriptStep::Kind::Drag: {
        ++next_;
        float dt = engine_.fixedDeltaTime() > 0 ? engine_.fixedDeltaTime() : 1.f / 60.f;
        // At least one step, so a drag of zero seconds still reaches its end and the division by
        // dragSteps_ holds. The cap keeps the rounded count within an int when the frame time is
        // tiny.
        dragSteps_ = std::max(1, static_cast<int>(std::lround(std::min(1e7, static_cast<double>(s.seconds) / dt))));
        holdFrames_ = static_cast<int>(std::lround(std::min(1e7, static_cast<double>(s.hold) / dt)));
        dragStep_ = 0;
        feed_(0, ToScreen(s.a));
        inputPending_ = true;
        return Status::Running;
      }
      case ScriptStep::Kind::Key:
      case ScriptStep::Kind::KeyUp: {
        ++next_;
        KeyEvent k;
        ParseKeyName(s.text, k);
        k.released = s.kind == ScriptStep::Kind::KeyUp;
        // A key feed, when set, takes the key in place of the event system; with neither present
        // the script fails.
        if (keyFeed_) keyFeed_(k);
        else if (auto* es = EventSystem::current()) es->Key(k);
        else return Fail(s, "no keyboard to send '" + s.text + "' to");
        inputPending_ = true;
        return Status::Running;  // one key a frame, as a player types them
      }
      case ScriptStep::Kind::Close:
        ++next_;
        // What the window system does: the game may take the close and ask first.
        if (!engine_.OfferClose()) engine_.RequestQuit();
        inputPending_ = true;
        return Status::Running;
      case ScriptStep::Kind::Focus:
        ++next_;
        engine_.SetFocused(s.on);
        inputPending_ = true;
        return Status::Running;
      case ScriptStep::Kind::Wait:
        ++next_;
        waitUntil_ = engine_.unscaledTime() + s.seconds;
        // A wait of 0 is already over, so the following step runs in this same call.
        if (engine_.unscaledTime() + 1e-5f < waitUntil_) {
          inputPending_ = false;
          return Status::Running;
        }
        waitUntil_ = -1;
        break;
      case ScriptStep::Kind::Frames:
        ++next_;
        if (s.frames > 0) {
          // This call's Running is the first of the frames: "frames 3" leaves 2 for the countdown
          // above.
          framesLeft_ = s.frames - 1;
          inputPending_ = false;
          return Status::Running;
        }
        break;
    }
  }
  // Input fed by the last steps still needs a frame to take effect.
  if (inputPending_) {
    inputPending_ = false;
    return Status::Running;
  }
  return Status::Done;
}

// ---- recorder ------------------------------------------------------------------------------

ScriptRecorder::ScriptRecorder(std::string file, Engine& engine) : file_(std::move(file)), engine_(engine) {
  text_ = "# recorded play\n";
  // Counting starts at the present frame, so time before the recording leaves no gap in it.
  lastFrame_ = engine_.frameCount();
}

ScriptRecorder::~ScriptRecorder() {
  // Finish reads the engine's frame count, so the engine must still be alive here. The result of
  // the write is dropped; call Finish directly to learn it.
  if (!finished_) Finish();
}

// Called before each recorded event. Events at frames 10 and 13 get "frames 3" between them; two
// in the same frame get no line.
void ScriptRecorder::Gap() {
  int now = engine_.frameCount();
  if (now > lastFrame_) text_ += "frames " + std::to_string(now - lastFrame_) + "\n";
  lastFrame_ = now;
}

void ScriptRecorder::Pointer(int kind, Vec2 screen) {
  // Ignored events return before Gap, so the time they took is counted into the gap before the
  // next recorded one.
  if (kind == 1 && !down_) return;  // hovering changes nothing
  if (kind == 2 && !down_) return;
  Gap();
  // Scripts count y from the window's top, so this undoes the flip that ToScreen makes on
  // playback.
  Vec2 w = Screen::ToWindow(screen);
  std::string xy = Fmt(w.x) + " " + Fmt(w.y);
  if (kind == 0) {
    // A second press without a release gets one written first, which keeps presses and releases
    // paired in the script.
    if (down_) text_ += "release " + xy + "\n";
    text_ += "press " + xy + "\n";
    down_ = true;
  } else if (kind == 1) {
    text_ += "move " + xy + "\n";
  } else {
    text_ += "release " + xy + "\n";
    down_ = false;
  }
}

void ScriptRecorder::Screenshot(const std::string& name) {
  Gap();
  text_ += "screenshot " + name + "\n";
}

void ScriptRecorder::Key(const KeyEvent& key) {
  Gap();
  // Builds the form ParseKeyName reads back, such as "ctrl+shift+tab".
  std::string name = std::string(key.ctrl ? "ctrl+" : "") + (key.alt ? "alt+" : "") + (key.shift ? "shift+" : "") + key.key;
  text_ += (key.released ? "keyup " : "key ") + name + "\n";
}

bool ScriptRecorder::Finish() {
  // Set before the write, so a failed one is not tried again by the destructor. The text lives in
  // memory until this call, and Gap first adds the idle frames after the last event.
  finished_ = true;
  Gap();
  return Files::WriteAllText(file_, text_);
}

}  // namespace platform
