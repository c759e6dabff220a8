// The rotation wing's shipped close-ups can be solved as they stand, in the wing's order: each
// turns, plucks or sweeps to its answer through its own rules once its note and item are there,
// refuses before, and the window and the compass give the notes the next puzzles need.
#include <gtest/gtest.h>

#include "game/puzzles/puzzle_fixture.h"
#include "game/puzzles/tool_solvable.h"
#include "game/ui/sprite_collection.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

using namespace platform;

namespace {

class RotationWingCloseUps : public puzzle_testing::PlayFixture {
 protected:
  RotationWingCloseUps() {
    Resources::SetContentRoot(testing_support::SourceDir() + "/content");
    SpriteCollection::Instance->Atlases = {"Sheets/Items", "Sheets/Rotation"};
  }
};

TEST_F(RotationWingCloseUps, EachSolvesOnceItsNoteAndItemAreThere) {
  struct Case {
    const char* closeUp;
    EntryName note;
    const char* itemSlot;     // the RequireInventory its pieces wait for, if any
    const char* solvedPart;   // the part whose Puzzleable counts the solution
    EntryName gives = EntryName::EMPTY;
  };
  for (const Case& c : {Case{"RotationNatureSymbols", EntryName::EMPTY, nullptr, "Lid"},
                        Case{"CyclingFlowers", EntryName::FLOWER_PETALS, nullptr, "Bed"},
                        Case{"RotationColoredPattern", EntryName::EMPTY, nullptr, "Plate"},
                        Case{"RotationStainedGlass", EntryName::EMPTY, "Boss", "Window", EntryName::THEATER_COMPASS},
                        Case{"RotationCompass", EntryName::THEATER_COMPASS, "Socket", "Face", EntryName::NIXIE_CLOCK},
                        Case{"CyclingLionStatue", EntryName::NIXIE_CLOCK, nullptr, "Statue"}}) {
    SCOPED_TRACE(c.closeUp);
    LogCapture log;
    const GameObject* tmpl = Resources::LoadTemplate(std::string("Puzzles/") + c.closeUp);
    ASSERT_NE(tmpl, nullptr);
    GameObject* host = GameObject::Create(std::string("Host") + c.closeUp);
    GameObject* closeUp = Instantiate(tmpl, host);
    Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "its content is sound";
    auto solvers = closeUp->GetComponentsInChildren<IToolSolvable>(true);
    ASSERT_EQ(solvers.size(), 1u);
    IToolSolvable* tool = solvers[0];
    GameObject* part = closeUp->FindChild(c.solvedPart);
    ASSERT_NE(part, nullptr);
    auto* solved = part->GetComponent<Puzzleable>();
    ASSERT_NE(solved, nullptr);
    if (c.itemSlot) {
      GameObject* slot = closeUp->FindChild(c.itemSlot);
      ASSERT_NE(slot, nullptr);
      auto* req = slot->GetComponent<RequireInventory>();
      ASSERT_NE(req, nullptr);
      if (c.note == EntryName::EMPTY) {
        EXPECT_FALSE(tool->SolveByTool()) << "before its item";
      }
      req->_hasInventoryUsed = true;
    }
    // A note the wing gives is held by now; the others lie in the rooms.
    if (c.note != EntryName::EMPTY && !ctl->DoesNoteExist(c.note)) {
      EXPECT_FALSE(tool->SolveByTool()) << "before its note";
      ctl->AddNewNoteSolution(c.note);
    }
    EXPECT_FALSE(solved->_hasSolved);
    EXPECT_TRUE(tool->SolveByTool());
    Seconds(1.5f);
    EXPECT_TRUE(solved->_hasSolved);
    if (c.gives != EntryName::EMPTY) {
      EXPECT_TRUE(ctl->DoesNoteExist(c.gives)) << "gives the next puzzle's note";
    }
  }
}

}  // namespace
