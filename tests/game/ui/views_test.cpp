// View states, controllers with overlays, selections and the small view kinds.
#include <gtest/gtest.h>

#include "game/ui/views.h"
#include "support/test_support.h"

using namespace platform;
using EState = UIView::EState;

namespace {

// Tests here drive real view objects through the engine's frame loop. A helper builds its objects
// detached, hands them to a parent or to the engine, and returns a raw component pointer that
// stays usable only while that tree lives. Private-looking fields such as _state and _views are
// read directly, because the tests pin the state between two frames as well as the end result.
class ViewsTest : public testing_support::EngineTest {
 protected:
  template <class V = UIView>
  V* MakeView(const std::string& name, GameObject* parent, bool active = true) {
    auto obj = GameObject::CreateDetached(name);
    // Set while the object is still detached, so a view asked for as inactive also enters the tree
    // inactive.
    obj->SetActive(active);
    auto* v = obj->AddComponent<V>();
    parent->AdoptChild(std::move(obj));
    return v;
  }
  // A controller over three views a, b, c (inactive at creation); `defaultIndex` -1: unset.
  UIViewController* MakeController(int defaultIndex = -1) {
    auto root = GameObject::CreateDetached("controller");
    auto* ctl = root->AddComponent<UIViewController>();
    for (const char* n : {"a", "b", "c"}) {
      auto v = GameObject::CreateDetached(n);
      v->SetActive(false);
      auto* view = v->AddComponent<UIView>();
      // The list refers to the view while the next line moves its object into the root. Order
      // matters for the tests: a, b and c get both list and sibling positions 0, 1 and 2.
      ctl->_views.emplace_back(view);
      root->AdoptChild(std::move(v));
    }
    // Must be assigned before the root joins the engine, since the first activation is when the
    // default view is chosen. With 2, c comes up; with -1 the field stays unset and a does.
    if (defaultIndex >= 0) ctl->defaultShownView = ctl->_views[defaultIndex];
    engine->AddRoot(std::move(root));
    Frames(1);  // first activation registers the views
    return ctl;
  }
  UIView* V(UIViewController* c, int i) { return c->_views[i].get(); }
};

// Without an animator nothing has to play, so Hide(false) only waits for the next frame to
// deactivate the object, and showing completes within the call.
TEST_F(ViewsTest, ViewWithoutAnimatorHidesOneFrameLater) {
  auto* root = GameObject::Create("root");
  auto* v = MakeView("v", root);
  EXPECT_EQ(v->_state, EState::STATE_VISIBLE);
  EXPECT_FALSE(v->IsEnabled()) << "every node starts disabled";
  auto* hidden = MakeView("h", root, false);
  hidden->gameObject()->SetActive(true);
  EXPECT_EQ(hidden->_state, EState::STATE_VISIBLE) << "state is read when the creation hook runs";

  v->Hide(false);
  EXPECT_EQ(v->_state, EState::STATE_DISAPPEARING);
  EXPECT_TRUE(v->gameObject()->activeSelf()) << "still drawn this frame";
  Frames(1);
  EXPECT_EQ(v->_state, EState::STATE_HIDDEN);
  EXPECT_FALSE(v->gameObject()->activeSelf());

  v->ToggleVisible();
  EXPECT_EQ(v->_state, EState::STATE_VISIBLE);
  EXPECT_TRUE(v->gameObject()->activeSelf());
  // With true the hide finishes inside the call, so no frame is run before the check.
  v->Hide(true);
  EXPECT_EQ(v->_state, EState::STATE_HIDDEN);
  // The enabled flag is separate from visibility: the view is hidden here and still becomes
  // enabled.
  v->ToggleEnable();
  EXPECT_TRUE(v->IsEnabled());
}

TEST_F(ViewsTest, AppearAndDisappearFollowTheAnimatorStates) {
  // Each trigger leads from any state to the state tagged with the same name. The clip moves
  // nothing; only its 0.25 s length matters, as it decides how long the view stays in a
  // transitional state.
  WriteResource("Anims/View.json", R"({
    "parameters": [{"name": "OnAppear", "type": "Trigger"}, {"name": "OnDisappear", "type": "Trigger"}],
    "states": [{"name": "Idle", "loop": true},
               {"name": "Appear", "tag": "OnAppear", "clip": "fade"},
               {"name": "Disappear", "tag": "OnDisappear", "clip": "fade"}],
    "transitions": [{"from": "*", "to": "Appear", "conditions": [{"parameter": "OnAppear"}]},
                    {"from": "*", "to": "Disappear", "conditions": [{"parameter": "OnDisappear"}]}],
    "clips": {"fade": {"length": 0.25, "tracks": []}}})");
  auto* root = GameObject::Create("root");
  auto* v = MakeView("v", root);
  auto* anim = v->gameObject()->AddComponent<Animator>();
  ASSERT_TRUE(anim->SetController("Anims/View"));
  v->animator = anim;

