// The close-ups that play an animation once their items are used: what each gives or shows at
// the start and at the end, in that order; and the mirror that the rag wipes in 100 drags.
#include <gtest/gtest.h>

#include "game/flow/effects.h"
#include "game/puzzles/arrange/item_anim_puzzles.h"
#include "game/puzzles/puzzle_fixture.h"
#include "game/scene/structural_composites.h"
#include "platform/core/log.h"
#include "platform/media/particles.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Plays a close-up through its item and its animation. Anim builds the box, UseAndStart brings it
// to the middle of the animation, and each test then runs on past the end. `animator` and
// `require` belong to the box built last.
class ItemAnimTest : public puzzle_testing::PlayFixture {
 protected:
  // The controller file is written in the constructor so that it is there when Anim calls
  // SetController.
  ItemAnimTest() { WriteResource("Anims/Play.json", puzzle_testing::kPlayController); }

  // A close-up with one required item and an animated figure; `more` configures the puzzle.
  template <class P, class F>
  PuzzleBox Anim(F&& more) {
    return MakePuzzle("Anim", [&](GameObject& g, PuzzleBox& b) {
      auto* p = g.AddComponent<P>();
      auto figure = GameObject::CreateDetached("Figure");
      animator = figure->AddComponent<Animator>();
      animator->SetController("Anims/Play");
      p->_animator = animator;
      p->_puzzleable = b.puzzleable;
      // The item goes on a socket of its own, tapped as the player taps it.
      auto socket = GameObject::CreateDetached("Socket");
      auto* sc = socket->AddComponent<SaveableContainerObject>();
      sc->_containerType = ContainerType::REQUIRE_INVENTORY;
      sc->_uniqueName = "Anim_Socket";
      auto* click = socket->AddComponent<Clickable>();
      require = socket->AddComponent<RequireInventory>();
      require->_requiredInventoryName = "key";
      sc->_components = {click, require};
      // Puzzle and socket share this one requirement: the socket lists it as its component, and
      // the puzzle refers to it to know when the item has been used.
      p->_requireInventories.emplace_back(require);
      g.AdoptChild(std::move(figure));
      g.AdoptChild(std::move(socket));
      // `more` runs last, so it can override what is set above, for example mark the puzzle solved
      // before its first frame.
      more(g, b, *p);
    });
  }
  Image* AddImage(GameObject& parent, const std::string& name) {
    auto obj = GameObject::CreateDetached(name);
    auto* img = obj->AddComponent<Image>();
    parent.AdoptChild(std::move(obj));
    return img;
  }
  // Uses the item, then runs to the middle of the animation.
  template <class P>
  void UseAndStart(PuzzleBox& box) {
    // A frame runs first so that the close-up has started before the item is used. The 0.25 s
    // afterwards must end inside the animation; the tests that wait 0.4 s more find it over at
    // 0.65 s. An ASSERT that fails in here leaves only this helper, not the calling test.
    Frames(1);
    Give("key");
    ASSERT_TRUE(box.root->GetComponent<P>()->SolveByTool());
    ASSERT_FALSE(Holds("key")) << "the item is used up";
    Seconds(0.25f);
    ASSERT_TRUE(box.root->GetComponent<P>()->_isPlayingAnim);
    ASSERT_FALSE(box.puzzleable->_hasSolved);
  }

  Animator* animator = nullptr;
  RequireInventory* require = nullptr;
};

TEST_F(ItemAnimTest, TheItemGiversGiveTheirItemOnlyWhenTheAnimationHasEnded) {
  // The tag carries only a type, which lets one lambda run the same checks for three puzzle
  // classes.
  auto run = [&](auto tag) {
    using P = typename decltype(tag)::type;
    auto box = Anim<P>([](GameObject&, PuzzleBox&, P& p) { p._inventoryName = "gem"; });
    UseAndStart<P>(box);
    EXPECT_FALSE(Holds("gem")) << "nothing given before the animation ends";
    EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
    Seconds(0.4f);
    EXPECT_TRUE(box.puzzleable->_hasSolved);
    EXPECT_TRUE(Holds("gem"));
    EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
    // The gem is taken away again, or the next class would fail the check that nothing is given
    // before the end.
    inventory->RemoveInventory(Slot("gem"));
  };
  run(std::type_identity<PuzzleRequireAnimReceiveInventory>{});
  run(std::type_identity<PuzzleFillBucket>{});
  run(std::type_identity<PuzzleGasPump>{});
}

