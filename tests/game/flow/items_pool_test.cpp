// Pools: growth, invalid records, release and reuse.
#include <gtest/gtest.h>

#include "game/flow/items_pool.h"
#include "platform/ui/graphics.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Stands in for an image that fades out: returns its container to the pool when told to leave.
class Leaver : public Composite {
 public:
  // Counts TO_ACTIVATE events, to show that setting up a record announces it exactly once.
  int activations = 0;
  void ReceiveEvent(ComponentEvent ev, IContainerObject* sender) override {
    if (!IsParentContainer(sender)) return;
    if (ev == ComponentEvent::TO_ACTIVATE) ++activations;
    // The return happens inside the event, so objects are free again as soon as ResetItems is
    // done.
    if (ev == ComponentEvent::TO_DEACTIVATE) static_cast<SaveableContainerObject*>(_parentContainer.get())->Activate(false, true);
  }
  const std::type_info* RecordType() const override { return nullptr; }
};
PLATFORM_REGISTER_TYPE(Leaver, "PoolTestLeaver");

class PoolTest : public testing_support::EngineTest {
 protected:
  // Builds a running pool of the given size. The template stays in tmpl, outside the engine, and
  // has to live as long as the pool copies from it.
  ItemsPool* MakePool(int size) {
    tmpl = GameObject::CreateDetached("Pickable");
    auto* s = tmpl->AddComponent<SaveableContainerObject>();
    s->_containerType = ContainerType::PICKABLE;
    // A name that must not reach the copies: the first test checks that free objects carry none.
    s->_uniqueName = "from-template";
    auto* leaver = tmpl->AddComponent<Leaver>();
    s->_components.emplace_back(leaver);
    auto obj = GameObject::CreateDetached("pool");
    auto* pool = obj->AddComponent<ItemsPool>();
    pool->_template = tmpl.get();
    // The size must be set before AddRoot, because the pool already holds its first objects when
    // MakePool returns.
    pool->MAX_ITEM_IN_POOL = size;
    pool->_itemType = ContainerType::PICKABLE;
    engine->AddRoot(std::move(obj));
    return pool;
  }
  static SaveableContainerXmlData Rec(const std::string& name, bool invalid = false) {
    return Filled<SaveableContainerXmlData>([&](auto& r) {
      r._uniqueName = name;
      r._prefabName = "Pickable";
      r._containerType = ContainerType::PICKABLE;
      r._isInvalid = invalid;
    });
  }
  int Live(ItemsPool* p) {
    int n = 0;
    for (auto& s : p->SaveableObjects) n += s->gameObject()->activeSelf();
    return n;
  }
  std::unique_ptr<GameObject> tmpl;
};

TEST_F(PoolTest, StartsFreeGrowsOnDemandAndSkipsInvalidRecords) {
  auto* pool = MakePool(2);
  ASSERT_EQ(pool->SaveableObjects.size(), 2u);
  for (auto& s : pool->SaveableObjects) {
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_TRUE(s->_uniqueName.empty()) << "free objects carry no name";
  }
  EXPECT_EQ(pool->TemplateType(), ContainerType::PICKABLE);

  // With a size of 2, a and b take the first two objects and c makes the pool grow to 4. The
  // invalid record takes none, which leaves three live and one free.
  for (auto* n : {"a", "b", "c"}) pool->SetupSaveable(Rec(n));
  pool->SetupSaveable(Rec("gone", true));
  EXPECT_EQ(pool->SaveableObjects.size(), 4u) << "grows by the pool size at a time";
  EXPECT_EQ(Live(pool), 3);
  ASSERT_NE(pool->GetSaveableContainer("c"), nullptr);
  EXPECT_EQ(pool->GetSaveableContainer("gone"), nullptr);
  EXPECT_EQ(static_cast<Leaver*>(pool->GetSaveableContainer("a")->_components[0].get())->activations, 1);
}

TEST_F(PoolTest, ReleasedObjectsAreReusedByTheNextScene) {
  auto* pool = MakePool(1);
  pool->SetupSaveable(Rec("a"));
  pool->SetupSaveable(Rec("b"));
  ASSERT_EQ(pool->SaveableObjects.size(), 2u);
  // Both objects are returned at once by their Leavers, so x and y can take them over without
  // growth.
  pool->ResetItems();
  EXPECT_EQ(Live(pool), 0);
  EXPECT_EQ(pool->GetSaveableContainer("a"), nullptr);
  pool->SetupSaveable(Rec("x"));
  pool->SetupSaveable(Rec("y"));
  EXPECT_EQ(pool->SaveableObjects.size(), 2u) << "no growth when free objects exist";
  EXPECT_EQ(Live(pool), 2);
}

TEST_F(PoolTest, ObjectsStillLeavingAreNotReused) {
  auto* pool = MakePool(1);
  pool->SetupSaveable(Rec("a"));
  // Without anything to return it, the container stays live after TO_DEACTIVATE.
  auto* s = pool->GetSaveableContainer("a");
  // With no parts left, nothing answers TO_DEACTIVATE.
  s->_components.clear();
  pool->ResetItems();
  EXPECT_TRUE(s->gameObject()->activeSelf());
  pool->SetupSaveable(Rec("b"));
  // The only object is still in use by a, so b forces the pool from 1 to 2.
  EXPECT_EQ(pool->SaveableObjects.size(), 2u);
  EXPECT_NE(pool->GetSaveableContainer("b"), s);
}

}  // namespace

namespace {

TEST_F(PoolTest, WideScreenLayoutFixesApplyAbove21) {
  struct Case {
    int w, h;
    bool applies;
  };
  // The width to height ratios are about 2.17, exactly 2 and about 1.48; only the first is above
  // 2.1.
  for (Case c : {Case{2436, 1125, true}, Case{2000, 1000, false}, Case{1136, 768, false}}) {
    SCOPED_TRACE(c.w);
    // Set before the objects are made, so that they start under the new size.
    Screen::SetSize(c.w, c.h);
    auto* parent = GameObject::Create("panel");
    auto* a = GameObject::Create("s71", parent);
    a->rect().anchoredPosition = {12, 40};
    a->AddComponent<S71Screen>();
    auto* b = GameObject::Create("s77", parent);
    b->AddComponent<S77Screen>();
    Frames(1);
    EXPECT_FLOAT_EQ(a->rect().localPosition().x, 12);
    // The fix moves only y, from 40 to -35; x keeps its 12.
    EXPECT_FLOAT_EQ(a->rect().localPosition().y, c.applies ? -35.f : 40.f);
    EXPECT_FLOAT_EQ(b->rect().localScale.y, c.applies ? 0.9f : 1.f);
    Destroy(parent);
  }
  // The screen size is shared state, so it is put back for the tests that follow.
  Screen::SetSize(1136, 768);
}

}  // namespace
