// Input scripts: parsing, playing through the event system, and record-then-replay.
#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "platform/ui/events.h"
#include "platform/ui/input_script.h"
#include "support/test_support.h"
#include "ui_fixture.h"

using namespace platform;
using ui_testing::EventLog;
using ui_testing::UiTest;

namespace {

// A comment after a step is cut off, so `tap Canvas/Door   # the door` keeps only `Canvas/Door` as
// its text. The one word `tap` gives two kinds of step: a path gives TapPath and two numbers give
// TapAt. The last line has no newline and must still be read.
TEST(InputScriptParse, ReadsEveryStepAndSkipsCommentsAndBlankLines) {
  std::string error;
  auto s = InputScript::Parse(
      "# a play\n"
      "\n"
      "tap Canvas/Door   # the door\n"
      "tap 10 20\n"
      "press 1 2\n"
      "move 3 4\n"
      "release 5.5 6\n"
      "drag 1 2 3 4 0.5\n"
      "wait 1.25\n"
      "frames 3\n"
      "screenshot hall",
      "play.script", error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->steps.size(), 9u);
  using K = ScriptStep::Kind;
  EXPECT_EQ(s->steps[0].kind, K::TapPath);
  EXPECT_EQ(s->steps[0].text, "Canvas/Door");
  EXPECT_EQ(s->steps[0].line, 3);
  EXPECT_EQ(s->steps[1].kind, K::TapAt);
  EXPECT_EQ(s->steps[1].a, (Vec2{10, 20}));
  EXPECT_EQ(s->steps[4].a, (Vec2{5.5f, 6}));
  EXPECT_EQ(s->steps[5].kind, K::Drag);
  EXPECT_EQ(s->steps[5].b, (Vec2{3, 4}));
  EXPECT_FLOAT_EQ(s->steps[5].seconds, 0.5f);
  EXPECT_FLOAT_EQ(s->steps[6].seconds, 1.25f);
  EXPECT_EQ(s->steps[7].frames, 3);
  EXPECT_EQ(s->steps[8].text, "hall");
  EXPECT_EQ(s->steps[8].line, 11);
}

TEST(InputScriptParse, BadLinesFailWithTheirLineNumber) {
  // Each text is parsed under the script name "s", so the messages start with "s:" and the number
  // of the faulty line. The whole message is compared, which pins its wording as well.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"wait 1\n# ok\njump 3\n", "s:3: unknown step 'jump'"},
      {"tap\n", "s:1: tap needs an object path or X Y"},
      {"tap 1 2 3\n", "s:1: tap needs an object path or X Y"},
      {"press a b\n", "s:1: press needs X Y"},
      {"drag 1 2 3 4\n", "s:1: drag needs X1 Y1 X2 Y2 SECONDS [HOLD] (up to 3600)"},
      {"drag 1 2 3 4 0.5 -1\n", "s:1: drag needs X1 Y1 X2 Y2 SECONDS [HOLD] (up to 3600)"},
      {"drag 1 2 3 4 0.5 1 2\n", "s:1: drag needs X1 Y1 X2 Y2 SECONDS [HOLD] (up to 3600)"},
      {"\nwait -1\n", "s:2: wait needs SECONDS (up to 3600)"},
      {"frames 1.5\n", "s:1: frames needs a whole number up to 1000000"},
      // Numbers are range-checked before they become counts or points: no overflow, no endless run.
      {"frames 1e23\n", "s:1: frames needs a whole number up to 1000000"},
      {"frames 2000000\n", "s:1: frames needs a whole number up to 1000000"},
      {"wait 1e30\n", "s:1: wait needs SECONDS (up to 3600)"},
      {"drag 0 0 9 9 3601\n", "s:1: drag needs X1 Y1 X2 Y2 SECONDS [HOLD] (up to 3600)"},
      {"drag 0 0 9 9 1 3601\n", "s:1: drag needs X1 Y1 X2 Y2 SECONDS [HOLD] (up to 3600)"},
      {"tap 3e38 1\n", "s:1: tap needs an object path or X Y"},
      {"move 1 -1e7\n", "s:1: move needs X Y"},
      {"screenshot ../escape\n", "s:1: screenshot needs a plain NAME"},
      {"screenshot a/b\n", "s:1: screenshot needs a plain NAME"},
      {"mark\n", "s:1: mark needs a NAME"},
      {"mark a b\n", "s:1: mark needs a NAME"},
      {"focus\n", "s:1: focus needs in or out"},
      {"focus away\n", "s:1: focus needs in or out"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, "s", error)) << c.text;
    // An exact match also shows that parsing reports one fault, without text before or after it.
    EXPECT_EQ(error, c.error);
  }
}

