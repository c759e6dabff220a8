// The shipped start-up templates hold the hosts and systems the game relies on. They mix
// framework and game types, so they are checked here, where every module is linked.
#include <gtest/gtest.h>

#include "framework/core/engine.h"
#include "framework/serialization/persisters.h"
#include "game/crosspromo/crosspromo_data.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

namespace {

class ShippedStartupContent : public testing_support::EngineTest {
 protected:
  ShippedStartupContent() { platform::Resources::SetContentRoot(testing_support::SourceDir() + "/content"); }
};

TEST_F(ShippedStartupContent, PersisterHostHoldsTheCrossPromotionPersister) {
  platform::LogCapture log;
  const platform::GameObject* t = platform::Resources::LoadTemplate("Startup/GamePersisters");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->GetComponent<Brindle::Serialization::GamePersisters>(), nullptr);
  EXPECT_NE(t->GetComponentInChildren<CrossPromoPersister>(true), nullptr);
  const platform::GameObject* e = platform::Resources::LoadTemplate("Startup/BrindleEngine");
  ASSERT_NE(e, nullptr);
  auto& systems = e->GetComponent<Brindle::Core::BrindleEngine>()->m_systemTemplates;
  EXPECT_NE(std::find(systems.begin(), systems.end(), "Startup/CrossPromo"), systems.end());
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

}  // namespace
