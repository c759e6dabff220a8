// Pictures of pooled containers: fading in and out with their container, hit tests, changed and
// multi-state sprites, item pictures, and their records through a save file.
#include <gtest/gtest.h>

#include "game/scene/structural_composites.h"
#include "platform/ui/events.h"
#include "presentation_fixture.h"

using namespace platform;
using presentation_testing::PresentationTest;

// The spy is cloned with the templates, so it is registered (once, here).
PLATFORM_REGISTER_TYPE(presentation_testing::Spy, "PresentationTestSpy");

namespace {

// An empty subclass is enough to give these tests their own suite name; the pool, clock and event
// helpers they call are shared through PresentationTest.
class ImageTest : public PresentationTest {};

// Follows one container through a whole cycle on the fixture's clock. The picture is sampled
// partway and after the end of the fade in, then before, during and after the fade out, and at
// last the same container is given a new record.
TEST_F(ImageTest, FadesInOnActivationAndOutBeforeReturningToThePool) {
  auto* pool = MakePool<Drawable>("Picture", ContainerType::PICKABLE);
  pool->SetupSaveable(Record("pic", ContainerType::PICKABLE, Picture("door", 1)));
  auto* c = pool->GetSaveableContainer("pic");
  ASSERT_NE(c, nullptr);
  auto* d = Get<Drawable>(c);
  Image* img = d->GetImage();
  EXPECT_EQ(d->GetSpriteName(), "door");
  EXPECT_TRUE(img->enabled());
  EXPECT_TRUE(img->raycastTarget);
  EXPECT_FLOAT_EQ(img->color.a, 0) << "a fade in starts from nothing";
  EXPECT_EQ(Heard(c, ComponentEvent::ACTIVATED), 0);
  Seconds(0.25f);
  // Only the two bounds are checked, so the test holds for any curve that is strictly between 0
  // and 1 at 0.25 s.
  EXPECT_GT(img->color.a, 0);
  EXPECT_LT(img->color.a, 1);
  // Brings the time since activation to 0.55 s, by when the fade in must be over.
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(img->color.a, 1);
  EXPECT_EQ(Heard(c, ComponentEvent::ACTIVATED), 1) << "ACTIVATED follows the end of the fade";

  // Leaving does not free the container at once. It has to stay active and keep its name until the
  // picture has faded, or a new record could take it while the old picture is still on screen.
  pool->ResetItems();  // the scene is left: TO_DEACTIVATE
  Seconds(0.1f);
  EXPECT_FLOAT_EQ(img->color.a, 1) << "the fade out waits 0.15 s";
  // The fade out ends 0.65 s after the reset. The samples fall at 0.1 s (still opaque), at 0.1 +
  // 0.5 = 0.6 s (still fading) and at 0.7 s (gone).
  Seconds(0.5f);  // 0.6 s in: still fading
  EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_EQ(c->_uniqueName, "pic");
  EXPECT_GT(img->color.a, 0);
  Seconds(0.1f);  // past 0.65 s
  EXPECT_FLOAT_EQ(img->color.a, 0) << "the picture is gone";
  EXPECT_FALSE(c->gameObject()->activeSelf()) << "and its container is free again";
  // The cleared name and the dropped sprite show that the container was reset, not merely switched
  // off.
  EXPECT_TRUE(c->_uniqueName.empty());
  EXPECT_EQ(img->sprite, nullptr);

  // The free container takes the next record.
  pool->SetupSaveable(Record("next", ContainerType::PICKABLE, Picture("door_open", 1)));
  // Comparing pointers proves that the freed container was reused and that no other one took the
  // record.
  EXPECT_EQ(pool->GetSaveableContainer("next"), c);
  EXPECT_EQ(d->GetSpriteName(), "door_open");
}

// The end of a fade out frees its container. If a forced reset left that fade running, it would
// later free a container that already holds another record.
TEST_F(ImageTest, AContainerResetMidFadeIsNotFreedLaterByThatFade) {
  auto* pool = MakePool<Drawable>("Picture", ContainerType::PICKABLE);
  pool->SetupSaveable(Record("pic", ContainerType::PICKABLE, Picture("door", 1)));
  auto* c = pool->GetSaveableContainer("pic");
  Seconds(0.6f);
  // With false as the second argument the container fades first and stays taken; with true, as in
  // the second call, it is reset at once.
  c->Activate(false, false);  // fading out...
  Seconds(0.3f);
  c->Activate(false, true);   // ...when the pool frees it by force
  // A picture kept hidden: nothing of the new record replaces the old fade.
  pool->SetupSaveable(Record("reused", ContainerType::PICKABLE, Picture("door_open", 1, true)));
  // The test means something only if the new record lands in the very container whose fade was cut
  // short.
  ASSERT_EQ(pool->GetSaveableContainer("reused"), c);
  // The interrupted fade had run 0.3 s of its 0.65 s, so a surviving one would end 0.35 s from the
  // reset, well within this second.
  Seconds(1);
  EXPECT_TRUE(c->gameObject()->activeSelf()) << "the old fade-out is gone with the reset";
  EXPECT_EQ(c->_uniqueName, "reused");
}

// The type and field names in the JSON are what content files rely on, so renaming a registered
// type or field breaks such templates. In a ref, "." is the object itself, while "Art" is the
// child that carries the picture.
TEST_F(ImageTest, ContentTemplatesNameTheCompositesAndTheirFields) {
  WriteResource("Templates/Lock.json", R"({"name": "Lock", "components": [
      {"type": "SaveableContainerObject", "_containerType": "REQUIRE_INVENTORY",
       "_components": [{"ref": ".", "component": "RequireInventoryImage"}, {"ref": ".", "component": "Animatable"}]},
      {"type": "Image"}, {"type": "Animator"},
      {"type": "RequireInventoryImage", "_image": {"ref": "Art", "component": "Image"}, "_unclickableOnChange": true,
       "_changedSpritePos": [5, 6]},
      {"type": "Animatable", "_animController": "Anims/Lock", "_isStoryAnim": true}],
    "children": [{"name": "Art", "components": [{"type": "Image"}]}]})");
  const GameObject* tmpl = Resources::LoadTemplate("Templates/Lock");
  ASSERT_NE(tmpl, nullptr);
  // The checks run on an instantiated copy, so the component references and field values have to
  // survive cloning as well as parsing.
  auto* copy = Instantiate(tmpl, game->gameObject());
  auto* c = copy->GetComponent<SaveableContainerObject>();
  auto* img = Get<RequireInventoryImage>(c);
  auto* anim = Get<Animatable>(c);
  ASSERT_NE(img, nullptr);
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(img->GetImage()->gameObject()->name(), "Art");
  EXPECT_TRUE(img->_unclickableOnChange);
  EXPECT_EQ(img->_changedSpritePos, (Vec2{5, 6}));
  EXPECT_EQ(anim->_animController, "Anims/Lock");
  // A built scene saves what the template says, before any play.
  auto rec = c->GetSaveableData();
  // The records come in the order of the container's _components list: index 0 is the image and
  // index 1 the Animatable.
  ASSERT_EQ(rec->_composites.size(), 2u);
  auto* a = dynamic_cast<AnimatableXmlData*>(rec->_composites[1].get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->_animController.value_or(""), "Anims/Lock");
  EXPECT_TRUE(a->_isStoryAnim);
  EXPECT_TRUE(dynamic_cast<ChangeableImageXmlData*>(rec->_composites[0].get())->_unclickableOnChange);
}

