// The weather package: presets and switching, cameras gating layers, the lightning switch.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/json_tree.h"
#include "platform/media/weather.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Weather  (WeatherSystem)
//   BG     (WeatherCamera, WeatherLayer Background)
//   MG     (WeatherCamera, WeatherLayer Middle)
//   FG     (WeatherCamera, WeatherLayer Foreground)
//     Lightning
class WeatherTest : public testing_support::EngineTest {
 protected:
  WeatherTest() {
    root = GameObject::Create("Weather");
    // The children below stretch over this rect (anchors 0 to 1, no size delta), so each layer is
    // 1136 by 768 too; the rain test's bounds rely on that size.
    root->rect().SetSize({1136, 768});
    system = root->AddComponent<WeatherSystem>();
    const char* names[] = {"BG", "MG", "FG"};
    for (int i = 0; i < 3; ++i) {
      auto* go = GameObject::Create(names[i], root);
      go->rect().anchorMin = {0, 0};
      go->rect().anchorMax = {1, 1};
      go->rect().sizeDelta = {0, 0};
      cameras[i] = go->AddComponent<WeatherCamera>();
      layers[i] = go->AddComponent<WeatherLayer>();
      // The index becomes the layer kind, so the order of names has to match the enum's: 0
      // background, 1 middle, 2 foreground. The tests use the same index for cameras and layers.
      layers[i]->layer = static_cast<WeatherLayerKind>(i);
    }
    // The bolt hangs under FG, which places it below the foreground camera; the flash test
    // switches cameras[2] off to hide it.
    auto* bolt = GameObject::Create("Lightning", layers[2]->gameObject());
    bolt->rect().anchorMin = {0, 0};
    bolt->rect().anchorMax = {1, 1};
    bolt->rect().sizeDelta = {0, 0};
    lightning = bolt->AddComponent<Lightning>();
  }

  // Counts what a drawable would draw by collecting its quads into an empty list, so no renderer
  // is needed. The count covers this one component, not its children: asking the FG layer leaves
  // out the lightning below it.
  int QuadsOf(const ICustomDrawable* d) const {
    std::vector<DrawQuad> q;
    d->CollectQuads(q);
    return static_cast<int>(q.size());
  }
  // Setting the type alone starts a blend over transitionDuration; the second call ends it, so
  // look() equals the preset without a frame being run.
  void Apply(WeatherType t) {
    system->SetWeatherType(t);
    system->ApplyWeatherImmediately();
  }

  GameObject* root = nullptr;
  WeatherSystem* system = nullptr;
  WeatherCamera* cameras[3] = {};
  WeatherLayer* layers[3] = {};
  Lightning* lightning = nullptr;
};

TEST_F(WeatherTest, TypeNumbersAndNamesAreThePackagesOwn) {
  struct Case {
    const char* name;
    int value;
  } cases[] = {{"FOGGY", 1},         {"LIGHT_RAIN", 2},     {"THUNDER_STORM", 3},          {"PARTLY_CLOUDY", 4},
               {"MOSTLY_CLEAR", 7},  {"MOSTLY_CLOUDY", 11}, {"HEAVY_RAIN_NO_THUNDER", 12}, {"NONE", 13}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = EnumParse<WeatherType>(c.name);
    // Stops here on an unknown name, since the next lines dereference the result.
    ASSERT_TRUE(t);
    EXPECT_EQ(static_cast<int>(*t), c.value);
    EXPECT_EQ(EnumName(*t), c.name);
  }
  // The loop checks the listed names alone; the count makes a type added to the enum without a row
  // here fail.
  EXPECT_EQ(EnumTableFor<WeatherType>().entries().size(), 8u);
}

TEST_F(WeatherTest, EachPresetShowsItsWeatherAtOnce) {
  struct Case {
    WeatherType type;
    bool rain, fog, clouds, lightning;
  } cases[] = {
      {WeatherType::FOGGY, false, true, true, false},
      {WeatherType::LIGHT_RAIN, true, true, true, true},
      {WeatherType::THUNDER_STORM, true, true, true, true},
      {WeatherType::PARTLY_CLOUDY, false, false, true, false},
      {WeatherType::MOSTLY_CLEAR, false, false, true, false},
      {WeatherType::MOSTLY_CLOUDY, false, true, true, true},
      {WeatherType::HEAVY_RAIN_NO_THUNDER, true, true, true, false},
  };
  std::vector<WeatherLook> seen;
  for (auto& c : cases) {
    SCOPED_TRACE(EnumName(c.type));
    Apply(c.type);
    EXPECT_EQ(system->weatherType(), c.type);
    EXPECT_FALSE(system->transitioning());
    EXPECT_EQ(system->look(), WeatherPreset(c.type));
    EXPECT_EQ(system->look().rain > 0, c.rain);
    EXPECT_EQ(system->look().fog > 0, c.fog);
    EXPECT_EQ(system->look().clouds > 0, c.clouds);
    EXPECT_EQ(system->look().lightning > 0, c.lightning);
    // Each look is compared with all earlier ones, so the seven presets are checked pairwise, 21
    // comparisons in all.
    for (auto& other : seen) EXPECT_FALSE(other == system->look());  // every preset looks different
    seen.push_back(system->look());
    // Rain falls in the foreground only when it rains.
    if (c.rain) {
      EXPECT_GT(QuadsOf(layers[2]), 50);
    } else {
      EXPECT_LT(QuadsOf(layers[2]), 2);
    }
    EXPECT_GT(QuadsOf(layers[0]), 0);
  }
  // Heavier rain draws more streaks than light rain.
  Apply(WeatherType::LIGHT_RAIN);
  int light = QuadsOf(layers[2]);
  Apply(WeatherType::THUNDER_STORM);
  // Light is measured under LIGHT_RAIN with the same layer and size, so the ratio depends on the
  // weather: with 60 quads in light rain, the storm needs at least 121.
  EXPECT_GT(QuadsOf(layers[2]), light * 2);

  Apply(WeatherType::NONE);
  for (auto* l : layers) EXPECT_EQ(QuadsOf(l), 0);
}

