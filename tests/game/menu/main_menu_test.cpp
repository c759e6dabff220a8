// The main menu built in code: the fade from black and the title, play saving the settings, the
// volume sliders, the language choice, the reset confirmation, the credits roll, the links and
// the wide-screen buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/audio/game_audio.h"
#include "game/inventory/inventory.h"
#include "game/localisation/localized_texts.h"
#include "game/menu/language_choice.h"
#include "game/menu/main_menu.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "game/ui/alert/alert_window.h"
#include "platform/core/files.h"
#include "platform/motion/animator.h"
#include "platform/ui/url_opener.h"
#include "support/gameplay_rig.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Builds the main menu in code and drives it by calling the methods its buttons would call. The
// fixture creates the services and sets the starting settings first; Build() then wires the
// controller, four views and the alert under an inactive root and activates it last, so that they
// wake with their references set. The tests change records in GameData::Instance directly, and
// Saved() reads the file back to tell a saved change from one held only in memory. Fades and
// delays move on only through Frames() and Seconds().
const char* kRollController = R"({
  "parameters": [{"name": "OnPlay", "type": "Trigger"}],
  "states": [{"name": "Idle", "loop": true}, {"name": "Roll", "tag": "OnPlay", "clip": "roll"}],
  "transitions": [{"from": "Idle", "to": "Roll", "conditions": [{"parameter": "OnPlay"}]}],
  "clips": {"roll": {"length": %LEN%, "tracks": []}}})";

// Puts the clip length into the template's single %LEN% mark, whose five characters are replaced;
// "0.5" gives a half-second clip. The Roll state carries the tag that Rolling() looks for.
std::string Controller(const std::string& length) {
  std::string s = kRollController;
  s.replace(s.find("%LEN%"), 5, length);
  return s;
}

