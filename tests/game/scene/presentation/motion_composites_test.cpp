// Animations played on events (story animations that hold the game until they end), the nod of
// an item slot, pictures drawn over by an animation, and flashing images.
#include <gtest/gtest.h>

#include "game/persistence/game_constant.h"
#include "presentation_fixture.h"

using namespace platform;
using presentation_testing::PresentationTest;

namespace {

// Idle until "OnPlay", a one-second "OnPlay"-tagged play state; "OnUnsolved" nods for 0.5 s.
constexpr const char* kController = R"({
  "parameters": [{"name": "OnPlay", "type": "Trigger"}, {"name": "OnStop", "type": "Trigger"},
                 {"name": "OnUnsolved", "type": "Trigger"}],
  "states": [{"name": "Idle", "loop": true}, {"name": "Play", "tag": "OnPlay", "clip": "play"},
             {"name": "Nod", "tag": "OnUnsolved", "clip": "nod"}],
  "transitions": [{"from": "*", "to": "Play", "conditions": [{"parameter": "OnPlay"}]},
                  {"from": "*", "to": "Nod", "conditions": [{"parameter": "OnUnsolved"}]}],
  "clips": {"play": {"length": 1, "tracks": []}, "nod": {"length": 0.5, "tracks": []}}})";

// The tests share one controller and drive it the same way: a record goes into a pool, frames pass
// until the picture is shown, an event is broadcast on the container's root, and the animator's
// state is read by name.
class MotionTest : public PresentationTest {
 protected:
  // Written before a test can set up a record that names it. Records give the path without its
  // extension, so "Anims/Story" finds this file, while "Anims/Missing" finds none.
  MotionTest() { WriteResource("Anims/Story.json", kController); }

  // Containers of [AnimatableImage, Spy, Animator, Animatable].
  ItemsPool* AnimPool(GameObject* parent = nullptr) {
    return MakePool<AnimatableImage>(
        "Anim", ContainerType::ANIMATION,
        [](GameObject* go, SaveableContainerObject* sc) {
          // The Animator belongs to the game object but is not listed in _components, so
          // Animatable stands at position 2 there, after the image and the spy. That is the
          // position its records carry.
          go->AddComponent<Animator>();
          sc->_components.emplace_back(go->AddComponent<Animatable>());
        },
        parent);
  }
  // The flags are positional and easy to mix up. Anim(false, false, true, true, true) is no story,
  // no stay, play on awake, once only and already played.
  static std::unique_ptr<AnimatableXmlData> Anim(bool story, bool stay, bool playOnAwake = false, bool onceOnly = false,
                                                 bool hasPlayed = false, const std::string& controller = "Anims/Story",
                                                 bool changeable = false, float delay = 0) {
    return MakeRecord<AnimatableXmlData>(2, [&](AnimatableXmlData& r) {
      r._hasPlayed = hasPlayed;
      r._playOnAwake = playOnAwake;
      r._isStoryAnim = story;
      r._animController = controller;
      r._changeableAnimImage = changeable;
      r._stayInPuzzleSceneOnDone = stay;
      r._playOnceOnly = onceOnly;
      r._delayOnActivated = delay;
    });
  }
  static std::string StateOf(SaveableContainerObject* c) {
    // Works just for containers that hold an Animatable. Get returns null for others, and it is
    // not checked here.
    auto* a = Get<Animatable>(c)->GetAnimator();
    return a->GetCurrentAnimatorStateInfo().name;
  }
};