// A record with alpha 0 has nothing to fade, so both directions skip the timing: ACTIVATED is
// heard before any time passes, and a plain, unforced Activate(false, false) frees the container
// immediately.
TEST_F(ImageTest, AnInvisibleTapAreaIsShownAndFreedWithoutAFade) {
  auto* pool = MakePool<Drawable>("Area", ContainerType::ENTRY);
  pool->SetupSaveable(Record("area", ContainerType::ENTRY, Picture("door", 0)));
  auto* c = pool->GetSaveableContainer("area");
  ASSERT_NE(c, nullptr);
  Image* img = Get<Drawable>(c)->GetImage();
  EXPECT_EQ(Heard(c, ComponentEvent::ACTIVATED), 1) << "at once";
  EXPECT_FLOAT_EQ(img->color.a, 0);
  EXPECT_TRUE(img->enabled());
  EXPECT_TRUE(img->raycastTarget) << "invisible, but it takes taps";
  // Lets more than a whole fade in pass, to show that none was started that would raise the alpha
  // later.
  Seconds(1);
  EXPECT_FLOAT_EQ(img->color.a, 0);

  c->Activate(false, false);
  EXPECT_FALSE(c->gameObject()->activeSelf()) << "an invisible picture leaves at once";
}

// Sends pointer input through the event system instead of broadcasting a click, so that the hit
// test itself decides whether the container hears the tap.
TEST_F(ImageTest, AnInvisibleTapAreaTakesRealTapsUntilMadeUnclickable) {
  Screen::SetSize(1136, 768);
  EventSystem events(*engine);
  auto* canvas = game->gameObject()->AddComponent<Canvas>();
  canvas->ApplyScaler();
  // The Clickable has to be added to the object and also entered in the container's component
  // list, the same list a template fills through _components.
  auto* pool = MakePool<Drawable>("Area", ContainerType::ENTRY, [](GameObject* go, SaveableContainerObject* sc) {
    sc->_components.emplace_back(go->AddComponent<Clickable>());
  });
  pool->SetupSaveable(Record("area", ContainerType::ENTRY, Picture("door", 0)));
  auto* c = pool->GetSaveableContainer("area");
  // The tap point is worked out from the canvas origin after the scaler has been applied, so it
  // follows the screen size set above.
  const Vec2 centre = canvas->CanvasToScreen({0, 0});
  // A frame runs after the press and another after the release, so the two are handled as separate
  // steps.
  auto tap = [&] {
    events.PointerDown(-1, centre);
    Frames(1);
    events.PointerUp(-1, centre);
    Frames(1);
  };
  tap();
  EXPECT_EQ(Heard(c, ComponentEvent::ON_CLICK_ENTRY), 1);
  // What a clickable-activator sends to its target.
  c->GetRoot()->BroadcastEvent(ComponentEvent::SET_UNCLICKABLE, c);
  tap();
  EXPECT_EQ(Heard(c, ComponentEvent::ON_CLICK_ENTRY), 1) << "the tap falls through";
  c->GetRoot()->BroadcastEvent(ComponentEvent::SET_CLICKABLE, c);
  tap();
  // Heard counts over the whole test: the first and third taps make 2, and the second one added
  // nothing.
  EXPECT_EQ(Heard(c, ComponentEvent::ON_CLICK_ENTRY), 2);
}