  v->Show();
  EXPECT_EQ(v->_state, EState::STATE_APPEARING);
  // Ten frames must fall short of the clip and twenty must outlast it. At 60 frames a second, for
  // example, that is about 0.17 s and 0.33 s against 0.25 s.
  Frames(10);
  EXPECT_EQ(v->_state, EState::STATE_APPEARING) << "0.25 s have not passed";
  Frames(10);
  EXPECT_EQ(v->_state, EState::STATE_VISIBLE);
  v->Hide(false);
  // A different state from the STATE_DISAPPEARING that a view without an animator passes through.
  EXPECT_EQ(v->_state, EState::STATE_DISAPPEARING_AFTER_APPEARING);
  Frames(25);
  EXPECT_EQ(v->_state, EState::STATE_HIDDEN);
  EXPECT_FALSE(v->gameObject()->activeSelf());
}

TEST_F(ViewsTest, ControllerShowsDefaultAndManagesCurrentView) {
  auto* c = MakeController();
  EXPECT_EQ(c->curActiveView.get(), V(c, 0)) << "unset default: the first view";
  EXPECT_TRUE(V(c, 0)->gameObject()->activeSelf());
  EXPECT_FALSE(V(c, 1)->gameObject()->activeSelf());
  EXPECT_EQ(c->GetViewFromKey("b"), V(c, 1)) << "registered under the object name";

  c->ShowView(V(c, 0));
  EXPECT_EQ(V(c, 0)->_state, EState::STATE_VISIBLE) << "hide then show of the current view";
  // The views were given no tag of their own, so the object name "b" serves as the key. The old
  // view is hidden the slow way and needs one more frame before its object goes inactive.
  c->ShowViewByTag("b");
  EXPECT_EQ(c->curActiveView.get(), V(c, 1));
  EXPECT_EQ(V(c, 0)->_state, EState::STATE_DISAPPEARING);
  Frames(1);
  EXPECT_FALSE(V(c, 0)->gameObject()->activeSelf());
  c->HideView(V(c, 0));
  EXPECT_EQ(c->curActiveView.get(), V(c, 1)) << "hiding a view that is not current does nothing";

  auto* d = MakeController(2);
  EXPECT_EQ(d->curActiveView.get(), V(d, 2));
  EXPECT_FALSE(V(d, 0)->gameObject()->activeSelf());
}

