// Event delivery, saving and restoring, activation and invalidation of containers.
#include <gtest/gtest.h>

#include "game/scene/containers.h"
#include "game/scene/structural_composites.h"
#include "platform/ui/events.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// One delivery as a listener saw it. The sender is the container the event was sent through, not
// the composite that called SendEvent.
struct Heard {
  std::string who;
  ComponentEvent ev;
  IContainerObject* sender;
};
// Listeners are components built without arguments, so they reach the running fixture's list
// through this pointer. It is null when no fixture is alive, and ReceiveEvent then records
// nothing.
std::vector<Heard>* g_heard = nullptr;

class CountXmlData : public CompositeXmlData {
 public:
  int _count = 0;
  void reflect(Reflector& r) override {
    // The base call keeps the inherited record fields in the reflection; without it a written
    // record would lose them and hold just the counter.
    CompositeXmlData::reflect(r);
    r.field("count", _count);
  }
};
PLATFORM_REGISTER_TYPE(CountXmlData, "TestCountXmlData");

// A record that extends the listener's: still not the listener's record.
class MoreCountXmlData : public CountXmlData {};
// Registered under a name of its own because the refusal test looks for the record's type name in
// the logged error.
PLATFORM_REGISTER_TYPE(MoreCountXmlData, "TestMoreCountXmlData");

// Hears everything; saves a counter; can be told to send an event when it hears another.
class Listener : public SavingComposite<CountXmlData> {
 public:
  std::string tag;
  int _count = 0;
  // Mutable because Save is const. A test sets it to 0 before a restore and expects 0 afterwards,
  // which shows that no record was built just to find a match.
  mutable int _saves = 0;  // records built from it
  // Set both or neither: ReceiveEvent dereferences the second as soon as the first one matches the
  // event it hears.
  std::optional<ComponentEvent> replyTo, reply;
  void ReceiveEvent(ComponentEvent ev, IContainerObject* sender) override {
    // Noted before the reply goes out, so deliveries nested inside SendEvent land in the list
    // after the one that caused them.
    if (g_heard) g_heard->push_back({tag, ev, sender});
    if (replyTo && ev == *replyTo) SendEvent(*reply);
  }
  void Reset() override {
    // The base part puts the position index back to -1, which the pool test checks. The tag stays,
    // so a listener can still be told apart after a reset.
    Composite::Reset();
    _count = 0;
  }

 protected:
  void Save(CountXmlData& rec) const override {
    // Counts each record built from this listener, including those made when the whole container
    // is saved.
    ++_saves;
    rec._count = _count;
  }
  // Copies the counter alone. The position index is taken over by the base class: after a record
  // with position 3 is accepted, the composite's index is 3.
  void Restore(const CountXmlData& rec) override { _count = rec._count; }
};
PLATFORM_REGISTER_TYPE(Listener, "TestListener");

class ContainersTest : public testing_support::EngineTest {
 protected:
  // Set in the constructor so that events sent while a test builds its tree are kept too. The
  // destructor clears it before the vector goes away.
  ContainersTest() { g_heard = &heard; }
  ~ContainersTest() override { g_heard = nullptr; }