// Key names are matched without regard to case: "Shift+Tab" gives the key "tab" with the shift
// flag set. An unknown modifier such as `meta`, a second word after the key, or a word after
// `close` is refused while parsing, before anything plays.
TEST(InputScriptParse, KeysWithModifiersAndTheirFaults) {
  std::string error;
  auto s = InputScript::Parse("key escape\nkey Shift+Tab\nkeyup h\nkey alt+return\nclose\nfocus out\nfocus in\n", "k.script", error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->steps.size(), 7u);
  using K = ScriptStep::Kind;
  EXPECT_EQ(s->steps[0].kind, K::Key);
  EXPECT_EQ(s->steps[2].kind, K::KeyUp);
  EXPECT_EQ(s->steps[4].kind, K::Close);
  EXPECT_EQ(s->steps[5].kind, K::Focus);
  // `on` carries the argument of the focus step: false for `out`, true for `in`.
  EXPECT_FALSE(s->steps[5].on);
  EXPECT_TRUE(s->steps[6].on);
  KeyEvent k;
  ASSERT_TRUE(ParseKeyName(s->steps[1].text, k));
  EXPECT_EQ(k.key, "tab");
  EXPECT_TRUE(k.shift);
  EXPECT_FALSE(k.alt);
  // `k` still holds shift from the parse above, so the check for no shift below also proves that
  // ParseKeyName resets the flags of the event it fills.
  ASSERT_TRUE(ParseKeyName("alt+return", k));
  EXPECT_TRUE(k.alt && !k.shift && k.key == "return");
  for (const char* bad : {"key\n", "key a b\n", "key meta+x\n", "keyup\n", "close now\n"}) {
    EXPECT_FALSE(InputScript::Parse(bad, "s", error)) << bad;
    // rfind with start position 0 matches only at the beginning, so this asks whether the message
    // starts with "s:1: ".
    EXPECT_EQ(error.rfind("s:1: ", 0), 0u) << error;
  }
}

