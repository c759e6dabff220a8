// The options page and what each option does in the demo: reached from the settings by pointer
// and keyboard and written when it closes; the large text size grows what is drawn without a
// text running out of its box or into another in any language; calmer motion takes the shake and
// the flashes away and shortens the fades; a sound effect is told on the story line; leaving the
// window pauses play, time and sound.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/audio/game_audio.h"
#include "game/flow/gameplay_controller.h"
#include "game/journal/story_text.h"
#include "game/localisation/localized_texts.h"
#include "game/menu/main_menu.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/media/audio.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"
#include "platform/ui/renderer.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

using demo_run::OptionsFileWith;

// The engine is looked up globally so that the helper can also be used inside mark callbacks,
// where the shell runs the loop. A missing text gives a placeholder with its path.
std::string TextAt(const std::string& path) {
  GameObject* go = Engine::Get().Find(path);
  auto* t = go ? go->GetComponent<Text>() : nullptr;
  return t ? t->text : "<no text at " + path + ">";
}

// Where a text's lines are drawn, in screen pixels: its box, shrunk to the block of lines the
// renderer lays out at the size it draws (alignment as drawn).
struct Drawn {
  // Names the text in failure messages, as the chain of object names from the checked screen down.
  std::string path;
  Vec2 min, max;          // the lines
  Vec2 boxMin, boxMax;    // the rectangle
};

// Walks the tree depth first and records a box for each text that would be seen. An inactive or
// almost transparent object ends the walk there, so its children are left out as well.
void CollectTexts(Renderer& r, GameObject* g, const std::string& path, std::vector<Drawn>& out) {
  if (!g->activeInHierarchy() || CanvasGroup::Of(g).alpha < 0.01f) return;
  if (auto* t = g->GetComponent<Text>(); t && t->enabled() && !t->text.empty()) {
    Vec2 a, b;
    EventSystem::ScreenRectOf(g, a, b);
    Rect rect = t->rectTransform().rect();
    // Ratio of screen pixels to the canvas's own units. A box 40 units high drawn 60 pixels high
    // gives 1.5, so font size 20 becomes a base of 30 pixels. A box without height falls back to 1
    // to avoid dividing by zero.
    float s = rect.height > 0 ? (b.y - a.y) / rect.height : 1.f;
    int base = static_cast<int>(std::lround(static_cast<float>(t->fontSize) * s));
    float w = b.x - a.x, h = b.y - a.y;
    // The size is fitted to the box with the current text scale first, and the layout then uses
    // that fitted size; measuring with the base size would describe lines that are not drawn.
    int size = FitTextPixelSize(r.fonts(), *t, base, Text::textScale, w, h);
    auto l = LayoutText(r.fonts(), *t, size, w, h);
    // The last line counts with its font size and only the lines before it with the full line
    // height: 3 lines of height 24 at size 20 make 2 * 24 + 20 = 68. The maximum keeps an empty
    // layout from giving a negative count.
    float bw = l.width, bh = l.lineHeight * static_cast<float>(std::max(0, l.lines - 1)) + static_cast<float>(size);
    // The alignment is read as a grid of three columns by three rows, numbered row by row from the
    // top left. Value 5 gives column 2 and row 1: right-aligned, in the middle of the height.
    int col = static_cast<int>(t->alignment) % 3, row = static_cast<int>(t->alignment) / 3;
    // Each column step moves the block by half of the free width, so 0 is flush left, 1 centred
    // and 2 flush right. The rows do the same downwards from the top edge, as y grows upwards
    // here.
    float x0 = a.x + col * 0.5f * (w - bw);
    float yTop = b.y - row * 0.5f * (h - bh);
    out.push_back({path, {x0, yTop - bh}, {x0 + bw, yTop}, a, b});
  }
  for (size_t i = 0; i < g->childCount(); ++i) CollectTexts(r, g->child(i), path + "/" + g->child(i)->name(), out);
}

// Two blocks overlap only if they share more than one pixel on both axes. A block ending at x =
// 100 and one starting at 99.5 count as apart; one starting at 98 overlaps if the heights meet
// too.
bool Overlap(const Drawn& p, const Drawn& q) {
  const float e = 1.f;  // a pixel of rounding
  return p.min.x + e < q.max.x && q.min.x + e < p.max.x && p.min.y + e < q.max.y && q.min.y + e < p.max.y;
}

