/*
 * Checks how the settings constants are loaded from JSON, what bad input leaves behind, and what
 * the language table returns. The cases on the engine fixture write their own files through
 * `content`, while the shipped-settings case reads the real file from the source tree. Loaded
 * values are statics of SettingsConstants, so they outlive the component that read them and are
 * read through the class. The component itself matters only for the single-instance rule.
 */
#include <gtest/gtest.h>

#include "game/persistence/game_constant.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

using platform::LogCapture;
using platform::LogLevel;

class SettingsConstantsTest : public testing_support::EngineTest {
 protected:
  // Instance is static and outlasts the test, so it is cleared here to let the next test start
  // without one.
  ~SettingsConstantsTest() override { SettingsConstants::Instance = nullptr; }
};

TEST_F(SettingsConstantsTest, FirstInstanceReadsTheContentSettings) {
  // The file must exist before AddComponent: the values are checked right after it, with no frame
  // run in between.
  content.Write("config/settings_constants.json",
                R"({"FB_LINK": "https://example.com/social", "MORE_GAMES_LINK_AMAZON": "http://example.com/more",
                    "BANNER_LINK_ANDROID": "file:///etc/passwd", "IS_AMAZON": true})");
  LogCapture log;
  auto* first = platform::GameObject::Create("Settings")->AddComponent<SettingsConstants>();
  EXPECT_EQ(SettingsConstants::Instance, first);
  EXPECT_EQ(SettingsConstants::FB_LINK, "https://example.com/social");
  EXPECT_EQ(SettingsConstants::MORE_GAMES_LINK_AMAZON, "http://example.com/more");
  // A rejected link is left empty while the other keys of the same file are still taken.
  EXPECT_EQ(SettingsConstants::BANNER_LINK_ANDROID, "");  // not a web address
  EXPECT_TRUE(log.Contains("BANNER_LINK_ANDROID is not an http or https address"));
  EXPECT_TRUE(SettingsConstants::IS_AMAZON);
  EXPECT_EQ(first->gameObject()->scene(), platform::kPersistentScene);

  platform::GameObject::Create("Second")->AddComponent<SettingsConstants>();
  // The duplicate is looked up only after a frame has run; by then its whole object is gone, not
  // just the component.
  Frames(1);
  EXPECT_EQ(SettingsConstants::Instance, first);
  EXPECT_EQ(engine->Find("Second"), nullptr);
}

TEST_F(SettingsConstantsTest, MissingOrMalformedSettingsLeaveTheLinksEmpty) {
  LogCapture log;
  EXPECT_FALSE(SettingsConstants::LoadConfig(content.File("config/none.json")));
  EXPECT_EQ(SettingsConstants::FB_LINK, "");
  EXPECT_FALSE(SettingsConstants::IS_AMAZON);
  std::string bad = content.Write("config/bad.json", "{\"FB_LINK\": ");
  EXPECT_FALSE(SettingsConstants::LoadConfig(bad));
  // Two failed loads, an absent file and JSON cut off after the colon, make two errors.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(SettingsConstantsFile, ShippedSettingsAreWebAddresses) {
  LogCapture log;
  // ASSERT stops the test here, since the checks below mean nothing if the load failed.
  ASSERT_TRUE(SettingsConstants::LoadConfig(testing_support::SourceDir() + "/content/" + std::string(SettingsConstants::CONFIG_FILE)));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(SettingsConstants::FB_LINK.starts_with("https://"));
  EXPECT_TRUE(SettingsConstants::MORE_GAMES_LINK_ANDROID.starts_with("https://"));
}

TEST(GameConstantTable, LanguagesInOfferOrder) {
  ASSERT_EQ(GameConstant::LOCALIZED_LANGUAGES.size(), 12u);
  EXPECT_EQ(GameConstant::LOCALIZED_LANGUAGES.front().second, "en");
  EXPECT_EQ(GameConstant::LOCALIZED_LANGUAGES.back().first, "danish");
  EXPECT_EQ(GameConstant::LanguageCode("japanese"), "jp");
  // An unknown language gives an empty code, so callers can test for that.
  EXPECT_EQ(GameConstant::LanguageCode("klingon"), "");
}