TEST_F(MotionTest, AStoryAnimationInACloseUpHoldsTheGameAndHandsItBack) {
  struct Case {
    bool stay;
    bool changeable;
  };
  // The first case ends in the game scene and the second stays in the close-up, so each turn shows
  // the close-up and sets PLAY again before it starts. Each turn also makes its own pool and
  // container name, which keeps the spy's counts apart.
  for (Case k : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(k.stay ? "stays in the close-up" : "back to the game scene");
    ctl->ShowView(puzzle);
    ctl->SetGameState(GameState::PLAY);
    auto* pool = AnimPool(puzzle->gameObject());
    const std::string name = k.stay ? "stay" : "back";
    pool->SetupSaveable(Record(name, ContainerType::ANIMATION, Picture("door", 1), Anim(true, k.stay, false, false, false,
                                                                                        "Anims/Story", k.changeable)));
    auto* c = pool->GetSaveableContainer(name);
    ASSERT_NE(c, nullptr);
    Seconds(0.6f);
    EXPECT_EQ(StateOf(c), "Idle");

    c->GetRoot()->BroadcastEvent(ComponentEvent::PLAY_ANIMATION, c);
    EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION) << "taps stop at once";
    // Counted from the event, the checks fall at 0.4, 0.6, 1.3 and 1.7 s. The start is due at 0.5
    // s and the clip lasts 1 s, so it ends near 1.5 s: at 1.3 s the game is still held and at 1.7
    // s it is free again.
    Seconds(0.4f);
    EXPECT_EQ(StateOf(c), "Idle") << "it starts 0.5 s later";
    Seconds(0.2f);
    EXPECT_EQ(StateOf(c), "Play");
    EXPECT_TRUE(Get<Animatable>(c)->_hasPlayed);
    Seconds(0.7f);
    EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION) << "until its end";
    EXPECT_EQ(ctl->curActiveView.get(), puzzle);
    Seconds(0.4f);
    EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
    EXPECT_EQ(ctl->curActiveView.get(), k.stay ? static_cast<UIView*>(puzzle) : static_cast<UIView*>(game));
    EXPECT_EQ(Get<AnimatableImage>(c)->_changeableAnimImage, k.changeable) << "told to keep the last frame";
    // The spy counts just what its own container sends, so this shows that the container itself
    // tells its image to keep the last frame, once, and sends nothing of the kind when the flag is
    // off.
    EXPECT_EQ(Heard(c, ComponentEvent::CHANGEABLE_ANIM_IMAGE), k.changeable ? 1 : 0);
  }
}

TEST_F(MotionTest, APlayOnceAnimationDoesNotReplayOnActivationButPlaysWhenTold) {
  auto* pool = AnimPool();
  // MakePool has already run InitItemPool with the earlier limit. The limit has to be raised
  // before a second run, so that two containers can be live at the same time.
  pool->MAX_ITEM_IN_POOL = 2;
  pool->InitItemPool();
  // Played before: not again on activation.
  pool->SetupSaveable(Record("once", ContainerType::ANIMATION, Picture("door", 1), Anim(false, false, true, true, true)));
  auto* once = pool->GetSaveableContainer("once");
  // Never played, with a delay after activation.
  pool->SetupSaveable(Record("fresh", ContainerType::ANIMATION, Picture("door", 1),
                             Anim(false, false, true, true, false, "Anims/Story", false, 1)));
  auto* fresh = pool->GetSaveableContainer("fresh");
  Seconds(0.6f);  // both shown: ACTIVATED
  EXPECT_EQ(StateOf(once), "Idle");
  EXPECT_EQ(StateOf(fresh), "Idle");
  // By now 1.7 s have passed, which covers the time to be shown and the 1 s delay. The controller
  // has no transition from Play back to Idle, so the check does not depend on catching the clip
  // while it runs.
  Seconds(1.1f);
  EXPECT_EQ(StateOf(once), "Idle");
  EXPECT_EQ(StateOf(fresh), "Play") << "played after its delay";
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY) << "not a story animation";

  // An explicit play event ignores both the once-only flag and the played flag, which hold back
  // activation alone. The 0.6 s wait outlasts the half second between the event and the start.
  once->GetRoot()->BroadcastEvent(ComponentEvent::PLAY_ANIMATION, once);
  Seconds(0.6f);
  EXPECT_EQ(StateOf(once), "Play");
}

