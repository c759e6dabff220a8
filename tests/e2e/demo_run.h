#pragma once
// What the whole-program tests share: a headless run of the shipped demo content, the save files
// it leaves, and where its screenshots go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/persistence/game_data.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "platform/ui/input_script.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

namespace demo_run {

// The text of an options file (OptionsData.xml) holding `attributes`, e.g. hotspotReveal="true";
// the options not named keep their defaults.
inline std::string OptionsFileWith(const std::string& attributes) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AbstractDataPersister "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"OptionsData\" " +
         attributes + " />";
}

// A headless run of `scene` on the demo content with one of tests/e2e/scripts (none: the run is
// stepped by the test, or lasts `frames`).
inline platform::ShellOptions Options(const std::string& data, const std::string& shots, const std::string& script,
                                      const std::string& scene, long long seed) {
  platform::ShellOptions o;
  o.content = testing_support::SourceDir() + "/content";
  o.dataDir = data;
  o.scene = scene;
  o.headless = true;
  o.seed = seed;
  o.screenshotDir = shots;
  if (!script.empty()) o.script = testing_support::SourceDir() + "/tests/e2e/scripts/" + script;
  return o;
}

// ESCAPE_SHOTS_DIR keeps the screenshots for looking at; otherwise they go to `fallback`.
inline std::string ShotsDir(const std::string& fallback) {
  const char* keep = std::getenv("ESCAPE_SHOTS_DIR");
  return keep ? keep : fallback;
}

// Plays a script text on a started shell to its end (at most a minute of game time).
inline ::testing::AssertionResult Play(platform::GameShell& shell, const std::string& text) {
  std::string error;
  auto script = platform::InputScript::Parse(text, "inline.script", error);
  if (!script) return ::testing::AssertionFailure() << error;
  platform::ScriptPlayer player(
      std::move(*script), shell.engine(), [&](int kind, platform::Vec2 p) { shell.Feed(kind, p.x, p.y, -1); },
      [&](const std::string& shot) { return shell.Screenshot(shot); });
  player.SetKeyFeed([&](const platform::KeyEvent& k) { shell.Key(k); });
  for (int frame = 0; frame < 60 * 60; ++frame) {
    auto status = player.BeforeFrame();
    if (status == platform::ScriptPlayer::Status::Failed) return ::testing::AssertionFailure() << player.error();
    if (status == platform::ScriptPlayer::Status::Done) return ::testing::AssertionSuccess();
    shell.engine().Step();
  }
  return ::testing::AssertionFailure() << "the script did not end";
}

inline std::string FileText(const std::string& dir, const std::string& name) {
  return platform::Files::ReadAllText(platform::Files::Combine(dir, name)).value_or("<missing " + name + ">");
}

// A document as the serializer writes it, so that files compare whatever their layout.
inline std::string Normalised(const std::string& text) {
  auto r = XMLDataSerializer::Read(text);
  if (!r.record) return "<unreadable: " + r.error + ">";
  return XMLDataSerializer::Write(static_cast<const AbstractDataPersister&>(*r.record));
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs the checks of one `mark NAME` step and tells the script whether to go on: a failure in
// these checks stops it there; one from before does not stop it again.
template <typename Checks>
bool CheckMark(const std::string& name, Checks checks) {
  const bool failedBefore = ::testing::Test::HasFailure();
  SCOPED_TRACE("mark " + name);
  checks();
  return failedBefore || !::testing::Test::HasFailure();
}

// Every save file in `data` is as a new game has it: each scene's editable file equals its fixed
// file, the player and hints files their defaults.
inline void ExpectNewGame(const std::string& data) {
  for (auto& res : platform::Resources::ListFolder("XmlData", {".xml"})) {
    std::string scene = res.substr(res.rfind('/') + 1);
    auto fixed = platform::Resources::LoadText("XmlData/" + scene);
    ASSERT_TRUE(fixed) << scene;
    EXPECT_EQ(Normalised(FileText(data, scene + "_Editable.xml")), Normalised(*fixed)) << scene;
  }
  PlayerDataPersister player;
  player.Reset();
  HintsPersister hints;
  hints.Reset();
  EXPECT_EQ(Normalised(FileText(data, "PlayerData.xml")), XMLDataSerializer::Write(player)) << "journal and bar are empty";
  EXPECT_EQ(Normalised(FileText(data, "HintsData.xml")), XMLDataSerializer::Write(hints));
}

}  // namespace demo_run