// There is one slot for the previous view, not a stack. Trace as current/previous: a/none, overlay
// b gives b/a, overlay c gives c/b, hiding c gives b/none, overlay a gives a/b, ShowView(c) gives
// c/none.
TEST_F(ViewsTest, OverlaysRememberOnePreviousView) {
  auto* c = MakeController();
  c->ShowOverlayView(V(c, 1));
  EXPECT_EQ(c->prevView.get(), V(c, 0));
  EXPECT_EQ(c->curActiveView.get(), V(c, 1));
  // b was created at index 1; index 2 is the last of three siblings.
  EXPECT_EQ(V(c, 1)->gameObject()->GetSiblingIndex(), 2) << "drawn on top";
  EXPECT_TRUE(V(c, 0)->gameObject()->activeSelf()) << "the view below stays";

  c->ShowOverlayView(V(c, 2));
  // No frame has run since the overlay call, so this hide cannot have been the delayed kind.
  EXPECT_FALSE(V(c, 0)->gameObject()->activeSelf()) << "the older remembered view is hidden at once";
  EXPECT_EQ(c->prevView.get(), V(c, 1));
  c->HideView(V(c, 2));
  EXPECT_EQ(c->curActiveView.get(), V(c, 1));
  EXPECT_EQ(c->prevView.get(), nullptr);

  c->ShowOverlayView(V(c, 0));
  c->ShowView(V(c, 2));
  EXPECT_EQ(c->prevView.get(), nullptr) << "ShowView forgets the previous view";
  c->ShowAnotherView(V(c, 2));
  EXPECT_EQ(V(c, 2)->_state, EState::STATE_VISIBLE);
}

// Records swap and toggle calls in one list, so their order can be compared across both
// interfaces. It sits on the same object as the UISelection, and the test does no other wiring.
class Callbacks : public Component, public ISwapCallback, public IToggleCallback {
 public:
  std::vector<std::string> calls;
  void OnBeforeSwap(UIView*, UIView*) override { calls.push_back("before"); }
  void OnAfterSwap(UIView*, UIView*) override { calls.push_back("after"); }
  void OnEndToggle(bool on) override { calls.push_back(on ? "on" : "off"); }
};
PLATFORM_REGISTER_TYPE(Callbacks, "ViewsTestCallbacks");

TEST_F(ViewsTest, SelectionSwapsAndToggles) {
  auto root = GameObject::CreateDetached("sel");
  auto* cb = root->AddComponent<Callbacks>();
  auto* sel = root->AddComponent<UISelection>();
  for (int i = 0; i < 3; ++i) {
    auto v = GameObject::CreateDetached("v" + std::to_string(i));
    // Positions 0, 100 and 200 make a swap visible: v0 must end at 200.
    v->rect().anchoredPosition = {i * 100.f, 0};
    auto* view = v->AddComponent<UIView>();
    view->_viewTag = "t" + std::to_string(i);
    sel->AddChild(view);
    root->AdoptChild(std::move(v));
  }
  engine->AddRoot(std::move(root));
  Frames(1);
  UIView* v0 = sel->UIChildren[0].get();
  UIView* v2 = sel->UIChildren[2].get();

  sel->EnableChildAndSwap(v0);
  EXPECT_EQ(sel->GetSelectedChild(), v0);
  EXPECT_TRUE(v0->IsEnabled());
  // The first call only selected v0. A second call with another child swaps the two and clears the
  // selection, moving list slot, position and sibling index together, so the list is now v2, v1,
  // v0. "before" is reported for both calls, "after" only for the completed swap.
  sel->EnableChildAndSwap(v2);
  EXPECT_EQ(sel->GetSelectedChild(), nullptr);
  EXPECT_FALSE(v0->IsEnabled());
  EXPECT_FALSE(v2->IsEnabled());
  EXPECT_EQ(sel->UIChildren[0].get(), v2);
  EXPECT_EQ(sel->UIChildren[2].get(), v0);
  EXPECT_NEAR(v0->rectTransform().anchoredPosition.x, 200, 1e-3);
  EXPECT_EQ(v0->gameObject()->GetSiblingIndex(), 2);
  EXPECT_EQ(cb->calls, (std::vector<std::string>{"before", "before", "after"}));

  sel->SetSwappable(false);
  cb->calls.clear();
  sel->EnableChildAndSwap(v0);
  sel->ToggleEnableChild(v0);
  EXPECT_TRUE(cb->calls.empty());
  EXPECT_EQ(sel->GetSelectedChild(), nullptr);

  sel->SetSwappable(true);
  sel->ToggleEnableChild(v0);
  EXPECT_EQ(cb->calls, std::vector<std::string>{"on"});

  // v0 is still on from the toggle, so this also shows that choosing one child switches the other
  // off.
  sel->SetEnabledChildByIndex(1, true, true);
  EXPECT_TRUE(sel->UIChildren[1]->IsEnabled());
  EXPECT_FALSE(v0->IsEnabled());
  sel->SetEnabledChildByIndex(3, false, true);
  EXPECT_TRUE(sel->UIChildren[1]->IsEnabled()) << "an index past the end changes nothing";
  sel->SetEnabledChildByTag("t2", true, false);  // tags travel with their views
  EXPECT_TRUE(v2->IsEnabled());
  // v2 has sat in slot 0 since the swap, so tag t2 gives index 0, not 2.
  EXPECT_EQ(sel->GetSelectedChildIndex(), 0);
  EXPECT_EQ(sel->GetChildByViewTag("t0"), v0);
}

