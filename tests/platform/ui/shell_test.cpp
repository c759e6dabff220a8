// The game program run headless: options, screenshots, scripts, recording and replay.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

// The environment of this process, which Escape hands to each child. A variable set with setenv
// before a run is therefore seen by the program under test.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::Files;

// The outcome of one run. The code stays -1 if the program could not be started, is 128 if it did
// not exit by itself, such as after a signal, and is its exit code otherwise.
struct RunResult {
  int code = -1;
  std::string err;
};

// The game program sits beside the tests folder of the build.
std::string GameProgram() {
  std::error_code ec;
  // /proc/self/exe links to the running test program. Going up two levels from build/tests/runner
  // gives build, so the game is looked for at build/escape. An empty result means it was not
  // found.
  auto self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  auto p = self.parent_path().parent_path() / "escape";
  return fs::exists(p) ? p.string() : "";
}

// Runs the real game program as a child process and looks at its exit code, its error output and
// the files it leaves. Each test has its own temporary folder, and all are skipped when the
// program has not been built.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = GameProgram();
    if (program.empty()) GTEST_SKIP() << "the escape program is not built";
    demo = testing_support::SourceDir() + "/content";
  }
  // Starts the program, waits for it to end and returns its result. The program's path goes in
  // first as argv[0].
  RunResult Escape(std::vector<std::string> args) {
    args.insert(args.begin(), program);
    // argv points into the strings of `args`, so `args` must not change once this is filled. The
    // null at the end is how posix_spawn finds the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string errFile = tmp.File("stderr.txt");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // These actions take effect in the child only. Its error output goes to a file that is emptied
    // at each run, so a result never holds messages of an earlier one, and its normal output is
    // dropped.
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    RunResult r;
    if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      // Blocks until the child ends, so the error file is complete when it is read below.
      waitpid(pid, &status, 0);
      r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    posix_spawn_file_actions_destroy(&fa);
    r.err = Files::ReadAllText(errFile).value_or("");
    return r;
  }
  std::string program, demo;
  testing_support::TempDir tmp;
};

