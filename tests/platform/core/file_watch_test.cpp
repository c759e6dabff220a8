// The file watcher, with the kernel's reports and with scanning: a save burst comes out as one
// batch once quiet, removed and new files count, new folders are followed, and an editor's
// scratch files are left out. Time is handed in, so nothing here waits on the clock but the
// kernel's own delivery.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/core/file_watch.h"
#include "support/test_support.h"

using platform::FileWatcher;

namespace {

// The batch of what changed before `now`, once quiet (the kernel's events may take a moment to
// arrive, so it polls for a while).
std::vector<std::string> NextBatch(FileWatcher& w, double now) {
  for (int i = 0; i < 200; ++i) {
    w.Poll(now);
    auto batch = w.Poll(now + 5);
    if (!batch.empty()) return batch;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return {};
}

class FileWatchTest : public ::testing::TestWithParam<FileWatcher::Mode> {};

TEST_P(FileWatchTest, ABurstIsOneBatchOnceQuiet) {
  testing_support::TempDir dir;
  dir.Write("Layouts/Scene1.json", "{}");
  dir.Write("Resources/old.txt", "x");
  // Scanning: a fresh scan every poll (interval 0), so only the quiet time decides.
  FileWatcher w(dir.path(), GetParam(), /*quietSeconds=*/1.0, /*pollSeconds=*/0.0);
  if (GetParam() == FileWatcher::Mode::Auto) {
    EXPECT_TRUE(w.usesInotify());
  }
  EXPECT_TRUE(w.Poll(100).empty()) << "what is there at the start is no change";

  // An editor's save: a swap file, the file written twice, a backup.
  dir.Write("Layouts/.Scene1.json.swp", "swap");
  dir.Write("Layouts/Scene1.json", "{ \"a\": 1 }");
  dir.Write("Layouts/Scene1.json~", "{}");
  dir.Write("Layouts/4913", "");
  dir.Write("Layouts/Scene1.json", "{ \"a\": 2 }");
  std::filesystem::remove(dir.File("Resources/old.txt"));
  // Changes seen at 101 are not handed out until a second of quiet has passed.
  for (int i = 0; i < 50 && w.Poll(101).empty();) ++i;
  EXPECT_TRUE(w.Poll(101.5).empty()) << "still within the quiet time";
  auto batch = w.Poll(102.5);
  EXPECT_EQ(batch, (std::vector<std::string>{"Layouts/Scene1.json", "Resources/old.txt"}));
  EXPECT_TRUE(w.Poll(110).empty()) << "a batch is handed out once";

  // A folder made after the start is followed, with what was written into it.
  dir.Write("Resources/Puzzles/New/Lock.json", "{}");
  auto made = NextBatch(w, 120);
  EXPECT_EQ(made, std::vector<std::string>{"Resources/Puzzles/New/Lock.json"});
  dir.Write("Resources/Puzzles/New/Lock.json", "{ }");
  EXPECT_EQ(NextBatch(w, 130), std::vector<std::string>{"Resources/Puzzles/New/Lock.json"});
}

TEST_P(FileWatchTest, TakePendingHandsOutWithoutWaiting) {
  testing_support::TempDir dir;
  dir.Write("a.json", "1");
  FileWatcher w(dir.path(), GetParam(), 1.0, 0.0);
  dir.Write("b.json", "2");
  std::vector<std::string> got;
  for (int i = 0; i < 200 && got.empty(); ++i) {
    got = w.TakePending();
    if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(got, std::vector<std::string>{"b.json"});
  EXPECT_TRUE(w.Poll(1000).empty()) << "taken changes do not come again";
}

INSTANTIATE_TEST_SUITE_P(Modes, FileWatchTest, ::testing::Values(FileWatcher::Mode::Auto, FileWatcher::Mode::Polling),
                         [](const auto& info) { return info.param == FileWatcher::Mode::Auto ? "Inotify" : "Polling"; });

}  // namespace