// No text spills out of its box or into another text of the screen.
void ExpectTidy(Renderer& r, GameObject* screen, const std::string& where) {
  std::vector<Drawn> texts;
  CollectTexts(r, screen, screen->name(), texts);
  // Without this, a hidden or wrongly chosen screen would pass, since there would be no text to
  // complain about.
  ASSERT_FALSE(texts.empty()) << where;
  for (size_t i = 0; i < texts.size(); ++i) {
    const Drawn& d = texts[i];
    // Comparing sizes is enough: the block was placed inside its box by alignment, so it can only
    // stick out if it is wider or higher than the box. One pixel is allowed for rounding.
    EXPECT_TRUE(d.max.x - d.min.x <= d.boxMax.x - d.boxMin.x + 1 && d.max.y - d.min.y <= d.boxMax.y - d.boxMin.y + 1)
        << where << ": " << d.path << " runs out of its box (" << d.max.x - d.min.x << " x " << d.max.y - d.min.y
        << " in " << d.boxMax.x - d.boxMin.x << " x " << d.boxMax.y - d.boxMin.y << ")";
    // Starting at i + 1 tests each pair once and never a text against itself.
    for (size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(Overlap(d, texts[j])) << where << ": " << d.path << " runs into " << texts[j].path;
  }
}

}  // namespace

TEST(Options, ThePageIsPlayedByPointerAndKeyboardAndWrittenWhenItCloses) {
  testing_support::TempDir data, tmpShots;
  // Kept outside the callback because it is filled at the mark "page" and compared at the mark
  // "closed", in two separate calls.
  std::string settingsBefore;
  {
    GameShell shell(demo_run::Options(data.path(), demo_run::ShotsDir(tmpShots.path()), "options_page.script", "MainMenu", 7));
    // The callback has to be in place before Run, which plays the script to its end; the marks are
    // the only moments at which this test can look at the game in between.
    shell.onMark = [&](const std::string& name) {
      return demo_run::CheckMark(name, [&] {
        const OptionsData& o = GameData::Instance->GetOptionsData();
        if (name == "page") {
          settingsBefore = Files::ReadAllText(GameData::Instance->GetSettingsDataPath()).value_or("");
          EXPECT_EQ(TextAt("Canvas/Menu/Options/Caption"), "Options");
          EXPECT_EQ(TextAt("Canvas/Menu/Options/HotspotReveal/Label"), "Show what can be tapped: Off");
          EXPECT_EQ(TextAt("Canvas/Menu/Options/TextSize/Label"), "Text size: Normal");
        } else if (name == "changed") {
          // Pointer: the text size twice; keyboard: the focus to the first row, Enter.
          EXPECT_EQ(o._textSize, TextSize::LARGE);
          EXPECT_TRUE(o._hotspotReveal);
          EXPECT_TRUE(o.hotspotReveal());
          EXPECT_FALSE(o._reducedMotion);
          EXPECT_EQ(TextAt("Canvas/Menu/Options/TextSize/Label"), "Text size: Large");
          EXPECT_EQ(TextAt("Canvas/Menu/Options/HotspotReveal/Label"), "Show what can be tapped: On");
          EXPECT_FLOAT_EQ(Text::textScale, OptionsData::TextScale(TextSize::LARGE)) << "at once, not at the next start";
          // The change is already live in memory and on screen but must not be in the file yet. A
          // file that does not exist reads as "", which is also accepted here.
          EXPECT_FALSE(demo_run::Has(Files::ReadAllText(GameData::Instance->GetOptionsDataPath()).value_or(""), "LARGE"))
              << "written when the page closes";
        } else if (name == "closed") {
          std::string file = Files::ReadAllText(GameData::Instance->GetOptionsDataPath()).value_or("");
          EXPECT_TRUE(demo_run::Has(file, "hotspotReveal=\"true\" textSize=\"LARGE\"")) << file;
          // Options have a file of their own, so changing them must leave the settings file the
          // same to the last character.
          EXPECT_EQ(Files::ReadAllText(GameData::Instance->GetSettingsDataPath()).value_or(""), settingsBefore)
              << "the settings file keeps its record and format";
          EXPECT_NE(Engine::Get().Find("Canvas/Menu/Settings/Options"), nullptr) << "back on the settings";
        }
      });
    };
    EXPECT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  }
  // The next start has them.
  GameShell shell(demo_run::Options(data.path(), demo_run::ShotsDir(tmpShots.path()), "", "MainMenu", 7));
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(2);
  EXPECT_EQ(GameData::Instance->GetOptionsData()._textSize, TextSize::LARGE);
  EXPECT_FLOAT_EQ(Text::textScale, OptionsData::TextScale(TextSize::LARGE));
}