  // A root saveable container with two listeners and `kids` saveable children with one each.
  // Built detached and brought to life at once, so creation hooks link it parents first.
  SaveableContainerObject* Build(int kids, const std::string& name = "root") {
    auto root = GameObject::CreateDetached(name);
    auto* rc = root->AddComponent<SaveableContainerObject>();
    // Saved as the container's identity. With an empty name each saved record would get a fresh
    // one instead.
    rc->_uniqueName = name;
    for (const char* t : {"r1", "r2"}) {
      auto* l = root->AddComponent<Listener>();
      l->tag = t;
      // The order of this list is what counts: r1 gets position 0 and r2 position 1, and records
      // find their composites by these numbers.
      rc->_components.emplace_back(l);
    }
    for (int i = 0; i < kids; ++i) {
      auto child = GameObject::CreateDetached("kid" + std::to_string(i));
      auto* cc = child->AddComponent<SaveableContainerObject>();
      cc->_uniqueName = "kid" + std::to_string(i);
      auto* l = child->AddComponent<Listener>();
      l->tag = "k" + std::to_string(i);
      cc->_components.emplace_back(l);
      // A child is entered twice: here for events and saving, and through AdoptChild for ownership
      // in the object tree. An object that is adopted but not listed here would be no part of the
      // container's tree.
      rc->_children.emplace_back(cc);
      // The move leaves child empty, so everything needed from it is fetched beforehand. The raw
      // pointers in the lists stay good because the object itself does not move.
      root->AdoptChild(std::move(child));
    }
    // The engine takes ownership of the tree. The pointer handed back belongs to it and must not
    // be deleted by a test.
    return engine->AddRoot(std::move(root))->GetComponent<SaveableContainerObject>();
  }
  // Looks up by list position, not by order of creation, and casts without a check, so the slot
  // must hold a Listener or be empty.
  Listener* L(ContainerObject* c, size_t i) { return c->_components[i].get() ? static_cast<Listener*>(c->_components[i].get()) : nullptr; }
  std::string Tags() const {
    std::string s;
    // Each name is followed by a space, so expected strings end in one, as in "k0 k1 r2 ".
    for (auto& h : heard) s += h.who + " ";
    return s;
  }
  std::vector<Heard> heard;
};

TEST_F(ContainersTest, SenderDoesNotHearItselfAndChildEventsReachTheWholeTree) {
  // The tree is root with r1 and r2, kid0 with k0 and kid1 with k1, so a full broadcast has four
  // possible hearers.
  auto* root = Build(2);
  auto* kid0 = root->_children[0].get();
  EXPECT_EQ(kid0->GetRoot(), root);
  EXPECT_EQ(kid0->GetParent(), root);

  L(root, 0)->SendEvent(ComponentEvent::HAS_PICKED);
  // Children first (depth first, in order), then the root's own composites; r1 is the sender.
  EXPECT_EQ(Tags(), "k0 k1 r2 ");
  for (auto& h : heard) EXPECT_EQ(h.sender, root);

  // Drops the first broadcast, or its three entries would stand before the ones checked next.
  heard.clear();
  // Sent from a child, yet it travels the whole tree from the top. k0 is skipped as the sending
  // composite, which leaves k1, r1 and r2.
  L(kid0, 0)->SendEvent(ComponentEvent::PUZZLE_SOLVED);
  EXPECT_EQ(Tags(), "k1 r1 r2 ");
  for (auto& h : heard) EXPECT_EQ(h.sender, kid0) << "the child container is the sender";
}

TEST_F(ContainersTest, DeliveryIsSynchronousIncludingReplies) {
  auto* root = Build(1);
  // r2 answers HAS_PICKED with ACTIVATED from inside its own ReceiveEvent, so the second broadcast
  // is nested in the first.
  L(root, 1)->replyTo = ComponentEvent::HAS_PICKED;
  L(root, 1)->reply = ComponentEvent::ACTIVATED;
  L(root, 0)->SendEvent(ComponentEvent::HAS_PICKED);
  std::vector<std::string> seq;
  for (auto& h : heard) seq.push_back(h.who + ":" + EnumName(h.ev));
  // Traced: r1 sends, k0 hears, then r2 hears and replies at once. The reply goes to k0 and r1 but
  // not to r2 itself. A queued delivery would give the same set of events, so the entries alone
  // show order, not timing.
  EXPECT_EQ(seq, (std::vector<std::string>{"k0:HAS_PICKED", "r2:HAS_PICKED", "k0:ACTIVATED", "r1:ACTIVATED"}));
}

