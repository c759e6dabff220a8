// The main menu as content authors write it: a scene file whose buttons call the menu's methods
// by name, driven by clicks from the title through settings and the language screen to play.
#include <gtest/gtest.h>

#include "framework/core/engine.h"
#include "game/localisation/localized_texts.h"
#include "game/menu/language_choice.h"
#include "game/menu/main_menu.h"
#include "game/persistence/game_data.h"
#include "game/ui/alert/alert_window.h"
#include "platform/core/resources.h"
#include "platform/ui/controls.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Holds a main menu written as scene data and plays through it by clicks, so that references by
// path, fields by name and button methods by name are tested together with the menu itself. The
// fixture writes the text tables and scene files and installs the loader; the test then loads the
// menu, changes a volume and the language, refuses a reset and presses play. Each step starts from
// the panel left by the one before, so their order matters. The settings file is read at the end
// to show what was kept.
const char* kMenuScene = R"({ "name": "MainMenu", "objects": [
  { "name": "Services", "components": [ { "type": "LocalizedTextManager" }, { "type": "GameData" } ] },
  { "name": "BrindleEngine", "components": [ { "type": "BrindleEngine" } ] },
  { "name": "Canvas", "children": [
    { "name": "Menu",
      "components": [
        { "type": "MainmenuSubsceneController",
          "_overlayCanvas": { "ref": "Canvas/Menu/Overlay", "component": "CanvasGroup" },
          "_alertWindow": { "ref": "Canvas/Menu/Alert", "component": "AlertWindow" },
          "_views": [ { "ref": "Canvas/Menu/Title", "component": "TitleSubscene" },
                      { "ref": "Canvas/Menu/Settings", "component": "SettingsSubscene" },
                      { "ref": "Canvas/Menu/Languages", "component": "SelectLanguageSubscene" },
                      { "ref": "Canvas/Menu/Credits", "component": "CreditsSubscene" } ],
          "SubsceneRefs": [ { "ref": "Canvas/Menu/Title", "component": "TitleSubscene" },
                            { "ref": "Canvas/Menu/Settings", "component": "SettingsSubscene" },
                            { "ref": "Canvas/Menu/Languages", "component": "SelectLanguageSubscene" },
                            { "ref": "Canvas/Menu/Credits", "component": "CreditsSubscene" } ],
          "_localizedTexts": [ { "ref": "Canvas/Menu/Title/Play/Label", "component": "LocalizedText" },
                               { "ref": "Canvas/Menu/Settings/Caption", "component": "LocalizedText" } ] } ],
      "children": [
        { "name": "Title", "components": [ { "type": "CanvasGroup" },
            { "type": "TitleSubscene", "subsceneName": "MainMenu_Title" } ],
          "children": [
            { "name": "Play", "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
                { "target": { "ref": "Canvas/Menu/Title", "component": "TitleSubscene" }, "method": "OnPlayButton" } ] } ],
              "children": [ { "name": "Label", "components": [ { "type": "Text" }, { "type": "LocalizedText", "_textId": "play" } ] } ] },
            { "name": "Options", "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
                { "target": { "ref": "Canvas/Menu", "component": "MainmenuSubsceneController" },
                  "method": "ShowSubsceneByName", "string": "MainMenu_Settings" } ] } ] } ] },
        { "name": "Settings", "components": [ { "type": "CanvasGroup" },
            { "type": "SettingsSubscene", "subsceneName": "MainMenu_Settings",
              "_bgmSlider": { "ref": "Canvas/Menu/Settings/Music", "component": "Slider" },
              "_sfxSlider": { "ref": "Canvas/Menu/Settings/Effects", "component": "Slider" } } ],
          "children": [
            { "name": "Caption", "components": [ { "type": "Text" }, { "type": "LocalizedText", "_textId": "settings" } ] },
            { "name": "Music", "components": [ { "type": "Image" }, { "type": "Slider" } ] },
            { "name": "Effects", "components": [ { "type": "Image" }, { "type": "Slider" } ] },
            { "name": "Language", "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
                { "target": { "ref": "Canvas/Menu", "component": "MainmenuSubsceneController" },
                  "method": "ShowSubsceneByName", "string": "MainMenu_SelectLanguages" } ] } ] },
            { "name": "Reset", "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
                { "target": { "ref": "Canvas/Menu/Settings", "component": "SettingsSubscene" }, "method": "OnResetGame" } ] } ] },
            { "name": "Back", "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
                { "target": { "ref": "Canvas/Menu", "component": "MainmenuSubsceneController" },
                  "method": "ShowSubsceneByName", "string": "MainMenu_Title" } ] } ] } ] },
        { "name": "Languages", "components": [ { "type": "CanvasGroup" },
            { "type": "SelectLanguageSubscene", "subsceneName": "MainMenu_SelectLanguages",
              "_languageButtonTemplate": { "ref": "Canvas/Menu/Languages/ButtonTemplate" },
              "_layoutGroup": { "ref": "Canvas/Menu/Languages/Grid" } } ],
          "children": [
            { "name": "ButtonTemplate", "active": false,
              "components": [ { "type": "Image" },
                { "type": "LanguageButton", "_glow": { "ref": "Canvas/Menu/Languages/ButtonTemplate/Glow" } },
                { "type": "Button", "onClick": [
                  { "target": { "ref": "Canvas/Menu/Languages/ButtonTemplate", "component": "LanguageButton" },
                    "method": "OnSetLanguage" } ] } ],
              "children": [ { "name": "Glow", "components": [ { "type": "Image" } ] } ] },
            { "name": "Grid", "components": [ { "type": "GridLayoutGroup" } ] } ] },
        { "name": "Credits", "components": [ { "type": "CanvasGroup" },
            { "type": "CreditsSubscene", "subsceneName": "MainMenu_Credits" } ] },
        { "name": "Overlay", "components": [ { "type": "CanvasGroup" } ] },
        { "name": "Alert", "active": false,
          "components": [ { "type": "AlertWindow",
              "_message": { "ref": "Canvas/Menu/Alert/Message", "component": "Text" },
              "_yesButton": { "ref": "Canvas/Menu/Alert/Yes", "component": "AlertButton" },
              "_noButton": { "ref": "Canvas/Menu/Alert/No", "component": "AlertButton" } } ],
          "children": [
            { "name": "Message", "components": [ { "type": "Text" } ] },
            { "name": "Yes", "components": [ { "type": "Image" },
                { "type": "AlertButton", "_alertWindow": { "ref": "Canvas/Menu/Alert", "component": "AlertWindow" } },
                { "type": "Button", "onClick": [
                  { "target": { "ref": "Canvas/Menu/Alert/Yes", "component": "AlertButton" }, "method": "OnClick" } ] } ] },
            { "name": "No", "components": [ { "type": "Image" },
                { "type": "AlertButton", "_alertWindow": { "ref": "Canvas/Menu/Alert", "component": "AlertWindow" } },
                { "type": "Button", "onClick": [
                  { "target": { "ref": "Canvas/Menu/Alert/No", "component": "AlertButton" }, "method": "OnClick" } ] } ] } ] }
      ] } ] } ] })";