TEST_F(WeatherTest, SettingWithoutApplyingBlendsOverTheTransition) {
  // Starts from a settled look without rain, so the rain read during the blend comes from the new
  // weather alone.
  Apply(WeatherType::MOSTLY_CLEAR);
  system->transitionDuration = 2;
  system->SetWeatherType(WeatherType::THUNDER_STORM);
  EXPECT_EQ(system->weatherType(), WeatherType::THUNDER_STORM);
  EXPECT_TRUE(system->transitioning());
  // The type changes at once but the look does not: no frame has run, so the blend still stands at
  // its start.
  EXPECT_EQ(system->look().rain, 0);
  // At 60 frames a second this is 1 s of the 2 s blend, hence the wide band around the middle. The
  // 61 frames further down bring it to 121, one more than 2 s needs, which leaves room for
  // rounding.
  Frames(60);
  float rain = system->look().rain;
  EXPECT_GT(rain, 0.2f);
  EXPECT_LT(rain, 0.8f);
  Frames(61);
  EXPECT_FALSE(system->transitioning());
  EXPECT_EQ(system->look(), WeatherPreset(WeatherType::THUNDER_STORM));

  // Applying at once ends a blend midway.
  system->SetWeatherType(WeatherType::FOGGY);
  // About 0.17 s into a 2 s blend, so it is still running when the immediate call cuts it short.
  Frames(10);
  system->ApplyWeatherImmediately();
  EXPECT_EQ(system->look(), WeatherPreset(WeatherType::FOGGY));
}

TEST_F(WeatherTest, CamerasDecideWhichLayersDraw) {
  Apply(WeatherType::THUNDER_STORM);
  for (int off = 0; off < 3; ++off) {
    SCOPED_TRACE(off);
    // One camera is off at a time and is switched back on before the next turn, so each turn
    // checks that the other two layers are unaffected.
    cameras[off]->SetEnabled(false);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(layers[i]->visible(), i != off);
      EXPECT_EQ(QuadsOf(layers[i]) > 0, i != off);
    }
    cameras[off]->SetEnabled(true);
  }
  // A camera whose object is inactive counts as off; a layer elsewhere can name its camera.
  auto* elsewhere = GameObject::Create("Cam");
  auto* cam = elsewhere->AddComponent<WeatherCamera>();
  // MG still has its own enabled camera, so the layer going blank below shows that the named
  // camera takes precedence.
  layers[1]->camera = cam;
  elsewhere->SetActive(false);
  EXPECT_EQ(QuadsOf(layers[1]), 0);
  elsewhere->SetActive(true);
  EXPECT_GT(QuadsOf(layers[1]), 0);

  // Hiding the weather object hides every layer, even one placed outside it.
  auto* outside = GameObject::Create("LooseLayer");
  // This object is not under root and has no camera. Once given a weather system it draws all the
  // same, so a layer without a camera is not held back.
  auto* loose = outside->AddComponent<WeatherLayer>();
  loose->layer = WeatherLayerKind::Foreground;
  EXPECT_EQ(QuadsOf(loose), 0);  // no weather system to draw
  loose->weather = system;
  EXPECT_GT(QuadsOf(loose), 0);
  // Loose is not a child of root, so it can go blank only through its link to the weather system.
  root->SetActive(false);
  EXPECT_EQ(QuadsOf(loose), 0);
  root->SetActive(true);
  EXPECT_GT(QuadsOf(loose), 0);
}

TEST_F(WeatherTest, RainMovesWithTimeAndStaysInItsLayer) {
  Apply(WeatherType::HEAVY_RAIN_NO_THUNDER);
  std::vector<DrawQuad> before, after;
  layers[2]->CollectQuads(before);
  Frames(3);
  layers[2]->CollectQuads(after);
  // Has to stop the test on a mismatch: the loop below indexes both lists with the same i.
  ASSERT_EQ(before.size(), after.size());
  int moved = 0;
  for (size_t i = 0; i < before.size(); ++i) moved += before[i].corners[0] != after[i].corners[0];
  EXPECT_GT(moved, static_cast<int>(before.size()) * 9 / 10);
  for (auto& q : after) {
    // A streak's head stays inside the layer; its slanted tail may reach a little past it.
    Vec2 c = (q.corners[0] + q.corners[2]) * 0.5f;
    // Positions are measured from the layer's centre, so the limits are half its size plus the
    // slack: 568 + 40 = 608 across and 384 + 80 = 464 up or down.
    EXPECT_LE(std::fabs(c.x), 1136 / 2.f + 40);
    EXPECT_LE(std::fabs(c.y), 768 / 2.f + 80);
  }
}