TEST_F(ItemAnimTest, TheNoteGiversAddTheirNoteAtTheEnd) {
  auto box = Anim<PuzzleRequireAnimReceiveSolution>(
      [](GameObject&, PuzzleBox&, PuzzleRequireAnimReceiveSolution& p) { p._noteSolution = EntryName::HARP; });
  UseAndStart<PuzzleRequireAnimReceiveSolution>(box);
  // Looked up at 0.25 s and again at 0.65 s, so the note must arrive between the two.
  EXPECT_FALSE(ctl->DoesNoteExist(EntryName::HARP));
  Seconds(0.4f);
  EXPECT_TRUE(ctl->DoesNoteExist(EntryName::HARP));

  // Nothing is configured here, so the note that appears is chosen by PuzzleRagMirror itself.
  auto mirror = Anim<PuzzleRagMirror>([](GameObject&, PuzzleBox&, PuzzleRagMirror&) {});
  UseAndStart<PuzzleRagMirror>(mirror);
  EXPECT_FALSE(ctl->DoesNoteExist(EntryName::CRANK_LIBRARY));
  Seconds(0.4f);
  EXPECT_TRUE(ctl->DoesNoteExist(EntryName::CRANK_LIBRARY)) << "the note the lever bookcase needs";
}

TEST_F(ItemAnimTest, TheGramophoneShowsItsKeyWhenTheAnimationStarts) {
  Image *door = nullptr, *key = nullptr;
  auto box = Anim<PuzzleGramophone>([&](GameObject& g, PuzzleBox&, PuzzleGramophone& p) {
    door = AddImage(g, "Door");
    key = AddImage(g, "Key");
    p._gramophoneDoor = door;
    p._pickableKeyImage = key;
  });
  Frames(1);
  EXPECT_TRUE(door->enabled());
  // The key is hidden by the puzzle's start: AddImage leaves the picture as it was created.
  EXPECT_FALSE(key->enabled());
  UseAndStart<PuzzleGramophone>(box);
  // Checked while the puzzle is still unsolved, unlike the item givers, whose reward waits for the
  // end.
  EXPECT_TRUE(key->enabled());
}

TEST_F(ItemAnimTest, TheJewelryBoxFreesTheGameScenesLampChainAtTheEnd) {
  Drawable* chain = nullptr;
  Image* open = nullptr;
  // The chain lives in another close-up, the room, and is listed in that container's components.
  // The jewelry box reaches it only through _lampChainDrawable.
  MakePuzzle("Room", [&](GameObject& g, PuzzleBox& b) {
    auto obj = GameObject::CreateDetached("LampChain");
    chain = obj->AddComponent<Drawable>();
    chain->_image = obj->AddComponent<Image>();
    // The chain starts out locked: both flags must be cleared by the box's ending, as checked at
    // the end of this part.
    chain->_disabledOnAwake = true;
    chain->_unclickable = true;
    chain->_spriteName = "key";
    b.container->_components.emplace_back(chain);
    g.AdoptChild(std::move(obj));
  });
  Frames(1);
  // Hidden before the box is played, so that the picture seen later can come only from the box's
  // ending.
  chain->SetVisible(false);
  auto box = Anim<PuzzleJewelryBox>([&](GameObject& g, PuzzleBox&, PuzzleJewelryBox& p) {
    open = AddImage(g, "Open");
    p._chestOpen = open;
    p._lampChainDrawable = chain;
  });
  Frames(1);
  EXPECT_FALSE(open->enabled()) << "closed while unsolved";
  UseAndStart<PuzzleJewelryBox>(box);
  EXPECT_FALSE(chain->GetImage()->enabled());
  Seconds(0.4f);
  EXPECT_TRUE(chain->gameObject()->activeSelf());
  EXPECT_TRUE(chain->GetImage()->enabled());
  ASSERT_NE(chain->GetImage()->sprite, nullptr) << "a chain hidden since the room was shown gets its picture";
  EXPECT_EQ(chain->GetImage()->sprite->name, "key");
  EXPECT_FALSE(chain->_unclickable);
  EXPECT_FALSE(chain->_disabledOnAwake);

  // A second box, solved before its first frame, shows the state on reopening. It is given no
  // chain, which must be logged and must not stop the rest of its start. Anim has replaced
  // `animator`, and `open` now points to this box's picture.
  [[maybe_unused]] auto solved = Anim<PuzzleJewelryBox>([&](GameObject& g, PuzzleBox& b, PuzzleJewelryBox& p) {
    open = AddImage(g, "Open");
    p._chestOpen = open;
    b.puzzleable->_hasSolved = true;
  });
  // Capturing from here is early enough, because the missing chain is reported during the first
  // frame.
  LogCapture log;
  Frames(1);
  EXPECT_TRUE(open->enabled());
  EXPECT_FALSE(animator->gameObject()->activeSelf()) << "the animated chest hides once solved";
  EXPECT_TRUE(log.Contains("PuzzleJewelryBox on Anim: no lamp chain"));
}

