// The demo's main menu and loading scene, played headless by input scripts the way a player
// would: settings, a volume change kept once play starts, a language switch that re-labels the
// screens, the intro told once, the way back from the game, a later start that skips it, and a
// confirmed reset after which it is told again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "game/menu/main_menu.h"
#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_script.h"
#include "platform/ui/shell.h"
#include "platform/ui/url_opener.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// The script name stays empty because these tests start the shell themselves and then play several
// scripts on it with RunScript, checking memory and files between them.
ShellOptions MenuOptions(const std::string& data, const std::string& shots) {
  ShellOptions o = demo_run::Options(data, shots, "", "MainMenu", 11);
  o.frames = 0;
  return o;
}

// Plays one script of tests/e2e/scripts to its end; false (with the failing line) otherwise.
::testing::AssertionResult RunScript(GameShell& shell, const std::string& name) {
  std::string file = testing_support::SourceDir() + "/tests/e2e/scripts/" + name;
  auto text = Files::ReadAllText(file);
  if (!text) return ::testing::AssertionFailure() << "no script " << file;
  std::string error;
  auto script = InputScript::Parse(*text, file, error);
  if (!script) return ::testing::AssertionFailure() << error;
  // The player takes over the parsed script and reaches the game through two callbacks: pointer
  // input goes in by the shell's Feed, and screenshot requests go to the shell, whose result is
  // handed back to the player.
  ScriptPlayer player(
      std::move(*script), shell.engine(), [&](int kind, Vec2 p) { shell.Feed(kind, p.x, p.y, -1); },
      [&](const std::string& shot) { return shell.Screenshot(shot); });
  // The bound of 60 * 120 = 7200 steps keeps a script that waits for something that never happens
  // from hanging the test; running out of steps is reported as a failure with the script's name.
  for (int frame = 0; frame < 60 * 120; ++frame) {
    // The script acts before the step, so its input is in place for that frame. When it is done
    // the function returns without stepping, and the next script goes on from exactly this state.
    auto status = player.BeforeFrame();
    if (status == ScriptPlayer::Status::Failed) return ::testing::AssertionFailure() << player.error();
    if (status == ScriptPlayer::Status::Done) return ::testing::AssertionSuccess();
    shell.engine().Step();
  }
  return ::testing::AssertionFailure() << name << " did not end";
}

// A missing object or text gives a placeholder holding the path instead of a null pointer, so a
// failed comparison prints where the text was expected.
std::string TextAt(Engine& engine, const std::string& path) {
  GameObject* go = engine.Find(path);
  auto* text = go ? go->GetComponent<Text>() : nullptr;
  return text ? text->text : "<no active text at " + path + ">";
}

using demo_run::FileText;

// The value of one attribute in a small XML file, "" when absent.
std::string Attribute(const std::string& xml, const std::string& name) {
  // The leading space keeps a longer attribute that merely ends in this name from matching. The
  // first match in the file wins.
  auto at = xml.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  // The 3 covers the space, the equals sign and the opening quote. For "language" in `
  // language="fr"` the position moves 8 + 3 = 11 characters from the space to the f, and the next
  // quote ends the value "fr".
  at += name.size() + 3;
  return xml.substr(at, xml.find('"', at) - at);
}

// GoogleTest builds a new fixture for each test, so each test has its own data folder. Shells
// started one after another inside a test share that folder, which is how a restart of the game is
// played.
class MenuFlow : public ::testing::Test {
 protected:
  MenuFlow() {
    const char* keep = std::getenv("ESCAPE_SHOTS_DIR");  // keeps the screenshots for looking at
    shotsDir = keep ? keep : shots.path();
  }
  testing_support::TempDir data, shots;
  std::string shotsDir;
};