TEST_F(ContainersTest, SavesAndRestoresByTypeAndPosition) {
  auto* root = Build(1);
  L(root, 0)->_count = 1;
  L(root, 1)->_count = 2;
  L(root->_children[0].get(), 0)->_count = 3;
  // Set before saving so that the record carries the flag and the restore below has to cope with
  // it.
  root->_isInvalid = true;
  root->_prefabName = "Chest";
  auto rec = root->GetSaveableData();
  EXPECT_EQ(rec->_uniqueName, "root");
  EXPECT_EQ(rec->_prefabName, "Chest");
  EXPECT_TRUE(rec->_isInvalid);
  ASSERT_EQ(rec->_composites.size(), 2u);
  // Second in the list means position 1. The restore pairs records with composites through this
  // number.
  EXPECT_EQ(rec->_composites[1]->_componentIndex, 1);
  ASSERT_EQ(rec->_children.size(), 1u);
  EXPECT_EQ(rec->_children[0]._uniqueName, "kid0");

  // Restore into a fresh tree whose two composites swapped places: each gets the record of its
  // position, and the invalid flag does not stop the restore or TO_ACTIVATE.
  auto* other = Build(1, "other");
  // Position 0 now holds r2. The record for position 0 carries count 1, so r2 ends with 1 and r1
  // with 2, the reverse of what matching by object would give.
  std::swap(other->_components[0], other->_components[1]);
  // Forgets whatever the build and the save caused, so the last event found below must come from
  // the restore.
  heard.clear();
  other->SetSaveableData(*rec);
  EXPECT_EQ(other->_uniqueName, "root");
  EXPECT_EQ(L(other, 0)->_count, 1);
  EXPECT_EQ(L(other, 1)->_count, 2);
  EXPECT_EQ(L(other, 0)->tag, "r2");
  EXPECT_EQ(L(other->_children[0].get(), 0)->_count, 3);
  EXPECT_TRUE(other->_isInvalid);
  EXPECT_EQ(other->_prefabName, "Chest");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().ev, ComponentEvent::TO_ACTIVATE);
}

TEST_F(ContainersTest, RestoringMatchesRecordsByClassAndPositionWithoutBuildingRecords) {
  auto* root = Build(1);
  L(root, 1)->_count = 4;
  // Taken from the first tree, so its listeners' save counters go up here and those of the second
  // tree do not.
  auto rec = root->GetSaveableData();
  auto* other = Build(1, "other");
  // Starts all three counters at 0; any later increase would mean the restore had called Save to
  // learn a composite's record class.
  for (auto* l : {L(other, 0), L(other, 1), L(other->_children[0].get(), 0)}) l->_saves = 0;
  other->SetSaveableData(*rec);
  EXPECT_EQ(L(other, 1)->_count, 4);
  EXPECT_EQ(L(other, 1)->_componentIndex, 1);
  for (auto* l : {L(other, 0), L(other, 1), L(other->_children[0].get(), 0)}) EXPECT_EQ(l->_saves, 0) << l->tag;
  // The lookup compares the record class and the list position and returns the composite itself,
  // not a record.
  EXPECT_EQ(other->GetComponentXmlDataByTypeAndIndex(typeid(CountXmlData), 1), L(other, 1));
  // The container has positions 0 and 1, so 2 finds nothing and gives null.
  EXPECT_EQ(other->GetComponentXmlDataByTypeAndIndex(typeid(CountXmlData), 2), nullptr);
  // Position 0 exists, but the class must match exactly. Being related by inheritance is not
  // enough.
  EXPECT_EQ(other->GetComponentXmlDataByTypeAndIndex(typeid(MoreCountXmlData), 0), nullptr);
  EXPECT_EQ(other->GetComponentByType<Listener>(), L(other, 0));
}

