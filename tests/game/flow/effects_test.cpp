// Weather through the effects manager, particle units and the particle camera's field of view.
#include <gtest/gtest.h>

#include "game/flow/effects.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Drives weather and particle effects through the components that own them. The fixture wires an
// effects manager to a weather system and a lightning object by hand, and the tests then switch
// weather types and check the system's state and the lightning's active flag. The particle test
// builds a collection with a single one-shot unit and follows it through play, stop and its own
// end. The field of view is checked as a plain function of screen size.
class EffectsTest : public testing_support::EngineTest {
 protected:
  EffectsTest() {
    auto* weather = GameObject::Create("Weather");
    system = weather->AddComponent<WeatherSystem>();
    auto* bolt = GameObject::Create("Lightning", weather);
    bolt->AddComponent<Lightning>();
    fx = GameObject::Create("FX")->AddComponent<FXManager>();
    fx->_weatherSystem = system;
    fx->_weatherObject = weather;
    fx->_lightningBolt = bolt;
  }
  WeatherSystem* system;
  FXManager* fx;
};

TEST_F(EffectsTest, WeatherTypesDriveThePackageAndTheLightning) {
  struct Case {
    FXType type;
    bool lightning;
  };
  for (Case c : {Case{FXType::THUNDER_STORM, true}, Case{FXType::FOGGY, false}, Case{FXType::PARTLY_CLOUDY, true},
                 Case{FXType::MOSTLY_CLEAR, false}, Case{FXType::LIGHT_RAIN, true}, Case{FXType::HEAVY_RAIN_NO_THUNDER, false}}) {
    SCOPED_TRACE(EnumName(c.type));
    fx->SetWeatherType(c.type);
    // The two enums are separate types that must agree in their numeric values, so inserting a
    // type in just one of them breaks this.
    EXPECT_EQ(static_cast<int>(system->weatherType()), static_cast<int>(c.type));
    EXPECT_FALSE(system->transitioning()) << "applied at once";
    EXPECT_EQ(fx->_lightningBolt->activeSelf(), c.lightning);
  }
  // Sets a known weather first, so the next check can tell a kept value from a default.
  fx->SetWeatherType(FXType::THUNDER_STORM);
  fx->SetWeatherType(FXType::NONE);
  EXPECT_EQ(system->weatherType(), WeatherType::THUNDER_STORM) << "NONE keeps the package's last weather";
  EXPECT_FALSE(fx->_lightningBolt->activeSelf());
  fx->HideIfNoWeatherSelected();
  EXPECT_EQ(system->weatherType(), WeatherType::MOSTLY_CLEAR);
  fx->ResetWeather();
  EXPECT_EQ(fx->_currentPlayingFX, FXType::NONE);
  fx->SetActiveWeather(false);
  EXPECT_FALSE(fx->_weatherObject->activeSelf());
}

TEST_F(EffectsTest, ParticleUnitsPlayStopAndSwitchThemselvesOff) {
  auto* collection = GameObject::Create("Particles")->AddComponent<ParticleCollection>();
  auto* unitObj = GameObject::Create("Burst", collection->gameObject());
  auto* emitterObj = GameObject::Create("Emitter", unitObj);
  auto* ps = emitterObj->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->duration = 0.2f;
  auto* unit = unitObj->AddComponent<ParticleUnit>();
  // The unit has found the emitter among its children by itself, which is why the emitter is
  // created before the unit component is added.
  ASSERT_EQ(unit->_particleSystems.size(), 1u);
  collection->_particles.emplace_back(unit);  // index 0: FIREPLACE

  // Neither a type without a particle nor an index past the end of the list may disturb the
  // collection.
  collection->PlayParticle(ParticleType::NONE);
  collection->StopParticle(ParticleType::DEW_DROPS);  // no unit at that index: nothing
  collection->PlayParticle(ParticleType::FIREPLACE);
  EXPECT_TRUE(unitObj->activeSelf());
  collection->SetPos(ParticleType::FIREPLACE, {10, 20});
  EXPECT_NEAR(unitObj->rect().position().x, 10, 1e-3);
  collection->StopParticle(ParticleType::FIREPLACE);
  EXPECT_FALSE(unitObj->activeSelf());

  collection->PlayParticle(ParticleType::FIREPLACE);
  // Far more frames than the 0.2 s burst needs, leaving time for its last particles to end.
  Frames(240);
  EXPECT_FALSE(unitObj->activeSelf()) << "a one-shot effect switches itself off when done";
}

TEST(ParticleCamera, FieldOfViewFollowsTheScreenShape) {
  EXPECT_FLOAT_EQ(ParticleCameraScaler::FieldOfViewFor(2048, 1536), 60);
  // The much wider screen gets a narrower angle, while 4:3 and the moderately wider 1136 x 768
  // both stay at 60.
  EXPECT_NEAR(ParticleCameraScaler::FieldOfViewFor(2436, 1125), 41.0f, 0.05f);
  EXPECT_FLOAT_EQ(ParticleCameraScaler::FieldOfViewFor(1136, 768), 60);
}

}  // namespace
