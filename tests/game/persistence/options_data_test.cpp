// The options record: its own file beside the settings, read back as written, and every kind of
// bad file (missing, truncated, another record, a value the game does not know) giving the
// defaults, the file set aside and one log line.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "platform/ui/graphics.h"
#include "support/test_support.h"

using platform::Files;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// The text is put together by hand so that it can carry values the serializer would not write,
// such as textSize="HUGE". Attributes not passed are simply absent.
std::string OptionsText(const std::string& attributes) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AbstractDataPersister "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"OptionsData\" " +
         attributes + " />";
}

class OptionsDataTest : public testing_support::EngineTest {
 protected:
  // Clears the static pointer before the base fixture is torn down, so the next test starts
  // without a store.
  ~OptionsDataTest() override { GameData::Instance = nullptr; }

  GameData* Start() {
    auto* gd = platform::GameObject::Create("GameData")->AddComponent<GameData>();
    Frames(1);
    return gd;
  }
  // The frame lets the destruction take effect, so a following Start is a true second run over the
  // same files.
  void Stop(GameData* gd) {
    platform::Destroy(gd->gameObject());
    Frames(1);
    platform::Resources::ClearCache();
  }
  std::string OptionsFile() const { return Files::PersistentDataPath() + "/OptionsData.xml"; }
};

// The reason is printed with each failure, as the helper is called from a loop over cases. Pausing
// on focus loss is the one switch that is on by default.
void ExpectDefaults(const OptionsData& o, const std::string& why) {
  EXPECT_FALSE(o._hotspotReveal) << why;
  EXPECT_EQ(o._textSize, TextSize::NORMAL) << why;
  EXPECT_FALSE(o._reducedMotion) << why;
  EXPECT_FALSE(o._soundSubtitles) << why;
  EXPECT_TRUE(o._pauseOnFocusLoss) << why;
}

}  // namespace

TEST_F(OptionsDataTest, ChangedOptionsAreReadBackAndTheSettingsFileKeepsItsFormat) {
  GameData* gd = Start();
  ExpectDefaults(gd->GetOptionsData(), "first run");
  EXPECT_TRUE(Files::Exists(OptionsFile()));
  std::string settingsBefore = Files::ReadAllText(gd->GetSettingsDataPath()).value_or("");

  OptionsData& o = gd->GetOptionsData();
  // All five options are moved off their defaults, so none can pass the read-back below by merely
  // falling back to its default.
  o._hotspotReveal = true;
  o._textSize = TextSize::LARGE;
  o._reducedMotion = true;
  o._soundSubtitles = true;
  o._pauseOnFocusLoss = false;
  ASSERT_TRUE(gd->SaveOptionsData());
  // Written whole, under its own name, and nothing of it in the settings file.
  for (auto& f : Files::ListDirectory(Files::PersistentDataPath())) EXPECT_EQ(f.find(".tmp-"), std::string::npos) << f;
  EXPECT_EQ(Files::ReadAllText(gd->GetSettingsDataPath()).value_or(""), settingsBefore);
  EXPECT_EQ(settingsBefore.find("textSize"), std::string::npos);
  EXPECT_NE(Files::ReadAllText(OptionsFile()).value_or("").find("textSize=\"LARGE\""), std::string::npos);
  Stop(gd);

  gd = Start();
  const OptionsData& back = gd->GetOptionsData();
  EXPECT_TRUE(back._hotspotReveal);
  EXPECT_TRUE(back.hotspotReveal());
  EXPECT_EQ(back._textSize, TextSize::LARGE);
  EXPECT_TRUE(back._reducedMotion);
  EXPECT_TRUE(back._soundSubtitles);
  EXPECT_FALSE(back._pauseOnFocusLoss);
  // Comparing addresses shows that Current() hands out the live store's own record and not a copy,
  // so changes made through one are seen through the other.
  EXPECT_EQ(&OptionsData::Current(), &back);
}