TEST_F(MenuFlow, AHeadlessRunNamesTheLinksItWouldOpenAndStartsNoOpener) {
  std::string opened = data.File("opened.txt");
  // With `sh -c`, the first argument after the command text becomes $0 and the next one $1. Here
  // $0 is the path of opened.txt and the link is expected as $1, so a launch that passes a link
  // would leave a line in that file.
  SetUrlOpenerCommand({"/bin/sh", "-c", "printf '%s\\n' \"$1\" >> \"$0\"", opened});
  {
    GameShell shell(MenuOptions(data.path(), shotsDir));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    // The capture begins after the start, so the count below is about what the script's taps
    // caused.
    LogCapture log;
    ASSERT_TRUE(RunScript(shell, "menu_links.script"));
    EXPECT_TRUE(log.Contains("would open 'https://example.com/escape-demo/more-games/android'"));
    int named = 0;
    // Each comparison adds 1 or 0, so `named` is the number of log lines that announce a link.
    for (auto& l : log.Texts(LogLevel::Info)) named += l.find("OpenURL: would open") != std::string::npos;
    EXPECT_EQ(named, 2) << "both links";
  }
  // An opener would be a process of its own and could write a little later, so the test waits
  // before it concludes from the missing file that none ran.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(Files::Exists(opened)) << "no opener ran";
  EXPECT_FALSE(UrlOpenerLogOnly()) << "a windowed run after it opens links again";
  // The opener command is set through a free function and not through the fixture, so it is put
  // back here for the tests that follow in the same process.
  SetUrlOpenerCommand({"xdg-open"});
}

