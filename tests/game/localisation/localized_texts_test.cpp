// Text lookups with their fall-backs, and texts bound to identifiers.
#include <gtest/gtest.h>

#include "game/localisation/localized_texts.h"
#include "support/test_support.h"

using namespace platform;

namespace {

class LocalisationTest : public testing_support::EngineTest {
 protected:
  LocalisationTest() {
    // "multi" holds a real line break inside its value, and "slash" a backslash followed by n. The
    // expected texts show that the first is accepted and the second is left as two characters.
    WriteResource("localized_texts_en.txt", R"({"door": "Door", "only_en": "English only", "multi": "line one
line two", "slash": "a\nb"})");
    // The "broken" entry has no colon. Reading must carry on past it, or "after" would not be
    // found.
    WriteResource("localized_texts_it.txt", R"({"door": "Porta", "broken" x, "after": "dopo"})");
  }
  LocalizedTextManager* Make() {
    return GameObject::Create("texts")->AddComponent<LocalizedTextManager>();
  }
};

TEST_F(LocalisationTest, FallsBackToEnglishThenMarker) {
  LogCapture log;  // ten tables are missing in this fixture
  auto* m = Make();
  ASSERT_EQ(LocalizedTextManager::Instance, m);
  struct Case {
    const char* lang;
    const char* id;
    const char* expected;
  };
  for (auto c : {Case{"it", "door", "Porta"}, Case{"it", "only_en", "English only"}, Case{"de", "door", "Door"},
                 Case{"it", "nowhere", "??"}, Case{"en", "multi", "line one\nline two"}, Case{"en", "slash", "a\\nb"},
                 Case{"it", "after", "dopo"}}) {
    EXPECT_EQ(m->GetLocalizedText(c.lang, c.id), c.expected) << c.lang << " " << c.id;
  }
  EXPECT_TRUE(log.Contains("localized_texts_de")) << "a missing table is reported";
}

TEST_F(LocalisationTest, SecondManagerDestroysItselfAndTextsBind) {
  LogCapture log;
  auto* first = Make();
  auto* second = Make();
  Ref<LocalizedTextManager> weak(second);
  // No frame has passed, so the second manager must already count as destroyed when Make()
  // returns.
  EXPECT_FALSE(weak);
  EXPECT_EQ(LocalizedTextManager::Instance, first);

  auto* obj = GameObject::Create("label");
  auto* text = obj->AddComponent<Text>();
  auto* lt = obj->AddComponent<LocalizedText>();
  lt->_textId = "door";
  lt->SetLocalizedText("it");
  EXPECT_EQ(text->text, "Porta");

  auto* autoTexts = GameObject::Create("auto")->AddComponent<AutoLocalizedTexts>();
  autoTexts->_localizedTexts.emplace_back(lt);
  // The text still says "Porta" from the direct call, so "Door" proves that the automatic pass
  // rewrote it within one frame.
  Frames(1);
  EXPECT_EQ(text->text, "Door") << "no settings record: English";
  Destroy(first->gameObject());
  Frames(1);
  EXPECT_EQ(LocalizedTextManager::Instance, nullptr);
}

}  // namespace
