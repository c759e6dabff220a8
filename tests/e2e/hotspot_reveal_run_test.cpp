// The hotspot reveal on the shipped hall, held by the H key of an input script: every hotspot it
// outlines is named in the player's language (English, Russian, Japanese), the HUD and the bar
// are left alone, and the names lie apart and on the drawing area at the game's own size and in
// a portrait window.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "e2e/demo_run.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/hotspot_reveal.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "game/scene/structural_composites.h"
#include "platform/core/engine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

struct Size {
  int w, h;
};

class HallReveal : public ::testing::TestWithParam<Size> {};

TEST_P(HallReveal, EveryHotspotIsNamedInThePlayersLanguageAndTheNamesLieApartOnScreen) {
  const Size s = GetParam();
  testing_support::TempDir data, tmpShots;
  std::string shots = demo_run::ShotsDir(tmpShots.path());
  ShellOptions o = demo_run::Options(data.path(), shots, "", "Gameplay", 7);
  o.frames = 0;
  o.width = s.w;
  o.height = s.h;
  // The reveal is the player's option, off unless asked for: ask for it in the options file.
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(data.path(), "OptionsData.xml"),
                                  demo_run::OptionsFileWith("hotspotReveal=\"true\"")));
  GameShell shell(o);
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(150);
  auto* ctl = GameplaySubsceneController::Instance;
  auto* reveal = HotspotReveal::Instance;
  ASSERT_TRUE(ctl && reveal);
  ASSERT_TRUE(reveal->enabled()) << "switched on by the options file";
  ASSERT_EQ(ctl->curScene, "Scene1");

  struct Language {
    const char* code;
    const char* key;  // the brass key's name
  } languages[] = {{"en", "Brass key"}, {"ru", "Латунный ключ"}, {"jp", "真鍮の鍵"}};
  for (auto& l : languages) {
    SCOPED_TRACE(l.code);
    GameData::Instance->GetSettingsData()._language = l.code;
    ASSERT_TRUE(demo_run::Play(shell, "key h\nwait 0.1\n"));
    ASSERT_TRUE(reveal->IsShowing());
    EXPECT_TRUE(shell.Screenshot("reveal_hall_" + std::string(l.code) + "_" + std::to_string(s.w) + "x" + std::to_string(s.h)));
    const auto& shown = reveal->shown();
    EXPECT_GE(shown.size(), 10u) << "doors, pick-ups, the portrait, the page and the front door's hollows";
    bool key = false;
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto& a = shown[i];
      ASSERT_TRUE(a.object);
      EXPECT_TRUE(a.object->GetComponentInParent<SaveableContainerObject>()) << a.object->name() << ": not part of the room";
      if (!a.object->GetComponent<Clickable>()) continue;
      EXPECT_FALSE(a.name.empty() || a.name == "??") << a.object->name() << " has no name";
      key = key || a.name == l.key;
      EXPECT_TRUE(a.labelMin.x >= 0 && a.labelMin.y >= 0 && a.labelMax.x <= W && a.labelMax.y <= H)
          << a.name << " leaves the drawing area";
      for (size_t j = 0; j < i; ++j) {
        const auto& b = shown[j];
        if (b.name.empty()) continue;
        EXPECT_FALSE(a.labelMin.x < b.labelMax.x && b.labelMin.x < a.labelMax.x && a.labelMin.y < b.labelMax.y &&
                     b.labelMin.y < a.labelMax.y)
            << a.name << " overlaps " << b.name;
      }
    }
    EXPECT_TRUE(key) << "the brass key is named " << l.key;
    ASSERT_TRUE(demo_run::Play(shell, "keyup h\nwait 0.1\n"));
    EXPECT_FALSE(reveal->IsShowing());
  }
}

TEST(HallRevealOption, OffUnlessThePlayerAsksForItTheKeyAndButtonDoNothing) {
  testing_support::TempDir data, tmpShots;
  ShellOptions o = demo_run::Options(data.path(), demo_run::ShotsDir(tmpShots.path()), "", "Gameplay", 7);
  o.frames = 0;
  GameShell shell(o);
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(150);
  auto* reveal = HotspotReveal::Instance;
  ASSERT_TRUE(reveal);
  EXPECT_FALSE(reveal->enabled());
  ASSERT_TRUE(demo_run::Play(shell, "key h\nwait 0.1\n"));
  EXPECT_FALSE(reveal->IsShowing());
  EXPECT_TRUE(reveal->shown().empty());
  ASSERT_TRUE(reveal->_button.get());
  EXPECT_FALSE(reveal->_button->activeSelf()) << "no HUD button while the option is off";
}

// Whether `word` stands in `text` as a word of its own (no ASCII letter or digit against it).
bool HasWord(const std::string& text, const std::string& word) {
  auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    if ((at == 0 || !alnum(text[at - 1])) && (at + word.size() == text.size() || !alnum(text[at + word.size()])))
      return true;
  return false;
}

// The how-to page's line of keys tells of the reveal's key in every language, beside the keys
// whose names no language changes.
TEST(HallRevealOption, TheHowToPageNamesItsKeyInEveryLanguage) {
  testing_support::TempDir data, tmpShots;
  ShellOptions o = demo_run::Options(data.path(), demo_run::ShotsDir(tmpShots.path()), "", "Gameplay", 7);
  o.frames = 0;
  GameShell shell(o);
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(2);
  auto* reveal = HotspotReveal::Instance;
  auto* texts = LocalizedTextManager::Instance;
  ASSERT_TRUE(reveal && texts);
  std::string hold = reveal->_holdKey;
  for (auto& c : hold) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES) {
    auto table = texts->localizedTexts.find(code);
    ASSERT_NE(table, texts->localizedTexts.end()) << code;
    auto line = table->second.find("howto_keys");
    ASSERT_NE(line, table->second.end()) << "no howto_keys in " << code;
    for (const std::string& key : {std::string("Tab"), std::string("F11"), hold})
      EXPECT_TRUE(HasWord(line->second, key)) << code << ": '" << line->second << "' does not name " << key;
  }
}

INSTANTIATE_TEST_SUITE_P(Window, HallReveal, ::testing::Values(Size{1136, 768}, Size{768, 1366}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