TEST_F(ViewsTest, FlipDropsRequestsWhileRunning) {
  auto* root = GameObject::Create("root");
  auto* flip = MakeView<UIFlip>("flip", root);
  auto* on = GameObject::Create("on", flip->gameObject())->AddComponent<Image>();
  auto* off = GameObject::Create("off", flip->gameObject())->AddComponent<Image>();
  // Starts with the front squeezed to zero width and the back at full width; a finished flip must
  // have exchanged the two.
  on->rectTransform().localScale = {0, 1, 1};
  flip->_onImage = on;
  flip->_offImage = off;
  flip->_flipDuration = 0.25f;

  flip->SetEnabled(true, false);
  EXPECT_TRUE(flip->_isPlaying);
  Frames(5);
  // The request is lost, not queued: 40 frames later the front is still the face showing.
  flip->SetEnabled(false, false);
  EXPECT_TRUE(flip->IsEnabled()) << "dropped during a flip";
  Frames(40);
  EXPECT_FALSE(flip->_isPlaying);
  EXPECT_NEAR(on->rectTransform().localScale.x, 1, 1e-4);
  EXPECT_NEAR(off->rectTransform().localScale.x, 0, 1e-4);
}

TEST_F(ViewsTest, ButtonLooksAndFades) {
  auto* root = GameObject::Create("root");
  auto obj = GameObject::CreateDetached("button");
  auto* img = obj->AddComponent<Image>();
  auto* platformButton = obj->AddComponent<Button>();
  auto* b = obj->AddComponent<UIButton>();
  b->_button = platformButton;
  b->HighlightedColorTint = {1, 0.5f, 0.5f, 1};
  root->AdoptChild(std::move(obj));
  // A button that was never enabled already wears the disabled look, the grey material.
  EXPECT_FALSE(b->IsEnabled());
  EXPECT_EQ(img->material, Material::GreyScale);
  b->SetEnabled(true, false);
  EXPECT_EQ(img->material, Material::None);
  EXPECT_EQ(img->color, (Color{1, 0.5f, 0.5f, 1}));
  int clicks = 0;
  int id = b->AddClickListener([&] { ++clicks; });
  platformButton->onClick.Invoke();
  // The second Invoke comes after removal, so the count stays at 1.
  b->RemoveClickListener(id);
  platformButton->onClick.Invoke();
  EXPECT_EQ(clicks, 1);

  b->IsFadeWhenDisabled = true;
  b->SetEnabled(false, false);
  // Twelve frames must end inside the fade, or the next call would no longer meet a running one.
  Frames(12);
  b->SetEnabled(true, false);  // within the fade: flag taken, fade unchanged
  EXPECT_TRUE(b->IsEnabled());
  Frames(30);
  EXPECT_NEAR(img->color.a, 0, 1e-4) << "the first fade finished";
  EXPECT_FALSE(b->isFading);
}

}  // namespace