// A missing sprite takes one of two ways, chosen by the record's alpha. At 0 the container is free
// again before SetupSaveable returns; at 1 it stays taken, with its image disabled, until a fade
// out has run.
TEST_F(ImageTest, AnUnknownSpriteIsLoggedAndItsContainerFreed) {
  auto* pool = MakePool<Drawable>("Picture", ContainerType::PICKABLE);
  // The size is set before InitItemPool so that the pool is initialised with it.
  pool->MAX_ITEM_IN_POOL = 2;
  pool->InitItemPool();
  // The capture has to exist before the record is set up, because the message is logged during
  // that call.
  LogCapture log;
  pool->SetupSaveable(Record("ghost", ContainerType::PICKABLE, Picture("no_such_sprite", 0)));
  EXPECT_TRUE(log.Contains("no_such_sprite"));
  EXPECT_EQ(pool->GetSaveableContainer("ghost"), nullptr) << "alpha 0 and no sprite: back to the pool at once";

  pool->SetupSaveable(Record("ghost2", ContainerType::PICKABLE, Picture("no_such_sprite", 1)));
  auto* c = pool->GetSaveableContainer("ghost2");
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(Get<Drawable>(c)->GetImage()->enabled());
  // 0.7 s covers the whole fade out, which takes 0.65 s.
  Seconds(0.7f);
  EXPECT_FALSE(c->gameObject()->activeSelf()) << "a visible picture without sprite fades out and leaves";
}

// The events an activator or a linker sends to a container, with the container as sender.
TEST_F(ImageTest, ActivatorEventsSwitchAlphaAndHitTest) {
  auto* pool = MakePool<Drawable>("Picture", ContainerType::PICKABLE);
  pool->SetupSaveable(Record("pic", ContainerType::PICKABLE, Picture("door", 1)));
  auto* c = pool->GetSaveableContainer("pic");
  Seconds(0.6f);
  auto* d = Get<Drawable>(c);
  Image* img = d->GetImage();

  // The state expected after the event, not the change it makes: a row also lists the values that
  // the event must leave alone.
  struct Case {
    ComponentEvent ev;
    float alpha;
    bool hit;
    std::string sprite;
  };
  // The rows run in order on one picture and each starts from the state the last one left, so they
  // can't be reordered freely. SET_INACTIVE swaps "door" for "plain", and neither later event
  // brings the old sprite back. SET_ACTIVE also turns off the hit test that the row before it had
  // turned on.
  const Case cases[] = {
      {ComponentEvent::SET_UNCLICKABLE, 1, false, "door"},
      {ComponentEvent::SET_CLICKABLE, 1, true, "door"},
      {ComponentEvent::SET_INACTIVE, 0, false, "plain"},
      {ComponentEvent::SET_CLICKABLE, 0, true, "plain"},
      {ComponentEvent::SET_ACTIVE, 1, false, "plain"},  // opaque, but no taps
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(EnumName(k.ev));
    c->GetRoot()->BroadcastEvent(k.ev, c);
    EXPECT_FLOAT_EQ(img->color.a, k.alpha);
    EXPECT_EQ(img->raycastTarget, k.hit);
    EXPECT_EQ(d->GetSpriteName(), k.sprite);
  }
  EXPECT_EQ(img->rectTransform().size(), (Vec2{4, 4})) << "the empty picture at its native size";

  // Sent with another container as sender, they concern someone else.
  auto* other = Loose("other", ContainerType::PICKABLE);
  // The last row left the alpha at 1, so if the picture obeyed this event the alpha would drop to
  // 0.
  c->GetRoot()->BroadcastEvent(ComponentEvent::SET_INACTIVE, other);
  EXPECT_FLOAT_EQ(img->color.a, 1);
}

// The switch arrives as an event after the record has been applied, so the save has to take the
// picture's current state and not the values it was loaded with.
TEST_F(ImageTest, AClickableSwitchIsSavedAndKeptWhenTheSceneIsEnteredAgain) {
  auto* pool = MakePool<Drawable>("Picture", ContainerType::PICKABLE);
  pool->MAX_ITEM_IN_POOL = 2;
  pool->InitItemPool();
  for (bool clickable : {true, false}) {
    SCOPED_TRACE(clickable ? "made clickable" : "made unclickable");
    auto rec = MakeRecord<DrawableXmlData>(0, [&](DrawableXmlData& r) {
      r._spriteName = "door";
      r._width = 120;
      r._height = 70;
      r._color = Color{1, 1, 1, 1};
      // The record starts out as the opposite of what the event will set. In the first round it is
      // unclickable and SET_CLICKABLE has to turn that round, so a save that merely repeated the
      // loaded record would fail.
      r._unclickable = clickable;
    });
    const std::string name = clickable ? "shy" : "open";
    pool->SetupSaveable(Record(name, ContainerType::PICKABLE, std::move(rec)));
    auto* c = pool->GetSaveableContainer(name);
    Seconds(0.6f);
    c->GetRoot()->BroadcastEvent(clickable ? ComponentEvent::SET_CLICKABLE : ComponentEvent::SET_UNCLICKABLE, c);
    auto back = ThroughFile(*c->GetSaveableData());
    // Under a new name the reloaded record gets a container of its own, so the result can't be
    // state left over in the first one.
    back._uniqueName = name + "_again";
    pool->SetupSaveable(back);
    auto* again = pool->GetSaveableContainer(name + "_again");
    ASSERT_NE(again, nullptr);
    Seconds(0.6f);
    EXPECT_EQ(Get<Drawable>(again)->GetImage()->raycastTarget, clickable);
  }
}