// Every menu screen in all twelve languages, and the screens of play in four of them (the longest
// words, Cyrillic and Japanese among them), at the large text size: texts grow and stay tidy.
TEST(Options, TheLargeTextSizeGrowsTextsAndKeepsThemInTheirBoxesInEveryLanguage) {
  testing_support::TempDir data, tmpShots;
  // Written before the shell exists, so that the game starts with the large size instead of
  // switching to it.
  Files::WriteAllText(data.File("OptionsData.xml"), OptionsFileWith("textSize=\"LARGE\""));
  {
    GameShell shell(demo_run::Options(data.path(), demo_run::ShotsDir(tmpShots.path()), "", "MainMenu", 7));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    shell.engine().RunFrames(150);
    auto* menu = MainmenuSubsceneController::Instance;
    ASSERT_NE(menu, nullptr);
    // The caption is drawn larger than its own size says.
    GameObject* caption = Engine::Get().Find("Canvas/Menu/Title/Play/Label");
    ASSERT_NE(caption, nullptr);
    auto* label = caption->GetComponent<Text>();
    Vec2 a, b;
    EventSystem::ScreenRectOf(caption, a, b);
    // The label's own font size is the base, so a larger result means that the text scale took
    // effect and that fitting the text into its box did not shrink it back.
    EXPECT_GT(FitTextPixelSize(shell.renderer().fonts(), *label, label->fontSize, Text::textScale, b.x - a.x, b.y - a.y),
              label->fontSize);
    const std::pair<SubsceneName, const char*> screens[] = {{SubsceneName::MainMenu_Title, "Canvas/Menu/Title"},
                                                            {SubsceneName::MainMenu_Settings, "Canvas/Menu/Settings"},
                                                            {SubsceneName::MainMenu_Options, "Canvas/Menu/Options"},
                                                            {SubsceneName::MainMenu_HowTo, "Canvas/Menu/HowTo"}};
    for (auto& [name, path] : screens) {
      menu->ShowSubscene(name);
      // Gives the screen time to appear. A text that is still almost transparent is skipped by
      // CollectTexts and would go unchecked.
      shell.engine().RunFrames(60);
      for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES) {
        GameData::Instance->GetSettingsData()._language = code;
        menu->SetLocalizedTexts(code);
        // The option rows join a caption and a value, as in "Text size: Large", so they are
        // rebuilt in addition to the menu's localized texts. Otherwise they could be measured in
        // the previous language.
        if (auto* options = dynamic_cast<OptionsSubscene*>(menu->GetSubsceneByName(SubsceneName::MainMenu_Options)))
          options->RefreshLabels();
        shell.engine().RunFrames(1);
        GameObject* screen = Engine::Get().Find(path);
        ASSERT_NE(screen, nullptr) << path;
        ExpectTidy(shell.renderer(), screen, std::string(path) + " in " + code);
      }
    }
  }
  for (const char* code : {"en", "de", "ru", "jp"}) {
    // A new folder for each language makes every run a new game, with no progress carried over
    // from the language before.
    testing_support::TempDir play;
    Files::WriteAllText(play.File("OptionsData.xml"), OptionsFileWith("textSize=\"LARGE\""));
    SettingsData settings;
    settings.Reset();
    settings._language = code;
    // The language is stored before the start, so the game comes up in it without a visit to the
    // settings.
    Files::WriteAllText(play.File("SettingsData.xml"), XMLDataSerializer::Write(settings));
    std::vector<std::string> marks;
    // One subfolder per language keeps the screenshots of the four runs from replacing each other.
    std::string shots = demo_run::ShotsDir(tmpShots.path()) + "/" + code;
    GameShell shell(demo_run::Options(play.path(), shots, "options_large_play.script", "Gameplay", 7));
    shell.onMark = [&](const std::string& name) {
      marks.push_back(name);
      return demo_run::CheckMark(name, [&] {
        // A mark with any other name falls through to the alert; the exact list of marks checked
        // after the run is what catches a wrong or missing name.
        const char* where = name == "story" ? "Canvas/StoryText"
                            : name == "popup" ? "Canvas/DiaryPopup"
                            : name == "journal" ? "Canvas/Subscenes/Diary"
                            : name == "hints" ? "Canvas/Subscenes/Hint"
                            : name == "pause" ? "Canvas/Subscenes/Pause"
                                              : "Canvas/Alert";
        GameObject* screen = Engine::Get().Find(where);
        ASSERT_NE(screen, nullptr) << where;
        ExpectTidy(shell.renderer(), screen, std::string(where) + " in " + code);
      });
    };
    EXPECT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
    // A script could end well without reaching a mark, and its screen would then go unchecked.
    // Comparing the whole list proves that all six were looked at, in this order.
    EXPECT_EQ(marks, (std::vector<std::string>{"story", "popup", "journal", "hints", "pause", "alert"})) << code;
  }
}

