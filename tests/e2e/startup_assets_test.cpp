// What the demo's start holds and reads: a headless start that draws nothing decodes no sprite
// sheet, a drawn frame decodes each page it shows once and keeps it only as the renderer's
// texture, and the music and effect folders, which the game's and the framework's audio both
// list, are read once each.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "e2e/demo_run.h"
#include "game/flow/gameplay_controller.h"
#include "platform/core/resources.h"
#include "platform/media/audio.h"
#include "platform/ui/renderer.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

bool Playing() {
  return GameplaySubsceneController::Instance && GameplaySubsceneController::Instance->GetGameState() == GameState::PLAY;
}

TEST(StartupAssets, SheetsAreDecodedOnlyWhenDrawnAndSoundFilesReadOnce) {
  testing_support::TempDir data, shots;
  const std::string content = testing_support::SourceDir() + "/content";
  std::set<std::string> soundFiles;
  for (const char* folder : {"/Resources/Sounds/BGM", "/Resources/Sounds/FX"})
    for (auto& e : std::filesystem::directory_iterator(content + folder))
      if (e.path().extension() == ".wav" || e.path().extension() == ".ogg") soundFiles.insert(e.path().string());
  ASSERT_FALSE(soundFiles.empty());

  const int readsBefore = AudioClip::fileReads();
  ShellOptions o = demo_run::Options(data.path(), shots.path(), "", "Gameplay", 5);
  o.frames = 0;
  GameShell shell(o);
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  for (int n = 0; n < 600 && !Playing(); ++n) shell.engine().Step();
  ASSERT_TRUE(Playing());
  EXPECT_EQ(AudioClip::fileReads() - readsBefore, static_cast<int>(soundFiles.size()))
      << "every sound file is read once, though two audio layers load the folders";

  std::set<const Texture*> pages;
  for (auto& f : Resources::LoadSpriteSheet("Sheets/Items")) pages.insert(f->texture.get());
  ASSERT_GE(pages.size(), 1u);
  for (auto* t : pages) EXPECT_EQ(t->decodeCount(), 0) << t->path << ": nothing was drawn, nothing decoded";

  // A picture of the room: the pages it shows are decoded once and not kept beside the texture.
  ASSERT_TRUE(shell.renderer().SaveScreenshot(shots.File("room.png")));
  int decoded = 0;
  for (auto* t : pages) {
    EXPECT_LE(t->decodeCount(), 1) << t->path;
    EXPECT_FALSE(t->pixelsDecoded()) << t->path << ": the renderer's texture is the only copy";
    decoded += t->decodeCount();
  }
  EXPECT_GE(decoded, 1) << "the gameplay screen shows sprites of the item sheet";
}

}  // namespace