TEST_F(ContainersTest, ACompositeRefusesARecordOfAnyOtherClassWithOneError) {
  auto* root = Build(0);
  // Added to the object but not to the container's list, because the cases below call its
  // SetSaveableData directly.
  auto* invalidator = root->gameObject()->AddComponent<ContainerInvalidator>();
  struct Case {
    const char* what;
    Composite* target;
    // Owned by the case and move-only, which is why the cases are pushed one by one instead of
    // listed in an initializer.
    std::unique_ptr<CompositeXmlData> rec;
  };
  std::vector<Case> cases;
  cases.push_back({"an unrelated record", L(root, 0), MakeRecord<PuzzleableXmlData>(3)});
  // Carries 9, so if its inherited part were copied into the listener the count would change from
  // 5 to 9.
  cases.push_back({"a record extending its own", L(root, 0), MakeRecord<MoreCountXmlData>(3, [](auto& r) { r._count = 9; })});
  cases.push_back({"the plain position record", L(root, 0), MakeRecord<CompositeXmlData>(3)});
  cases.push_back({"any record to one that saves nothing", invalidator, MakeRecord<CompositeXmlData>(3)});
  for (auto& c : cases) {
    // Rearmed for each case, together with the index below, so that a partly applied record cannot
    // hide behind values left by the case before.
    L(root, 0)->_count = 5;
    // The refused records carry position 3, so an index still at -1 afterwards shows that the
    // position was not taken either.
    c.target->_componentIndex = -1;
    // A new capture for each round, so the single line expected is the one this case caused.
    LogCapture log;
    c.target->SetSaveableData(*c.rec);
    ASSERT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error) << c.what;
    // The message has to name the class of the refused record, so that faulty content can be
    // traced from the log.
    EXPECT_NE(log.lines()[0].text.find(std::string(c.rec->TypeName())), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(c.target->_componentIndex, -1) << c.what;
    EXPECT_EQ(L(root, 0)->_count, 5) << c.what;
  }
  // Its own record is taken, quietly.
  LogCapture log;
  // The same position and count as in the refused cases, but in the exact class, so both values
  // must arrive.
  L(root, 0)->SetSaveableData(*MakeRecord<CountXmlData>(3, [](auto& r) { r._count = 9; }));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(L(root, 0)->_count, 9);
  EXPECT_EQ(L(root, 0)->_componentIndex, 3);
  EXPECT_EQ(invalidator->GetSaveableData(), nullptr);
  // A null record type is how a composite declares that it takes part in no save or restore.
  EXPECT_EQ(invalidator->RecordType(), nullptr);
  EXPECT_EQ(*L(root, 0)->RecordType(), Listener::StaticRecordType());
}

TEST_F(ContainersTest, UnnamedContainerSavesAFreshNameEachTime) {
  auto* root = Build(0);
  // Build gave the name "root"; clearing it makes the save invent one.
  root->_uniqueName.clear();
  auto a = root->GetSaveableData()->_uniqueName;
  auto b = root->GetSaveableData()->_uniqueName;
  EXPECT_EQ(a.size(), 36u);
  // The invented name goes into the record alone. If it were stored in the container as well, the
  // second save would repeat it.
  EXPECT_NE(a, b);
  EXPECT_EQ(root->GetSaveableData()->_prefabName, "root") << "the object's name stands in for a template name";
}

TEST_F(ContainersTest, ForcedDeactivationReturnsToPool) {
  auto* root = Build(1);
  // A value that is not the default, so that the reset on return to the pool can be seen.
  L(root, 0)->_count = 5;
  // The first argument switches on or off and the second asks for it at once. Without the second,
  // TO_DEACTIVATE is sent and the object stays active.
  root->Activate(false, false);
  EXPECT_EQ(heard.back().ev, ComponentEvent::TO_DEACTIVATE);
  EXPECT_TRUE(root->gameObject()->activeSelf()) << "a gradual deactivation leaves the object to its images";
  // At once: the object goes inactive, the container loses its name and its composites are reset,
  // which puts r1's count from 5 back to 0 and its index to -1.
  root->Activate(false, true);
  EXPECT_FALSE(root->gameObject()->activeSelf());
  EXPECT_TRUE(root->_uniqueName.empty());
  EXPECT_EQ(L(root, 0)->_count, 0);
  EXPECT_EQ(L(root, 0)->_componentIndex, -1);
  // The same container can be used again after its stay in the pool.
  root->Activate(true, true);
  EXPECT_TRUE(root->gameObject()->activeSelf());
}