TEST_F(MotionTest, AnimationRecordsRoundTripAndAStoppedOneIsSavedWithoutController) {
  auto* pool = AnimPool();
  pool->MAX_ITEM_IN_POOL = 2;
  pool->InitItemPool();
  // Each flag is true and the delay is not zero, so a field lost on the way to the file and back
  // would show up as its default.
  pool->SetupSaveable(Record("anim", ContainerType::ANIMATION, Picture("door", 1),
                             Anim(true, true, true, true, true, "Anims/Story", false, 0.75f)));
  auto* c = pool->GetSaveableContainer("anim");

  // Before it is shown the controller it will be given is saved.
  auto back = ThroughFile(*c->GetSaveableData());
  // The animation's record is at index 1 although its composite is at position 2, because the spy
  // between them has no record type and saves nothing.
  auto* rec = dynamic_cast<AnimatableXmlData*>(back._composites.at(1).get());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->_animController.value_or(""), "Anims/Story");
  EXPECT_TRUE(rec->_isStoryAnim && rec->_stayInPuzzleSceneOnDone && rec->_playOnAwake && rec->_playOnceOnly && rec->_hasPlayed);
  EXPECT_FLOAT_EQ(rec->_delayOnActivated, 0.75f);

  Seconds(0.6f);
  EXPECT_NE(Get<Animatable>(c)->GetAnimator()->controller(), nullptr);
  c->GetRoot()->BroadcastEvent(ComponentEvent::STOP_ANIMATION, c);
  // Stopping takes the controller off the animator at once, with no frame in between. What is
  // saved after the animation has been shown follows the animator, so the record changes too.
  EXPECT_EQ(Get<Animatable>(c)->GetAnimator()->controller(), nullptr);
  auto stopped = ThroughFile(*c->GetSaveableData());
  // The fallback "?" tells a controller saved as empty from one that was not saved at all; the
  // second would fail here.
  EXPECT_EQ(dynamic_cast<AnimatableXmlData*>(stopped._composites.at(1).get())->_animController.value_or("?"), "");

  // The restored copy carries every field; reset returns to the pooled default.
  back._uniqueName = "copy";
  // The new name makes the record take a second container while "anim" is still live, which is why
  // this test needs room for two.
  pool->SetupSaveable(back);
  auto* copy = Get<Animatable>(pool->GetSaveableContainer("copy"));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->_isStoryAnim && copy->_stayInPuzzleSceneOnDone && copy->_hasPlayed);
  EXPECT_EQ(copy->_animController, "Anims/Story");
  // The second argument asks for a reset on top of the hiding. The component stays in its pooled
  // container, so the pointer taken above can still be read, and it must hold nothing of the old
  // record that the next user of the container could inherit.
  pool->GetSaveableContainer("copy")->Activate(false, true);
  EXPECT_FALSE(copy->_isStoryAnim || copy->_hasPlayed || copy->_playOnAwake);
  EXPECT_EQ(copy->_animController, "");
  EXPECT_EQ(copy->_delayOnActivated, 0);
}

TEST_F(MotionTest, AnAnimatedPictureSavesItsFirstPictureAndStopsItsAnimationWhenLeaving) {
  auto* pool = AnimPool();
  pool->SetupSaveable(Record("anim", ContainerType::ANIMATION, Picture("door", 1), Anim(false, false)));
  auto* c = pool->GetSaveableContainer("anim");
  Seconds(0.6f);
  auto* img = Get<AnimatableImage>(c);
  // The clips in the test controller have no tracks and cannot change the picture, so the sprite
  // and the alpha are set by hand.
  img->SetSprite(FindSprite("door_open"));  // the animation's last frame
  img->SetAlpha(0.5f);
  auto saved = c->GetSaveableData();
  auto* rec = dynamic_cast<DrawableXmlData*>(saved->_composites.at(0).get());
  // The image shows "door_open" at alpha 0.5, yet the record says "door" at alpha 1. A half-played
  // animation must not be saved as the picture's normal look, or it would start from there after
  // loading.
  EXPECT_EQ(rec->_spriteName.value_or(""), "door");
  EXPECT_FLOAT_EQ(rec->_color.a, 1);

  c->GetRoot()->BroadcastEvent(ComponentEvent::CHANGEABLE_ANIM_IMAGE, c);
  saved = c->GetSaveableData();
  // The pointer has to be taken again, because the old one pointed into the data that was just
  // replaced.
  rec = dynamic_cast<DrawableXmlData*>(saved->_composites.at(0).get());
  EXPECT_EQ(rec->_spriteName.value_or(""), "door_open") << "told to keep the last frame";

  // Hidden without a reset, as when the player leaves. The container has to send the stop event
  // itself, exactly once, since the spy ignores other senders.
  c->Activate(false, false);
  EXPECT_EQ(Heard(c, ComponentEvent::STOP_ANIMATION), 1);
  EXPECT_EQ(Get<Animatable>(c)->GetAnimator()->controller(), nullptr);
}