// A script read from a file takes the steps of the scripts it includes in place; a fault in an
// included script names that script's file and line.
TEST(InputScriptLoad, IncludesOtherScriptsInPlaceAndRefusesBadIncludes) {
  testing_support::TempDir dir;
  // Writes one script into the temporary folder. Includes are named by plain file name, so scripts
  // that include each other must lie side by side here.
  auto put = [&](const std::string& name, const std::string& text) {
    ASSERT_TRUE(Files::WriteAllText(Files::Combine(dir.path(), name), text));
  };
  put("main.script", "wait 1\ninclude a.script\nmark end\n");
  put("a.script", "# a segment\ntap 1 2\ninclude b.script\n");
  put("b.script", "screenshot b\n");
  std::string error;
  auto s = InputScript::Load(Files::Combine(dir.path(), "main.script"), error);
  ASSERT_TRUE(s) << error;
  std::vector<ScriptStep::Kind> kinds;
  for (auto& st : s->steps) kinds.push_back(st.kind);
  // The order follows the nesting: the wait from main.script, the tap from a.script, the
  // screenshot from b.script two levels down, then back out to the mark on the last line of
  // main.script.
  EXPECT_EQ(kinds, (std::vector<ScriptStep::Kind>{ScriptStep::Kind::Wait, ScriptStep::Kind::TapAt, ScriptStep::Kind::Screenshot,
                                                  ScriptStep::Kind::Mark}));
  // Every step carries its own file and line, so a fault during play can point to the included
  // script and not to the one that was loaded.
  EXPECT_EQ(s->steps[2].file, Files::Combine(dir.path(), "b.script"));
  EXPECT_EQ(s->steps[2].line, 1);

  put("self.script", "include loop.script\n");
  put("loop.script", "wait 1\ninclude self.script\n");
  put("bad.script", "wait 1\ninclude b.script\nfly 3\n");
  // An empty text means the script is already on disk, as for self.script; the others are written
  // just before they are loaded.
  struct Case {
    std::string script, text, error;
  } cases[] = {
      {"c1.script", "include missing.script\n", "c1.script:1: cannot read script"},
      {"c2.script", "include ../b.script\n", "c2.script:1: include needs a plain FILE name"},
      {"c3.script", "include\n", "c3.script:1: include needs a FILE"},
      {"self.script", "", "loop.script:2: 'self.script' includes itself"},
      {"c4.script", "include bad.script\n", "bad.script:3: unknown step 'fly'"},
  };
  for (auto& c : cases) {
    if (!c.text.empty()) put(c.script, c.text);
    error.clear();
    EXPECT_FALSE(InputScript::Load(Files::Combine(dir.path(), c.script), error)) << c.script;
    // Only a part of the message is looked for, as the full one may hold the path of the temporary
    // folder, which differs between runs.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  EXPECT_FALSE(InputScript::Parse("include b.script\n", "s", error)) << "a script given as text has no folder to include from";
}

// Plays scripts against a small scene with one button and one slider. Play parses the text and
// passes each pointer step to the event system, EventLog notes in `log` what the button received,
// and `shots` notes when screenshots were asked for. Both lists grow over several plays in one
// test, so a test that compares two plays must clear them in between.
class ScriptRunTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas();
    // The canvas is 1136 by 768 with its centre at (568, 384), so the button's centre lies at
    // (268, 384) in script points and it covers x 168 to 368. The tests that give coordinates
    // depend on this layout.
    button = MakeImage(canvas->gameObject(), "Button", {-300, 0}, {200, 100});
    button->AddComponent<EventLog>()->out = &log;
    auto* track = MakeImage(canvas->gameObject(), "Track", {200, -200}, {400, 20});
    slider = track->AddComponent<Slider>();
    // This frame runs before the test body, so frame counts taken from `start` don't include it.
    Frames(1);
  }
  // Plays a script to its end, feeding the event system (and a recorder when given).
  ScriptPlayer::Status Play(const std::string& text, ScriptRecorder* rec = nullptr, std::string* error = nullptr,
                           ScriptPlayer::Mark mark = nullptr) {
    std::string perr;
    auto s = InputScript::Parse(text, "t.script", perr);
    EXPECT_TRUE(s) << perr;
    // ASSERT_TRUE can't be used in a function that returns a value, so a failed parse is noted
    // with EXPECT_TRUE and the function returns here before `*s` is read.
    if (!s) return ScriptPlayer::Status::Failed;
    // The player knows nothing of the event system: it calls the first function for pointer input
    // and the second for screenshots. Kind 0 is a press, 1 a move, and anything else a release.
    // The recorder is told first, so it notes the input on the same frame in which the event
    // system gets it.
    ScriptPlayer player(
        *s, *engine,
        [&](int kind, Vec2 p) {
          if (rec) rec->Pointer(kind, p);
          if (kind == 0) events->PointerDown(-1, p);
          else if (kind == 1) events->PointerMove(-1, p);
          else events->PointerUp(-1, p);
        },
        [&](const std::string& name) {
          if (rec) rec->Screenshot(name);
          // An entry reads name@frame:events, so "end@49:3" means a shot asked for at frame 49,
          // when the button had logged three events. No image is written.
          shots.push_back(name + "@" + std::to_string(engine->frameCount()) + ":" + std::to_string(log.size()));
          return true;
        });
    player.SetMark(std::move(mark));
    // BeforeFrame hands out the input that is due and then one frame runs. The limit of 10000
    // frames turns a script that never ends into a failure instead of a hanging test.
    for (int guard = 0; guard < 10000; ++guard) {
      auto st = player.BeforeFrame();
      if (st != ScriptPlayer::Status::Running) {
        // The error is copied out here because the player is gone once Play returns.
        if (error) *error = player.error();
        return st;
      }
      Frames(1);
    }
    return ScriptPlayer::Status::Failed;
  }
  Canvas* canvas = nullptr;
  GameObject* button = nullptr;
  Slider* slider = nullptr;
  std::vector<std::string> log;
  std::vector<std::string> shots;
};