TEST_F(ContainersTest, InvalidatorFiresOnceWhenAllChildrenAreInvalid) {
  auto* root = Build(2);
  auto* inv = root->gameObject()->AddComponent<ContainerInvalidator>();
  // Listed as a third composite so that it hears the tree's events; its effect on saving is
  // checked at the end.
  root->_components.emplace_back(inv);
  // Registered by hand because the tree was linked in Build, before this composite existed.
  inv->RegisterParent(root);
  // Counts entries, not broadcasts: one broadcast heard by four listeners counts as 4. The
  // invalidator is not a Listener and so does not appear.
  auto count = [&] {
    return std::count_if(heard.begin(), heard.end(), [](auto& h) { return h.ev == ComponentEvent::ALL_PUZZLE_SOLVED_SET_INVALID; });
  };
  // Setting the flag sends no event. The invalidator looks at the children when it hears
  // PUZZLE_SOLVED, so an event has to follow.
  static_cast<SaveableContainerObject*>(root->_children[0].get())->_isInvalid = true;
  L(root, 0)->SendEvent(ComponentEvent::PUZZLE_SOLVED);
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(root->_isInvalid);
  static_cast<SaveableContainerObject*>(root->_children[1].get())->_isInvalid = true;
  // Now both children are invalid. The new event is sent by the invalidator, so r1 hears it as
  // well: r1, r2, k0 and k1 make 4.
  L(root, 0)->SendEvent(ComponentEvent::PUZZLE_SOLVED);
  EXPECT_EQ(count(), 4) << "each of the four listeners hears it once";
  EXPECT_TRUE(root->_isInvalid);
  // The root is already invalid, so the same event a second time must add nothing to the 4.
  L(root, 0)->SendEvent(ComponentEvent::PUZZLE_SOLVED);
  EXPECT_EQ(count(), 4) << "once only";
  EXPECT_EQ(inv->GetSaveableData(), nullptr);
  // Three composites are listed but two records come out, because a composite without a record is
  // left out.
  EXPECT_EQ(root->GetSaveableData()->_composites.size(), 2u) << "it saves nothing";
}

TEST_F(ContainersTest, TwoInvalidatorsInOneTreeSendTheirEventOnce) {
  // Each hears the other's event; the root must already be spent when it does.
  auto* root = Build(1);
  // One invalidator on the root and one on its child. Each joins its own container's list and is
  // then registered there.
  for (auto* owner : {root->gameObject(), root->_children[0]->gameObject()}) {
    auto* inv = owner->AddComponent<ContainerInvalidator>();
    auto* c = owner->GetComponent<SaveableContainerObject>();
    c->_components.emplace_back(inv);
    inv->RegisterParent(c);
  }
  // The one child is now invalid, so the root's condition is met as soon as any event makes an
  // invalidator look.
  static_cast<SaveableContainerObject*>(root->_children[0].get())->_isInvalid = true;
  L(root, 0)->SendEvent(ComponentEvent::PUZZLE_SOLVED);
  auto count = std::count_if(heard.begin(), heard.end(), [](auto& h) { return h.ev == ComponentEvent::ALL_PUZZLE_SOLVED_SET_INVALID; });
  // Two senders would give 6. Three means that the second invalidator, on hearing the first, found
  // nothing left to do.
  EXPECT_EQ(count, 3) << "r1, r2 and k0 hear it once";
  EXPECT_TRUE(root->_isInvalid);
}

TEST_F(ContainersTest, AContainerLoopIsRefusedWithOneLine) {
  struct Case {
    const char* what;
    bool selfLoop;
  };
  for (Case tc : {Case{"listed as its own child", true}, Case{"child lists its parent", false}}) {
    SCOPED_TRACE(tc.what);
    // Both cases share the fixture's list, so it is emptied before each tree is built.
    heard.clear();
    LogCapture log;
    auto a = GameObject::CreateDetached("A");
    auto* ac = a->AddComponent<SaveableContainerObject>();
    auto* al = a->AddComponent<Listener>();
    al->tag = "a";
    ac->_components.emplace_back(al);
    SaveableContainerObject* bc = nullptr;
    if (tc.selfLoop) {
      // The shortest loop: walking down from A leads straight back to A, and a broadcast without a
      // guard would not end.
      ac->_children.emplace_back(ac);
    } else {
      auto b = GameObject::CreateDetached("B");
      bc = b->AddComponent<SaveableContainerObject>();
      auto* bl = b->AddComponent<Listener>();
      bl->tag = "b";
      bc->_components.emplace_back(bl);
      // Set before B is adopted and before A lists B, so the loop is complete by the time the tree
      // is first linked.
      bc->_children.emplace_back(ac);
      ac->_children.emplace_back(bc);
      a->AdoptChild(std::move(b));
    }
    // Linking happens here, inside the log capture, so the refusal is part of what is counted.
    engine->AddRoot(std::move(a));
    ac->GetSaveableData();  // links the tree again: still one line
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("lists 'A' as a child"));
    EXPECT_EQ(ac->GetRoot(), ac);
    if (bc) {
      EXPECT_EQ(bc->GetRoot(), ac) << "the link down from the top stays";
      // The link back up is taken out of the list, not just skipped, so later walks cannot meet it
      // again.
      EXPECT_TRUE(bc->_children.empty());
    }
    // Sent through the container itself, with no composite to leave out, so every listener in the
    // tree hears it.
    ac->BroadcastEvent(ComponentEvent::HAS_PICKED, ac);
    // With two containers the child's listener comes first, hence "b a ". A surviving loop would
    // repeat names.
    EXPECT_EQ(Tags(), tc.selfLoop ? "a " : "b a ") << "each composite hears the event once";
    ac->Reset();
  }
}