TEST_F(ItemAnimTest, TheHarpLightFadesInAtTheEnd) {
  Image* light = nullptr;
  auto box = Anim<RequireAnimHarpCoin>([&](GameObject& g, PuzzleBox&, RequireAnimHarpCoin& p) {
    light = AddImage(g, "Light");
    p._greenLight = light;
  });
  Frames(1);
  EXPECT_FLOAT_EQ(light->color.a, 0);
  UseAndStart<RequireAnimHarpCoin>(box);
  // At 0.55 s the puzzle is solved but the light is still fading in; at 0.9 s the fade is
  // complete. So solving does not wait for the light.
  Seconds(0.3f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_LT(light->color.a, 1);
  Seconds(0.35f);
  EXPECT_FLOAT_EQ(light->color.a, 1);
}

TEST_F(ItemAnimTest, TheFishingDiamondsBackButtonWorksOnlyOnceTheContainerIsSpent) {
  Image* back = nullptr;
  CanvasGroup* objects = nullptr;
  auto box = Anim<PuzzleFishingDiamond>([&](GameObject& g, PuzzleBox&, PuzzleFishingDiamond& p) {
    back = AddImage(g, "Back");
    objects = g.AddComponent<CanvasGroup>();
    p._backButton = back;
    p._objCanvasGroup = objects;
  });
  Frames(1);
  auto* fish = box.root->GetComponent<PuzzleFishingDiamond>();
  // The test does not set _rootSaveable; the puzzle has found its container by the end of the
  // first frame.
  EXPECT_EQ(fish->_rootSaveable.get(), box.container) << "the container it sits in";
  EXPECT_FLOAT_EQ(back->color.a, 0);
  // Called too early on purpose: neither the game state nor the objects' input may change.
  fish->OnBackOutPuzzle();
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY) << "ignored while unsolved";
  EXPECT_TRUE(objects->interactable);
  UseAndStart<PuzzleFishingDiamond>(box);
  // The first wait ends the animation and spends the container; the second lets the back button
  // fade in. Only then is _hasBackButtonActivated expected.
  Seconds(0.4f);
  EXPECT_TRUE(box.container->_isInvalid);
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(back->color.a, 1);
  EXPECT_TRUE(fish->_hasBackButtonActivated);

  // The inventory is opened first, so that finding it closed afterwards shows that backing out
  // closes it.
  inventory->SetVisible(true, true);
  fish->OnBackOutPuzzle();
  EXPECT_EQ(ctl->GetGameState(), GameState::IN_TRANSITION);
  EXPECT_FALSE(objects->interactable);
  EXPECT_FALSE(inventory->isVisible);
  // The objects fade out during the transition, and the game returns to PLAY once that is over.
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(objects->alpha, 0);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
}

TEST_F(ItemAnimTest, AFireplaceStopsItsFireWhenASolvedCloseUpHides) {
  auto* effects = GameObject::Create("Particles")->AddComponent<ParticleCollection>();
  auto fire = GameObject::CreateDetached("Fire");
  GameObject::Create("Flames", fire.get())->AddComponent<ParticleSystem>();
  auto* unit = fire->AddComponent<ParticleUnit>();
  // The move hands over ownership of the object without relocating it, so `unit` stays valid.
  effects->gameObject()->AdoptChild(std::move(fire));
  // The collection is indexed by the enum value, so it needs one slot more than that value: for a
  // value of 3, slots 0 to 3. The other slots stay empty.
  effects->_particles.resize(static_cast<size_t>(ParticleType::FIREPLACE) + 1);
  effects->_particles[static_cast<size_t>(ParticleType::FIREPLACE)] = unit;
  ctl->_particleCollection = effects;
  auto box = Anim<PuzzleFireplace>([](GameObject&, PuzzleBox&, PuzzleFireplace& p) { p._noteSolution = EntryName::FIREPLACE; });
  auto* fireplace = box.root->GetComponent<PuzzleFireplace>();
  Frames(1);
  effects->PlayParticle(ParticleType::FIREPLACE);
  Frames(1);
  // The first OnHide comes before solving and must leave the fire alone; the second, after
  // solving, must put it out.
  fireplace->OnHide();
  EXPECT_TRUE(unit->gameObject()->activeSelf()) << "an unsolved fireplace keeps burning";
  UseAndStart<PuzzleFireplace>(box);
  Seconds(0.4f);
  EXPECT_TRUE(ctl->DoesNoteExist(EntryName::FIREPLACE));
  // The fire still burns after the solve, so it is OnHide that stops it and not the animation's
  // end.
  ASSERT_TRUE(unit->gameObject()->activeSelf());
  fireplace->OnHide();
  EXPECT_FALSE(unit->gameObject()->activeSelf());
}