// Seconds become frames at 60 a second: the wait of 0.5 takes 30 and the drag of 0.25 takes 15. A
// tap takes two frames.
TEST_F(ScriptRunTest, TapsDragsWaitsAndScreenshotsAfterTheInputTookEffect) {
  int start = engine->frameCount();
  // Script points count y from the top: the slider's track centre is at (768, 584).
  EXPECT_EQ(Play("tap Canvas/Button\n"
                 "screenshot after_tap\n"
                 "wait 0.5\n"
                 "drag 668 584 868 584 0.25\n"
                 "frames 2\n"
                 "screenshot end\n"),
            ScriptPlayer::Status::Done);
  EXPECT_EQ(log, (std::vector<std::string>{"Button:Down", "Button:Up", "Button:Click"}));
  ASSERT_EQ(shots.size(), 2u);
  // The screenshot step comes right after the tap, at frame start + 2 with all three button events
  // logged. A shot taken earlier would show the button before its click.
  EXPECT_EQ(shots[0], "after_tap@" + std::to_string(start + 2) + ":3") << "the click was handled before the shot";
  // The track is 400 wide and centred on x 768, so it starts at 568. The drag ends at 868, and
  // (868 - 568) / 400 = 0.75.
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  // 2 (tap) + 30 (wait) + 15 (drag) + 2 frames.
  EXPECT_EQ(engine->frameCount() - start, 2 + 30 + 15 + 2);
}

// A drag with a hold keeps the pointer down and still on its end point before it lifts, as a
// finger held on a control would: the release comes HOLD seconds after the last move.
TEST_F(ScriptRunTest, ADragWithAHoldLiftsThePointerOnlyAfterTheHold) {
  int start = engine->frameCount();
  // This first drag, without a hold, is the baseline for frames and events. Both its points lie on
  // the button, so the press, the drag and the release all go to the same object.
  ASSERT_EQ(Play("drag 268 384 300 384 0.1\n"), ScriptPlayer::Status::Done);
  int plainFrames = engine->frameCount() - start;
  auto plainLog = log;
  ASSERT_EQ(plainLog.back(), "Button:EndDrag");

  log.clear();
  std::string file = content.File("hold.script");
  start = engine->frameCount();
  {
    // The recorder lives in its own block and is finished there, so the file is complete before it
    // is read below.
    ScriptRecorder rec(file, *engine);
    ASSERT_EQ(Play("drag 268 384 300 384 0.1 0.5\n", &rec), ScriptPlayer::Status::Done);
    EXPECT_TRUE(rec.Finish());
  }
  EXPECT_EQ(engine->frameCount() - start, plainFrames + 30) << "the same drag, then 30 frames held still";
  EXPECT_EQ(log, plainLog) << "a still finger sends no events of its own";
  auto text = Files::ReadAllText(file);
  ASSERT_TRUE(text);
  // The recorder writes the pause as a count of frames, 30 for 0.5 seconds, and places it between
  // the last move and the release.
  EXPECT_NE(text->find("move 300 384\nframes 30\nrelease 300 384"), std::string::npos) << *text;
}

