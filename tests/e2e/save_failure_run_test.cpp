// The demo played with a data folder that refuses every write (a full disk, a read-only folder):
// the old save files stay as they were, the player is told once on the screen in view, and the
// game goes on.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "e2e/demo_run.h"
#include "game/flow/gameplay_controller.h"
#include "game/journal/story_text.h"
#include "game/localisation/localized_texts.h"
#include "game/menu/main_menu.h"
#include "game/persistence/game_data.h"
#include "game/ui/alert/alert_window.h"
#include "platform/core/files.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

std::map<std::string, std::string> SaveFiles(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (auto& name : Files::ListDirectory(dir)) out[name] = demo_run::FileText(dir, name);
  return out;
}

class SaveFailureRun : public ::testing::Test {
 protected:
  SaveFailureRun() : shotsDir(demo_run::ShotsDir(shots.path())) {
    // A first start writes the new game's files; every write after it fails.
    ShellOptions o = demo_run::Options(data.path(), shotsDir, "", "Gameplay", 3);
    o.frames = 5;
    GameShell shell(o);
    EXPECT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
    before = SaveFiles(data.path());
    Files::SetWriteFaultHook([this](const std::string& path) {
      ++refused;
      return path.rfind(data.path(), 0) == 0 ? ENOSPC : 0;
    });
  }
  ~SaveFailureRun() override { Files::SetWriteFaultHook({}); }

  testing_support::TempDir data, shots;
  std::string shotsDir;
  std::map<std::string, std::string> before;
  int refused = 0;
};

}  // namespace

TEST_F(SaveFailureRun, ADoorThatCannotSaveTellsThePlayerAndPlayGoesOn) {
  // hall_to_garden.script ends 1.5 s after the door, its "garden" screenshot showing the line.
  GameShell shell(demo_run::Options(data.path(), shotsDir, "hall_to_garden.script", "Gameplay", 3));
  LogCapture log;
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->curScene, "Scene2") << "the door was walked through all the same";
  EXPECT_EQ(GameData::Instance->GetPlayerData()._currentScene, "Scene2") << "memory keeps the progress";
  ASSERT_NE(ctl->StoryTextUIRef.get(), nullptr);
  EXPECT_EQ(ctl->StoryTextUIRef->_curMessage, LocalizedTextManager::Get("save_failed"));
  EXPECT_NE(LocalizedTextManager::Get("save_failed"), "save_failed");
  EXPECT_TRUE(log.Contains("No space left on device"));
  EXPECT_GT(refused, 0);
  EXPECT_EQ(SaveFiles(data.path()), before) << "the old files are intact and nothing was left beside them";
}

TEST_F(SaveFailureRun, AResetThatCannotSaveSaysSoInTheMenu) {
  ShellOptions o = demo_run::Options(data.path(), shotsDir, "", "MainMenu", 11);
  o.script = shots.Write("reset.script",
                         "wait 1\ntap Canvas/Menu/Title/Settings\nwait 0.5\ntap Canvas/Menu/Settings/Reset\nwait 0.5\n"
                         "tap Canvas/Menu/Alert/Box/Yes\nwait 1\nscreenshot reset_not_saved\n");
  GameShell shell(o);
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  auto* menu = MainmenuSubsceneController::Instance;
  ASSERT_NE(menu, nullptr);
  AlertWindow* alert = menu->_alertWindow.get();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->IsShowing());
  ASSERT_NE(alert->_message.get(), nullptr);
  EXPECT_EQ(alert->_message->text, LocalizedTextManager::Get("save_failed"));
  EXPECT_EQ(SaveFiles(data.path()), before);
}