// A TO_DEACTIVATE broadcast makes a picture leave or not depending on who sent it: a plain
// container is ignored, an overlay is obeyed.
TEST_F(ImageTest, PicturesLeaveWithTheOverlayThatHostsThem) {
  auto* pool = MakePool<Drawable>("Picture", ContainerType::PUZZLE);
  pool->SetupSaveable(Record("piece", ContainerType::PUZZLE, Picture("door", 1)));
  auto* c = pool->GetSaveableContainer("piece");
  Seconds(0.6f);
  // The overlay is built bare and outside any pool, because here it serves only as the sender.
  auto* overlayObj = GameObject::Create("Overlay");
  auto* overlay = overlayObj->AddComponent<OverlayPuzzleContainerObject>();
  auto* plain = Loose("plain_sender", ContainerType::PICKABLE);
  c->GetRoot()->BroadcastEvent(ComponentEvent::TO_DEACTIVATE, plain);
  // Waits longer than the 0.65 s fade out, so a fade started by mistake would already have freed
  // the container.
  Seconds(0.7f);
  EXPECT_TRUE(c->gameObject()->activeSelf()) << "another plain container's leaving does not concern it";
  c->GetRoot()->BroadcastEvent(ComponentEvent::TO_DEACTIVATE, overlay);
  Seconds(0.7f);
  EXPECT_FALSE(c->gameObject()->activeSelf());
}

// The record goes to a container, out through a file, into a second container and out again, so a
// field lost in applying, collecting, writing or reading shows up at the end. Width and height,
// and x and y, have different values so that a swapped pair is noticed.
TEST_F(ImageTest, DrawableRecordRoundTripsThroughASaveFile) {
  auto* pool = MakePool<Drawable>("Picture", ContainerType::PICKABLE);
  pool->MAX_ITEM_IN_POOL = 2;
  pool->InitItemPool();
  auto rec = MakeRecord<DrawableXmlData>(0, [](DrawableXmlData& r) {
    r._spriteName = "door";
    r._width = 120;
    r._height = 70;
    r._x = -30;
    r._y = 45;
    r._color = Color{0.5f, 0.25f, 1, 1};
    r._rotation = 30;
    r._unclickable = true;
  });
  pool->SetupSaveable(Record("pic", ContainerType::PICKABLE, std::move(rec)));
  auto* c = pool->GetSaveableContainer("pic");
  Seconds(0.6f);
  auto* d = Get<Drawable>(c);
  EXPECT_EQ(d->GetWidth(), 120);
  EXPECT_EQ(d->GetPosY(), 45);
  EXPECT_EQ(d->GetRotation(), 30);
  EXPECT_FALSE(d->GetImage()->raycastTarget) << "unclickable";

  auto back = ThroughFile(*c->GetSaveableData());
  back._uniqueName = "copy";
  pool->SetupSaveable(back);
  auto* copy = pool->GetSaveableContainer("copy");
  ASSERT_NE(copy, nullptr);
  // The copy must be a different container, or values still held by the first would hide a field
  // that the file lost.
  ASSERT_NE(copy, c);
  Seconds(0.6f);
  // Collected from the second container and not read from back, so that applying the loaded record
  // is tested too.
  auto saved = copy->GetSaveableData();
  auto* r = dynamic_cast<DrawableXmlData*>(saved->_composites.at(0).get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->_spriteName.value_or(""), "door");
  EXPECT_EQ(r->_width, 120);
  EXPECT_EQ(r->_height, 70);
  EXPECT_EQ(r->_x, -30);
  EXPECT_EQ(r->_y, 45);
  // Colours are stored in 8 bits a channel.
  EXPECT_NEAR(r->_color.r, 0.5f, 1 / 255.f);
  // For example, 0.25 × 255 = 63.75, stored as 63 or 64, comes back as 0.247 or 0.251, within the
  // 1/255 allowed. Full alpha is 255 exactly, so it can be compared without that margin.
  EXPECT_NEAR(r->_color.g, 0.25f, 1 / 255.f);
  EXPECT_FLOAT_EQ(r->_color.a, 1);
  EXPECT_EQ(r->_rotation, 30);
  EXPECT_TRUE(r->_unclickable);
  EXPECT_FALSE(r->_disabledOnAwake);
}