TEST_F(OptionsDataTest, BadFilesGiveTheDefaultsAreSetAsideAndLoggedOnce) {
  std::string good = OptionsText("hotspotReveal=\"true\" textSize=\"LARGE\" reducedMotion=\"true\"");
  SettingsData settings;
  settings.Reset();
  struct Case {
    const char* name;
    // No value means that the file is not created at all, while an empty string creates a file of
    // no bytes. The first is a normal first run and logs nothing; the second is a damaged file.
    std::optional<std::string> text;  // nullopt: no file
    const char* why;                  // in the log line; null: nothing is logged
  } cases[] = {
      {"missing", std::nullopt, nullptr},
      {"empty", std::string(), "empty"},
      {"truncated", good.substr(0, good.size() / 2), "line"},
      {"another record type", XMLDataSerializer::Write(settings), "holds a SettingsData, not a OptionsData"},
      {"text size out of range", OptionsText("textSize=\"7\""), "text size 7 is not one of"},
      {"text size unknown", OptionsText("textSize=\"HUGE\""), "'HUGE' is not a member of TextSize"},
      {"switch not a bool", OptionsText("reducedMotion=\"maybe\""), "reducedMotion"},
  };
  for (auto& c : cases) {
    // The whole folder is wiped for each case. Otherwise copies set aside in an earlier round
    // would be counted again and the check for exactly one would fail.
    std::filesystem::remove_all(Files::PersistentDataPath());
    std::filesystem::create_directories(Files::PersistentDataPath());
    if (c.text) Files::WriteAllText(OptionsFile(), *c.text);
    LogCapture log;
    GameData* gd = Start();
    ExpectDefaults(gd->GetOptionsData(), c.name);
    auto aside = testing_support::AsideCopies(OptionsFile());
    if (!c.why) {
      EXPECT_TRUE(aside.empty()) << c.name;
      EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.name;
    } else {
      ASSERT_EQ(aside.size(), 1u) << c.name;
      EXPECT_EQ(Files::ReadAllText(aside[0]).value_or("<gone>"), *c.text) << c.name;
      // Exactly one error per bad file, and that line must name both the path and the cause. The
      // count is asserted first because the next line takes element 0.
      ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.name;
      std::string line = log.Texts(LogLevel::Error)[0];
      EXPECT_NE(line.find(OptionsFile()), std::string::npos) << c.name << ": " << line;
      EXPECT_NE(line.find(c.why), std::string::npos) << c.name << ": " << line;
    }
    // The file on disk is the defaults again, so the next run reads it without a word.
    OptionsData defaults;
    defaults.Reset();
    EXPECT_EQ(Files::ReadAllText(OptionsFile()).value_or(""), XMLDataSerializer::Write(defaults)) << c.name;
    Stop(gd);
    LogCapture quiet;
    // A complete second run whose log must hold no errors: the rebuilt file has to be acceptable
    // to the reader that rejected the old one.
    Stop(Start());
    EXPECT_EQ(quiet.Count(LogLevel::Error), 0) << c.name;
  }
}

TEST_F(OptionsDataTest, TheLoadedOptionsReachThePlatformAndLeaveWithTheStore) {
  Files::WriteAllText(OptionsFile(), OptionsText("textSize=\"LARGE\" reducedMotion=\"true\" pauseOnFocusLoss=\"false\""));
  GameData* gd = Start();
  EXPECT_TRUE(engine->calmMotion());
  EXPECT_FLOAT_EQ(platform::Text::textScale, OptionsData::TextScale(TextSize::LARGE));
  EXPECT_GT(platform::Text::textScale, 1.f);
  EXPECT_FALSE(engine->suspendOnFocusLoss());

  // Changing the record does nothing to the platform by itself; ApplyOptions carries the values
  // over.
  gd->GetOptionsData()._textSize = TextSize::SMALL;
  gd->GetOptionsData()._pauseOnFocusLoss = true;
  gd->GetOptionsData()._reducedMotion = false;
  gd->ApplyOptions();
  EXPECT_FALSE(engine->calmMotion());
  // Switched on again so that calm motion, pausing and the small text scale are all in force when
  // the store stops. The checks after Stop would otherwise pass without anything being restored.
  gd->GetOptionsData()._reducedMotion = true;
  gd->ApplyOptions();
  EXPECT_LT(platform::Text::textScale, 1.f);
  EXPECT_TRUE(engine->suspendOnFocusLoss());

  Stop(gd);
  // Destroying the store puts the platform back to scale 1, no suspending and normal motion. Note
  // that suspending ends up off here, although the option's own default is on.
  EXPECT_EQ(platform::Text::textScale, 1.f);
  EXPECT_FALSE(engine->suspendOnFocusLoss());
  EXPECT_FALSE(engine->calmMotion());
  // Without a store the game reads the defaults.
  ExpectDefaults(OptionsData::Current(), "no store");
}