TEST_F(MenuFlow, SettingsLanguageIntroOnceAndBackFromTheDemoContent) {
  // Declared outside both runs because the volume read in the first one is what the second must
  // find again.
  float musicVolume = 0;
  {
    GameShell shell(MenuOptions(data.path(), shotsDir));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    std::vector<std::string> loaded;
    // The listener is added after Start has loaded the menu, so the list begins with the first
    // scene change the scripts cause; that is why the expected list further down starts with
    // "Loading".
    shell.engine().AddSceneLoadedListener([&](const SceneInfo& s) { loaded.push_back(s.name); });
    Engine& engine = shell.engine();

    ASSERT_TRUE(RunScript(shell, "menu_settings.script"));
    auto* menu = MainmenuSubsceneController::Instance;
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->_crossPromoViews.Manager(), nullptr) << "the cross-promotion views are set up";
    ASSERT_TRUE(menu->_crossPromoBanner && menu->_crossPromoPopup);
    EXPECT_FALSE(menu->_crossPromoBanner->IsVisible()) << "no feed address is shipped, so no banner";
    EXPECT_FALSE(menu->_crossPromoPopup->IsVisible());
    EXPECT_EQ(TextAt(engine, "Canvas/Menu/Settings/Caption"), "Settings");
    auto* music = engine.Find("Canvas/Menu/Settings/Music")->GetComponent<Slider>();
    // A drag does not land on an exact value, so the slider's own value is kept and compared with
    // memory, the file and the next run. The range from 0.35 to 0.65 only proves that the drag
    // took place.
    musicVolume = music->value();
    EXPECT_GT(musicVolume, 0.35f) << "dragged to about half";
    EXPECT_LT(musicVolume, 0.65f);
    EXPECT_FLOAT_EQ(GameData::Instance->GetSettingsData()._bgVolume, musicVolume);
    EXPECT_FLOAT_EQ(GameData::Instance->GetSettingsData()._fxVolume, 1.f) << "the other slider is untouched";

    ASSERT_TRUE(RunScript(shell, "menu_language.script"));
    EXPECT_EQ(TextAt(engine, "Canvas/Menu/Title/Play/Label"), "Jouer");
    EXPECT_EQ(TextAt(engine, "Canvas/Menu/Title/Settings/Label"), "Réglages");
    // The language reaches the file as soon as it is chosen, unlike a volume, which is written
    // when the settings screen closes.
    EXPECT_EQ(Attribute(FileText(data.path(), "SettingsData.xml"), "language"), "fr") << "saved when chosen";

    ASSERT_TRUE(RunScript(shell, "menu_play.script"));
    EXPECT_EQ(engine.activeScene().name, "Loading");
    std::string settings = FileText(data.path(), "SettingsData.xml");
    // A missing attribute reads as "" and turns into 0, which cannot equal a volume above 0.35, so
    // an absent value fails here too.
    EXPECT_FLOAT_EQ(std::strtof(Attribute(settings, "bgVolume").c_str(), nullptr), musicVolume) << settings;
    EXPECT_EQ(TextAt(engine, "Canvas/Intro/Story/Line"), "Elle vous léguait sa maison à l'orée du bois.")
        << "the second line, in the chosen language";
    // The script stops while the intro is still being told. The flag must not be set yet, or a
    // player who quits halfway would not be told the story again; it turns true once the intro has
    // ended.
    EXPECT_EQ(Attribute(FileText(data.path(), "PlayerData.xml"), "hasPlayedIntro"), "false");

    ASSERT_TRUE(RunScript(shell, "intro_end.script"));
    EXPECT_EQ(engine.activeScene().name, "Gameplay");
    EXPECT_EQ(Attribute(FileText(data.path(), "PlayerData.xml"), "hasPlayedIntro"), "true");

    ASSERT_TRUE(RunScript(shell, "back_to_menu.script"));
    EXPECT_EQ(engine.activeScene().name, "MainMenu");
    EXPECT_EQ(TextAt(engine, "Canvas/Menu/Title/Play/Label"), "Jouer");
    EXPECT_EQ(loaded, (std::vector<std::string>{"Loading", "Gameplay", "MainMenu"}));
  }
  {
    // A new run on the same data folder.
    GameShell shell(MenuOptions(data.path(), shotsDir));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    std::vector<std::string> loaded;
    shell.engine().AddSceneLoadedListener([&](const SceneInfo& s) { loaded.push_back(s.name); });
    ASSERT_TRUE(RunScript(shell, "second_start_title.script"));
    EXPECT_EQ(TextAt(shell.engine(), "Canvas/Menu/Title/Play/Label"), "Jouer") << "the language is kept";
    ASSERT_TRUE(RunScript(shell, "second_start_play.script"));
    // The intro runs for fourteen seconds; the second start is in the game one second after play.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Loading", "Gameplay"})) << "straight through the loading scene";
    EXPECT_EQ(shell.engine().activeScene().name, "Gameplay");
    EXPECT_EQ(GameData::Instance->GetSettingsData()._language, "fr");
    EXPECT_FLOAT_EQ(GameData::Instance->GetSettingsData()._bgVolume, musicVolume);

    // Back in the menu, a confirmed reset forgets the intro (and keeps the settings).
    ASSERT_TRUE(RunScript(shell, "back_to_menu.script"));
    ASSERT_TRUE(RunScript(shell, "reset_game.script"));
    EXPECT_EQ(shell.engine().Find("Canvas/Menu/Alert"), nullptr) << "the question closed";
    EXPECT_EQ(Attribute(FileText(data.path(), "PlayerData.xml"), "hasPlayedIntro"), "false");
    EXPECT_EQ(Attribute(FileText(data.path(), "SettingsData.xml"), "language"), "fr");
    // This is the same script that reached "Gameplay" above. Ending in "Loading" this time shows
    // that the reset brought the intro back, not that the input differed.
    ASSERT_TRUE(RunScript(shell, "second_start_play.script"));
    EXPECT_EQ(shell.engine().activeScene().name, "Loading") << "the intro plays again";
  }
}

