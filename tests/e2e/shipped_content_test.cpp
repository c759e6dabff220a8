// The shipped start-up templates hold the hosts and systems the game relies on. They mix
// framework and game types, so they are checked here, where every module is linked, as are the
// shipped text tables.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <nlohmann/json.hpp>

#include "framework/core/engine.h"
#include "framework/serialization/cjson.h"
#include "framework/serialization/persisters.h"
#include "game/crosspromo/crosspromo_data.h"
#include "game/persistence/game_constant.h"
#include "platform/core/json_tree.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

namespace {

class ShippedStartupContent : public testing_support::EngineTest {
 protected:
  ShippedStartupContent() { platform::Resources::SetContentRoot(testing_support::SourceDir() + "/content"); }
};

TEST_F(ShippedStartupContent, PersisterHostHoldsTheCrossPromotionPersister) {
  platform::LogCapture log;
  const platform::GameObject* t = platform::Resources::LoadTemplate("Startup/GamePersisters");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->GetComponent<Brindle::Serialization::GamePersisters>(), nullptr);
  EXPECT_NE(t->GetComponentInChildren<CrossPromoPersister>(true), nullptr);
  const platform::GameObject* e = platform::Resources::LoadTemplate("Startup/BrindleEngine");
  ASSERT_NE(e, nullptr);
  auto& systems = e->GetComponent<Brindle::Core::BrindleEngine>()->m_systemTemplates;
  EXPECT_NE(std::find(systems.begin(), systems.end(), "Startup/CrossPromo"), systems.end());
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

// The tables are written by a JSON tool but read by the game's flat reader, which knows no
// escapes: a quote, a line break or a backslash written as an escape reads differently (or cuts
// the text short). A text present only in English shows in English to every other player, and an
// empty text shows nothing at all, since the English fall-back applies only to missing ids.
class ShippedTextTables : public ShippedStartupContent {};

TEST_F(ShippedTextTables, ReadAsWrittenAndHoldEveryEnglishText) {
  auto load = [](const std::string& code) {
    std::string name = std::string(GameConstant::LOCALIZED_TEXT_NAME) + "_" + code;
    auto text = platform::Resources::LoadText(name);
    EXPECT_TRUE(text) << name;
    std::map<std::string, std::string> flat;
    if (!text) return flat;
    auto read = Brindle::Serialization::CJson().Deserialize(*text);
    EXPECT_TRUE(read) << name << " does not read with the game's reader";
    if (read) flat = *read;
    auto json = platform::ParseJson(*text, name);
    EXPECT_TRUE(json && json->is_object()) << name << " is not a JSON object";
    if (json && json->is_object()) {
      EXPECT_EQ(json->size(), flat.size()) << name;
      for (auto& [id, value] : json->items()) {
        auto it = flat.find(id);
        if (it == flat.end() || !value.is_string())
          ADD_FAILURE() << name << ": '" << id << "' is lost by the game's reader";
        else
          EXPECT_EQ(it->second, value.get<std::string>()) << name << ": '" << id << "' reads differently";
      }
    }
    return flat;
  };
  platform::LogCapture log;
  const auto english = load("en");
  ASSERT_FALSE(english.empty());
  for (auto& [id, text] : english) EXPECT_FALSE(text.empty()) << "en: '" << id << "' is empty";
  for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES) {
    if (code == "en") continue;
    const auto table = load(code);
    std::string missing, empty, extra;
    for (auto& [id, text] : english) {
      auto it = table.find(id);
      if (it == table.end())
        missing += " " + id;
      else if (it->second.empty())
        empty += " " + id;
    }
    for (auto& [id, text] : table)
      if (!english.count(id)) extra += " " + id;
    EXPECT_EQ(missing, "") << code << " lacks these English texts";
    EXPECT_EQ(empty, "") << code << " has these texts empty";
    EXPECT_EQ(extra, "") << code << " has these texts that English has not";
  }
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

}  // namespace