class MainMenuTest : public testing_support::EngineTest {
 protected:
  MainMenuTest() {
    WriteResource("localized_texts_en.txt", R"({"play": "Play", "more": "More games", "alert_reset_game": "Lose all progress?",
                                                "alert_yes": "Yes", "alert_no": "No"})");
    // The reset question is left out of this table on purpose, so that the reset test can see one
    // alert mix Italian and English texts.
    WriteResource("localized_texts_it.txt", R"({"play": "Gioca", "more": "Altri giochi", "alert_yes": "Sì", "alert_no": "No"})");
    WriteResource("Anims/Title.json", Controller("0.5"));
    WriteResource("Anims/Credits.json", Controller("1"));
    engine->SetBuildScenes({"MainMenu", "Gameplay", "Loading"});  // the demo's build order
    // Any scene name loads as one empty root object, so play can change scene without a scene
    // file.
    engine->SetSceneFactory([](const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots) {
      roots.push_back(GameObject::CreateDetached(name + "Root"));
      return true;
    });
    {
      LogCapture quiet;  // ten language tables and every scene file are absent here
      GameObject::Create("texts")->AddComponent<LocalizedTextManager>();
      GameObject::Create("GameData")->AddComponent<GameData>();
      GameObject::Create("Music")->AddComponent<BGMManager>();
      GameObject::Create("Effects")->AddComponent<SFXManager>();
      auto* sprites = GameObject::Create("Sprites")->AddComponent<SpriteCollection>();
      // The language buttons look for the button_ names. The play_ pair is for the swappable
      // button: one picture with its own text and one to go under a live label.
      for (const char* n : {"button_english", "button_italian", "play_en", "play_blank"}) {
        auto s = std::make_shared<Sprite>();
        s->name = n;
        sprites->spriteLists[n] = s;
      }
    }
    // The values must be set before Build(), because activating the menu already reads them for
    // its sliders and labels.
    settings = &GameData::Instance->GetSettingsData();
    settings->_language = "en";
    settings->_bgVolume = 0.8f;
    settings->_fxVolume = 0.6f;
    Build();
  }
  ~MainMenuTest() override {
    // The scene is torn down while GameData::Instance is still set, so components that reach for
    // it on their way out find it. The screen size is static and would otherwise carry over into
    // later tests.
    engine->Clear();
    GameData::Instance = nullptr;
    Screen::SetSize(savedW, savedH);
  }

  template <class T>
  T* Sub(GameObject* parent, const std::string& name, SubsceneName tag) {
    // The controller keeps its views in two lists, and a view has to be in both. ctl must
    // therefore be set before the first call.
    auto* s = gameplay_rig::AddSubscene<T>(parent, name, tag);
    ctl->_views.emplace_back(s);
    ctl->SubsceneRefs.emplace_back(s);
    return s;
  }
  Animator* Anim(GameObject* go, const std::string& controller) {
    auto* a = GameObject::Create("Anim", go)->AddComponent<Animator>();
    // The path leaves out the ".json" that the resource was written with.
    a->SetController(controller);
    return a;
  }
  // The caller still has to set _alertWindow, without which the button does not know which window
  // it answers.
  AlertButton* AlertBtn(GameObject* parent, const std::string& name) {
    auto* b = GameObject::Create(name, parent)->AddComponent<AlertButton>();
    b->_text = GameObject::Create("Label", b->gameObject())->AddComponent<Text>();
    return b;
  }

  void Build() {
    auto root = GameObject::CreateDetached("MainMenu");
    root->SetActive(false);
    // The plain pointer is taken before the move, since root is empty once the engine owns the
    // object.
    GameObject* r = root.get();
    engine->AddRoot(std::move(root));
    ctl = r->AddComponent<MainmenuSubsceneController>();
    ctl->_overlayCanvas = GameObject::Create("Overlay", r)->AddComponent<CanvasGroup>();
    auto* fxGo = GameObject::Create("FX", r);
    ctl->_fxManager = fxGo->AddComponent<FXManager>();
    weather = GameObject::Create("Weather", fxGo);
    ctl->_fxManager->_weatherObject = weather;

    title = Sub<TitleSubscene>(r, "Title", SubsceneName::MainMenu_Title);
    title->_titleAnim = Anim(title->gameObject(), "Anims/Title");
    title->_banner = GameObject::Create("Banner", title->gameObject())->AddComponent<Image>();
    settingsView = Sub<SettingsSubscene>(r, "Settings", SubsceneName::MainMenu_Settings);
    settingsView->_bgmSlider = GameObject::Create("Music", settingsView->gameObject())->AddComponent<Slider>();
    settingsView->_sfxSlider = GameObject::Create("Effects", settingsView->gameObject())->AddComponent<Slider>();
    languages = Sub<SelectLanguageSubscene>(r, "Languages", SubsceneName::MainMenu_SelectLanguages);
    // The view makes one copy of this template for each language. The template itself stays
    // inactive so that it does not appear as an extra button, and its Glow child comes along with
    // each copy.
    auto* tmpl = GameObject::Create("LanguageTemplate", languages->gameObject());
    tmpl->AddComponent<Image>();
    auto* lb = tmpl->AddComponent<LanguageButton>();
    lb->_glow = GameObject::Create("Glow", tmpl);
    tmpl->SetActive(false);
    languages->_languageButtonTemplate = tmpl;
    languages->_layoutGroup = GameObject::Create("Grid", languages->gameObject());
    credits = Sub<CreditsSubscene>(r, "Credits", SubsceneName::MainMenu_Credits);
    credits->_creditsAnimator = Anim(credits->gameObject(), "Anims/Credits");

    // A localised label and a swappable button, refreshed on language change.
    playLabel = GameObject::Create("PlayLabel", title->gameObject())->AddComponent<Text>();
    auto* lt = playLabel->gameObject()->AddComponent<LocalizedText>();
    lt->_textId = "play";
    // Being in this list is what gets the label rewritten when the language changes.
    ctl->_localizedTexts.emplace_back(lt);
    auto* btnGo = GameObject::Create("MoreButton", title->gameObject());
    moreImage = btnGo->AddComponent<Image>();
    // The picture set here before activation is the one that must come back when English is chosen
    // again.
    moreImage->sprite = SpriteCollection::Instance->GetSprite("play_en");
    swappable = btnGo->AddComponent<SwappableLocalizedButton>();
    swappable->_localizedButtonSprite = SpriteCollection::Instance->GetSprite("play_blank");
    swappable->_localizedText = GameObject::Create("Label", btnGo)->AddComponent<Text>();
    swappable->_localizedTextId = "more";
    ctl->_swappableLocalizedButtons.emplace_back(swappable);

    auto* alertGo = GameObject::Create("Alert", r);
    alert = alertGo->AddComponent<AlertWindow>();
    alert->_title = GameObject::Create("Title", alertGo)->AddComponent<Text>();
    alert->_message = GameObject::Create("Message", alertGo)->AddComponent<Text>();
    alert->_loadingText = GameObject::Create("Loading", alertGo)->AddComponent<Text>();
    alert->_yesButton = AlertBtn(alertGo, "Yes");
    alert->_noButton = AlertBtn(alertGo, "No");
    alert->_yesButton->_alertWindow = alert;
    alert->_noButton->_alertWindow = alert;
    alertGo->SetActive(false);
    ctl->_alertWindow = alert;
    // Must be set before the activation below, which opens this view.
    ctl->defaultShownView = title;
    r->SetActive(true);
    // One frame lets the views start. The waits in the tests therefore count from one frame after
    // activation.
    Frames(1);
  }

  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  // The settings as the file on disk holds them.
  SettingsData Saved() {
    LogCapture quiet;
    // Loading overwrites the records in memory with the files, so unsaved changes are lost. The
    // settings pointer is taken again afterwards, in case the record was replaced.
    GameData::Instance->LoadAll();
    settings = &GameData::Instance->GetSettingsData();
    return *settings;
  }
  // Takes the parents into account, so an active object under a hidden panel does not count as
  // showing.
  bool Showing(Component* c) const { return c->gameObject()->activeInHierarchy(); }
  bool Rolling(Animator* a) const { return a->GetCurrentAnimatorStateInfo(0).IsTag("OnPlay"); }

  // Member initialisers run before the constructor's body, so these hold the size from before the
  // test.
  int savedW = Screen::width(), savedH = Screen::height();
  SettingsData* settings = nullptr;
  MainmenuSubsceneController* ctl = nullptr;
  GameObject* weather = nullptr;
  TitleSubscene* title = nullptr;
  SettingsSubscene* settingsView = nullptr;
  SelectLanguageSubscene* languages = nullptr;
  CreditsSubscene* credits = nullptr;
  Text* playLabel = nullptr;
  Image* moreImage = nullptr;
  SwappableLocalizedButton* swappable = nullptr;
  AlertWindow* alert = nullptr;
};

