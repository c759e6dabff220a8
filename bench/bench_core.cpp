// Costs of the object core: one frame over many objects, instantiating a template, loading JSON.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"

using namespace platform;

namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  Ref<GameObject> target;
  void reflect(Reflector& r) override {
    r.field("angle", angle);
    r.field("target", target);
  }

 protected:
  void Update(float dt) override { angle += dt; }
};
PLATFORM_REGISTER_TYPE(Spinner, "BenchSpinner");

// Builds the tree level by level. With breadth 6 and depth 2 the levels hold 1, 6 and 36 objects;
// the root gets no Spinner, so 42 of the 43 objects carry one. Each parent adopts its children, so
// the returned root owns the tree, while level and next hold only borrowed pointers.
std::unique_ptr<GameObject> MakeTree(int breadth, int depth) {
  auto root = GameObject::CreateDetached("root");
  std::vector<GameObject*> level{root.get()};
  for (int d = 0; d < depth; ++d) {
    std::vector<GameObject*> next;
    for (auto* p : level)
      for (int i = 0; i < breadth; ++i) {
        auto child = GameObject::CreateDetached("n" + std::to_string(i));
        child->AddComponent<Spinner>()->target = root.get();
        next.push_back(p->AdoptChild(std::move(child)));
      }
    level = next;
  }
  return root;
}

// One frame of per-frame hooks over N objects with one component each.
void BM_FrameUpdate(benchmark::State& state) {
  Engine engine;
  engine.SetFixedDeltaTime(1.f / 60.f);
  auto* root = GameObject::Create("root");
  for (int i = 0; i < state.range(0); ++i) GameObject::Create("o", root)->AddComponent<Spinner>();
  // One frame runs before the timing starts, so work done once for new objects stays out of the
  // per-frame figure.
  engine.Step();
  for (auto _ : state) engine.Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameUpdate)->Arg(500)->Arg(2000)->Arg(10000);

// Instantiate and destroy a template of 1 + 6 + 36 objects with in-tree references.
void BM_InstantiateTemplate(benchmark::State& state) {
  Engine engine;
  auto tmpl = MakeTree(6, 2);
  for (auto _ : state) {
    auto* copy = Instantiate(tmpl.get());
    Destroy(copy);
    // The step is inside the timed loop, so the figure covers a copy, its destruction and one
    // engine frame.
    engine.Step(0.016f);
  }
}
BENCHMARK(BM_InstantiateTemplate);

void BM_LoadTreeJson(benchmark::State& state) {
  Engine engine;
  auto tmpl = MakeTree(6, 2);
  // The text is made once, before the loop, so saving is not timed; each iteration parses it again
  // and drops the result.
  std::string text = SaveTreeJson(tmpl.get()).dump();
  for (auto _ : state) benchmark::DoNotOptimize(LoadTreeJson(text, "bench.json"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadTreeJson);

}  // namespace

BENCHMARK_MAIN();