TEST_F(ContainersTest, OverlayWithInvalidFirstChildGoesBackToItsPool) {
  auto go = GameObject::CreateDetached("overlay");
  auto* ov = go->AddComponent<OverlayPuzzleContainerObject>();
  ov->_containerType = ContainerType::OVERLAY_PUZZLE;
  engine->AddRoot(std::move(go));
  SaveableContainerXmlData rec;
  rec._uniqueName = "ov1";
  rec._prefabName = "Overlay";
  rec._containerType = ContainerType::OVERLAY_PUZZLE;
  rec._children.push_back(Filled<SaveableContainerXmlData>([](auto& r) {
    r._uniqueName = "p1";
    r._prefabName = "Clock";
    r._containerType = ContainerType::PUZZLE;
    // The flag that decides the outcome: with the one puzzle already spent, the overlay returns to
    // its pool and builds nothing.
    r._isInvalid = true;
  }));
  ov->gameObject()->SetActive(true);  // as a pool hands it over
  ov->SetSaveableData(rec);
  EXPECT_FALSE(ov->gameObject()->activeSelf()) << "a spent close-up leaves no empty overlay live";
  // An empty name marks it as free again, even though the record named it "ov1".
  EXPECT_TRUE(ov->_uniqueName.empty());
  EXPECT_TRUE(ov->_children.empty());
  EXPECT_EQ(ov->gameObject()->childCount(), 0u);
}

TEST_F(ContainersTest, OverlayBuildsItsPuzzleFromTheTemplate) {
  // The template's own names differ from the record's on purpose, so the checks can tell which of
  // the two won. The file is found by the record's prefab name under Puzzles.
  WriteResource("Puzzles/Clock.json", R"({"name": "ClockTemplate", "components": [
      {"type": "SaveableContainerObject", "_uniqueName": "tmpl", "_containerType": "PUZZLE",
       "_components": [{"ref": ".", "component": "TestListener"}]},
      {"type": "TestListener"}]})");
  auto go = GameObject::CreateDetached("overlay");
  auto* ov = go->AddComponent<OverlayPuzzleContainerObject>();
  engine->AddRoot(std::move(go));
  SaveableContainerXmlData rec;
  rec._uniqueName = "ov1";
  rec._prefabName = "Overlay";
  rec._containerType = ContainerType::OVERLAY_PUZZLE;
  rec._children.push_back(Filled<SaveableContainerXmlData>([](auto& r) {
    r._uniqueName = "p1";
    r._prefabName = "Clock";
    r._containerType = ContainerType::PUZZLE;
  }));
  // The puzzle does not exist before this call: the overlay loads the template, builds the object
  // beneath itself and hands it the child record.
  ov->SetSaveableData(rec);
  ASSERT_EQ(ov->_children.size(), 1u);
  auto* puzzle = static_cast<SaveableContainerObject*>(ov->_children[0].get());
  // The object takes the prefab name "Clock" instead of "ClockTemplate", and the next save writes
  // that name back.
  EXPECT_EQ(puzzle->gameObject()->name(), "Clock");
  EXPECT_EQ(puzzle->gameObject()->parent(), ov->gameObject());
  // The record's name replaces "tmpl" from the template.
  EXPECT_EQ(puzzle->_uniqueName, "p1");
  EXPECT_EQ(ov->_uniqueName, "ov1");
  auto saved = ov->GetSaveableData();
  ASSERT_EQ(saved->_children.size(), 1u) << "the built puzzle is saved as the overlay's child";
  EXPECT_EQ(saved->_children[0]._prefabName, "Clock");
  // At once, so the overlay drops the puzzle it built and can host another one later.
  ov->Activate(false, true);
  EXPECT_TRUE(ov->_children.empty());
}

