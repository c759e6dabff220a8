// The hotspot reveal on a small room built in code: holding H (or the HUD button) outlines the
// things a tap acts on and nothing else, names them in the player's language, lays the names
// out apart and on the screen, and draws nothing once switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/flow/hotspot_reveal.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/scene/structural_composites.h"
#include "platform/ui/ui_fixture.h"

using namespace platform;

namespace {

class HotspotRevealTest : public ui_testing::UiTest {
 protected:
  HotspotRevealTest() {
    WriteResource("localized_texts_en.txt", R"({"hotspot_Fix_Door": "Cellar door", "Key_Fix": "Iron key"})");
    WriteResource("localized_texts_ru.txt", R"({"hotspot_Fix_Door": "Дверь в погреб", "Key_Fix": "Железный ключ"})");
    WriteResource("localized_texts_jp.txt", R"({"hotspot_Fix_Door": "地下室への扉", "Key_Fix": "鉄の鍵"})");
    {
      LogCapture quiet;  // nine tables and the save files are absent here
      GameObject::Create("Texts")->AddComponent<LocalizedTextManager>();
      GameObject::Create("GameData")->AddComponent<GameData>();
    }
    // Keys the reveal does not take reach the handlers added before it.
    events->AddKeyHandler([this](const KeyEvent& k) {
      // Counts presses and not releases, so one press and release adds 1. Returning false leaves
      // the key to any other handler.
      if (k.key == "h" && !k.released) ++keysPassedOn;
      return false;
    });
    canvas = MakeCanvas();
    GameObject* room = GameObject::Create("Room", canvas->gameObject());
    // Anchors at 0 and 1 with no extra size stretch the room over the whole canvas, whatever size
    // that has.
    room->rect().anchorMin = {0, 0};
    room->rect().anchorMax = {1, 1};
    room->rect().sizeDelta = {0, 0};
    // The door's name is looked up under "hotspot_" followed by its unique name, so Fix_Door needs
    // the text hotspot_Fix_Door in each language file.
    Activate(Container(room, "Door", ContainerType::TO_GAME_SCENE, "Fix_Door", {-300, 100}, {160, 240}));
    auto* key = Container(room, "Key", ContainerType::PICKABLE, "Fix_Key", {0, -200}, {80, 40});
    auto* pickable = key->gameObject()->AddComponent<Pickable>();
    // A pick-up is named by this text key and not by its unique name: the label comes from
    // Key_Fix, while the container is called Fix_Key.
    pickable->_pickableName = "Key_Fix";
    key->_components.emplace_back(pickable);
    // Activated only after the Pickable is in the list, so that the container comes to life
    // complete.
    Activate(key);
    // Not tappable: a picture whose hit test is off, a spent pick-up, a weather container (it
    // carries the tap entry point but ignores taps), a button of the HUD.
    auto* picture = Container(room, "Picture", ContainerType::STORY_TEXT, "Fix_Picture", {300, 100}, {120, 120});
    picture->GetComponent<Image>()->raycastTarget = false;
    Activate(picture);
    auto* spent = Container(room, "Spent", ContainerType::PICKABLE, "Fix_Spent", {300, -250}, {60, 60});
    spent->_isInvalid = true;
    Activate(spent);
    Activate(Container(room, "Weather", ContainerType::FX, "Fix_Weather", {-500, -300}, {20, 20}));
    MakeImage(canvas->gameObject(), "HudButton", {500, 330}, {80, 80})->AddComponent<ui_testing::ClickCounter>();
    // A puzzle's own control: tappable, part of the room, but without a name of its own.
    auto* box = Container(room, "Box", ContainerType::PUZZLE, "Fix_Box", {300, -100}, {10, 10}, false);
    box->GetComponent<Image>()->raycastTarget = false;
    MakeImage(box->gameObject(), "Piece", {0, 0}, {60, 60})->AddComponent<ui_testing::ClickCounter>();
    Activate(box);

    button = MakeImage(canvas->gameObject(), "RevealButton", {400, 330}, {80, 80});
    auto* host = GameObject::Create("Reveal", canvas->gameObject());
    // The host stays inactive until the button and the tap time are set, so the reveal starts with
    // both.
    host->SetActive(false);
    host->rect().anchorMin = {0, 0};
    host->rect().anchorMax = {1, 1};
    host->rect().sizeDelta = {0, 0};
    reveal = host->AddComponent<HotspotReveal>();
    reveal->_button = button;
    // One second, or 60 frames; the button test checks just before and just after that.
    reveal->_tapSeconds = 1;
    host->SetActive(true);
    reveal->SetEnabled(true);  // the player's option; off unless asked for
    Frames(1);
  }
  // GameData::Instance is reset only after the objects are gone, so that none of them loses it
  // while being destroyed and the next test starts without it.
  ~HotspotRevealTest() override {
    engine->Clear();
    GameData::Instance = nullptr;
  }