// A volume dragged and left with Back, or left on show when the window closes, is on disk at
// once: nothing else in the menu would write it before the next close.
TEST_F(MenuFlow, AVolumeChangedInTheSettingsIsWrittenWhenTheScreenCloses) {
  float lowered = 0;
  {
    GameShell shell(MenuOptions(data.path(), shotsDir));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    ASSERT_TRUE(RunScript(shell, "menu_settings.script"));
    lowered = GameData::Instance->GetSettingsData()._bgVolume;
    // Fatal on purpose: had the drag missed, the volume would still be 1 and the comparisons below
    // would prove nothing.
    ASSERT_LT(lowered, 0.65f);
    // The new volume is in memory while the file still has the old one. Since a missing file would
    // read as "", this also shows that the file exists before the screen closes.
    EXPECT_EQ(Attribute(FileText(data.path(), "SettingsData.xml"), "bgVolume"), "1") << "not yet: still on the screen";
    ASSERT_TRUE(RunScript(shell, "settings_back.script"));
    std::string settings = FileText(data.path(), "SettingsData.xml");
    EXPECT_FLOAT_EQ(std::strtof(Attribute(settings, "bgVolume").c_str(), nullptr), lowered) << settings;
    for (auto& f : Files::ListDirectory(data.path())) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;

    // Back on the settings, the effects this time; the window closes on the screen.
    ASSERT_TRUE(RunScript(shell, "settings_effects.script"));
    ASSERT_LT(GameData::Instance->GetSettingsData()._fxVolume, 0.65f);
  }
  // The file is read only after the block has destroyed the shell with the settings still open,
  // because closing the window is the event that has to write the effects volume.
  std::string settings = FileText(data.path(), "SettingsData.xml");
  EXPECT_FLOAT_EQ(std::strtof(Attribute(settings, "bgVolume").c_str(), nullptr), lowered) << settings;
  EXPECT_LT(std::strtof(Attribute(settings, "fxVolume").c_str(), nullptr), 0.65f) << settings;
  {
    GameShell shell(MenuOptions(data.path(), shotsDir));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    shell.engine().RunFrames(2);
    // The values are taken from memory here, not from the file, so this checks that a start loads
    // what was saved.
    EXPECT_FLOAT_EQ(GameData::Instance->GetSettingsData()._bgVolume, lowered) << "the next start has it";
    EXPECT_LT(GameData::Instance->GetSettingsData()._fxVolume, 0.65f);
  }
}

TEST_F(MenuFlow, ACachedFeedWithBannersShowsTheBannerOnTheTitleOnly) {
  // What an earlier download left in the data folder; the shipped config downloads nothing.
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(data.path(), "crosspromo.txt"),
                                  R"({"banners":[{"img":"http://127.0.0.1:9/a.png","url":"https://example.org/a"},)"
                                  R"({"img":"http://127.0.0.1:9/b.png","url":"https://example.org/b"}],"popups":[]})"));
  // The feed file has to be in the data folder before the shell starts, as it stands for something
  // downloaded in an earlier run.
  GameShell shell(MenuOptions(data.path(), shotsDir));
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  Engine& engine = shell.engine();
  // At 60 frames a second this is 4 seconds without a banner; the 120 frames further down make it
  // 6. The two checks together place the banner's delay between those times.
  engine.RunFrames(60 * 4);
  auto* menu = MainmenuSubsceneController::Instance;
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->_crossPromoBanner);
  EXPECT_FALSE(menu->_crossPromoBanner->IsVisible()) << "the banner waits a few seconds";
  engine.RunFrames(60 * 2);
  EXPECT_TRUE(menu->_crossPromoBanner->IsVisible());
  EXPECT_NE(engine.Find("Canvas/Menu/Title/CrossPromo/Banner"), nullptr);
  EXPECT_FALSE(menu->_crossPromoPopup->IsVisible()) << "the pop-up is never offered";
  EXPECT_TRUE(shell.Screenshot("title_with_banner"));
  ASSERT_TRUE(RunScript(shell, "menu_settings.script"));
  // The banner is a child of the title screen, so once the script has moved on to the settings, a
  // search by its path finds nothing active.
  EXPECT_EQ(engine.Find("Canvas/Menu/Title/CrossPromo/Banner"), nullptr) << "it goes with the title";
}

}  // namespace