// Sets up content on disk instead of objects in code. Click() and TextAt() find objects by their
// path in the scene, and Find passes over inactive ones, so a path that resolves also shows that
// the object is visible.
class MenuContentTest : public testing_support::EngineTest {
 protected:
  MenuContentTest() {
    WriteResource("localized_texts_en.txt", R"({"play": "Play", "settings": "Settings", "alert_reset_game": "Sure?"})");
    // The reset question is missing here, so the alert shows the English "Sure?" even after
    // Italian has been chosen.
    WriteResource("localized_texts_it.txt", R"({"play": "Gioca", "settings": "Impostazioni"})");
    // This list names the scenes that can be loaded. Gameplay has no file in this fixture, which
    // does not matter because the test stops at Loading.
    WriteScene("build", R"({"scenes": ["MainMenu", "Gameplay", "Loading"]})");
    WriteScene("MainMenu", kMenuScene);
    WriteScene("Loading", R"({"name": "Loading", "objects": [ { "name": "Intro" } ]})");
    // From here on the engine builds scenes from the files written above; without it the menu's
    // JSON would not be read.
    Resources::InstallSceneLoader(*engine);
  }
  ~MenuContentTest() override {
    // The scene goes first, while its components can still reach the game data.
    engine->Clear();
    GameData::Instance = nullptr;
  }
  // The handler is called directly, with no hit test, so something lying over the button would not
  // stop the click. A failed ASSERT leaves only this helper: the failure is recorded, but the test
  // goes on.
  void Click(const std::string& path) {
    GameObject* go = engine->Find(path);
    ASSERT_NE(go, nullptr) << path;
    auto* button = go->GetComponent<Button>();
    ASSERT_NE(button, nullptr) << path;
    PointerEventData e;
    button->OnPointerClick(e);
    Frames(30);  // let the panels finish showing and hiding
  }
  // A hidden or absent object gives "<hidden>" instead of a crash, so a failed comparison says
  // what was wrong. An object that is found must have a Text.
  std::string TextAt(const std::string& path) {
    GameObject* go = engine->Find(path);
    return go ? go->GetComponent<Text>()->text : "<hidden>";
  }
};