  // Returns the container inactive, so that the caller can add parts or change flags first and
  // then call Activate. With clickable false it gets no tap entry point.
  SaveableContainerObject* Container(GameObject* parent, const std::string& name, ContainerType type, const std::string& unique,
                                     Vec2 pos, Vec2 size, bool clickable = true) {
    auto* g = GameObject::Create(name, parent);
    g->SetActive(false);
    g->rect().anchoredPosition = pos;
    g->rect().sizeDelta = size;
    g->AddComponent<Image>();
    auto* s = g->AddComponent<SaveableContainerObject>();
    s->_containerType = type;
    s->_uniqueName = unique;
    if (clickable) s->_components.emplace_back(g->AddComponent<Clickable>());
    return s;
  }
  static void Activate(SaveableContainerObject* c) { c->gameObject()->SetActive(true); }

  // Sends a press or release of H and runs one frame, so that the reveal has caught up before the
  // test looks at it.
  void Key(bool released) {
    KeyEvent k;
    k.key = "h";
    k.released = released;
    events->Key(k);
    Frames(1);
  }
  // What is outlined: object name -> the name drawn for it ("" for none).
  std::map<std::string, std::string> Shown() const {
    std::map<std::string, std::string> out;
    // Keyed by object name, so things in the fixture need different names; two alike would merge
    // into one entry.
    for (auto& s : reveal->shown()) out[s.object->name()] = s.name;
    return out;
  }
  // The texts of the name labels on show.
  std::multiset<std::string> Labels() const {
    // A multiset keeps repeats, so a name drawn twice would not pass for one drawn once.
    std::multiset<std::string> out;
    // Text objects that are in the tree but hidden are left out.
    for (auto* t : reveal->gameObject()->GetComponentsInChildren<Text>())
      if (t->gameObject()->activeInHierarchy()) out.insert(t->text);
    return out;
  }
  // The number of quads the reveal hands over for drawing; 0 means that nothing of it is on the
  // screen.
  size_t Quads() const {
    std::vector<DrawQuad> quads;
    reveal->CollectQuads(quads);
    return quads.size();
  }

