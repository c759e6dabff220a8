// Containers, counters, waypoints, paths, the typewriter, the arranger and the component list.
#include <gtest/gtest.h>

#include "framework/generic/containers.h"
#include "framework/generic/motion.h"

using namespace Brindle::Generic;
using platform::Vec2;

namespace {

// A matching value is taken off the working queue, and a wrong one refills that queue from the
// stored initial list. Progress therefore lives in the working queue alone, and Count tells how
// many values are still to come.
TEST(Containers, SequenceRestartsOnAWrongStep) {
  CSequence<int> s({1, 2, 3});
  EXPECT_TRUE(s.IsMatchPeek(1));
  EXPECT_TRUE(s.IsMatchPeek(2));
  EXPECT_EQ(s.Count(), 1u);
  EXPECT_FALSE(s.IsMatchPeek(5));
  // Only 3 was left to match. The wrong 5 put back 1, 2 and 3, so the next expected value is 1
  // again.
  EXPECT_EQ(s.Count(), 3u);
  EXPECT_TRUE(s.IsMatchPeek(1));
  // The working queue is {2, 3} here. Adding 4 extends the initial list without restarting the
  // sequence, which is why the next dequeue still gives 2.
  s.AddSequence(4);
  EXPECT_EQ(s.GetInitialSequences(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(s.DequeueSequence(), 2);
  s.ClearAll();
  EXPECT_FALSE(s.IsMatchPeek(1));
  // With both lists empty a dequeue gives int's default, 0, which a caller can't tell from a
  // stored 0.
  EXPECT_EQ(s.DequeueSequence(), 0);
}

// An item dequeued from one queue is moved to the other rather than dropped, and Count covers
// both. That is why the count stays at 2 after the first queue has run empty.
TEST(Containers, DoubleQueueCirculates) {
  CDoubleQueue<std::string> q({"A", "B"});
  EXPECT_EQ(q.DequeueFirst(), "A");
  EXPECT_EQ(q.DequeueFirst(), "B");
  EXPECT_EQ(q.Count(), 2u);
  EXPECT_EQ(q.DequeueFirst(), "");  // empty source: default, nothing moves
  EXPECT_EQ(q.Count(), 2u);
  // A was the first item moved across, so it is first to leave the second queue. This puts it back
  // in the first, where the next dequeue finds it.
  EXPECT_EQ(q.DequeueSecond(), "A");
  EXPECT_EQ(q.DequeueFirst(), "A");
}

// The least a swapper needs: it reads each unit's value through SwapData and writes the other's
// through SetSwapData, so the units stay where they are and just their values change hands.
struct Unit : ISwappable<int> {
  int v;
  explicit Unit(int x) : v(x) {}
  int SwapData() const override { return v; }
  void SetSwapData(int x) override { v = x; }
};

TEST(Containers, SwapperExchangesDistinctUnits) {
  Unit a(1), b(2);
  CSwapper<int> s;
  s.SetSwap(&a, &b);
  EXPECT_EQ(a.v, 2);
  EXPECT_EQ(b.v, 1);
  // Passing one unit as both sides must leave its value alone.
  s.SetSwap(&a, &a);
  EXPECT_EQ(a.v, 2);
}

// Add and Remove report by their result whether the count changed. At either bound they return
// false and leave the count as it was, so callers can try them without checking first.
TEST(Containers, CapacityBounds) {
  CapacityData c(3);
  EXPECT_FALSE(c.IsAny());
  EXPECT_TRUE(c.Add());
  EXPECT_TRUE(c.Add());
  EXPECT_TRUE(c.Add());
  EXPECT_TRUE(c.IsFull());
  EXPECT_FALSE(c.Add());
  c.Reset();
  EXPECT_EQ(c.Cur, 0);
  EXPECT_FALSE(c.Remove());
  EXPECT_EQ(c.Cur, 0);
  // The second argument is the starting count, and Reset goes back to it rather than to zero: Add
  // brings 2 to 3, then Reset gives 2.
  CapacityData d(5, 2);
  d.Add();
  d.Reset();
  EXPECT_EQ(d.Cur, 2);
  CapacityData copy(d);
  EXPECT_EQ(copy.Max, 5);
  // The copy carries over the current count as well as the maximum; with a count of 0 this Remove
  // would be refused.
  EXPECT_TRUE(copy.Remove());
}

TEST(Containers, GridIndexer) {
  GridData g(2, 3);
  EXPECT_EQ(g[0], 2);
  EXPECT_EQ(g[1], 3);
  // An index past 1 reads the second value instead of failing.
  EXPECT_EQ(g[7], 3);
  // The indexer gives a reference, so assigning through it changes the grid itself.
  g[0] = 4;
  EXPECT_TRUE(g.IsEqual(GridData(4, 3)));
  EXPECT_FALSE(g.IsEqual(GridData(3, 4)));
}

// The virtual destructor makes the type polymorphic, so a Derived can be recognised at run time
// through a Base pointer.
struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};

// The constructor flag decides whether the same pointer may be stored twice. Typed lookups go by
// the object's real type and give the first match in the order of adding, so d2 is found only once
// d1 has been removed.
TEST(Containers, ComponentableDuplicatesAndTypedLookups) {
  Base b;
  Derived d1, d2;
  CComponentable<Base*> strict(false);
  EXPECT_TRUE(strict.AddComponent(&b));
  EXPECT_FALSE(strict.AddComponent(&b));
  strict.AddComponents(std::vector<Base*>{&d1, &d2});
  EXPECT_EQ(strict.Components.size(), 3u);
  EXPECT_EQ(strict.GetComponent<Derived>(), &d1);
  EXPECT_EQ(strict.GetComponents<Derived>().size(), 2u);
  EXPECT_TRUE(strict.RemoveComponent(&d1));
  EXPECT_FALSE(strict.RemoveComponent(&d1));
  EXPECT_EQ(strict.GetComponent<Derived>(), &d2);

  CComponentable<Base*> loose(true);
  EXPECT_TRUE(loose.AddComponent(&b));
  EXPECT_TRUE(loose.AddComponent(&b));
  EXPECT_EQ(loose.Components.size(), 2u);
  // One call takes out one entry, not both copies of the pointer.
  EXPECT_TRUE(loose.RemoveComponent(&b));
  EXPECT_EQ(loose.Components.size(), 1u);
}

// Moving returns true while there is way left, so the loops count steps. Ten steps of 0.1 make the
// second forwards and five make the half second back. The tolerance of 1 allows for rounding in
// the summed steps, while the end positions must be exact.
TEST(Waypoints, ForwardsOneSecondBackwardsHalf) {
  Waypoint w({0, 0}, {10, 0}, 1);
  int forward = 0;
  while (w.Moving(0.1f, false)) ++forward;
  EXPECT_EQ(w.Cur, Vec2(10, 0));
  EXPECT_NEAR(forward, 10, 1);
  int back = 0;
  while (w.Moving(0.1f, true)) ++back;
  EXPECT_NEAR(back, 5, 1);
  EXPECT_EQ(w.Cur, Vec2(0, 0));
  EXPECT_EQ(w.Mid(), Vec2(5, 0));
}

// With 2 as the second argument, a step of 0.25 adds 0.5 to a segment's progress. Reaching the end
// exactly still belongs to the first segment; the step after it makes the switch.
TEST(Waypoints, PathSwitchesSegmentAfterFirstEndsAndReportsDone) {
  CPathwayable p({{0, 0}, {10, 0}, {10, 10}}, 2);
  int steps = 0;
  while (p.CurrentIndex() == 0) {
    ASSERT_TRUE(p.Moving(0.25f, false));
    ++steps;
  }
  EXPECT_EQ(steps, 3);  // 0.5, 1.0, then passing the end switches
  EXPECT_EQ(p.Cur, Vec2(10, 0));
  // The time left over from the switching step is not carried on: this step starts at the corner
  // and covers half the segment, from y 0 to 5.
  EXPECT_TRUE(p.Moving(0.25f, false));
  EXPECT_EQ(p.Cur, Vec2(10, 5));
  EXPECT_TRUE(p.Moving(0.25f, false));
  EXPECT_FALSE(p.Moving(0.25f, false));
  EXPECT_EQ(p.Cur, Vec2(10, 10));
  p.Reset();
  EXPECT_EQ(p.CurrentIndex(), 0);
  EXPECT_FALSE(p.Moving(0.25f, true));  // backwards on the first segment from its start
}

TEST(Waypoints, NearestSegmentAndProgress) {
  CPathwayable p({{0, 0}, {10, 0}, {10, 10}}, 1);
  // The point lies on the second segment, 7 of its 10 units along, so that segment becomes current
  // with progress 0.7.
  p.SetProgress({10, 7});
  EXPECT_EQ(p.CurrentIndex(), 1);
  EXPECT_FLOAT_EQ(p.Waypoints()[1].Progress, 0.7f);
  EXPECT_EQ(p.Cur, Vec2(0, 0));  // not moved
  // The point is 1 away from the first segment and 8 from the second. The lookup also changes the
  // current segment, so it is more than a query.
  EXPECT_EQ(p.GetNearestPoint({2, 1}), &p.Waypoints()[0]);
  EXPECT_EQ(p.CurrentIndex(), 0);
}

// Each queued text opens with a call that just writes what is already there, which explains the
// empty string at the start and the second "ab". Each 0.15 step exceeds the 0.1 per character, so
// the calls after an opening one add one character apiece.
TEST(TypeWriter, QueuedTextsContinueOneAnother) {
  CTypeWriter w(0.1f);
  w.AddText("ab");
  w.AddText("cd");
  std::vector<std::string> out;
  std::string txt;
  while (w.Write(0.15f, txt)) out.push_back(txt);
  EXPECT_EQ(out, (std::vector<std::string>{"", "a", "ab", "ab", "abc", "abcd"}));
  EXPECT_FALSE(w.IsTyping());
}

TEST(TypeWriter, OneCharacterPerCallWholeUtf8AndClear) {
  CTypeWriter w(0.1f);
  w.AddText("\xC3\xA9x");  // é then x
  std::string txt;
  // The first call only opens the text. Its full second is not saved up, or the next short step
  // would already show a character.
  w.Write(1, txt);
  w.Write(0.05f, txt);
  EXPECT_EQ(txt, "");  // not yet past the time per character
  // 0.05 and 0.06 add up to 0.11, just past the 0.1 needed. Both bytes of the accented letter
  // arrive together, so the output is valid UTF-8 at each stage.
  w.Write(0.06f, txt);
  EXPECT_EQ(txt, "\xC3\xA9");
  EXPECT_TRUE(w.IsTyping());
  w.Clear();
  EXPECT_FALSE(w.IsTyping());
  EXPECT_FALSE(w.Write(1, txt));
  EXPECT_EQ(txt, "");
}

// Slots are 20 wide and the test sets their centres 20 apart, so neighbours touch without
// overlapping.
struct Slot : IArrangeable {
  std::unique_ptr<platform::GameObject> obj = platform::GameObject::CreateDetached("slot");
  int idx = 0;
  bool arranging = false;
  float delta = 0;
  Slot(int i, float x) : idx(i) {
    obj->rect().sizeDelta = {20, 20};
    obj->rect().anchoredPosition = {x, 5};
  }
  int ArrangeIndex() const override { return idx; }
  void SetArrangeIndex(int i) override { idx = i; }
  bool IsArranging() const override { return arranging; }
  void SetIsArranging(bool on) override { arranging = on; }
  platform::RectTransform& ArrangeTransform() override { return obj->rect(); }
  float DeltaArrange() const override { return delta; }
  void SetDeltaArrange(float d) override { delta = d; }
};

// Starting a drag compares positions at once: a at 35 has passed b at 30, so their indices and
// their places in the unit list are exchanged in that same call. Only later updates move the
// neighbour on screen.
TEST(Arranger, DraggedPastNeighbourSwapsAndNeighbourGlides) {
  Slot a(0, 10), b(1, 30), c(2, 50);
  CArrangeable row({&a, &b, &c});
  EXPECT_EQ(row.GetToPos(0), Vec2(10, 5));
  EXPECT_EQ(row.GetToPos(2), Vec2(50, 5));
  a.obj->rect().anchoredPosition.x = 35;  // dragged right past b
  row.OnArrangeStart(&a);
  EXPECT_EQ(a.idx, 1);
  EXPECT_EQ(b.idx, 0);
  EXPECT_TRUE(b.arranging);
  EXPECT_EQ(row.Units()[0], &b);
  row.OnArrangeEnd(&a);
  // Ten updates of 0.1 give both units time to settle: b glides from 30 to the free place at 10,
  // and the released a drops back from 35 to 30.
  for (int i = 0; i < 10; ++i) row.UpdateArrangeable(0.1f);
  EXPECT_FALSE(a.arranging);
  EXPECT_FALSE(b.arranging);
  EXPECT_NEAR(b.obj->rect().anchoredPosition.x, 10, 1);
  EXPECT_NEAR(a.obj->rect().anchoredPosition.x, 30, 1);
}

}  // namespace