// Covers two opposite item pictures. A picked item turns at once into the empty picture that takes
// no taps, while a reward starts hidden and is shown by a puzzle's PUZZLE_SOLVED.
TEST_F(ImageTest, PickedItemsEmptyAndRewardsAppearWhenTheirPuzzleIsSolved) {
  auto* items = MakePool<PickableImage>("Item", ContainerType::PICKABLE);
  items->SetupSaveable(Record("key", ContainerType::PICKABLE, Picture("door", 1)));
  auto* key = items->GetSaveableContainer("key");
  Seconds(0.6f);
  key->GetRoot()->BroadcastEvent(ComponentEvent::HAS_PICKED, key);
  auto* img = Get<PickableImage>(key)->GetImage();
  EXPECT_FLOAT_EQ(img->color.a, 0);
  EXPECT_FALSE(img->raycastTarget);
  EXPECT_EQ(Get<PickableImage>(key)->GetSpriteName(), "plain");

  // A reward kept hidden until a puzzle of its tree is solved.
  auto* rewards = MakePool<OnPuzzleSolvedPickableImage>("Reward", ContainerType::PICKABLE);
  rewards->SetupSaveable(Record("gem", ContainerType::PICKABLE, Picture("door_open", 1, /*disabledOnAwake=*/true)));
  auto* gem = rewards->GetSaveableContainer("gem");
  ASSERT_NE(gem, nullptr);
  auto* reward = Get<OnPuzzleSolvedPickableImage>(gem);
  EXPECT_FALSE(reward->GetImage()->enabled()) << "hidden";
  EXPECT_EQ(Heard(gem, ComponentEvent::ACTIVATED), 0);
  // A second record is placed while the first reward is hidden. A pool that took a disabled
  // picture for a free container would hand the gem's container to the coin and lose the reward.
  rewards->SetupSaveable(Record("coin", ContainerType::PICKABLE, Picture("door", 1)));
  EXPECT_EQ(rewards->GetSaveableContainer("gem"), gem) << "a hidden reward keeps its container";
  EXPECT_NE(rewards->GetSaveableContainer("coin"), gem);
  {
    // A save made before the puzzle is solved must carry both the sprite and the hidden flag, or
    // the reward would come back blank or already shown.
    auto hidden = ThroughFile(*gem->GetSaveableData());
    auto* r = dynamic_cast<DrawableXmlData*>(hidden._composites.at(0).get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->_spriteName.value_or(""), "door_open") << "saved while hidden, it keeps its picture";
    EXPECT_TRUE(r->_disabledOnAwake);
  }
  // Both senders are loose containers and differ in name and container type; the event counts only
  // when the type is PUZZLE.
  gem->GetRoot()->BroadcastEvent(ComponentEvent::PUZZLE_SOLVED, Loose("not_a_puzzle", ContainerType::PICKABLE));
  EXPECT_FALSE(reward->GetImage()->enabled()) << "only a puzzle's solution shows it";
  gem->GetRoot()->BroadcastEvent(ComponentEvent::PUZZLE_SOLVED, Loose("clock", ContainerType::PUZZLE));
  EXPECT_TRUE(reward->gameObject()->activeSelf());
  EXPECT_TRUE(reward->GetImage()->enabled());
  EXPECT_TRUE(reward->GetImage()->raycastTarget);
  EXPECT_EQ(reward->GetSpriteName(), "door_open") << "shown with its own sprite";
  auto rec = gem->GetSaveableData();
  auto* saved = dynamic_cast<DrawableXmlData*>(rec->_composites.at(0).get());
  ASSERT_NE(saved, nullptr);
  // Showing the reward clears the flag in its record. If it stayed set, the next load would hide a
  // reward already earned.
  EXPECT_FALSE(saved->_disabledOnAwake) << "and it stays shown after a reload";
}

// One event drives two opposite reactions: "lit" starts at alpha 0 and fades in, "dust" starts
// opaque and disappears at once. Both mark their container invalid straight away, without waiting
// for a fade.
TEST_F(ImageTest, ShowAndHideOnOtherContainersItems) {
  auto* shows = MakePool<ShowOnSolvedImage>("Shows", ContainerType::ADDON_IMAGE);
  shows->SetupSaveable(Record("lit", ContainerType::ADDON_IMAGE, Picture("door", 0)));
  auto* lit = shows->GetSaveableContainer("lit");
  auto* hides = MakePool<HideOnSetInventoryImage>("Hides", ContainerType::ADDON_IMAGE);
  hides->SetupSaveable(Record("dust", ContainerType::ADDON_IMAGE, Picture("door", 1)));
  auto* dust = hides->GetSaveableContainer("dust");
  Seconds(0.6f);
  auto* lock = Loose("lock", ContainerType::REQUIRE_INVENTORY);
  lit->GetRoot()->BroadcastEvent(ComponentEvent::CORRECT_REQUIRE_INVENTORY, lock);
  dust->GetRoot()->BroadcastEvent(ComponentEvent::CORRECT_REQUIRE_INVENTORY, lock);
  EXPECT_TRUE(lit->_isInvalid);
  EXPECT_TRUE(dust->_isInvalid);
  EXPECT_FLOAT_EQ(Get<HideOnSetInventoryImage>(dust)->GetImage()->color.a, 0);
  Seconds(0.35f);
  EXPECT_FLOAT_EQ(Get<ShowOnSolvedImage>(lit)->GetImage()->color.a, 1) << "faded in";

  // Their own container's item does not count.
  hides->SetupSaveable(Record("dust2", ContainerType::REQUIRE_INVENTORY, Picture("door", 1)));
  auto* dust2 = hides->GetSaveableContainer("dust2");
  ASSERT_NE(dust2, nullptr);
  Seconds(0.6f);
  // The sender has the same container type as the lock above, so what rules it out is that it is
  // the picture's own container.
  dust2->GetRoot()->BroadcastEvent(ComponentEvent::CORRECT_REQUIRE_INVENTORY, dust2);
  EXPECT_FALSE(dust2->_isInvalid);
  EXPECT_FLOAT_EQ(Get<HideOnSetInventoryImage>(dust2)->GetImage()->color.a, 1);
}