  Canvas* canvas = nullptr;
  GameObject* button = nullptr;
  HotspotReveal* reveal = nullptr;
  int keysPassedOn = 0;
};

// The expected map is compared as a whole, so an extra outline (picture, spent pick-up, weather,
// HUD button) fails the test just as a missing one does.
TEST_F(HotspotRevealTest, HoldingTheKeyOutlinesExactlyTheTappableThingsNamedInThePlayersLanguage) {
  struct Case {
    const char* language;
    const char* door;
    const char* key;
  } cases[] = {{"en", "Cellar door", "Iron key"}, {"ru", "Дверь в погреб", "Железный ключ"}, {"jp", "地下室への扉", "鉄の鍵"}};
  EXPECT_FALSE(reveal->IsShowing());
  EXPECT_EQ(Quads(), 0u);
  for (auto& c : cases) {
    SCOPED_TRACE(c.language);
    // The language changes between two reveals of the same object, so the names have to be looked
    // up anew at each press and not kept from the last one.
    GameData::Instance->GetSettingsData()._language = c.language;
    Key(false);
    ASSERT_TRUE(reveal->IsShowing());
    std::map<std::string, std::string> want{{"Door", c.door}, {"Key", c.key}, {"Piece", ""}};
    EXPECT_EQ(Shown(), want);
    // The Piece is outlined but has no name, so it must not bring an empty label with it.
    EXPECT_EQ(Labels(), (std::multiset<std::string>{c.door, c.key}));
    EXPECT_GT(Quads(), 0u);
    Frames(30);
    EXPECT_TRUE(reveal->IsShowing()) << "for as long as the key is held";
    Key(true);
    EXPECT_FALSE(reveal->IsShowing());
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(Quads(), 0u);
  }
  EXPECT_EQ(keysPassedOn, 0) << "the reveal takes its key";
}

TEST_F(HotspotRevealTest, TheHudButtonRevealsWhileHeldAndForAMomentAfterATap) {
  Vec2 at = At(canvas, {400, 330});
  Press(at);
  EXPECT_TRUE(reveal->IsShowing());
  // The hold lasts as long as _tapSeconds, so letting go must not count as a tap and start another
  // second.
  Frames(60);
  EXPECT_TRUE(reveal->IsShowing());
  Release(at);
  EXPECT_FALSE(reveal->IsShowing()) << "a long hold ends when let go";

  Tap(at);
  EXPECT_TRUE(reveal->IsShowing()) << "a tap keeps it up a moment";
  // After a tap the reveal stays for about 60 frames: still up at 50, gone at 70.
  Frames(50);
  EXPECT_TRUE(reveal->IsShowing());
  Frames(20);
  EXPECT_FALSE(reveal->IsShowing());
  EXPECT_TRUE(Labels().empty());
}

TEST_F(HotspotRevealTest, SwitchedOffItDrawsNothingAndLetsTheKeyPass) {
  Key(false);
  ASSERT_TRUE(reveal->IsShowing());
  reveal->SetEnabled(false);
  Frames(1);
  EXPECT_FALSE(reveal->IsShowing()) << "switching off while held hides it at once";
  EXPECT_TRUE(Labels().empty());
  EXPECT_EQ(Quads(), 0u);
  EXPECT_FALSE(button->activeSelf()) << "no button for a reveal that is off";
  // Lets go of the key while the reveal is off, so that the next press starts from a clean state.
  Key(true);

  Key(false);
  Tap(At(canvas, {400, 330}));
  EXPECT_FALSE(reveal->IsShowing());
  EXPECT_TRUE(Labels().empty());
  EXPECT_EQ(Quads(), 0u);
  // The count is 1 and not 2 because the first press of this test was taken by the reveal, which
  // was still on.
  EXPECT_EQ(keysPassedOn, 1) << "H goes on to the game while the reveal is off";
  Key(true);

  reveal->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(button->activeSelf());
  Key(false);
  EXPECT_TRUE(reveal->IsShowing());
}

// Names never overlap one another and stay inside the area, however the things crowd.
TEST(HotspotRevealLayout, NamesStayApartAndInsideTheArea) {
  // An area of 1136 by 768 with a margin of 4 on each side.
  const Vec2 areaMin{4, 4}, areaMax{1132, 764};
  struct Case {
    const char* what;
    std::vector<Vec2> min, max;
  };
  std::vector<Case> cases;
  Case same{"twenty things on one spot", {}, {}};
  for (int i = 0; i < 20; ++i) {
    same.min.push_back({500, 300});
    same.max.push_back({560, 360});
  }
  cases.push_back(same);
  // Some of these boxes reach past the area or lie almost outside it; their names must be pulled
  // inside all the same.
  cases.push_back({"things at the edges and corners",
                   {{0, 0}, {1100, 740}, {-50, 300}, {1120, 0}, {500, 760}, {0, 740}},
                   {{30, 30}, {1200, 800}, {20, 340}, {1136, 30}, {560, 900}, {40, 768}}});
  Case row{"a tight row of small things", {}, {}};
  for (int i = 0; i < 12; ++i) {
    // The boxes are 30 wide and start 40 apart, while the names below are 110 to 149 wide. They
    // cannot all sit side by side under their own things.
    row.min.push_back({100.f + 40 * i, 380});
    row.max.push_back({130.f + 40 * i, 410});
  }
  cases.push_back(row);
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Vec2> sizes;
    std::vector<std::pair<Vec2, Vec2>> things;
    for (size_t i = 0; i < c.min.size(); ++i) {
      // The widths cycle through 110, 123, 136 and 149, so that the layout cannot rely on equal
      // sizes.
      sizes.push_back({110.f + 13 * (i % 4), 30});
      things.push_back({c.min[i], c.max[i]});
    }
    auto at = HotspotReveal::LayOut(c.min, c.max, sizes, things, areaMin, areaMax);
    ASSERT_EQ(at.size(), sizes.size());
    for (size_t i = 0; i < at.size(); ++i) {
      // LayOut returns the lower corner of each name, in the order of the sizes; adding the size
      // gives the opposite corner.
      Vec2 lo = at[i], hi = at[i] + sizes[i];
      EXPECT_TRUE(lo.x >= areaMin.x && lo.y >= areaMin.y && hi.x <= areaMax.x && hi.y <= areaMax.y)
          << i << " at " << lo.x << "," << lo.y;
      // Comparing with earlier names only covers each pair once.
      for (size_t j = 0; j < i; ++j) {
        Vec2 a = at[j], b = at[j] + sizes[j];
        // The comparisons are strict, so names that merely touch along an edge do not count as
        // overlapping.
        EXPECT_FALSE(lo.x < b.x && a.x < hi.x && lo.y < b.y && a.y < hi.y) << i << " overlaps " << j;
      }
    }
  }
}

// A lone thing gets its name just below it, and one at the bottom edge above it instead.
TEST(HotspotRevealLayout, ANameSitsBesideItsThingWhereThereIsRoom) {
  const Vec2 areaMin{4, 4}, areaMax{1132, 764};
  auto at = HotspotReveal::LayOut({{500, 300}, {500, 4}}, {{600, 400}, {600, 40}}, {{80, 30}, {80, 30}}, {}, areaMin, areaMax);
  // Centred on its thing: the box runs from 500 to 600, its middle is 550, and half of the name's
  // width of 80 to the left of that is 510.
  EXPECT_FLOAT_EQ(at[0].x, 510);
  // Here y grows upwards, so below means a smaller y: the top edge of the name lies under 300, but
  // by less than 20.
  EXPECT_LT(at[0].y + 30, 300.f);
  EXPECT_GT(at[0].y + 30, 280.f);
  // The second box starts at y 4, the very edge of the area, so a name 30 high cannot fit under
  // it.
  EXPECT_GT(at[1].y, 40.f) << "no room below: above it";
  EXPECT_LT(at[1].y, 60.f);
}

}  // namespace
