// The fixed scene files the demo ships are what escape-scenebuild makes of their layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "game/scene/builder/scene_builder.h"
#include "platform/core/files.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using platform::Files;

namespace {

TEST(ShippedSceneFiles, AreUpToDateWithTheirLayouts) {
  const std::string content = testing_support::SourceDir() + "/content";
  // Build into a copy so the test never writes into the source tree.
  testing_support::TempDir copy, data;
  fs::copy(content + "/Resources", copy.path() + "/Resources", fs::copy_options::recursive);
  int layouts = 0;
  for (auto& name : Files::ListDirectory(content + "/Layouts")) {
    if (!name.ends_with(".json")) continue;
    ++layouts;
    std::string scene = name.substr(0, name.size() - 5);
    std::ostringstream out, err;
    ASSERT_EQ(RunSceneBuildTool({content + "/Layouts/" + name, "--content", copy.path(), "--data-dir", data.path()}, out, err), 0)
        << err.str();
    auto built = Files::ReadAllText(copy.File("Resources/XmlData/" + scene + ".xml"));
    auto shipped = Files::ReadAllText(content + "/Resources/XmlData/" + scene + ".xml");
    ASSERT_TRUE(built && shipped) << scene;
    EXPECT_EQ(*built, *shipped) << scene << ".xml is stale: run escape-scenebuild content/Layouts/" << name << " --content content";
  }
  EXPECT_GE(layouts, 2);
}

}  // namespace