TEST_F(ScriptRunTest, MarksSeeTheInputBeforeThemAndARefusedMarkFailsTheScript) {
  std::vector<std::string> marks;
  // The callback notes how many events were logged when the mark was reached. Returning false
  // refuses the mark and ends the script with an error.
  auto mark = [&](const std::string& name) {
    marks.push_back(name + ":" + std::to_string(log.size()));
    return name != "bad";
  };
  EXPECT_EQ(Play("mark start\ntap Canvas/Button\nmark tapped\n", nullptr, nullptr, mark), ScriptPlayer::Status::Done);
  EXPECT_EQ(marks, (std::vector<std::string>{"start:0", "tapped:3"})) << "the click was handled before the mark";

  std::string error;
  marks.clear();
  EXPECT_EQ(Play("mark ok\nmark bad\ntap Canvas/Button\n", nullptr, &error, mark), ScriptPlayer::Status::Failed);
  EXPECT_EQ(error, "t.script:2: mark 'bad' failed");
  // The refused mark is in the list too, since its name is added before the callback returns
  // false.
  EXPECT_EQ(marks.size(), 2u);
  // `log` was not cleared, so the three events are those of the first play. A tap after the
  // refused mark would have raised the count.
  EXPECT_EQ(log.size(), 3u) << "nothing after the failed mark ran";
}

TEST_F(ScriptRunTest, MissingTargetFailsWithTheLineAndResolverFindsNames) {
  std::string error;
  EXPECT_EQ(Play("frames 1\ntap Canvas/Nowhere\n", nullptr, &error), ScriptPlayer::Status::Failed);
  EXPECT_EQ(error, "t.script:2: no active object 'Canvas/Nowhere' to tap");
  // An object that exists but is inactive can't be tapped by path. It is switched on again because
  // the resolver below returns this same button.
  button->SetActive(false);
  EXPECT_EQ(Play("tap Canvas/Button\n", nullptr, &error), ScriptPlayer::Status::Failed);
  button->SetActive(true);

  // The resolver is static and so shared by all players. It is reset to null after use because the
  // lambda refers to this fixture, which does not outlive the test.
  ScriptPlayer::SetNameResolver([&](const std::string& name) { return name == "door_01" ? button : nullptr; });
  EXPECT_EQ(Play("tap door_01\n"), ScriptPlayer::Status::Done);
  ScriptPlayer::SetNameResolver(nullptr);
  EXPECT_EQ(log.back(), "Button:Click");
}

// The play mixes taps, waits, a drag, a screenshot and a separate press and release. The recorded
// text must bring back the same button events, slider value and number of frames when it is played
// as a script of its own.
TEST_F(ScriptRunTest, RecordedPlayReplaysToTheSameEvents) {
  std::string file = content.File("rec.script");
  int start = engine->frameCount();
  {
    ScriptRecorder rec(file, *engine);
    ASSERT_EQ(Play("tap 268 384\nwait 0.2\ndrag 600 584 700 590 0.3\nscreenshot mid\npress 10 10\nframes 3\nrelease 12 10\n"
                   "frames 4\n",
                   &rec),
              ScriptPlayer::Status::Done);
    EXPECT_TRUE(rec.Finish());
  }
  auto firstLog = log;
  auto firstShots = shots;
  float firstValue = slider->value();
  int firstFrames = engine->frameCount() - start;
  auto text = Files::ReadAllText(file);
  ASSERT_TRUE(text);

  // Replay from the same starting state.
  log.clear();
  shots.clear();
  // The slider has to start from 0 again, or a replay that never moved it would still pass the
  // value check. It is set without notifying listeners, so the reset itself causes no events.
  slider->SetValueWithoutNotify(0);
  int replayStart = engine->frameCount();
  ASSERT_EQ(Play(*text), ScriptPlayer::Status::Done) << *text;
  EXPECT_EQ(log, firstLog);
  EXPECT_FLOAT_EQ(slider->value(), firstValue);
  EXPECT_EQ(engine->frameCount() - replayStart, firstFrames);
  ASSERT_EQ(shots.size(), firstShots.size());
  // Screenshots fall on the same frame of the play.
  auto frameOf = [](const std::string& s, int base) { return std::stoi(s.substr(s.find('@') + 1)) - base; };
  EXPECT_EQ(frameOf(shots[0], replayStart), frameOf(firstShots[0], start));
}

