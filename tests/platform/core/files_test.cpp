#include "platform/core/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/core/log.h"
#include "support/test_support.h"

using platform::Files;
using platform::LogCapture;
using platform::LogLevel;

namespace {

class WriteSetTest : public ::testing::Test {
 protected:
  ~WriteSetTest() override { Files::SetWriteFaultHook({}); }
  std::string Read(const std::string& name) const { return Files::ReadAllText(dir.File(name)).value_or("<missing>"); }
  std::vector<Files::FileWrite> Set(const std::string& tag) const {
    return {{dir.File("Scene1_Editable.xml"), "scene " + tag},
            {dir.File("PlayerData.xml"), "player " + tag},
            {dir.File("HintsData.xml"), "hints " + tag}};
  }
  // The three files all hold one generation's text, or the name of the first that differs.
  std::string Generation() const {
    std::string g = Read("Scene1_Editable.xml").substr(6);
    if (Read("PlayerData.xml") != "player " + g) return "mixed: " + Read("PlayerData.xml") + " with scene " + g;
    if (Read("HintsData.xml") != "hints " + g) return "mixed: " + Read("HintsData.xml") + " with scene " + g;
    return g;
  }
  std::vector<std::string> Names() const { return Files::ListDirectory(dir.path()); }

  testing_support::TempDir dir;
};

const std::vector<std::string> kTargets = {"HintsData.xml", "PlayerData.xml", "Scene1_Editable.xml"};

}  // namespace

TEST_F(WriteSetTest, WritesEveryFileAndLeavesNothingElse) {
  ASSERT_TRUE(Files::WriteAllTextSet(Set("1")));
  ASSERT_TRUE(Files::WriteAllTextSet(Set("2")));
  EXPECT_EQ(Generation(), "2");
  EXPECT_EQ(Names(), kTargets);
}

