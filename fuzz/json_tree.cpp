// Templates, platform scenes and animation controllers: the JSON tree readers of authored content.
#include "fuzz_support.h"

#include <nlohmann/json.hpp>
#include "platform/core/json_tree.h"
#include "platform/motion/animator_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  std::string_view text = fuzzing::Text(data, size);
  std::vector<std::unique_ptr<platform::GameObject>> roots;
  // Every reader sees every input: a file of one kind is often a near miss of another.
  if (auto tree = platform::LoadTreeJson(text, "fuzz.json")) platform::SaveTreeJson(tree.get()).dump();
  if (platform::LoadSceneJson(text, "fuzz.json", roots)) {
    std::vector<const platform::GameObject*> raw;
    for (auto& r : roots) raw.push_back(r.get());
    platform::SaveSceneJson("fuzz", raw).dump();
  }
  platform::AnimatorController::Parse(text, "fuzz");
  return 0;
}