TEST_F(MainMenuTest, FadesFromBlackThenTheTitlePlays) {
  EXPECT_EQ(MainmenuSubsceneController::Instance, ctl);
  EXPECT_EQ(ctl->_fxManager->_currentPlayingFX, FXType::THUNDER_STORM);
  EXPECT_EQ(ctl->curActiveView.get(), title);
  EXPECT_TRUE(weather->activeSelf()) << "the title shows the weather";
  EXPECT_FLOAT_EQ(ctl->_overlayCanvas->alpha, 1);
  // 27 frames, about half of the whole opening. The next 36 bring it to just over one second, when
  // the black must be gone.
  Seconds(0.45f);
  EXPECT_FLOAT_EQ(ctl->_overlayCanvas->alpha, 1) << "held black first";
  EXPECT_FALSE(Rolling(title->_titleAnim.get())) << "the title waits for the overlay";
  Seconds(0.6f);
  EXPECT_LE(ctl->_overlayCanvas->alpha, 0);
  // Gives the waiting title time to notice that the overlay has gone, and its animator time to
  // leave Idle.
  Frames(2);
  EXPECT_TRUE(Rolling(title->_titleAnim.get()));
  EXPECT_TRUE(Tweens::IsTweening(&title->_banner->rectTransform())) << "the banner pulses";
  EXPECT_EQ(playLabel->text, "Play");

  // A second controller destroys itself and leaves the first in charge.
  auto* again = GameObject::Create("Again");
  again->AddComponent<MainmenuSubsceneController>();
  Ref<GameObject> weak(again);
  // The whole object goes, not just the component, and it may take until the end of the frame.
  Frames(1);
  EXPECT_FALSE(weak);
  EXPECT_EQ(MainmenuSubsceneController::Instance, ctl);

  // The string form is the one that buttons in scene files use, so a mistyped name must be
  // reported and leave the current view in place.
  ctl->ShowSubsceneByName("MainMenu_Settings");
  Seconds(0.1f);
  EXPECT_FALSE(weather->activeSelf()) << "leaving the title hides the weather";
  LogCapture log;
  ctl->ShowSubsceneByName("NoSuchScreen");
  EXPECT_TRUE(log.Contains("NoSuchScreen"));
  EXPECT_EQ(ctl->curActiveView.get(), settingsView);
}