TEST_F(ContainersTest, AHostedCloseUpIsItsOwnTreeSoItsInvalidatorSeesItsParts) {
  // A door with two hollows: once both are used, the close-up is spent.
  WriteResource("Puzzles/Door.json", R"({"name": "Door", "components": [
      {"type": "SaveableContainerObject", "_containerType": "PUZZLE",
       "_components": [{"ref": ".", "component": "ContainerInvalidator"}],
       "_children": [{"ref": "A", "component": "SaveableContainerObject"}, {"ref": "B", "component": "SaveableContainerObject"}]},
      {"type": "ContainerInvalidator"}],
    "children": [
      {"name": "A", "components": [{"type": "SaveableContainerObject", "_uniqueName": "a", "_containerType": "REQUIRE_INVENTORY",
                                    "_components": [{"ref": "A", "component": "TestListener"}]}, {"type": "TestListener"}]},
      {"name": "B", "components": [{"type": "SaveableContainerObject", "_uniqueName": "b", "_containerType": "REQUIRE_INVENTORY",
                                    "_components": [{"ref": "B", "component": "TestListener"}]}, {"type": "TestListener"}]}]})");
  auto go = GameObject::CreateDetached("overlay");
  auto* ov = go->AddComponent<OverlayPuzzleContainerObject>();
  engine->AddRoot(std::move(go));
  SaveableContainerXmlData rec;
  rec._uniqueName = "ov1";
  rec._prefabName = "Overlay";
  rec._containerType = ContainerType::OVERLAY_PUZZLE;
  rec._children.push_back(Filled<SaveableContainerXmlData>([](auto& r) {
    r._uniqueName = "door";
    r._prefabName = "Door";
    r._containerType = ContainerType::PUZZLE;
  }));
  ov->SetSaveableData(rec);
  ASSERT_EQ(ov->_children.size(), 1u);
  auto* door = static_cast<SaveableContainerObject*>(ov->_children[0].get());
  ov->GetSaveableData();  // saving relinks the overlay's tree
  // The door is listed under the overlay and yet stays the top of its own tree, so its events and
  // its invalidator do not look beyond it.
  EXPECT_EQ(door->GetRoot(), door);
  auto* a = static_cast<SaveableContainerObject*>(door->_children[0].get());
  auto* b = static_cast<SaveableContainerObject*>(door->_children[1].get());
  EXPECT_EQ(a->GetRoot(), door);
  // The flag comes first and the event second, because the invalidator judges the parts at the
  // moment it hears the event.
  a->_isInvalid = true;
  a->_components[0]->SendEvent(ComponentEvent::CORRECT_REQUIRE_INVENTORY);
  EXPECT_FALSE(door->_isInvalid) << "one hollow used";
  // With A already used, this completes the pair, so the next event makes the invalidator mark the
  // door.
  b->_isInvalid = true;
  b->_components[0]->SendEvent(ComponentEvent::CORRECT_REQUIRE_INVENTORY);
  EXPECT_TRUE(door->_isInvalid) << "both used: the close-up is spent";
  EXPECT_FALSE(ov->_isInvalid);
  // The overlay itself stays valid, so the door's state can be kept only in the child record
  // checked below.
  auto saved = ov->GetSaveableData();
  ASSERT_EQ(saved->_children.size(), 1u);
  EXPECT_TRUE(saved->_children[0]._isInvalid) << "so the overlay is not laid over the scene again";
}

