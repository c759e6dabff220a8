// The optional and unsigned field kinds the records need also work in the core's JSON reader
// and writer and in template copies.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/json_tree.h"
#include "support/test_support.h"

using namespace platform;

namespace {
class OptionalHolder : public Component {
 public:
  std::optional<std::string> _label;
  std::optional<std::vector<int>> _nums;
  // Unsigned, so it has to hold values above 2147483647, which a signed 32-bit path would lose.
  uint32_t _count = 0;
  void reflect(Reflector& r) override {
    r.field("label", _label);
    r.field("nums", _nums);
    r.field("count", _count);
  }
};
PLATFORM_REGISTER_TYPE(OptionalHolder, "OptionalHolder");
}  // namespace

TEST(CoreValueKinds, JsonReadsAndWritesOptionalAndUnsigned) {
  std::optional<std::string> s;
  ValueRef v{&s, Describe<std::optional<std::string>>()};
  // An empty optional is written as null, and reading null below empties it again.
  EXPECT_EQ(WritePlainValue(v), Json(nullptr));
  // The reader returns an error text, so an empty string means success.
  EXPECT_EQ(ReadPlainValue(Json("x"), v), "");
  EXPECT_EQ(s, "x");
  EXPECT_EQ(WritePlainValue(v), Json("x"));
  EXPECT_EQ(ReadPlainValue(Json(nullptr), v), "");
  EXPECT_FALSE(s);

  uint32_t u = 0;
  ValueRef uv{&u, Describe<uint32_t>()};
  EXPECT_EQ(ReadPlainValue(Json(4000000000u), uv), "");
  EXPECT_EQ(u, 4000000000u);
  // Both refused numbers lie outside 0 to 4294967295. The write at the end shows that neither
  // attempt changed the 4000000000 read before them.
  EXPECT_NE(ReadPlainValue(Json(-1), uv), "");
  EXPECT_NE(ReadPlainValue(Json(5000000000ull), uv), "");
  EXPECT_EQ(WritePlainValue(uv), Json(4000000000u));
}

class CoreValueKindsTree : public testing_support::EngineTest {};

TEST_F(CoreValueKindsTree, TemplatesLoadAndCopyOptionalFields) {
  auto tree = LoadTreeJson(R"({"name": "T", "components": [
      {"type": "OptionalHolder", "label": "", "nums": [1, 2], "count": 7}]})", "t.json");
  ASSERT_TRUE(tree);
  auto* h = tree->GetComponent<OptionalHolder>();
  // An empty label is present, which is different from an absent one. The copy must keep that
  // difference.
  ASSERT_EQ(h->_label, "");
  ASSERT_EQ(h->_nums, (std::vector<int>{1, 2}));
  auto copy = CloneDetached(tree.get());
  auto* c = copy->GetComponent<OptionalHolder>();
  EXPECT_EQ(c->_label, "");
  EXPECT_EQ(c->_nums, h->_nums);
  EXPECT_EQ(c->_count, 7u);
  h->_label.reset();
  // The label is now absent, and a new copy must not turn it into an empty string.
  EXPECT_FALSE(CloneDetached(tree.get())->GetComponent<OptionalHolder>()->_label);
  auto saved = SaveTreeJson(tree.get());
  // The absent label is saved as an explicit null, not left out of the object.
  EXPECT_TRUE(saved["components"][0]["label"].is_null());
}