TEST_F(MainMenuTest, SlidersSetVolumesAndPlaySavesThemThenLoads) {
  ctl->ShowSubscene(SubsceneName::MainMenu_Settings);
  Frames(1);
  EXPECT_FLOAT_EQ(settingsView->_bgmSlider->value(), 0.8f) << "the sliders start at the saved volumes";
  EXPECT_FLOAT_EQ(settingsView->_sfxSlider->value(), 0.6f);
  // Moving a slider changes the settings record at once, without a frame in between. Both values
  // differ from the fixture's 0.8 and 0.6, so the file check below cannot pass on the starting
  // volumes.
  settingsView->_bgmSlider->SetValue(0.25f);
  settingsView->_sfxSlider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(settings->_bgVolume, 0.25f);
  EXPECT_FLOAT_EQ(settings->_fxVolume, 0.5f);

  // Called while the settings view is showing; saving the volumes does not depend on the title
  // being the current view.
  title->OnPlayButton();
  Frames(1);
  EXPECT_EQ(engine->activeScene().name, "Loading");
  // The game data outlives the scene change, so the file can still be read back through it here.
  SettingsData saved = Saved();
  EXPECT_FLOAT_EQ(saved._bgVolume, 0.25f);
  EXPECT_FLOAT_EQ(saved._fxVolume, 0.5f);
}

TEST_F(MainMenuTest, LanguageChoiceSavesAndRelocalisesEverything) {
  ctl->ShowSubscene(SubsceneName::MainMenu_SelectLanguages);
  Frames(1);
  // A fatal check, because the next lines index the list. Its order follows LOCALIZED_LANGUAGES,
  // with English first and Italian second.
  ASSERT_EQ(languages->_languageButtons.size(), GameConstant::LOCALIZED_LANGUAGES.size());
  auto* english = languages->_languageButtons[0].get();
  auto* italian = languages->_languageButtons[1].get();
  EXPECT_EQ(english->gameObject()->name(), "Buttonen");
  EXPECT_EQ(english->gameObject()->parent(), languages->_layoutGroup.get());
  EXPECT_EQ(italian->_languageId, "it");
  ASSERT_TRUE(english->_buttonImage->sprite);
  EXPECT_EQ(english->_buttonImage->sprite->name, "button_english");
  EXPECT_TRUE(english->_glow->activeSelf());
  EXPECT_FALSE(italian->_glow->activeSelf());
  EXPECT_FALSE(swappable->_localizedText->gameObject()->activeSelf()) << "English shows the picture's own text";
  EXPECT_EQ(moreImage->sprite->name, "play_en");

  // No frame runs before the checks, so labels, picture and glow have to change within the call
  // itself.
  italian->OnSetLanguage();
  EXPECT_EQ(playLabel->text, "Gioca");
  EXPECT_EQ(moreImage->sprite->name, "play_blank");
  EXPECT_TRUE(swappable->_localizedText->gameObject()->activeSelf());
  EXPECT_EQ(swappable->_localizedText->text, "Altri giochi");
  EXPECT_FALSE(english->_glow->activeSelf());
  EXPECT_TRUE(italian->_glow->activeSelf());
  EXPECT_EQ(Saved()._language, "it");

  // The language already chosen still saves and refreshes.
  Files::Delete(GameData::Instance->GetSettingsDataPath());
  // With the file deleted and the label spoilt, each effect of the second choice leaves a mark. An
  // early return for an unchanged language would fail both checks.
  playLabel->text = "stale";
  italian->OnSetLanguage();
  EXPECT_TRUE(Files::Exists(GameData::Instance->GetSettingsDataPath()));
  EXPECT_EQ(playLabel->text, "Gioca");

  languages->_languageButtons[0]->OnSetLanguage();
  EXPECT_EQ(playLabel->text, "Play");
  EXPECT_EQ(moreImage->sprite->name, "play_en");
  // The label is emptied as well as hidden, so no Italian text stays behind the English picture.
  EXPECT_EQ(swappable->_localizedText->text, "");
  EXPECT_EQ(Saved()._language, "en");
}

