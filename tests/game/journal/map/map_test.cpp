// The map: grey places until opened, and the marker pulsing on the current place.
#include <gtest/gtest.h>

#include "game/journal/map/map.h"
#include "platform/motion/tween.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Checks how map places change between grey and colour and how one marker follows the current
// place. The fixture wires three places and a hidden marker under an inactive root, then activates
// it so that the controller starts with its list filled. Colour changes are checked straight after
// the call, but marker moves are sequences that the controller has to run and that need a frame to
// take effect.
class MapTest : public testing_support::EngineTest {
 protected:
  MapTest() {
    auto* root = GameObject::Create("Map");
    root->SetActive(false);
    map = root->AddComponent<MapController>();
    float x = -200;
    for (const char* id : {"Scene1", "Scene2", "Scene3"}) {
      auto* go = GameObject::Create(id, root);
      // The places land at x = -200, -50 and 100, so a marker on the wrong one fails the position
      // checks.
      go->rect().anchoredPosition = {x, 40};
      x += 150;
      auto* unit = go->AddComponent<MapUnit>();
      unit->_sceneId = id;
      unit->_content = go->AddComponent<Image>();
      unit->_stroke = GameObject::Create("Stroke", go)->AddComponent<Image>();
      unit->_text = GameObject::Create("Label", go)->AddComponent<Text>();
      map->_mapUnits.emplace_back(unit);
      units.push_back(unit);
    }
    auto* glowGo = GameObject::Create("Glow", root);
    map->_glow = glowGo->AddComponent<Image>();
    glowGo->SetActive(false);
    root->SetActive(true);
  }
  // All three graphics must agree. Grey and Coloured are not opposites: a place switched only in
  // part fails both.
  bool Grey(MapUnit* u) const {
    return u->_content->material == Material::GreyScale && u->_stroke->material == Material::GreyScale &&
           u->_text->material == Material::GreyScale;
  }
  bool Coloured(MapUnit* u) const {
    return u->_content->material == Material::None && u->_stroke->material == Material::None &&
           u->_text->material == Material::None;
  }
  Image* Glow() const { return map->_glow.get(); }

  MapController* map = nullptr;
  std::vector<MapUnit*> units;
};

TEST_F(MapTest, PlacesStartGreyAndOpenedOnesTurnColour) {
  for (auto* u : units) EXPECT_TRUE(Grey(u)) << u->_sceneId;
  for (const char* id : {"Scene1", "Scene3", "NoSuchPlace"}) map->SetEnableMapUnit(id, true);
  EXPECT_TRUE(Coloured(units[0]));
  EXPECT_TRUE(Grey(units[1]));
  EXPECT_TRUE(Coloured(units[2]));
  EXPECT_EQ(map->GetMapUnit("Scene2"), units[1]);
}

TEST_F(MapTest, DuplicatePlaceIsReportedAndTheFirstKept) {
  LogCapture log;
  auto* root = GameObject::Create("Map2");
  root->SetActive(false);
  auto* second = root->AddComponent<MapController>();
  for (int i = 0; i < 2; ++i) {
    auto* unit = GameObject::Create("U", root)->AddComponent<MapUnit>();
    unit->_sceneId = "Scene1";
    second->_mapUnits.emplace_back(unit);
  }
  // Activation is what makes the controller go through its places, so the log capture has to be in
  // place before it.
  root->SetActive(true);
  EXPECT_TRUE(log.Contains("Scene1"));
  EXPECT_EQ(second->GetMapUnit("Scene1"), second->_mapUnits[0].get());
}

TEST_F(MapTest, MarkerMovesToTheCurrentPlaceAndPulses) {
  map->StartSequence(map->SetGlowPos("Nowhere"));
  Frames(2);
  EXPECT_FALSE(Glow()->gameObject()->activeSelf()) << "hidden until a known place is current";

  map->StartSequence(map->SetGlowPos("Scene2"));
  EXPECT_FALSE(Glow()->gameObject()->activeSelf()) << "waits for the end of the frame";
  Frames(1);
  ASSERT_TRUE(Glow()->gameObject()->activeSelf());
  // Marker and places are children of the same root, so their local positions can be compared
  // directly.
  Vec2 at = Glow()->rectTransform().localPosition();
  Vec2 expected = units[1]->rectTransform().localPosition();
  EXPECT_NEAR(at.x, expected.x, 1e-3);
  EXPECT_NEAR(at.y, expected.y, 1e-3);
  Frames(30);
  float half = Glow()->color.a;
  EXPECT_GT(half, 0.1f);
  EXPECT_LT(half, 0.9f);
  // The marker has now been on for about 59 frames and is nearly faded out. Six more pass the
  // one-second mark, where it jumps back to full instead of fading in.
  Frames(29);
  EXPECT_LT(Glow()->color.a, 0.1f);
  Frames(6);  // the pulse restarts from full without end
  EXPECT_GT(Glow()->color.a, 0.8f);
  EXPECT_TRUE(Tweens::IsTweening(Glow()));

  // Showing the map again restarts at full opacity; an unknown place keeps the marker put.
  Frames(20);
  map->StartSequence(map->SetGlowPos("Scene3"));
  Frames(1);
  EXPECT_NEAR(Glow()->color.a, 1.f, 0.05f);
  // Kill returns how many tweens it stopped. A result of 2 would mean that the move to Scene3
  // added a pulse without ending the one from Scene2.
  EXPECT_EQ(Tweens::Kill(Glow()), 1) << "a single pulse runs";
  map->StartSequence(map->SetGlowPos("Nowhere"));
  Frames(1);
  Vec2 still = Glow()->rectTransform().localPosition();
  EXPECT_NEAR(still.x, units[2]->rectTransform().localPosition().x, 1e-3);
}

}  // namespace