TEST_F(MotionTest, AStoryAnimationWithoutControllerDoesNotHoldTheGame) {
  auto* pool = AnimPool();
  LogCapture log;
  pool->SetupSaveable(Record("anim", ContainerType::ANIMATION, Picture("door", 1), Anim(true, false, false, false, false, "Anims/Missing")));
  auto* c = pool->GetSaveableContainer("anim");
  Seconds(0.6f);
  c->GetRoot()->BroadcastEvent(ComponentEvent::PLAY_ANIMATION, c);
  // The game is held as soon as the event arrives, before the start half a second later finds no
  // controller to play. That failed start has to give PLAY back, or the player would be stuck with
  // taps off; it also must not mark the animation as played.
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  Seconds(0.6f);
  EXPECT_FALSE(Get<Animatable>(c)->_hasPlayed);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
}

TEST_F(MotionTest, TheRightItemPlaysTheSlotsAnimationAndNoItemNods) {
  // Both animation composites work on the same Animator, so a nod and the slot's own animation
  // affect each other. The record below describes the image and the Animatable, while the nod
  // composite gets none.
  auto* pool = MakePool<RequireInventoryImage>("Slot", ContainerType::REQUIRE_INVENTORY, [](GameObject* go, SaveableContainerObject* sc) {
    go->AddComponent<Animator>();
    sc->_components.emplace_back(go->AddComponent<Animatable>());
    sc->_components.emplace_back(go->AddComponent<OnUnsolvedRequireInventoryAnim>());
  });
  pool->SetupSaveable(Record("slot", ContainerType::REQUIRE_INVENTORY,
                             MakeRecord<ChangeableImageXmlData>(0, [](ChangeableImageXmlData& r) {
                               r._spriteName = "door";
                               r._width = 100;
                               r._height = 50;
                               r._color = Color{1, 1, 1, 1};
                               r._changedSpriteName = "";
                             }),
                             Anim(false, false)));
  auto* c = pool->GetSaveableContainer("slot");
  Seconds(0.6f);
  auto* animator = Get<Animatable>(c)->GetAnimator();
  c->GetRoot()->BroadcastEvent(ComponentEvent::PUZZLE_UNSOLVED, c);
  // The nod lasts 0.5 s. After 0.1 s it is under way, and after 0.6 s it is over.
  Seconds(0.1f);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Nod");
  Seconds(0.5f);
  EXPECT_FALSE(animator->enabled()) << "switched off once the nod is over";

  c->GetRoot()->BroadcastEvent(ComponentEvent::CORRECT_REQUIRE_INVENTORY, c);
  EXPECT_TRUE(Get<Animatable>(c)->_hasPlayed) << "at once";
  // The nod switched the animator off; the played trigger waits for it.
  animator->SetEnabled(true);
  Seconds(0.1f);
  // The transition to Play starts from "*", so it can leave Nod directly without passing through
  // Idle.
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Play");
}

// ---- flashing ------------------------------------------------------------------------------