TEST_F(MainMenuTest, ResetAsksFirstAndCancelChangesNothing) {
  auto& player = GameData::Instance->GetPlayerData();
  player._currentScene = "Scene9";
  player._openedScenes = {"Scene1", "Scene9"};
  GameData::Instance->GetHintData()._hints.at(0)._hasSolved = true;
  settings->_bgVolume = 0.3f;
  // Written straight into the record without refreshing the menu, so the alert has to look up the
  // language when it opens.
  settings->_language = "it";
  ctl->ShowSubscene(SubsceneName::MainMenu_Settings);

  settingsView->OnResetGame();
  ASSERT_TRUE(alert->IsShowing());
  // This title is in neither table: it is a fixed text that does not follow the language, unlike
  // the message and the buttons.
  EXPECT_EQ(alert->_title->text, "Reset Game ?");
  EXPECT_EQ(alert->_message->text, "Lose all progress?") << "English is the fall-back";
  EXPECT_EQ(alert->_yesButton->_text->text, "Sì");
  alert->_noButton->OnClick();
  Frames(2);
  EXPECT_FALSE(alert->IsShowing());
  EXPECT_EQ(GameData::Instance->GetPlayerData()._currentScene, "Scene9");
  EXPECT_TRUE(GameData::Instance->GetHintData()._hints.at(0)._hasSolved);

  settingsView->OnResetGame();
  alert->_yesButton->OnClick();
  // The loading text must be up in the same call, before the reset runs, so that the player sees
  // it during the work.
  EXPECT_TRUE(Showing(alert->_loadingText.get()));
  {
    LogCapture quiet;  // the reset reports how many scene files it rebuilt
    Seconds(0.2f);
  }
  EXPECT_FALSE(alert->IsShowing());
  // The records are fetched again instead of through the earlier reference, since the reset may
  // have replaced them.
  EXPECT_NE(GameData::Instance->GetPlayerData()._currentScene, "Scene9");
  // There were two opened places before. A fresh start may hold one or none, so at most one shows
  // that the old list is gone.
  EXPECT_TRUE(GameData::Instance->GetPlayerData()._openedScenes.size() <= 1);
  EXPECT_FALSE(GameData::Instance->GetHintData()._hints.at(0)._hasSolved);
  EXPECT_FLOAT_EQ(GameData::Instance->GetSettingsData()._bgVolume, 0.3f) << "settings are kept";
  EXPECT_EQ(GameData::Instance->GetSettingsData()._language, "it");
  EXPECT_FALSE(GameData::Instance->GetHintData()._hints.empty());
}

TEST_F(MainMenuTest, CreditsLoopAndBackWaitsThenRestartsTheRoll) {
  ctl->ShowSubscene(SubsceneName::MainMenu_Credits);
  Frames(2);
  Animator* roll = credits->_creditsAnimator.get();
  EXPECT_TRUE(Rolling(roll));
  // The clip lasts 1 s, so 1.5 s later the roll is about halfway through its second pass. A time
  // between 0.2 and 0.8 shows that it started over instead of counting on past 1.
  Seconds(1.5f);
  ASSERT_TRUE(Rolling(roll)) << "the roll loops";
  float t = roll->GetCurrentAnimatorStateInfo(0).normalizedTime;
  EXPECT_GT(t, 0.2f);
  EXPECT_LT(t, 0.8f);

  credits->OnBack();
  // The second press falls into the wait started by the first and must not disturb it: still the
  // credits after 0.9 s, the settings after 1.1 s.
  credits->OnBack();
  Seconds(0.9f);
  EXPECT_EQ(ctl->curActiveView.get(), credits) << "the settings come after 1 s";
  Seconds(0.2f);
  EXPECT_EQ(ctl->curActiveView.get(), settingsView);
  // The old view needs time to fade out before its object is switched off.
  Seconds(0.5f);
  EXPECT_FALSE(Showing(credits));

  ctl->ShowSubscene(SubsceneName::MainMenu_Credits);
  Frames(2);
  EXPECT_TRUE(Rolling(roll));
  // The animator is the same one as before, so without a restart it would carry on from where it
  // was left.
  EXPECT_LT(roll->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f) << "from the top";
}