TEST_F(WriteSetTest, AFailedFileLeavesTheWholeSetAsItWas) {
  ASSERT_TRUE(Files::WriteAllTextSet(Set("old")));
  struct Case {
    const char* failing;  // the file whose creation fails
    int err;
    const char* cause;
  } cases[] = {{"Scene1_Editable.xml.tmp-", ENOSPC, "No space left on device"},
               {"HintsData.xml.tmp-", EROFS, "Read-only file system"},
               {"SaveMoment.commit.tmp-", EACCES, "Permission denied"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    Files::SetWriteFaultHook([&](const std::string& path) {
      return path.find(c.failing) != std::string::npos ? c.err : 0;
    });
    LogCapture log;
    EXPECT_FALSE(Files::WriteAllTextSet(Set("new")));
    EXPECT_TRUE(log.Contains(c.cause));
    EXPECT_EQ(Generation(), "old");
    EXPECT_EQ(Names(), kTargets);
  }
  Files::SetWriteFaultHook({});
  EXPECT_TRUE(Files::WriteAllTextSet(Set("new")));  // the next try lands
  EXPECT_EQ(Generation(), "new");
}

TEST_F(WriteSetTest, StartUpCompletesACommittedSetAndDropsAnUncommittedOne) {
  ASSERT_TRUE(Files::WriteAllTextSet(Set("old")));
  // Cut short after the commit record: one file already renamed, two still beside their targets.
  dir.Write("Scene1_Editable.xml", "scene new");
  dir.Write("PlayerData.xml.tmp-0000abcd", "player new");
  dir.Write("HintsData.xml.tmp-0000abcd", "hints new");
  dir.Write("SaveMoment.commit",
            "escape-write-set 1\nScene1_Editable.xml.tmp-0000abcd\tScene1_Editable.xml\n"
            "PlayerData.xml.tmp-0000abcd\tPlayerData.xml\nHintsData.xml.tmp-0000abcd\tHintsData.xml\nend\n");
  EXPECT_TRUE(Files::RecoverWriteSets(dir.path()));
  EXPECT_EQ(Generation(), "new");
  EXPECT_EQ(Names(), kTargets);

  // Cut short before it: temporaries only (and one left by an older build's single write).
  dir.Write("Scene1_Editable.xml.tmp-12345678", "scene newer");
  dir.Write("PlayerData.xml.tmp-12345678", "");
  dir.Write("SaveMoment.commit.tmp-12345678", "escape-write-set 1\n");
  dir.Write("HintsData.xml.tmp-9f8e7d6c", "hints from a single write");
  dir.Write("notes.tmp-mine", "not one of ours");
  LogCapture log;
  EXPECT_TRUE(Files::RecoverWriteSets(dir.path()));
  EXPECT_TRUE(log.Contains("Removed 4 unfinished save file(s)"));
  EXPECT_EQ(Generation(), "new");
  auto expected = kTargets;
  expected.push_back("notes.tmp-mine");  // sorted byte-wise: capitals first
  EXPECT_EQ(Names(), expected);
}

// A save removes its commit record without waiting for the removal to be durable: after a crash
// the record may come back, naming a set that is already in place. It changes nothing then.
TEST_F(WriteSetTest, ARecordThatComesBackAfterItsSetLandedChangesNothing) {
  ASSERT_TRUE(Files::WriteAllTextSet(Set("new")));
  dir.Write("SaveMoment.commit",
            "escape-write-set 1\nScene1_Editable.xml.tmp-0000abcd\tScene1_Editable.xml\n"
            "PlayerData.xml.tmp-0000abcd\tPlayerData.xml\nHintsData.xml.tmp-0000abcd\tHintsData.xml\nend\n");
  EXPECT_TRUE(Files::RecoverWriteSets(dir.path()));
  EXPECT_EQ(Generation(), "new");
  EXPECT_EQ(Names(), kTargets);
  // The same when the next save is the first to find it.
  dir.Write("SaveMoment.commit",
            "escape-write-set 1\nPlayerData.xml.tmp-0000abcd\tPlayerData.xml\nend\n");
  EXPECT_TRUE(Files::WriteAllTextSet(Set("newer")));
  EXPECT_EQ(Generation(), "newer");
  EXPECT_EQ(Names(), kTargets);
}

TEST_F(WriteSetTest, ACommitRecordThatIsNotWholeOrNamesOtherFilesIsDropped) {
  ASSERT_TRUE(Files::WriteAllTextSet(Set("old")));
  const char* records[] = {
      "escape-write-set 1\nPlayerData.xml.tmp-0000abcd\tPlayerData.xml\n",           // no end line
      "escape-write-set 1\nPlayerData.xml.tmp-0000abcd\t../PlayerData.xml\nend\n",   // outside the folder
      "escape-write-set 1\nPlayerData.xml.tmp-0000abcd\tHintsData.xml\nend\n",       // not its own target
      "escape-write-set 2\nPlayerData.xml.tmp-0000abcd\tPlayerData.xml\nend\n",      // unknown version
  };
  for (const char* record : records) {
    SCOPED_TRACE(record);
    dir.Write("PlayerData.xml.tmp-0000abcd", "player new");
    dir.Write("SaveMoment.commit", record);
    LogCapture log;
    EXPECT_TRUE(Files::RecoverWriteSets(dir.path()));
    EXPECT_TRUE(log.Contains("cannot be used"));
    EXPECT_EQ(Generation(), "old");
    EXPECT_EQ(Names(), kTargets);
  }
}

// The real thing: a writer killed at random moments, over and over, never leaves a mix.
TEST_F(WriteSetTest, AKilledWriterLeavesOneGenerationWhole) {
  ASSERT_TRUE(Files::WriteAllTextSet(Set("0")));
  int mixes = 0, completed = 0;
  for (int round = 0; round < 60; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int g = 1;; ++g) Files::WriteAllTextSet(Set(std::to_string(round) + "." + std::to_string(g)));
    }
    usleep(static_cast<useconds_t>(200 + (round * 997) % 4000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    bool pending = Files::Exists(dir.File("SaveMoment.commit"));
    ASSERT_TRUE(Files::RecoverWriteSets(dir.path()));
    completed += pending;
    std::string g = Generation();
    if (g.rfind("mixed", 0) == 0) ++mixes;
    EXPECT_EQ(g.rfind("mixed", 0), std::string::npos) << g;
    EXPECT_EQ(Names(), kTargets);
  }
  EXPECT_EQ(mixes, 0);
  RecordProperty("completed_on_recovery", completed);
}

TEST_F(WriteSetTest, ASetLeftPendingLandsBeforeTheNextWriteNeverOverIt) {
  ASSERT_TRUE(Files::WriteAllTextSet(Set("old")));
  // A set committed but not yet renamed into place (a rename failed, say).
  dir.Write("PlayerData.xml.tmp-0000abcd", "player pending");
  dir.Write("HintsData.xml.tmp-0000abcd", "hints pending");
  dir.Write("SaveMoment.commit",
            "escape-write-set 1\nPlayerData.xml.tmp-0000abcd\tPlayerData.xml\nHintsData.xml.tmp-0000abcd\tHintsData.xml\nend\n");
  ASSERT_TRUE(Files::WriteAllTextSet({{dir.File("PlayerData.xml"), "player newest"}}));
  ASSERT_TRUE(Files::RecoverWriteSets(dir.path()));  // as the next start does
  EXPECT_EQ(Read("PlayerData.xml"), "player newest");
  EXPECT_EQ(Read("HintsData.xml"), "hints pending");
  EXPECT_EQ(Names(), kTargets);
}