TEST_F(MenuContentTest, TitleSettingsLanguageAndPlayFromContent) {
  {
    LogCapture quiet;  // most language tables are absent from this content
    // The result is kept until the log has been gone through, so that a failed load reports its
    // messages before the ASSERT ends the test.
    bool loaded = engine->LoadSceneNow("MainMenu");
    // Only messages about text tables are expected. Any other line logged during loading fails the
    // test with its own text, which brings mistakes in the content to light.
    for (auto& l : quiet.lines())
      if (l.text.find("localized_texts") == std::string::npos) ADD_FAILURE() << l.text;
    ASSERT_TRUE(loaded);
    // One second, for the opening fade from black to run.
    Frames(60);
  }
  auto* ctl = MainmenuSubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  ASSERT_NE(GameData::Instance, nullptr);
  // The scene data sets no m_engine, so the controller has to find the engine itself. The check
  // after this one is needed too, since two null pointers would also compare equal.
  EXPECT_EQ(ctl->m_engine.get(), Brindle::Core::BrindleEngine::FindInScene()) << "found by its object's name";
  EXPECT_TRUE(ctl->m_engine);
  EXPECT_EQ(TextAt("Canvas/Menu/Title/Play/Label"), "Play");

  // This button passes its "string" value to ShowSubsceneByName, so the click tests calls with an
  // argument as well as the lookup of the method.
  Click("Canvas/Menu/Title/Options");
  EXPECT_EQ(ctl->curActiveView.get(), ctl->GetSubsceneByName(SubsceneName::MainMenu_Settings));
  engine->Find("Canvas/Menu/Settings/Music")->GetComponent<Slider>()->SetValue(0.35f);
  EXPECT_FLOAT_EQ(GameData::Instance->GetSettingsData()._bgVolume, 0.35f);

  Click("Canvas/Menu/Settings/Language");
  // The button is a runtime copy of ButtonTemplate, named "Button" plus the language id. The
  // template's onClick and _glow point at the template's own objects, so copying must turn them
  // towards the copy; otherwise this click would not choose Italian.
  Click("Canvas/Menu/Languages/Grid/Buttonit");
  EXPECT_EQ(GameData::Instance->GetSettingsData()._language, "it");
  // Since inactive objects are not found, finding the path means that the glow is lit, and a null
  // result means that it is off.
  EXPECT_TRUE(engine->Find("Canvas/Menu/Languages/Grid/Buttonit/Glow"));
  EXPECT_FALSE(engine->Find("Canvas/Menu/Languages/Grid/Buttonen/Glow"));

  // Called directly because the language panel in this content has no button that leads back.
  ctl->ShowSubscene(SubsceneName::MainMenu_Settings);
  Frames(30);
  // The settings panel was not the current view when the language changed, so its caption must
  // have been refreshed all the same.
  EXPECT_EQ(TextAt("Canvas/Menu/Settings/Caption"), "Impostazioni");

  // The reset asks first; No leaves the window closed and nothing reset.
  GameData::Instance->GetPlayerData()._currentScene = "Scene7";
  Click("Canvas/Menu/Settings/Reset");
  // The alert in this content has no title, loading text or button labels. The window has to open
  // and close with those references unset.
  EXPECT_EQ(TextAt("Canvas/Menu/Alert/Message"), "Sure?");
  Click("Canvas/Menu/Alert/No");
  // Null here means that the window is inactive again; the object itself still belongs to the
  // scene.
  EXPECT_EQ(engine->Find("Canvas/Menu/Alert"), nullptr);
  EXPECT_EQ(GameData::Instance->GetPlayerData()._currentScene, "Scene7");

  Click("Canvas/Menu/Settings/Back");
  EXPECT_EQ(TextAt("Canvas/Menu/Title/Play/Label"), "Gioca");
  // The scene changes during the frames that Click() runs, so objects of the menu must not be used
  // after this.
  Click("Canvas/Menu/Title/Play");
  EXPECT_EQ(engine->activeScene().name, "Loading");
  // The services came from the same scene file as the menu, yet the game data is still used below:
  // it outlives the scene, while the controller does not.
  EXPECT_EQ(MainmenuSubsceneController::Instance, nullptr) << "the menu went with its scene";
  {
    LogCapture quiet;
    // Replaces the values in memory with those on disk, so the last two checks prove that the
    // volume and the language were saved.
    GameData::Instance->LoadAll();
  }
  EXPECT_FLOAT_EQ(GameData::Instance->GetSettingsData()._bgVolume, 0.35f);
  EXPECT_EQ(GameData::Instance->GetSettingsData()._language, "it");
}

}  // namespace
