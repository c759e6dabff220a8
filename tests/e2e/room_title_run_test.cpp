// The room's name is drawn by the game over the room, in the player's language: the text of the
// room's unit on the map. It changes with the room, fades in with the room's picture, keeps out of
// a close-up, and fits its place in every language.
#include <gtest/gtest.h>

#include <array>

#include "e2e/demo_run.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/room_title.h"
#include "game/journal/map/map.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "platform/ui/renderer.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

void WriteSettings(const std::string& data, const std::string& language) {
  SettingsData settings;
  settings.Reset();
  settings._language = language;
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(data, "SettingsData.xml"), XMLDataSerializer::Write(settings)));
}

Text* TitleText(Engine& engine, const char* which) {
  auto* obj = engine.Find(std::string("Canvas/HUD/RoomTitle/") + which);
  return obj ? obj->GetComponent<Text>() : nullptr;
}

std::array<float, 4> Box(const GameObject* obj) {
  Vec2 c[4];
  obj->rect().GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x, c[2].y};
}

bool Overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

struct TitleCase {
  const char* language;
  const char* hall;
  const char* library;
};

class RoomTitleRun : public ::testing::TestWithParam<TitleCase> {};

TEST_P(RoomTitleRun, NamesTheRoomInThePlayersLanguageAndFollowsTheDoors) {
  const TitleCase& c = GetParam();
  testing_support::TempDir data, shots;
  WriteSettings(data.path(), c.language);
  ShellOptions o = demo_run::Options(data.path(), demo_run::ShotsDir(shots.path()), "", "Gameplay", 7);
  o.frames = 0;
  GameShell shell(o);
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(60);
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  auto* title = ctl->_roomTitle.get();
  ASSERT_NE(title, nullptr) << "the HUD has the room's title";
  auto* text = TitleText(shell.engine(), "Text");
  auto* shadow = TitleText(shell.engine(), "Shadow");
  ASSERT_TRUE(text && shadow);

  EXPECT_EQ(ctl->curScene, "Scene1");
  EXPECT_EQ(text->text, c.hall);
  EXPECT_EQ(shadow->text, c.hall) << "the shadow spells the same";
  EXPECT_TRUE(text->gameObject()->activeInHierarchy());
  shell.Screenshot(std::string("hall_") + c.language);

  // Through a door: the next room's name, fading in with its picture.
  ctl->SaveAll("Scene3");
  ctl->LoadScene("Scene3", false);
  shell.engine().RunFrames(2);
  EXPECT_EQ(text->text, c.library);
  ASSERT_NE(title->_group.get(), nullptr);
  EXPECT_LT(title->_group->alpha, 1.f) << "still fading in";
  shell.engine().RunFrames(60);
  EXPECT_EQ(title->_group->alpha, 1.f);

  // A close-up covers the room, and its name goes with the map button; back in the room it returns.
  ctl->ShowPuzzleContainer("Tiles");
  shell.engine().RunFrames(30);
  EXPECT_FALSE(text->gameObject()->activeInHierarchy()) << "no room title over the close-up";
  ctl->PuzzleSubsceneRef()->OnBackPuzzle();
  shell.engine().RunFrames(60);
  EXPECT_TRUE(text->gameObject()->activeInHierarchy());
  EXPECT_EQ(text->text, c.library);

  // A room that has no unit on the map has no title (rather than another room's).
  title->ShowRoom("Scene999", false);
  EXPECT_EQ(title->ShownText(), "");
  EXPECT_FALSE(text->gameObject()->activeSelf());
  EXPECT_FALSE(shadow->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Languages, RoomTitleRun,
                         ::testing::Values(TitleCase{"en", "Hall", "Library"}, TitleCase{"ru", "Холл", "Библиотека"},
                                           TitleCase{"jp", "玄関ホール", "書斎"}),
                         [](const auto& info) { return std::string(info.param.language); });

// Every room has a title, which stays on one line inside its place in every language, and the
// place is clear of the HUD's buttons.
TEST(RoomTitleRun, EveryTitleFitsItsPlaceInEveryLanguage) {
  testing_support::TempDir data, shots;
  ShellOptions o = demo_run::Options(data.path(), shots.path(), "", "Gameplay", 7);
  o.frames = 0;
  GameShell shell(o);
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(10);
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  auto* title = ctl->_roomTitle.get();
  auto* text = TitleText(shell.engine(), "Text");
  ASSERT_TRUE(title && text && title->_map);
  for (const char* button : {"PauseButton", "HintButton", "MapButton"}) {
    auto* b = shell.engine().Find(std::string("Canvas/HUD/") + button);
    ASSERT_NE(b, nullptr) << button;
    EXPECT_FALSE(Overlap(Box(text->gameObject()), Box(b))) << "the title's place covers the " << button;
  }
  // Every room of the game has a title (a room left off the map would have none).
  size_t rooms = 0;
  for (auto& res : Resources::ListFolder("XmlData", {".xml"})) {
    const std::string scene = res.substr(res.rfind('/') + 1);
    EXPECT_FALSE(title->TitleTextId(scene).empty()) << scene << " has no unit on the map, so no title";
    ++rooms;
  }
  EXPECT_EQ(rooms, title->_map->_mapUnits.size()) << "one unit on the map per room";
  FontSet fonts;
  ASSERT_TRUE(fonts.ok());
  const float w = text->rectTransform().rect().width, h = text->rectTransform().rect().height;
  ASSERT_FALSE(title->_map->_mapUnits.empty());
  for (auto& unit : title->_map->_mapUnits) {
    ASSERT_NE(unit.get(), nullptr);
    const std::string id = title->TitleTextId(unit->_sceneId);
    EXPECT_FALSE(id.empty()) << unit->_sceneId << " has no title";
    for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES) {
      Text copy;
      copy.text = LocalizedTextManager::Instance->GetLocalizedText(code, id);
      copy.wrap = text->wrap;
      auto laid = LayoutText(fonts, copy, text->fontSize, w, h);
      EXPECT_EQ(laid.lines, 1) << id << " in " << language;
      EXPECT_LE(laid.width, w) << id << " in " << language << " runs out of its place";
      EXPECT_LE(laid.lineHeight, h) << id << " in " << language;
    }
  }
}

}  // namespace
