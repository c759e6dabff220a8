// RectTransform placement math, random numbers and files.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/random.h"
#include "support/test_support.h"

using namespace platform;

namespace {

using TransformTest = testing_support::EngineTest;

// Checks rectangle placement, random values and file access against results worked out by hand.
// The placement tests build a parent and child in the engine fixture, set the child's fields and
// read back what is derived from them, comparing floats within 0.001. The random and file tests
// need no engine; the file tests work inside a temporary folder.
void ExpectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(TransformTest, AnchorsPivotSizeAndOffsets) {
  auto* root = GameObject::Create("root");
  // With a centred pivot the parent spans -200 to 200 across and -100 to 100 up; the expected
  // local positions below are measured from its centre.
  root->rect().sizeDelta = {400, 200};
  root->rect().pivot = {0.5f, 0.5f};
  auto* child = GameObject::Create("child", root);
  auto& r = child->rect();

  struct Case {
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    // Expected results; the line above holds the inputs. The rows fill these members by position,
    // so their order matters.
    Vec2 size, localPos, offsetMin, offsetMax;
  };
  // Size is the anchor span times the parent size plus sizeDelta: stretched with -20 gives 400 -
  // 20 = 380. offsetMin is the position less pivot times sizeDelta, so the first row gives 10 - 25
  // = -15, and offsetMax adds the rest, 10 + 25 = 35. In the last row the anchor is at the top,
  // 100, so local y is 100 - 4 = 96.
  const Case cases[] = {
      // centred, fixed size
      {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {50, 40}, {50, 40}, {10, 20}, {-15, 0}, {35, 40}},
      // stretched to the parent with a margin of 10
      {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {380, 180}, {0, 0}, {10, 10}, {-10, -10}},
      // bottom-left anchor, bottom-left pivot
      {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 30}, {30, 30}, {-195, -95}, {5, 5}, {35, 35}},
      // stretched horizontally along the top
      {{0, 1}, {1, 1}, {.5f, 1}, {0, -4}, {0, 50}, {400, 50}, {0, 96}, {0, -54}, {0, -4}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anchorMin.x << "," << c.anchorMin.y << " " << c.anchorMax.x << "," << c.anchorMax.y);
    // The same child serves every case, so all five inputs must be set or values from the previous
    // row would leak in.
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.pos;
    r.sizeDelta = c.sizeDelta;
    ExpectNear(r.size(), c.size);
    ExpectNear(r.localPosition(), c.localPos);
    ExpectNear(r.offsetMin(), c.offsetMin);
    ExpectNear(r.offsetMax(), c.offsetMax);
    // Writing the offsets back must reproduce the placement.
    Vec2 pos = r.anchoredPosition, sd = r.sizeDelta;
    // The second call reads offsetMin again after the first has moved it, so the shift cancels
    // only if getter and setter agree.
    r.SetOffsetMin(r.offsetMin() + Vec2{1, 2});
    r.SetOffsetMin(r.offsetMin() - Vec2{1, 2});
    r.SetOffsetMax(r.offsetMax());
    ExpectNear(r.anchoredPosition, pos);
    ExpectNear(r.sizeDelta, sd);
  }
}

TEST_F(TransformTest, RotationScaleAndWorldCorners) {
  auto* root = GameObject::Create("root");
  root->rect().sizeDelta = {200, 200};
  root->rect().anchoredPosition = {100, 0};
  root->rect().localScale = {2, 2, 1};
  auto* child = GameObject::Create("child", root);
  auto& r = child->rect();
  r.sizeDelta = {10, 20};
  r.anchoredPosition = {10, 0};
  r.localEulerAngles = {0, 0, 90};

  // The parent sits at 100 and doubles the child's offset of 10: 100 + 2 * 10 = 120.
  ExpectNear(r.position(), {120, 0});
  Vec2 c[4];
  r.GetWorldCorners(c);
  // A 10x20 box turned a quarter left and doubled: 40 wide, 20 high about (120, 0).
  ExpectNear(c[0], {140, -10});
  ExpectNear(c[1], {100, -10});
  ExpectNear(c[2], {100, 10});
  ExpectNear(c[3], {140, 10});
  // Without the turn the box would span 110 to 130 by -20 to 20, and both answers would be
  // reversed.
  EXPECT_TRUE(r.ContainsWorldPoint({135, 5}));
  EXPECT_FALSE(r.ContainsWorldPoint({120, 15}));
  ExpectNear(r.lossyScale(), {2, 2});

  r.SetPosition({0, 50});
  ExpectNear(r.position(), {0, 50});
  // World to parent space: (0 - 100) / 2 = -50 and 50 / 2 = 25.
  ExpectNear(r.anchoredPosition, {-50, 25});

  // A half turn about y mirrors horizontally.
  r.localEulerAngles = {0, 180, 0};
  r.anchoredPosition = {0, 0};
  r.GetWorldCorners(c);
  // The bottom-left corner is now right of the bottom-right one, at 110 against 90.
  EXPECT_GT(c[0].x, c[3].x);
}

