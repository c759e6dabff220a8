// The demo is also the showcase of what content can do: every composite a scene can be made of
// is placed in some room, and every kind of container a player can tap is in play.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "game/scene/containers.h"
#include "platform/core/files.h"
#include "platform/core/reflect.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) { return platform::Files::ReadAllText(p.string()).value_or(""); }

// The component types of a layout and of every template it places, followed transitively.
void CollectTypes(const std::string& text, const fs::path& resources, std::set<std::string>& types,
                  std::set<std::string>& seenTemplates) {
  static const std::regex typeRe(R"re("type"\s*:\s*"([A-Za-z0-9_]+)")re");
  static const std::regex templateRe(R"re("template"\s*:\s*"([A-Za-z0-9_/]+)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), typeRe), end; it != end; ++it) types.insert((*it)[1]);
  for (std::sregex_iterator it(text.begin(), text.end(), templateRe), end; it != end; ++it) {
    std::string name = (*it)[1];
    if (!seenTemplates.insert(name).second) continue;
    CollectTypes(Read(resources / (name + ".json")), resources, types, seenTemplates);
  }
}

TEST(DemoContentCoverage, EveryCompositeIsPlacedAndEveryTappableContainerTypeIsInPlay) {
  fs::path content = testing_support::SourceDir() + "/content";
  std::set<std::string> used, templates;
  for (auto& f : fs::directory_iterator(content / "Layouts"))
    if (f.path().extension() == ".json") CollectTypes(Read(f.path()), content / "Resources", used, templates);
  // The scenes hold the pools, whose templates are the containers the rooms are given.
  for (auto& f : fs::directory_iterator(content / "Scenes"))
    if (f.path().extension() == ".json") CollectTypes(Read(f.path()), content / "Resources", used, templates);

  // SoundComposite is only the base of the sound composites.
  const std::set<std::string> bases = {"SoundComposite"};
  std::vector<std::string> missing;
  int composites = 0;
  for (const auto* e : platform::TypeRegistry::Get().All()) {
    if (!e->isComponent || bases.count(e->name)) continue;
    auto made = e->create();
    if (!dynamic_cast<Composite*>(made.get())) continue;
    ++composites;
    if (!used.count(e->name)) missing.push_back(e->name);
  }
  EXPECT_GT(composites, 60) << "the composites are registered";
  EXPECT_EQ(missing, std::vector<std::string>{}) << "composites no room uses";

  // Container types as the built scene files record them.
  std::set<std::string> types;
  static const std::regex containerRe(R"re(containerType="([A-Z_]+)")re");
  for (auto& f : fs::directory_iterator(content / "Resources" / "XmlData")) {
    std::string text = Read(f.path());
    for (std::sregex_iterator it(text.begin(), text.end(), containerRe), end; it != end; ++it) types.insert((*it)[1]);
  }
  for (const char* tappable : {"PICKABLE", "TO_GAME_SCENE", "TO_PUZZLE_SCENE", "STORY_TEXT", "ENTRY", "PUZZLE",
                               "BACK_TO_GAME_SCENE", "REQUIRE_INVENTORY", "SWITCHABLE_TO_GAME_SCENE",
                               "REQUIRE_INVENTORY_WITH_TEXT"})
    EXPECT_TRUE(types.count(tappable)) << tappable << " is in no scene";
}

}  // namespace