TEST_F(ShellTest, HeadlessFramesWriteScreenshotsOfTheWindowSize) {
  std::string dir = tmp.File("shots");
  auto r = Escape({"--headless", "--content", demo, "--data-dir", tmp.File("data"), "--frames", "5", "--screenshot-dir", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* name : {"first.png", "final.png"}) {
    auto tex = platform::Texture::Load(dir + "/" + name);
    ASSERT_TRUE(tex) << name;
    EXPECT_EQ(tex->width, 1136);
    EXPECT_EQ(tex->height, 768);
  }
  // The second run writes into the same folder, so final.png must be replaced: a width of 640
  // can't come from the first run, whose images are 1136 wide.
  r = Escape({"--headless", "--content", demo, "--data-dir", tmp.File("data"), "--frames", "1", "--window", "640x480",
              "--screenshot-dir", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  auto small = platform::Texture::Load(dir + "/final.png");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 640);
}

// The first run plays the demo script while recording it, and the second plays the recording. Each
// file of the first screenshot folder must have an equal one, byte for byte, in the second.
TEST_F(ShellTest, RecordedPlayReplayedGivesTheSameScreens) {
  std::string rec = tmp.File("play.script");
  std::string a = tmp.File("a"), b = tmp.File("b");
  auto r = Escape({"--headless", "--content", demo, "--data-dir", tmp.File("data"), "--script", demo + "/demo.script",
                   "--record", rec, "--screenshot-dir", a});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Escape({"--headless", "--content", demo, "--data-dir", tmp.File("data"), "--script", rec, "--screenshot-dir", b});
  ASSERT_EQ(r.code, 0) << r.err;
  int compared = 0;
  for (auto& name : Files::ListDirectory(a)) {
    auto x = Files::ReadAllText(a + "/" + name), y = Files::ReadAllText(b + "/" + name);
    ASSERT_TRUE(y) << name << " missing from the replay";
    // Comparing inside EXPECT_TRUE keeps the image bytes out of the failure message, which
    // EXPECT_EQ would print.
    EXPECT_TRUE(*x == *y) << name << " differs";
    ++compared;
  }
  // Without this, an empty folder would pass, as the loop would compare nothing.
  EXPECT_GE(compared, 3);
}

TEST_F(ShellTest, FaultsEndWithOneClearMessageAndNonZeroExit) {
  std::string bad = tmp.Write("bad.script", "wait 0.1\njump 3 4\n");
  auto r = Escape({"--headless", "--content", demo, "--data-dir", tmp.File("data"), "--script", bad});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("bad.script:2: unknown step 'jump'"), std::string::npos) << r.err;

  std::string missing = tmp.Write("missing.script", "frames 2\n\ntap Canvas/NoSuchButton\n");
  r = Escape({"--headless", "--content", demo, "--data-dir", tmp.File("data"), "--script", missing});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("missing.script:3: no active object 'Canvas/NoSuchButton'"), std::string::npos) << r.err;

  r = Escape({"--headless", "--content", tmp.File("nowhere"), "--frames", "1"});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("content folder not found"), std::string::npos) << r.err;

  r = Escape({"--headless", "--content", demo, "--data-dir", tmp.File("data"), "--scene", "NoSuchScene", "--frames", "1"});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("cannot load scene 'NoSuchScene'"), std::string::npos) << r.err;

  EXPECT_EQ(Escape({"--help"}).code, 0);
  // Without --data-dir the saves go to the per-user folder the program names.
  std::string xdg = tmp.File("xdg");
  // The child inherits this variable through `environ`. It is removed right after the run so that
  // later runs in this process don't see it.
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  r = Escape({"--headless", "--content", demo, "--frames", "2"});
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Files::IsDirectory(xdg + "/Brindle/Escape"));

  r = Escape({"--frobnicate"});
  // A wrong command line exits with 2, which tells it apart from --help with 0. The message is
  // followed at once by the usage text.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("escape: unknown option '--frobnicate'\nusage: escape [options]\n  --content DIR"), std::string::npos) << r.err;
  EXPECT_EQ(Escape({"--window", "12by3"}).code, 2);
}

}  // namespace

#include "platform/core/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/shell.h"

