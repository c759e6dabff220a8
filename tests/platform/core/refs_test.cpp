// Handles and typed creation: a dead handle cannot be dereferenced quietly, const lookups, and
// instances made by registered name come back typed or not at all.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Counts the Counted objects alive, so a test can tell that a refused instance was freed and not
// leaked.
int g_alive = 0;
struct Counted : Reflectable {
  Counted() { ++g_alive; }
  ~Counted() override { --g_alive; }
  void reflect(Reflector&) override {}
};
struct Other : Reflectable {
  void reflect(Reflector&) override {}
};
PLATFORM_REGISTER_TYPE(Counted, "RefsTestCounted");
PLATFORM_REGISTER_TYPE(Other, "RefsTestOther");

class RefsTest : public testing_support::EngineTest {};

TEST_F(RefsTest, DereferencingADestroyedTargetStopsWithAMessage) {
  // This style runs the death test in a freshly started process, which avoids forking one that may
  // have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto* g = GameObject::Create("door");
  Ref<GameObject> ref(g);
  EXPECT_EQ(&*ref, g);
  Destroy(g);
  EXPECT_FALSE(ref);
  EXPECT_DEATH((void)*ref, "Ref<.*GameObject>: dereferenced, but its object is destroyed");
  // A handle that was never set stops in the same way as one whose object is gone.
  Ref<Component> never;
  EXPECT_DEATH((void)*never, "dereferenced");
}

TEST_F(RefsTest, RootAndFindWorkOnConstObjects) {
  auto* top = GameObject::Create("top");
  auto* mid = GameObject::Create("mid", top);
  auto* leaf = GameObject::Create("leaf", mid);
  // Looking through const references makes the calls below use what a const object offers.
  const GameObject& c = *leaf;
  EXPECT_EQ(c.root(), top);
  const GameObject& t = *top;
  EXPECT_EQ(t.Find("mid/leaf"), leaf);
  EXPECT_EQ(t.Find("mid/none"), nullptr);
  EXPECT_EQ(t.root(), top);
}

TEST(TypedCreate, GivesTheTypeAskedForOrNothingAndLeaksNone) {
  auto& reg = TypeRegistry::Get();
  auto counted = reg.CreateAs<Counted>("RefsTestCounted");
  ASSERT_NE(counted, nullptr);
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(reg.CreateAs<Other>("RefsTestCounted"), nullptr);  // made, found to be no Other, freed
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(reg.CreateAs<Counted>("RefsTestNoSuchType"), nullptr);
  // A base type is accepted as well as the exact one, but Component is no base of Other, so the
  // next call gives nothing.
  EXPECT_NE(reg.Find("RefsTestOther")->CreateAs<Reflectable>(), nullptr);
  EXPECT_EQ(reg.Find("RefsTestOther")->CreateAs<Component>(), nullptr);
  std::unique_ptr<Reflectable> base = std::move(counted);
  // Ownership goes in with the call, so a failed conversion frees the object and the count drops
  // from 1 to 0.
  EXPECT_EQ(OwnedAs<Other>(std::move(base)), nullptr);
  EXPECT_EQ(g_alive, 0);
}

}  // namespace