namespace {

// The demo's hall in play, with these options on file.
struct Play {
  // A fatal GoogleTest assertion cannot be used in a constructor, so a failed start is only noted
  // in `ok`. Tests must check `ok` and `ctl` before they use the other methods, which dereference
  // the controller.
  explicit Play(const std::string& options) {
    Files::WriteAllText(data.File("OptionsData.xml"), OptionsFileWith(options));
    shell = std::make_unique<GameShell>(demo_run::Options(data.path(), tmpShots.path(), "", "Gameplay", 7));
    ok = shell->Start() == shell_exit::Ok;
    // Lets the room come up before a test measures or taps into it; the controller is fetched
    // after these frames.
    if (ok) shell->engine().RunFrames(90);
    ctl = GameplaySubsceneController::Instance;
  }
  // The largest distance the controller's object moves from where it was over `frames`.
  float ShakeOver(int frames) {
    Vec2 p0 = ctl->gameObject()->rect().position();
    // The maximum is kept, not the last distance, because a shake may end where it began. An
    // offset of 3 by 4 counts as 5.
    float most = 0;
    for (int i = 0; i < frames; ++i) {
      shell->engine().Step();
      Vec2 p = ctl->gameObject()->rect().position();
      most = std::max(most, std::hypot(p.x - p0.x, p.y - p0.y));
    }
    return most;
  }
  std::string Line() const {
    auto* line = ctl->StoryTextUIRef.get();
    return line && line->StoryText ? line->StoryText->text : "<no story line>";
  }
  // Members are destroyed in reverse order, so the shell goes first and the folders are still
  // there while it shuts down.
  testing_support::TempDir data, tmpShots;
  std::unique_ptr<GameShell> shell;
  bool ok = false;
  // Borrowed from the running scene and not owned here; it must not be used once the shell is
  // gone.
  GameplaySubsceneController* ctl = nullptr;
};

}  // namespace

TEST(Options, ReducedMotionTakesTheShakeAndTheLightningAwayAndShortensTheFades) {
  struct Case {
    bool reduced;
  } cases[] = {{false}, {true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.reduced ? "reduced" : "full motion");
    Play play(std::string("reducedMotion=\"") + (c.reduced ? "true" : "false") + "\"");
    ASSERT_TRUE(play.ok && play.ctl) << play.shell->error();
    play.ctl->ShakeScene(1, 0.3f);
    float moved = play.ShakeOver(30);
    // An exact zero is right here: an object that does not move has identical positions, and their
    // difference is exactly 0. With full motion any distance above 0.01 will do, as the shake's
    // path is not fixed by the test.
    if (c.reduced) EXPECT_EQ(moved, 0.f) << "no shake";
    else EXPECT_GT(moved, 0.01f) << "the scene shakes";
    // The storm's lightning is switched on only with full motion.
    auto* fx = play.ctl->FXManagerRef.get();
    ASSERT_NE(fx, nullptr);
    fx->SetWeatherType(FXType::THUNDER_STORM);
    ASSERT_TRUE(fx->_lightningBolt);
    // Looks at the bolt's own switch and not at whether its parents are active, so the result
    // depends on the weather call alone.
    EXPECT_EQ(fx->_lightningBolt->activeSelf(), !c.reduced);
    EXPECT_FLOAT_EQ(OptionsData::Current().FadeScale(), c.reduced ? OptionsData::REDUCED_FADE_SCALE : 1.f);
  }
}