TEST_F(ContainersTest, ATriggerSetInContentTakesTheTap) {
  // No gameplay controller here, so a tap that reaches OnClick says "Cant Click".
  for (bool onOtherObject : {false, true}) {
    SCOPED_TRACE(onOtherObject ? "trigger on a hotspot object" : "trigger on the container");
    auto go = GameObject::CreateDetached("door");
    // Kept inactive while it is put together, so that Clickable finds its trigger already set when
    // the object comes to life.
    go->SetActive(false);
    auto* c = go->AddComponent<SaveableContainerObject>();
    c->_containerType = ContainerType::TO_GAME_SCENE;
    // AdoptChild returns the adopted child, so either way this is a plain pointer to an object the
    // door's tree owns.
    auto* hotspot = onOtherObject ? go->AdoptChild(GameObject::CreateDetached("hotspot")) : go.get();
    auto* trigger = hotspot->AddComponent<EventTrigger>();
    int downs = 0;
    // An entry that content might have set. It counts downs to show that Clickable adds to the
    // trigger instead of replacing what is there.
    trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { ++downs; });
    auto* click = go->AddComponent<Clickable>();
    click->_eventTrigger = trigger;
    c->_components.emplace_back(click);
    engine->AddRoot(std::move(go))->SetActive(true);
    // Starts after activation, so the line looked for below can only come from the tap.
    LogCapture log;
    PointerEventData e;
    // Down and click are separate events: the first feeds the counter, the second is the one that
    // leads to OnClick.
    trigger->OnPointerDown(e);
    trigger->OnPointerClick(e);
    EXPECT_EQ(downs, 1) << "the trigger keeps its own entries";
    EXPECT_TRUE(log.Contains("Cant Click")) << "the tap reached OnClick";
    if (onOtherObject) {
      EXPECT_EQ(c->gameObject()->GetComponent<EventTrigger>(), nullptr) << "no second trigger";
    }
  }
}

TEST(TapEvents, ByContainerType) {
  EXPECT_EQ(TapEventFor(ContainerType::PICKABLE), ComponentEvent::ON_CLICK_PICKABLE);
  // Several container types share one tap event, so a listener for that event has to check the
  // container if the type matters.
  EXPECT_EQ(TapEventFor(ContainerType::BACK_TO_GAME_SCENE), ComponentEvent::ON_CLICK_TO_GAME_SCENE);
  EXPECT_EQ(TapEventFor(ContainerType::REQUIRE_INVENTORY_WITH_TEXT), ComponentEvent::ON_CLICK_REQUIRE_INVENTORY);
  // A type that does not answer taps has no event at all, which differs from having one that
  // nobody hears.
  EXPECT_EQ(TapEventFor(ContainerType::FX), std::nullopt);
  // Pins the number, so adding or moving an enumerator before this one fails here.
  EXPECT_EQ(static_cast<int>(ComponentEvent::SET_UNCLICKABLE), 41);
}

}  // namespace

namespace {

TEST_F(ContainersTest, NeverActivatedContainerStillSavesAndRestoresChildComposites) {
  // A close-up is built under an inactive panel: its creation hooks have not run when it is
  // given its record, and its composites sit on child objects.
  auto build = [&](const std::string& name) {
    auto root = GameObject::CreateDetached(name);
    // Set before the tree is handed to the engine, so the containers come into it without having
    // been active.
    root->SetActive(false);
    auto* c = root->AddComponent<SaveableContainerObject>();
    c->_uniqueName = name;
    auto slot = GameObject::CreateDetached("slot");
    auto* l = slot->AddComponent<Listener>();
    // The root's own listener is position 0 and the one on the slot object position 1, so the list
    // crosses object borders.
    c->_components.emplace_back(root->AddComponent<Listener>());
    c->_components.emplace_back(l);
    root->AdoptChild(std::move(slot));
    return engine->AddRoot(std::move(root))->GetComponent<SaveableContainerObject>();
  };
  auto* a = build("a");
  // Put in the second listener, the one on the child object. A search limited to the root object
  // would miss it.
  L(a, 1)->_count = 7;
  auto rec = a->GetSaveableData();
  ASSERT_EQ(rec->_composites.size(), 2u);
  EXPECT_EQ(rec->_composites[1]->_componentIndex, 1) << "positions are known before the first activation";
  auto* b = build("b");
  // The target is just as inactive as the source, so the restore must link the composites by
  // itself before it matches positions.
  b->SetSaveableData(*rec);
  EXPECT_EQ(L(b, 1)->_count, 7);
}

}  // namespace