// ---- changed sprites -----------------------------------------------------------------------

std::unique_ptr<CompositeXmlData> Changeable(const std::string& changed, bool unclickableOnChange, bool movable,
                                             bool hasChanged = false, const std::string& shown = "door") {
  // The 100 x 50 size differs from the 80 x 60 of "door_open", so a change to native size can be
  // seen. The changed position is applied only when the change happens, not when the record is
  // loaded.
  return MakeRecord<ChangeableImageXmlData>(0, [&](ChangeableImageXmlData& r) {
    r._spriteName = shown;
    r._width = 100;
    r._height = 50;
    r._color = Color{1, 1, 1, 1};
    r._changedSpriteName = changed;
    r._changedSpritePosX = 15;
    r._changedSpritePosY = -25;
    r._unclickableOnChange = unclickableOnChange;
    r._hasSpriteChanged = hasChanged;
    r._movableOnChange = movable;
  });
}

// Each class of changeable image reacts to its own mix of event, sender type and sender identity.
// The two rows that must not change keep the event of a row that does and alter only the sender.
TEST_F(ImageTest, ChangeableImagesChangeOnTheirTrigger) {
  struct Case {
    const char* name;
    // The image class is a template argument of MakePool, so a row can't hold it as a value and
    // holds a function that makes the pool instead.
    std::function<ItemsPool*(PresentationTest&)> pool;
    ContainerType ownType;
    ComponentEvent ev;
    ContainerType senderType;
    // When set, the container under test sends the event itself and no loose sender is made from
    // senderType.
    bool fromOwn;
    bool changes;
  };
  const Case cases[] = {
      {"puzzle image, a puzzle solved", [](PresentationTest& t) { return t.MakePool<OnSolvedPuzzleImage>("A", ContainerType::ADDON_IMAGE); },
       ContainerType::ADDON_IMAGE, ComponentEvent::PUZZLE_SOLVED, ContainerType::PUZZLE, false, true},
      {"puzzle image, an item solved", [](PresentationTest& t) { return t.MakePool<OnSolvedPuzzleImage>("B", ContainerType::ADDON_IMAGE); },
       ContainerType::ADDON_IMAGE, ComponentEvent::PUZZLE_SOLVED, ContainerType::REQUIRE_INVENTORY, false, false},
      {"item image, text slot", [](PresentationTest& t) { return t.MakePool<OnSolvedRequireInventoryImage>("C", ContainerType::ADDON_IMAGE); },
       ContainerType::ADDON_IMAGE, ComponentEvent::CORRECT_REQUIRE_INVENTORY, ContainerType::REQUIRE_INVENTORY_WITH_TEXT, false, true},
      {"own slot image", [](PresentationTest& t) { return t.MakePool<RequireInventoryImage>("D", ContainerType::REQUIRE_INVENTORY); },
       ContainerType::REQUIRE_INVENTORY, ComponentEvent::CORRECT_REQUIRE_INVENTORY, ContainerType::REQUIRE_INVENTORY, true, true},
      {"own slot image, other slot", [](PresentationTest& t) { return t.MakePool<RequireInventoryImage>("E", ContainerType::REQUIRE_INVENTORY); },
       ContainerType::REQUIRE_INVENTORY, ComponentEvent::CORRECT_REQUIRE_INVENTORY, ContainerType::REQUIRE_INVENTORY, false, false},
      {"door image, its linker", [](PresentationTest& t) { return t.MakePool<ToPuzzleSceneImage>("F", ContainerType::TO_PUZZLE_SCENE); },
       ContainerType::TO_PUZZLE_SCENE, ComponentEvent::CHANGE_SOLVE_SPRITE, ContainerType::TO_PUZZLE_SCENE, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* pool = k.pool(*this);
    pool->SetupSaveable(Record(k.name, k.ownType, Changeable("door_open", true, true)));
    auto* c = pool->GetSaveableContainer(k.name);
    ASSERT_NE(c, nullptr);
    Seconds(0.6f);
    // Looked up by the common base class, which lets one loop check all the image classes in the
    // table.
    auto* img = Get<ChangeableImage>(c);
    // The cast gives both arms of the conditional one pointer type.
    IContainerObject* sender = k.fromOwn ? static_cast<IContainerObject*>(c) : Loose(std::string("s_") + k.name, k.senderType);
    c->GetRoot()->BroadcastEvent(k.ev, sender);
    EXPECT_EQ(img->_hasSpriteChanged, k.changes);
    EXPECT_EQ(img->GetSpriteName(), k.changes ? "door_open" : "door");
    if (!k.changes) continue;
    EXPECT_EQ(img->GetImage()->rectTransform().size(), (Vec2{80, 60})) << "native size";
    EXPECT_EQ(img->GetPosX(), 15) << "moved";
    EXPECT_FALSE(img->GetImage()->raycastTarget) << "unclickable on change";
    EXPECT_FLOAT_EQ(img->GetImage()->color.a, 1);
  }
}

// A changed picture is saved as it looks now, with the changed flag beside it, so the load shows
// the new sprite without the event being sent again.
TEST_F(ImageTest, AChangedSpriteSurvivesASaveAndAPlainOneIsTransparent) {
  auto* pool = MakePool<RequireInventoryImage>("Lock", ContainerType::REQUIRE_INVENTORY);
  pool->MAX_ITEM_IN_POOL = 3;
  pool->InitItemPool();
  pool->SetupSaveable(Record("lock", ContainerType::REQUIRE_INVENTORY, Changeable("door_open", true, false)));
  auto* c = pool->GetSaveableContainer("lock");
  Seconds(0.6f);
  c->GetRoot()->BroadcastEvent(ComponentEvent::CORRECT_REQUIRE_INVENTORY, c);

  auto back = ThroughFile(*c->GetSaveableData());
  auto* rec = dynamic_cast<ChangeableImageXmlData*>(back._composites.at(0).get());
  ASSERT_NE(rec, nullptr);
  // The change overwrites the sprite name: the record began with "door", and after the change
  // "door_open" stands in both name fields.
  EXPECT_EQ(rec->_spriteName.value_or(""), "door_open") << "the shown, changed sprite";
  EXPECT_EQ(rec->_changedSpriteName.value_or(""), "door_open");
  EXPECT_TRUE(rec->_hasSpriteChanged);
  EXPECT_TRUE(rec->_unclickableOnChange);
  EXPECT_EQ(rec->_changedSpritePosY, -25);

  back._uniqueName = "lock_again";
  pool->SetupSaveable(back);
  auto* again = pool->GetSaveableContainer("lock_again");
  ASSERT_NE(again, nullptr);
  auto* img = Get<RequireInventoryImage>(again);
  EXPECT_TRUE(img->GetImage()->raycastTarget) << "taps until shown";
  // The hit test is still on when the record is loaded and goes off only when the fade in has
  // ended, so it is read once before this wait and once after.
  Seconds(0.6f);
  EXPECT_EQ(img->GetSpriteName(), "door_open");
  EXPECT_TRUE(img->_hasSpriteChanged);
  EXPECT_FALSE(img->GetImage()->raycastTarget) << "once shown, a changed picture takes no taps";

  pool->SetupSaveable(Record("hole", ContainerType::REQUIRE_INVENTORY, Changeable("plain", false, false)));
  auto* hole = pool->GetSaveableContainer("hole");
  Seconds(0.6f);
  hole->GetRoot()->BroadcastEvent(ComponentEvent::CORRECT_REQUIRE_INVENTORY, hole);
  // Changing to "plain" also drops the alpha to 0, whereas a change to "door_open" leaves the
  // picture opaque.
  EXPECT_FLOAT_EQ(Get<RequireInventoryImage>(hole)->GetImage()->color.a, 0) << "changed to the empty picture";
}

// ---- several sprites -----------------------------------------------------------------------

std::unique_ptr<MultiSpriteChangeableImageXmlData> Multi(int cur, bool dontSave) {
  // The lists run in parallel and share the index _curChangedSprite: state 2 is sprite "s2" at
  // (20, -20) with scale (3, 4). The last scales differ so that x and y can't be mixed up
  // unnoticed.
  return MakeRecord<MultiSpriteChangeableImageXmlData>(0, [&](MultiSpriteChangeableImageXmlData& r) {
    r._spriteName = "s0";
    r._width = 10;
    r._height = 10;
    r._color = Color{1, 1, 1, 1};
    r._curChangedSprite = cur;
    r._dontSaveChangedSprite = dontSave;
    r._changedSprites = std::vector<std::string>{"s0", "s1", "s2"};
    r._changedPositionsX = std::vector<float>{0, 10, 20};
    r._changedPositionsY = std::vector<float>{0, -10, -20};
    r._changedScalesX = std::vector<float>{1, 2, 3};
    r._changedScalesY = std::vector<float>{1, 2, 4};
  });
}

TEST_F(ImageTest, MultiSpriteImagesWrapAndKeepTheirStateOnlyWhenTold) {
  auto* pool = MakePool<MultiSpriteChangeableImage>("Lamp", ContainerType::ADDON_IMAGE);
  pool->MAX_ITEM_IN_POOL = 2;
  pool->InitItemPool();
  pool->SetupSaveable(Record("lamp", ContainerType::ADDON_IMAGE, Multi(2, false)));
  auto* c = pool->GetSaveableContainer("lamp");
  auto* m = Get<MultiSpriteChangeableImage>(c);
  EXPECT_EQ(m->GetSpriteName(), "s2") << "shows its saved state";
  // The state is applied while the record is set up, before any time passes; index 2 in the y
  // scales is 4.
  EXPECT_EQ(m->GetImage()->rectTransform().localScale.y, 4);
  Seconds(0.6f);
  c->GetRoot()->BroadcastEvent(ComponentEvent::SET_CHANGE_MULTIPLE_NEXT_IMAGE, c);
  EXPECT_EQ(m->_curChangedSprite, 0) << "three sprites, index 2, advanced once";
  EXPECT_EQ(m->GetSpriteName(), "s0");
  c->GetRoot()->BroadcastEvent(ComponentEvent::SET_CHANGE_MULTIPLE_NEXT_IMAGE, c);
  // From index 0 one step leads to 1: "s1" at its own 20 x 20 instead of the record's 10 x 10,
  // moved to (10, -10) and scaled by 2.
  EXPECT_EQ(m->GetSpriteName(), "s1");
  EXPECT_EQ(m->GetImage()->rectTransform().size(), (Vec2{20, 20}));
  EXPECT_EQ(m->GetPosX(), 10);
  EXPECT_EQ(m->GetPosY(), -10);
  EXPECT_EQ(m->GetImage()->rectTransform().localScale.x, 2);

  // Through a save file, and applied twice (as an overlay's child record may be).
  auto back = ThroughFile(*c->GetSaveableData());
  back._uniqueName = "lamp2";
  auto* rec = dynamic_cast<MultiSpriteChangeableImageXmlData*>(back._composites.at(0).get());
  ASSERT_NE(rec, nullptr);
  // The saved index is the live one, 1, not the 2 the record was loaded with.
  EXPECT_EQ(rec->_curChangedSprite, 1);
  EXPECT_EQ(rec->_changedScalesY.value(), (std::vector<float>{1, 2, 4}));
  pool->SetupSaveable(back);
  auto* c2 = pool->GetSaveableContainer("lamp2");
  ASSERT_NE(c2, nullptr);
  // Applying a record again has to replace the lists. If it appended to them, there would be six
  // entries here and not three.
  c2->SetSaveableData(back);
  auto* m2 = Get<MultiSpriteChangeableImage>(c2);
  EXPECT_EQ(m2->_changedSprites.size(), 3u);
  EXPECT_EQ(m2->GetSpriteName(), "s1");
  // Starts at the reloaded index 1, so two steps go to 2 and then wrap to 0.
  c2->GetRoot()->BroadcastEvent(ComponentEvent::SET_CHANGE_MULTIPLE_NEXT_IMAGE, c2);
  c2->GetRoot()->BroadcastEvent(ComponentEvent::SET_CHANGE_MULTIPLE_NEXT_IMAGE, c2);
  EXPECT_EQ(m2->GetSpriteName(), "s0") << "wraps after three states, not six";

  // A picture that does not keep its state starts over whenever it is shown, until told.
  m2->_dontSaveChangedSprite = true;
  c2->GetRoot()->BroadcastEvent(ComponentEvent::SET_CHANGE_MULTIPLE_NEXT_IMAGE, c2);
  c2->GetRoot()->BroadcastEvent(ComponentEvent::TO_ACTIVATE, c2);
  EXPECT_EQ(m2->GetSpriteName(), "s0");
  EXPECT_EQ(m2->_curChangedSprite, 0);
  c2->GetRoot()->BroadcastEvent(ComponentEvent::SET_CHANGE_MULTIPLE_SAVE_SPRITE_ON_CHANGE_SCENE, c2);
  c2->GetRoot()->BroadcastEvent(ComponentEvent::SET_CHANGE_MULTIPLE_NEXT_IMAGE, c2);
  c2->GetRoot()->BroadcastEvent(ComponentEvent::TO_ACTIVATE, c2);
  EXPECT_EQ(m2->GetSpriteName(), "s1");

  // Reset: the pooled default.
  c2->Activate(false, true);
  EXPECT_TRUE(m2->_changedSprites.empty());
  EXPECT_EQ(m2->_curChangedSprite, 0);
  EXPECT_EQ(m2->GetImage()->rectTransform().size(), (Vec2{1, 1}));
}

// Index 7 lies outside the valid 0 to 2. The picture reports it and reads nothing from the lists,
// falling back to the record's plain _spriteName.
TEST_F(ImageTest, AMultiSpriteIndexOutsideItsListsIsLoggedNotFollowed) {
  auto* pool = MakePool<MultiSpriteChangeableImage>("Lamp", ContainerType::ADDON_IMAGE);
  LogCapture log;
  pool->SetupSaveable(Record("lamp", ContainerType::ADDON_IMAGE, Multi(7, false)));
  EXPECT_TRUE(log.Contains("has no state 7"));
  auto* m = Get<MultiSpriteChangeableImage>(pool->GetSaveableContainer("lamp"));
  EXPECT_EQ(m->GetSpriteName(), "s0") << "keeps the record's picture";
}

}  // namespace