// ---- the mirror ------------------------------------------------------------------------------

class MirrorTest : public puzzle_testing::PlayFixture {
 protected:
  // Builds the wiping area directly, without an animation or a socket. The item named "rope" plays
  // the rag in these tests and "key" the wrong item. With `withMask` false the area has no picture
  // to move.
  PuzzleBox Mirror(bool withMask = true) {
    return MakePuzzle("Mirror", [&](GameObject& g, PuzzleBox& b) {
      area = g.AddComponent<RagMirrorArea>();
      area->_requiredInventoryName = "rope";
      area->_puzzleable = b.puzzleable;
      if (withMask) {
        auto m = GameObject::CreateDetached("Mask");
        mask = m->AddComponent<Image>();
        area->_mirrorMask = mask;
        g.AdoptChild(std::move(m));
      }
    });
  }
  // Each call to OnDrag is one drag event. The default position repeats, so the count depends on
  // the number of events and not on the distance covered.
  void Drag(int times, Vec2 at = {400, 300}) {
    for (int i = 0; i < times; ++i) {
      PointerEventData e;
      e.position = at;
      area->OnDrag(e);
    }
  }
  RagMirrorArea* area = nullptr;
  Image* mask = nullptr;
};

TEST_F(MirrorTest, AHundredDragsWithTheRagSelectedWipeItAndUseTheRagUp) {
  auto box = Mirror();
  Give("rope");
  Give("key");
  Frames(1);
  // Holding the rag is not enough, it must be the selected item. These 30 drags and the 30 with
  // the key leave the counter at 0, so the 99 that follow stop one short of solving.
  Drag(30);
  EXPECT_EQ(area->onSolvingCounter, 0) << "no item selected: drags only move the mask";
  Select("key");
  Drag(30);
  EXPECT_EQ(area->onSolvingCounter, 0) << "the wrong item";
  Select("rope");
  Drag(99);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(Holds("rope"));
  // The hundredth counted drag solves the puzzle and takes the rag.
  Drag(1, {410, 300});
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_FALSE(Holds("rope")) << "the rag is used up";
  EXPECT_TRUE(Holds("key"));
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  Vec2 before = mask->rectTransform().position();
  Drag(1, {100, 100});
  EXPECT_NE(mask->rectTransform().position(), before) << "the mask follows the finger";
  EXPECT_EQ(area->onSolvingCounter, 100) << "no counting once solved";
}

TEST_F(MirrorTest, WithoutAMaskItLogsAndStillCountsAndSolveFinishesTheWipe) {
  LogCapture log;
  auto box = Mirror(false);
  Frames(1);
  EXPECT_TRUE(log.Contains("RagMirrorArea on Mirror: no mirror mask"));
  // Without the rag in the inventory, the tool must refuse and leave the counter untouched.
  EXPECT_FALSE(area->SolveByTool());
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "the tool needs the rag too";
  EXPECT_EQ(area->onSolvingCounter, 0);
  Give("rope");
  Select("rope");
  Drag(40);
  Give("key");
  // The key is selected on purpose, to show that the tool does not depend on the player having
  // selected the rag.
  ASSERT_TRUE(inventory->SelectInventory("key"));
  EXPECT_TRUE(area->SolveByTool()) << "it takes the rag itself";
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  // The tool completes the count from 40 up to the full number instead of leaving it where the
  // drags stopped.
  EXPECT_EQ(area->onSolvingCounter, RagMirrorArea::ON_SOLVED_COUNT);
}

}  // namespace