namespace {

// Runs the shell inside the test process, so the scene can be reached between Start and Run and is
// still there afterwards.
TEST(GameShellInProcess, ScriptDrivesARealRunAndTheTreeStaysForInspection) {
  testing_support::TempDir tmp;
  std::string script = tmp.Write("play.script", "tap Canvas/PlayButton\ndrag 400 584 694 584 0.2\nscreenshot dragged\n");
  platform::ShellOptions o;
  o.headless = true;
  // A platform-only copy of the menu: the demo's own scenes need the game's services.
  o.content = testing_support::SourceDir() + "/tests/platform/ui/menu_fixture";
  o.dataDir = tmp.File("data");
  o.script = script;
  o.screenshotDir = tmp.File("shots");
  platform::GameShell shell(o);
  int clicks = 0;
  bool ready = false;
  // Set before Start, because the engine is made ready during that call.
  shell.onEngineReady = [&](platform::Engine&) { ready = true; };
  ASSERT_EQ(shell.Start(), platform::shell_exit::Ok) << shell.error();
  EXPECT_TRUE(ready);
  // The listener is added after Start, when the scene exists, and before Run, which plays the
  // script that taps the button.
  shell.engine().Find("Canvas/PlayButton")->GetComponent<platform::Button>()->onClick.AddListener([&] { ++clicks; });
  ASSERT_EQ(shell.Run(), platform::shell_exit::Ok) << shell.error();
  EXPECT_EQ(clicks, 1);
  // The track spans x 358..778 of the window: 694 is 80% along.
  auto* slider = shell.engine().Find("Canvas/Volume")->GetComponent<platform::Slider>();
  // The track is 420 wide, so (694 - 358) / 420 = 0.8.
  EXPECT_NEAR(slider->value(), 0.8f, 1e-3f);
  EXPECT_TRUE(Files::Exists(tmp.File("shots/dragged.png")));
  EXPECT_EQ(shell.screenshotsWritten(), 3);  // first, dragged, final
}

// Without --scene the run starts on the first scene of the content's build order, and its
// messages carry the program's name.
TEST(GameShellInProcess, StartsOnTheFirstBuildSceneOfTheContent) {
  testing_support::TempDir tmp;
  std::string menu = Files::ReadAllText(testing_support::SourceDir() + "/tests/platform/ui/menu_fixture/Scenes/MainMenu.json").value_or("");
  ASSERT_FALSE(menu.empty());
  tmp.Write("content/Scenes/Title.json", menu);
  // Only Title has a scene file here. "Other" is listed but never loaded, so the run passes only
  // if it begins with the first entry.
  tmp.Write("content/Scenes/build.json", R"({ "scenes": ["Title", "Other"] })");
  tmp.Write("empty/Scenes/build.json", R"({ "scenes": [] })");
  platform::ShellOptions o;
  o.headless = true;
  o.frames = 2;
  o.dataDir = tmp.File("data");
  o.content = tmp.File("content");
  {
    platform::GameShell shell(o);
    // Run is called without Start before it, so it has to bring up the engine and the scene by
    // itself.
    ASSERT_EQ(shell.Run(), platform::shell_exit::Ok) << shell.error();
    EXPECT_EQ(shell.engine().activeScene().name, "Title");
    EXPECT_EQ(shell.engine().activeScene().buildIndex, 0);
  }
  o.content = tmp.File("empty");
  o.programName = "someprogram";
  // Capturing has to begin before Start, which prints the fault to the error output as well as
  // keeping it in error().
  testing::internal::CaptureStderr();
  platform::GameShell shell(o);
  EXPECT_EQ(shell.Start(), platform::shell_exit::Fault);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(shell.error().find("build order"), std::string::npos) << shell.error();
  EXPECT_EQ(err.rfind("someprogram: ", 0), 0u) << err;
}

TEST(GameShellOptions, ParsesTheOptionsAndRefusesBadValues) {
  // Adds a program name as argv[0] and calls the parser, which returns 0 for usable options, 1 for
  // a request for help and 2 for a bad command line.
  auto parse = [](std::vector<std::string> args, platform::ShellOptions& o, std::string& err) {
    args.insert(args.begin(), "escape");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return platform::ParseShellOptions(static_cast<int>(argv.size()), argv.data(), o, err);
  };
  platform::ShellOptions o;
  std::string err;
  ASSERT_EQ(parse({"--content", "c", "--data-dir", "d", "--headless", "--frames", "5", "--fixed-dt", "0.02", "--seed", "7",
                   "--scene", "Gameplay", "--script", "s", "--screenshot-dir", "shots", "--window", "800x600", "--record", "r"},
                  o, err),
            0)
      << err;
  EXPECT_EQ(o.content, "c");
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 5);
  EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
  EXPECT_EQ(o.seed, 7);
  EXPECT_EQ(o.scene, "Gameplay");
  EXPECT_EQ(o.script, "s");
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.record, "r");
  platform::ShellOptions d;
  EXPECT_EQ(d.scene, "");  // the content's first build scene
  EXPECT_EQ(d.width, 1136);
  EXPECT_EQ(d.height, 768);
  EXPECT_EQ(parse({"--help"}, d, err), 1);
  // Covers values out of range, a window without a height, an option without its value and an
  // unknown option. "5x5" has the right form but is refused for its size.
  for (auto bad : std::vector<std::vector<std::string>>{
           {"--frames", "-1"}, {"--frames", "2.5"}, {"--fixed-dt", "0"}, {"--window", "800"}, {"--window", "5x5"}, {"--seed"}, {"--nope"}}) {
    // Cleared each time, so a message left by the case before can't satisfy the check below.
    err.clear();
    EXPECT_EQ(parse(bad, d, err), 2) << bad[0];
    EXPECT_FALSE(err.empty());
  }
}

}  // namespace