TEST_F(MotionTest, AFlashLoopsWithinItsRangesNeverTakesTapsAndStopsOnReset) {
  auto* pool = MakePool<TweenableImage>("Flash", ContainerType::TWEEN, [](GameObject* go, SaveableContainerObject* sc) {
    sc->_components.emplace_back(go->AddComponent<Tweenable>());
  });
  GameObject* poolObj = pool->gameObject();
  // With the pool as the only child of the game subscene its sibling index could be nothing but 0.
  // Five more children give it places to move to.
  for (int i = 0; i < 5; ++i) GameObject::Create("Sibling" + std::to_string(i), game->gameObject());
  pool->SetupSaveable(Record("flash", ContainerType::TWEEN,
                             MakeRecord<DrawableXmlData>(0, [](DrawableXmlData& r) {
                               r._spriteName = "flash";
                               r._width = 50;
                               r._height = 50;
                               // An alpha of 0 makes the image start dark, so the sampling below
                               // begins with a gap and not in the middle of a flash.
                               r._color = Color{1, 1, 1, 0};
                             }),
                             MakeRecord<TweenableXmlData>(2, [](TweenableXmlData& r) {
                               r._tweenType = TweenType::FLASH;
                               r._isUnderneathBG = true;
                             })));
  auto* c = pool->GetSaveableContainer("flash");
  ASSERT_NE(c, nullptr);
  // The flag sits in the container's record, but it is the pool's object that moves among its
  // siblings, taking its containers with it.
  EXPECT_EQ(poolObj->GetSiblingIndex(), GameConstant::BG_ORDER) << "drawn under the background";
  auto* img = Get<TweenableImage>(c)->GetImage();
  EXPECT_FALSE(img->raycastTarget);
  c->GetRoot()->BroadcastEvent(ComponentEvent::SET_CLICKABLE, c);
  EXPECT_FALSE(img->raycastTarget) << "a flash never takes taps";

  // Sample a minute: dark gaps are the random delays, lit runs are a flash in and out.
  const float dt = 1 / 60.f;
  std::vector<float> gaps, runs, peaks;
  bool lit = false;
  float since = 0, peak = 0;
  for (int f = 0; f < 60 * 60; ++f) {
    Frames(1);
    since += dt;
    const bool now = img->color.a > 0;
    if (now) peak = std::max(peak, img->color.a);
    // At a change, lit still holds the old state, so the time goes to the list of the stretch that
    // has just ended. If the image is dark for 30 frames and lit on the 31st, 31 frames are added
    // to gaps and the count starts again for the run. A stretch still open when the minute ends is
    // dropped.
    if (now != lit) {
      (lit ? runs : gaps).push_back(since);
      if (lit) peaks.push_back(peak);
      since = 0;
      peak = 0;
      lit = now;
    }
  }
  // Sampling starts dark, so a gap is stored before each run. Eight runs therefore also mean at
  // least eight gaps, and the minimum and maximum read further down are never taken from an empty
  // list.
  ASSERT_GE(runs.size(), 8u);
  // Times are seen in whole frames of about 0.017 s, so a gap may look one frame too short or two
  // frames too long.
  for (float g : gaps) {
    EXPECT_GE(g, TweenableImage::MIN_DELAY - dt);
    EXPECT_LE(g, TweenableImage::MAX_DELAY + 2 * dt);
  }
  // A run holds two fades, in and out, and the way out takes FADE_OUT_EXTRA longer. Hence twice
  // the duration plus the extra, at both ends of the range.
  for (float r : runs) {
    EXPECT_GE(r, 2 * TweenableImage::MIN_DURATION + TweenableImage::FADE_OUT_EXTRA - 2 * dt);
    EXPECT_LE(r, 2 * TweenableImage::MAX_DURATION + TweenableImage::FADE_OUT_EXTRA + 2 * dt);
  }
  for (float p : peaks) EXPECT_GT(p, 0.99f) << "each flash reaches full light";
  EXPECT_NE(*std::min_element(gaps.begin(), gaps.end()), *std::max_element(gaps.begin(), gaps.end())) << "random delays";

  c->Activate(false, true);
  // The alpha is compared with its value just after the reset and not with zero, so the test asks
  // only that no leftover loop moves it in the next 360 frames.
  const float left = img->color.a;
  Seconds(6);
  EXPECT_EQ(img->color.a, left) << "the loop ended with the reset";
  EXPECT_EQ(Get<Tweenable>(c)->_tweenType, TweenType::NONE);

  // Over the background, and no flash for NONE.
  pool->SetupSaveable(Record("still", ContainerType::TWEEN,
                             MakeRecord<DrawableXmlData>(0, [](DrawableXmlData& r) {
                               r._spriteName = "flash";
                               r._width = 50;
                               r._height = 50;
                               r._color = Color{1, 1, 1, 0};
                             }),
                             MakeRecord<TweenableXmlData>(2, [](TweenableXmlData& r) {
                               r._tweenType = TweenType::NONE;
                             })));
  // This record leaves _isUnderneathBG unset, and the same pool object moves up from BG_ORDER. The
  // order has to be set in both directions, or a reused pool would stay under the background.
  EXPECT_EQ(poolObj->GetSiblingIndex(), Tweenable::OVER_BG_ORDER);
  Seconds(6);
  EXPECT_EQ(img->color.a, 0);
  auto back = ThroughFile(*pool->GetSaveableContainer("still")->GetSaveableData());
  auto* rec = dynamic_cast<TweenableXmlData*>(back._composites.at(1).get());
  // A composite of type NONE still writes its record, so the type is read back as a value and not
  // guessed from a missing entry.
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->_tweenType, TweenType::NONE);
  EXPECT_FALSE(rec->_isUnderneathBG);
}

}  // namespace