TEST(Options, ASoundEffectIsToldOnTheStoryLineWhenSubtitlesAreOn) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "subtitles on" : "subtitles off");
    Play play(std::string("soundSubtitles=\"") + (on ? "true" : "false") + "\"");
    ASSERT_TRUE(play.ok && play.ctl) << play.shell->error();
    // With subtitles off, the sound must leave the line exactly as it was, whatever it showed at
    // the start.
    std::string before = play.Line();
    ASSERT_TRUE(SFXManager::Instance && SFXManager::Instance->PlaySound("door_creak", 1, false, nullptr));
    play.shell->engine().RunFrames(2);
    EXPECT_EQ(play.Line(), on ? "[a door creaks]" : before);
    // A message that comes with a sound keeps the sound under it; one that comes later replaces it.
    play.shell->engine().RunFrames(300);
    // The sound comes before the message with no frame in between, as when picking something up
    // does both. The message must take the first line and keep the subtitle below it.
    SFXManager::Instance->PlaySound("pickup_item", 1, false, nullptr);
    play.ctl->ShowTextById("text_HallPortrait");
    play.shell->engine().RunFrames(2);
    std::string message = "An old portrait. The eyes seem to follow you.";
    EXPECT_EQ(play.Line(), on ? message + "\n[something is picked up]" : message);
    // A sound while a message is on view goes under it.
    play.shell->engine().RunFrames(60);
    SFXManager::Instance->PlaySound("lock_click", 1, false, nullptr);
    play.shell->engine().RunFrames(2);
    EXPECT_EQ(play.Line(), on ? message + "\n[a lock clicks open]" : message);
  }
}

TEST(Options, LeavingTheWindowPausesPlayTimeAndSoundUntilItIsBack) {
  struct Case {
    bool option;
  } cases[] = {{true}, {false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.option ? "pause on focus loss" : "option off");
    Play play(std::string("pauseOnFocusLoss=\"") + (c.option ? "true" : "false") + "\"");
    ASSERT_TRUE(play.ok && play.ctl) << play.shell->error();
    Engine& e = play.shell->engine();
    float t0 = e.time();
    e.SetFocused(false);
    // The engine is still stepped while the focus is away, so time standing still is the engine's
    // own doing and not a lack of frames.
    e.RunFrames(30);
    EXPECT_EQ(e.suspended(), c.option);
    EXPECT_EQ(AudioSystem::Get().paused(), c.option);
    if (c.option) EXPECT_FLOAT_EQ(e.time(), t0) << "game time stands still";
    else EXPECT_GT(e.time(), t0);
    e.SetFocused(true);
    e.RunFrames(60);
    // Sound comes back with the focus in both cases, even though the pause screen is open when the
    // option is on.
    EXPECT_FALSE(AudioSystem::Get().paused());
    EXPECT_GT(e.time(), t0);
    auto* top = play.ctl->TopSubscene();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->subsceneName, c.option ? SubsceneName::Gameplay_Pause : SubsceneName::Gameplay_Game)
        << "the player comes back to the pause screen";
  }
}

// Every effect the demo can play has its subtitle in all twelve languages.
TEST(Options, EverySoundEffectOfTheDemoHasASubtitleInEveryLanguage) {
  testing_support::TempDir data, tmpShots;
  GameShell shell(demo_run::Options(data.path(), tmpShots.path(), "", "MainMenu", 7));
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(2);
  auto* texts = LocalizedTextManager::Instance;
  ASSERT_NE(texts, nullptr);
  // The list comes from the content folder itself, so a newly added effect is tested without a
  // change here.
  auto clips = Files::ListDirectory(testing_support::SourceDir() + "/content/Resources/Sounds/FX");
  // A wrong path or an empty folder would make the loop below pass without checking anything.
  ASSERT_GT(clips.size(), 40u);
  for (const std::string& file : clips) {
    // Only the part after the last dot is cut off before the name is turned into a text id; a name
    // without a dot is used whole.
    std::string id = SFXManager::SubtitleTextId(file.substr(0, file.rfind('.')));
    for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES)
      EXPECT_TRUE(texts->localizedTexts[code].count(id)) << file << ": no " << id << " in " << code;
  }
  // A trailing number is dropped, so numbered variants of one sound share a subtitle, while the
  // last word of a name such as "key_turn_truck" stays.
  EXPECT_EQ(SFXManager::SubtitleTextId("piano_7"), "sfx_piano");
  EXPECT_EQ(SFXManager::SubtitleTextId("key_turn_truck"), "sfx_key_turn_truck");
}