TEST_F(WeatherTest, LightningFlashesOnlyWhileSwitchedOn) {
  Apply(WeatherType::THUNDER_STORM);
  lightning->minInterval = 1;
  lightning->maxInterval = 2;
  lightning->SetOn(false);
  lightning->SetOn(true);  // switching on schedules the next strike with the new intervals
  ASSERT_TRUE(lightning->isOn());
  int drawnFrames = 0;
  // 300 frames are 5 s. With 1 to 2 s between strikes that gives at least two (5 / 2 = 2.5) and at
  // most five, the bounds checked below.
  for (int i = 0; i < 60 * 5; ++i) {
    Frames(1);
    drawnFrames += QuadsOf(lightning) > 0;
  }
  EXPECT_GE(lightning->flashCount(), 2);
  EXPECT_LE(lightning->flashCount(), 5);
  EXPECT_GT(drawnFrames, 0);

  lightning->SetOn(false);
  EXPECT_FALSE(lightning->isOn());
  EXPECT_FALSE(lightning->gameObject()->activeSelf());
  int flashes = lightning->flashCount();
  // A strike asked for while switched off has to be dropped, not saved up: nothing draws in the
  // next 5 s and the count stays where it was.
  lightning->Flash();
  for (int i = 0; i < 60 * 5; ++i) {
    Frames(1);
    EXPECT_EQ(QuadsOf(lightning), 0);
  }
  EXPECT_EQ(lightning->flashCount(), flashes);

  lightning->SetOn(true);
  lightning->Flash();
  EXPECT_TRUE(lightning->flashing());
  EXPECT_GT(QuadsOf(lightning), 3);  // the sky flash and a bolt of several segments
  cameras[2]->SetEnabled(false);     // its layer's camera hides it too
  EXPECT_EQ(QuadsOf(lightning), 0);
}

TEST_F(WeatherTest, LightningStrikesAsOftenAsTheWeatherAllows) {
  lightning->minInterval = 1;
  lightning->maxInterval = 2;
  struct Case {
    WeatherType type;
    int minFlashes, maxFlashes;  // in 30 s
  } cases[] = {{WeatherType::THUNDER_STORM, 15, 30},
               {WeatherType::LIGHT_RAIN, 3, 9},
               {WeatherType::MOSTLY_CLEAR, 0, 0},
               {WeatherType::HEAVY_RAIN_NO_THUNDER, 0, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(EnumName(c.type));
    Apply(c.type);
    // Off and on again schedules a fresh strike under this case's weather, so a wait left from the
    // previous case does not carry over. The count runs on across cases, hence the difference from
    // before.
    lightning->SetOn(false);
    lightning->SetOn(true);
    int before = lightning->flashCount();
    Frames(60 * 30);
    int n = lightning->flashCount() - before;
    EXPECT_GE(n, c.minFlashes);
    EXPECT_LE(n, c.maxFlashes);
  }
  lightning->Flash();  // a strike asked for shows in any weather
  EXPECT_TRUE(lightning->flashing());
}

TEST_F(WeatherTest, ContentSetsTheFirstWeatherWithoutABlend) {
  auto tree = LoadTreeJson(R"({"name":"Sky","components":[{"type":"WeatherSystem","weatherType":"FOGGY","transitionDuration":4}],
    "children":[{"name":"FG","components":[{"type":"WeatherCamera"},{"type":"WeatherLayer","layer":"Middle","dropCount":30}]},
                {"name":"Bolt","components":[{"type":"Lightning","minInterval":2,"maxInterval":3}]}]})",
                           "sky.json");
  ASSERT_TRUE(tree);
  auto* live = engine->AddRoot(std::move(tree));
  auto* sys = live->GetComponent<WeatherSystem>();
  ASSERT_TRUE(sys);
  EXPECT_EQ(sys->weatherType(), WeatherType::FOGGY);
  // No frame has run since the tree was added, so a blend, 4 s long here, would still be under way
  // and fail these checks.
  EXPECT_FALSE(sys->transitioning());
  EXPECT_EQ(sys->look(), WeatherPreset(WeatherType::FOGGY));
  auto* layer = live->Find("FG")->GetComponent<WeatherLayer>();
  // The object is called FG but its layer is set to Middle: the field decides, not the name.
  EXPECT_EQ(layer->layer, WeatherLayerKind::Middle);
  EXPECT_EQ(layer->dropCount, 30);
  EXPECT_FLOAT_EQ(live->Find("Bolt")->GetComponent<Lightning>()->minInterval, 2);
}

}  // namespace