// Keys reach the key handlers in the input phase, the latest first, until one uses the key; a
// handler whose owner is gone hears nothing. A close goes to the close handler first.
TEST_F(ScriptRunTest, KeysGoToTheLatestHandlerFirstAndACloseIsOfferedBeforeQuitting) {
  std::vector<std::string> heard;
  auto* owner = MakeImage(canvas->gameObject(), "Owner", {0, 0}, {10, 10});
  // This handler uses every key it gets, and the one added after it uses only escape. Escape
  // therefore stops at the later handler, while tab and h are heard by both, later handler first.
  events->AddKeyHandler([&](const KeyEvent& k) {
    heard.push_back("first:" + k.key + (k.released ? "^" : ""));
    return true;
  });
  events->AddKeyHandler([&](const KeyEvent& k) {
    heard.push_back("owned:" + k.key);
    return k.key == "escape";
  }, owner);
  EXPECT_EQ(Play("key escape\nkey shift+tab\nkeyup h\n"), ScriptPlayer::Status::Done);
  EXPECT_EQ(heard, (std::vector<std::string>{"owned:escape", "owned:tab", "first:tab", "owned:h", "first:h^"}));

  heard.clear();
  Destroy(owner);
  Frames(1);
  EXPECT_EQ(Play("key escape\n"), ScriptPlayer::Status::Done);
  EXPECT_EQ(heard, (std::vector<std::string>{"first:escape"})) << "the dead owner's handler is gone";

  int offered = 0;
  // Returning true means the handler dealt with the close itself. The first call makes `offered` 1
  // and returns true; the second makes it 2 and returns false, so the engine is asked to quit.
  engine->SetCloseHandler([&] { return ++offered == 1; });  // asks once, then lets it close
  EXPECT_EQ(Play("close\n"), ScriptPlayer::Status::Done);
  EXPECT_EQ(offered, 1);
  EXPECT_FALSE(engine->quitRequested()) << "the handler took the first close";
  EXPECT_EQ(Play("close\n"), ScriptPlayer::Status::Done);
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(ScriptRunTest, RecordedKeysReplay) {
  std::string file = content.File("keys.script");
  std::vector<std::string> heard;
  // Shift and release are written into the entry, so a replay that lost either one would give a
  // different list.
  events->AddKeyHandler([&](const KeyEvent& k) {
    heard.push_back(std::string(k.shift ? "shift+" : "") + k.key + (k.released ? "^" : ""));
    return true;
  });
  {
    ScriptRecorder rec(file, *engine);
    KeyEvent tab;
    ASSERT_TRUE(ParseKeyName("shift+tab", tab));
    // Play records only pointers and screenshots, so keys are given by hand to the recorder and to
    // the event system, in the same frame.
    rec.Key(tab);
    events->Key(tab);
    Frames(2);
    KeyEvent up;
    ASSERT_TRUE(ParseKeyName("h", up));
    // ParseKeyName reads only the key and its modifiers. Whether the key went up is set
    // separately, as `keyup` is a step of its own in a script.
    up.released = true;
    rec.Key(up);
    events->Key(up);
    Frames(1);
    EXPECT_TRUE(rec.Finish());
  }
  auto first = heard;
  heard.clear();
  auto text = Files::ReadAllText(file);
  ASSERT_TRUE(text);
  EXPECT_EQ(Play(*text), ScriptPlayer::Status::Done) << *text;
  EXPECT_EQ(heard, first) << *text;
  // The fixed list makes sure that the first play was heard at all; two empty lists would also be
  // equal.
  EXPECT_EQ(first, (std::vector<std::string>{"shift+tab", "h^"}));
}

}  // namespace