TEST_F(MainMenuTest, LinksOpenTheStoreVariantsAddresses) {
  std::string out = content.File("opened.txt");
  // A shell command takes the place of the browser. With "sh -c" the first argument after the
  // script is $0, here the output file, and the address added by the opener is $1, so every opened
  // link becomes one more line.
  SetUrlOpenerCommand({"/bin/sh", "-c", "printf '%s\\n' \"$1\" >> \"$0\"", out});
  SettingsConstants::FB_LINK = "https://social.example/page";
  SettingsConstants::MORE_GAMES_LINK_ANDROID = "https://store.example/more";
  SettingsConstants::MORE_GAMES_LINK_AMAZON = "https://amazon.example/more";
  SettingsConstants::BANNER_LINK_ANDROID = "https://store.example/banner";
  SettingsConstants::BANNER_LINK_AMAZON = "https://amazon.example/banner";
  // The opener runs as its own process, so the file is polled every 10 ms for up to 200 tries,
  // about two seconds. The file grows across the calls, so want is the running total and back()
  // the newest address.
  auto readLines = [&](size_t want) {
    std::vector<std::string> lines;
    for (int tries = 0; tries < 200 && lines.size() < want; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      lines.clear();
      std::ifstream in(out);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    return lines;
  };
  SettingsConstants::IS_AMAZON = false;
  settingsView->OnFacebook();
  EXPECT_EQ(readLines(1).back(), "https://social.example/page");
  title->OnMoreGames();
  EXPECT_EQ(readLines(2).back(), "https://store.example/more");
  SettingsConstants::IS_AMAZON = true;
  title->OnBanner();
  EXPECT_EQ(readLines(3).back(), "https://amazon.example/banner");
  SettingsConstants::IS_AMAZON = false;
  // The addresses, the store flag and the opener command are static and outlive the fixture, so
  // they are put back for the tests that follow.
  for (auto* s : {&SettingsConstants::FB_LINK, &SettingsConstants::MORE_GAMES_LINK_ANDROID,
                  &SettingsConstants::MORE_GAMES_LINK_AMAZON, &SettingsConstants::BANNER_LINK_ANDROID,
                  &SettingsConstants::BANNER_LINK_AMAZON})
    s->clear();
  SetUrlOpenerCommand({"xdg-open"});
}

TEST_F(MainMenuTest, MediumButtonsRiseOnlyOnVeryWideScreens) {
  struct Case {
    int w, h;
    float lift;
  };
  // The width-to-height ratios are 2.2, about 1.78 and 2.17. The limit thus lies somewhere above
  // 1.78 and no higher than 2.17, and the lift is a fixed 10 units.
  for (auto c : {Case{2200, 1000, 10}, Case{1920, 1080, 0}, Case{2170, 1000, 10}}) {
    // The size has to be set before the holder is activated, because the buttons are placed when
    // the component starts.
    Screen::SetSize(c.w, c.h);
    auto* holder = GameObject::Create("Buttons");
    holder->SetActive(false);
    auto* pos = holder->AddComponent<MenuButtonsPosition>();
    auto* button = GameObject::Create("Medium", holder);
    button->rect().anchoredPosition = {30, -40};
    pos->m_mediumButtons.emplace_back(button);
    // Measured before activation, so the check covers only what the component adds and not the
    // button's own offset of -40.
    Vec2 before = button->rect().position();
    holder->SetActive(true);
    Frames(1);
    Vec2 after = button->rect().position();
    EXPECT_NEAR(after.y - before.y, c.lift, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(after.x, before.x, 1e-3);
    Destroy(holder);
  }
}

}  // namespace