// Calmer motion: a picture's fade takes a fraction of its time, and a flash never lights up.
TEST_F(MotionTest, CalmerMotionShortensFadesAndLeavesFlashesDark) {
  auto* gd = GameObject::Create("GameData")->AddComponent<GameData>();
  Frames(1);
  ASSERT_EQ(GameData::Instance, gd);
  // Set before the pools are filled, so that the setting is already in place when the fade and the
  // flash would begin.
  gd->GetOptionsData()._reducedMotion = true;

  auto* pictures = MakePool<Drawable>("Picture", ContainerType::PICKABLE);
  pictures->SetupSaveable(Record("pic", ContainerType::PICKABLE, Picture("door", 1)));
  Image* picture = Get<Drawable>(pictures->GetSaveableContainer("pic"))->GetImage();
  const float fade = GameConstant::SCENE_FADE_DURATION * OptionsData::REDUCED_FADE_SCALE;
  // The two waits are rounded to whole frames and could together fall a little short of the fade.
  // The extra 0.05 s, three frames, makes up for that.
  Seconds(fade * 0.5f);
  EXPECT_LT(picture->color.a, 1) << "still fading";
  Seconds(fade * 0.5f + 0.05f);
  EXPECT_FLOAT_EQ(picture->color.a, 1) << "in at " << fade << " s, not " << GameConstant::SCENE_FADE_DURATION;

  auto* flashes = MakePool<TweenableImage>("Flash", ContainerType::TWEEN, [](GameObject* go, SaveableContainerObject* sc) {
    sc->_components.emplace_back(go->AddComponent<Tweenable>());
  });
  flashes->SetupSaveable(Record("flash", ContainerType::TWEEN,
                                MakeRecord<DrawableXmlData>(0, [](DrawableXmlData& r) {
                                  r._spriteName = "flash";
                                  r._color = Color{1, 1, 1, 0};
                                }),
                                MakeRecord<TweenableXmlData>(2, [](TweenableXmlData& r) { r._tweenType = TweenType::FLASH; })));
  Image* flash = Get<TweenableImage>(flashes->GetSaveableContainer("flash"))->GetImage();
  float brightest = 0;
  // The flash test expects at least eight flashes in 3600 frames. The 1200 frames here are long
  // enough to catch one if the setting were ignored.
  for (int f = 0; f < 60 * 20; ++f) {
    Frames(1);
    brightest = std::max(brightest, flash->color.a);
  }
  EXPECT_EQ(brightest, 0.f) << "twenty seconds without a flash";
  // The fixture's destructor does not clear GameData, so this test removes it itself and runs one
  // frame for the removal to take effect. Otherwise the calmer setting could reach a later test.
  Destroy(gd->gameObject());
  Frames(1);
}