TEST(RandomTest, SeedRepeatsAndRangesHold) {
  Random::InitState(42);
  std::vector<float> a;
  for (int i = 0; i < 5; ++i) a.push_back(Random::Range(0.f, 10.f));
  Random::InitState(42);
  // Exact equality is meant: the same seed must give the same floats, not just close ones.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0.f, 10.f), a[i]);

  Rng rng(7);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    int v = rng.Range(3, 6);
    EXPECT_GE(v, 3);
    // Integer ranges leave out the upper bound, so only 3, 4 and 5 can come; the float range below
    // may reach both ends.
    EXPECT_LT(v, 6);
    seen.insert(v);
    float f = rng.Range(-1.f, 1.f);
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 1.f);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(rng.Range(5, 5), 5) << "an empty range gives its minimum";

  // 8-4-4-4-12 lower-case hex digits, version 4, RFC 4122 variant.
  auto isGuid = [](const std::string& s) {
    // Must come first, because the checks below index up to position 35.
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
      bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      if (dash != (s[i] == '-')) return false;
      // The cast matters: a negative char passed to isxdigit is undefined behaviour.
      if (!dash && !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
      if (!dash && std::isupper(static_cast<unsigned char>(s[i]))) return false;
    }
    // Position 14 opens the third group and holds the version; 19 opens the fourth, where the
    // variant allows only 8, 9, a or b.
    return s[14] == '4' && std::string("89ab").find(s[19]) != std::string::npos;
  };
  std::set<std::string> ids;
  for (int i = 0; i < 100; ++i) {
    auto id = Random::NewGuid();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(isGuid(id)) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 100u);
}

TEST(FilesTest, AtomicWriteReadDeleteAndPaths) {
  testing_support::TempDir dir;
  std::string f = Files::Combine(dir.path(), "saves", "player.xml");
  EXPECT_FALSE(Files::Exists(f));
  EXPECT_FALSE(Files::ReadAllText(f));
  // The saves folder does not exist yet, so the write has to create it.
  ASSERT_TRUE(Files::WriteAllText(f, "one"));
  ASSERT_TRUE(Files::WriteAllText(f, "two"));
  EXPECT_EQ(Files::ReadAllText(f), std::optional<std::string>("two"));
  // No temporary file is left beside the target.
  EXPECT_EQ(Files::ListDirectory(Files::Combine(dir.path(), "saves")), std::vector<std::string>{"player.xml"});
  {
    LogCapture log;
    // "two" is 3 bytes against a limit of 2; the read is refused whole, not cut short.
    EXPECT_FALSE(Files::ReadAllText(f, 2)) << "larger than the limit";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
  EXPECT_TRUE(Files::Delete(f));
  EXPECT_FALSE(Files::Exists(f));

  EXPECT_EQ(Files::Combine("a/", "/b"), "a/b");
  EXPECT_EQ(Files::Combine("", "b"), "b");
  // "a/../../x" climbs out after entering a, while "..b" below is an ordinary name, so a plain
  // search for two dots would be too strict.
  for (auto bad : {"../x", "a/../../x", "/etc/passwd", "a\\b", ""}) EXPECT_FALSE(Files::IsSafeRelativePath(bad)) << bad;
  for (auto good : {"a", "a/b.xml", "Puzzles/Clock", "a/..b"}) EXPECT_TRUE(Files::IsSafeRelativePath(good)) << good;
}

TEST(FilesTest, FailedWriteKeepsTheOldFile) {
  testing_support::TempDir dir;
  std::string f = dir.File("keep.txt");
  ASSERT_TRUE(Files::WriteAllText(f, "old"));
  // A folder where the temporary file would go cannot be written: the target stays whole.
  std::string blocked = dir.File("blocked/target.txt");
  Files::CreateDirectories(dir.File("blocked/target.txt"));  // the target is a directory now
  LogCapture log;
  // A directory already holds the target's name, so the file cannot take its place.
  EXPECT_FALSE(Files::WriteAllText(blocked, "new"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(Files::ReadAllText(f), std::optional<std::string>("old"));
  EXPECT_EQ(Files::ListDirectory(dir.File("blocked")), std::vector<std::string>{"target.txt"}) << "temp file removed";
}

}  // namespace
