/*
 * Drives an Animator through small JSON controllers and checks which state it is in, what it
 * writes to the scene object and which events it calls. The fixture stores a controller as a
 * resource, builds a door object with an inactive child and a Receiver that records calls, then
 * loads the controller. Tests set parameters and run frames at 60 per second, so expected values
 * come from counting frames. A trigger is acted on by the next frame, which enters the new state
 * at time zero. That is why many tests run one frame before they start counting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/motion/animator.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Shared controller for most of the tests. A condition without a mode holds when its bool or
// trigger is set, and a transition without a duration switches at once. Only Appear blends, for
// half a second. Blink has no clip, and Spin lists its 0.25 s event before its 0.1 s one, so
// events need not be written in time order. Changing a length, key or exit time here shifts frame
// counts in many tests.
const char* kDoor = R"({
  "type": "AnimatorController",
  "parameters": [ {"name": "OnPlay", "type": "Trigger"}, {"name": "OnAppear", "type": "Trigger"},
                  {"name": "OnBlink", "type": "Trigger"}, {"name": "Open", "type": "Bool"},
                  {"name": "Step", "type": "Int"}, {"name": "Speed", "type": "Float", "default": 0.5} ],
  "defaultState": "Idle",
  "states": [ {"name": "Idle", "clip": "idle", "loop": true},
              {"name": "Play", "tag": "OnPlay", "clip": "play"},
              {"name": "Appear", "tag": "OnAppear", "clip": "appear"},
              {"name": "Spin", "tag": "Spin", "clip": "spin", "loop": true},
              {"name": "Blink", "tag": "Blink"} ],
  "transitions": [
    {"from": "Idle", "to": "Play", "conditions": [{"parameter": "OnPlay"}]},
    {"from": "*", "to": "Appear", "conditions": [{"parameter": "OnAppear"}], "duration": 0.5},
    {"from": "Idle", "to": "Spin", "conditions": [{"parameter": "Open"}, {"parameter": "Step", "mode": "Greater", "value": 2}]},
    {"from": "Spin", "to": "Idle", "conditions": [{"parameter": "Open", "mode": "IfNot"}]},
    {"from": "Idle", "to": "Blink", "conditions": [{"parameter": "OnBlink"}]},
    {"from": "Blink", "to": "Idle", "hasExitTime": true, "exitTime": 1} ],
  "clips": {
    "idle": {"length": 1, "tracks": [{"property": "anchoredPosition.x", "keys": [[0, 0], [1, 0]]}]},
    "play": {"length": 1,
             "tracks": [{"property": "anchoredPosition.x", "keys": [[0, 0], [1, 100]]},
                        {"path": "Child", "property": "active", "keys": [[0, false], [0.5, true]]}],
             "events": [{"time": 0.5, "function": "OnHalf"}, {"time": 1, "function": "OnEnd", "string": "bye"}]},
    "appear": {"length": 1, "tracks": [{"property": "scale", "keys": [[0, [0, 0]], [1, [1, 1]]]},
                                       {"property": "anchoredPosition.x", "keys": [[0, 50], [1, 50]]}]},
    "spin": {"length": 0.5, "tracks": [{"property": "rotation", "keys": [[0, 0], [0.5, 360]]}],
             "events": [{"time": 0.25, "function": "OnHalf"}, {"time": 0.1, "function": "Count", "int": 3}]}
  }
})";

// Event target on the door object. Its three handlers cover the argument forms used by the clips:
// none, a string and an int. Each handler writes text such as "count 3", so a test can compare
// both the order and the arguments.
class Receiver : public Component {
 public:
  std::vector<std::string> calls;
  // A second record is needed when a handler destroys the object, because the component's own list
  // goes with it.
  std::vector<std::string>* mirror = nullptr;  // outlives the receiver
  bool destroyOnEnd = false;
  void OnHalf() { Note("half"); }
  void OnEnd(const std::string& s) {
    Note("end " + s);
    // The note comes first, so the call is on record before the object that owns this component is
    // destroyed.
    if (destroyOnEnd) Destroy(gameObject());
  }
  void Count(int n) { Note("count " + std::to_string(n)); }
  void Note(const std::string& s) {
    calls.push_back(s);
    if (mirror) mirror->push_back(s);
  }
};
// Clips name their handlers as text, so a method has to be registered here under its name before
// an event can reach it. A new handler needs its own line.
PLATFORM_ANIMATION_EVENT(Receiver, OnHalf);
PLATFORM_ANIMATION_EVENT(Receiver, OnEnd);
PLATFORM_ANIMATION_EVENT(Receiver, Count);

class AnimatorTest : public testing_support::EngineTest {
 protected:
  // The resource has to exist before SetController loads it, and the path given there leaves out
  // the .json ending. The child starts inactive so that the Play clip's "active" track has a
  // visible effect on it.
  void SetUp() override {
    WriteResource("Anims/Door.json", kDoor);
    obj = GameObject::Create("Door");
    child = GameObject::Create("Child", obj);
    child->SetActive(false);
    receiver = obj->AddComponent<Receiver>();
    animator = obj->AddComponent<Animator>();
    ASSERT_TRUE(animator->SetController("Anims/Door"));
  }
  AnimatorStateInfo State() const { return animator->GetCurrentAnimatorStateInfo(0); }
  // Tells whether a one-shot state has played out. Reaching time 1 is not enough: during a blend
  // the source state is still the current one, so the transition check keeps a state that is being
  // left from counting as finished.
  bool Finished(std::string_view tag) const {
    auto s = State();
    return s.normalizedTime >= 1 && !animator->IsInTransition(0) && s.IsTag(tag);
  }

  GameObject* obj = nullptr;
  GameObject* child = nullptr;
  Receiver* receiver = nullptr;
  Animator* animator = nullptr;
};

// The frame that takes the trigger enters Play at time zero, so 30 more frames give 30/60 = 0.5.
// The x track is then half way from 0 to 100, and the child's key at 0.5 s has just switched it
// on.
TEST_F(AnimatorTest, StartsInTheDefaultStateAndATriggerEntersItsState) {
  EXPECT_TRUE(animator->isInitialized());
  EXPECT_EQ(animator->controllerName(), "Anims/Door");
  EXPECT_TRUE(State().IsName("Idle"));
  EXPECT_FALSE(State().IsTag("OnPlay"));
  Frames(10);
  EXPECT_TRUE(State().IsName("Idle"));

  animator->SetTrigger("OnPlay");
  EXPECT_TRUE(animator->GetBool("OnPlay"));
  Frames(1);
  EXPECT_TRUE(State().IsName("Play"));
  EXPECT_TRUE(State().IsTag("OnPlay"));
  // GetBool also reads triggers: it was true after SetTrigger and turns false once the transition
  // has been taken.
  EXPECT_FALSE(animator->GetBool("OnPlay")) << "the transition uses up its trigger";
  Frames(30);
  EXPECT_NEAR(State().normalizedTime, 0.5f, 1e-3);
  EXPECT_NEAR(obj->rect().anchoredPosition.x, 50, 0.1);
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(AnimatorTest, NonLoopingStateEndsAtNormalisedTimeOneAndKeepsGrowing) {
  animator->SetTrigger("OnPlay");
  Frames(1);
  struct Row {
    // Counted from the start of the test, not from the row before, so the loop steps by the
    // difference: 59, 1, 1, 59 and 180 frames. Rows must stay in rising order.
    int frames;  // after entering
    float normalized;
    bool finished;
  };
  // The clip lasts one second, so normalised time is frames / 60. The row at 60 is the strict one:
  // Finished tests for at least 1 with no tolerance, so sixty added frame times must not fall
  // short of 1 through rounding.
  const Row rows[] = {{59, 59 / 60.f, false}, {60, 1, true}, {61, 61 / 60.f, true}, {120, 2, true}, {300, 5, true}};
  int at = 0;
  for (const auto& r : rows) {
    Frames(r.frames - at);
    at = r.frames;
    SCOPED_TRACE(r.frames);
    EXPECT_NEAR(State().normalizedTime, r.normalized, 1e-3);
    EXPECT_EQ(Finished("OnPlay"), r.finished);
  }
  EXPECT_GT(State().normalizedTime, 1.f);  // callers test "more than 1" as well as "at least 1"
  EXPECT_FLOAT_EQ(obj->rect().anchoredPosition.x, 100);  // the last frame holds
  EXPECT_TRUE(State().IsName("Play"));
}

// Greater is strict, so Step = 2 does not satisfy "Greater 2" and the state stays Idle even with
// Open set. Once in Spin, normalised time keeps counting whole passes while the pose uses only the
// fraction: 2.5 passes put the rotation at 0.5 of 360, or 180 degrees.
TEST_F(AnimatorTest, LoopingStateCountsPassesAndWraps) {
  animator->SetBool("Open", true);
  animator->SetInteger("Step", 2);
  Frames(5);
  EXPECT_TRUE(State().IsName("Idle")) << "both conditions must hold";
  animator->SetInteger("Step", 3);
  Frames(1);
  EXPECT_TRUE(State().IsName("Spin"));
  Frames(75);  // 1.25 s: two and a half passes
  EXPECT_NEAR(State().normalizedTime, 2.5f, 1e-3);
  EXPECT_NEAR(obj->rect().localEulerAngles.z, 180, 0.5);
  animator->SetBool("Open", false);
  Frames(1);
  EXPECT_TRUE(State().IsName("Idle"));
}

TEST_F(AnimatorTest, BlendReportsATransitionAndMixesBothStates) {
  // Idle has no scale track, so this value is what the blend starts from. It is set before the
  // trigger to give the expected scale a known base.
  obj->rect().localScale = {1, 1, 1};
  Frames(3);
  animator->SetTrigger("OnAppear");
  Frames(1);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_TRUE(State().IsName("Idle")) << "the source stays current during the blend";
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Appear"));
  // The target clip runs while it is being blended in. After 0.25 s Appear is at scale 0.25 with
  // weight 0.5, which gives 1 - 0.75 * 0.5 = 0.625.
  Frames(15);  // 0.25 s of 0.5
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_NEAR(obj->rect().anchoredPosition.x, 25, 0.5);  // idle 0 and appear 50, half way
  // Scale is animated only by the target: from where it was (1) towards the clip's 0.25.
  EXPECT_NEAR(obj->rect().localScale.x, 1 + (0.25f - 1) * 0.5f, 0.02);
  // Thirty frames complete the half-second blend. Appear has been running since the blend began,
  // so it becomes current at 0.5 and not at 0, and needs just 30 more frames to finish.
  Frames(15);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(State().IsName("Appear"));
  EXPECT_NEAR(State().normalizedTime, 0.5f, 0.02);
  EXPECT_FALSE(Finished("OnAppear"));
  Frames(30);
  EXPECT_TRUE(Finished("OnAppear"));
  EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).IsName("Appear"));
}

// A state without a clip is timed as if it lasted one second. With exit time 1 it is still there
// 58 frames after entry and has left by frame 60.
TEST_F(AnimatorTest, ExitTimeLeavesAStateWithoutAClipAfterOneSecond) {
  animator->SetTrigger("OnBlink");
  Frames(1);
  EXPECT_TRUE(State().IsName("Blink"));
  Frames(58);
  EXPECT_TRUE(State().IsName("Blink"));
  Frames(2);
  EXPECT_TRUE(State().IsName("Idle"));
}

TEST_F(AnimatorTest, ExitTimeOnALoopingStateComesOncePerPassAndAnyStateMayReenterItself) {
  // No defaultState is given, so the first state listed is the one that starts. Neither state has
  // a clip, so a pass lasts one second and the exit points of Loop fall at 0.5 s, 1.5 s and so on.
  WriteResource("Anims/Loop.json", R"({
    "parameters": [{"name": "Leave", "type": "Bool"}, {"name": "Again", "type": "Trigger"}],
    "states": [{"name": "Loop", "loop": true}, {"name": "Next"}],
    "transitions": [
      {"from": "Loop", "to": "Next", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "Leave"}]},
      {"from": "*", "to": "Next", "canTransitionToSelf": true, "conditions": [{"parameter": "Again"}]}]
  })");
  ASSERT_TRUE(animator->SetController("Anims/Loop"));
  // Leave is set after the exit point at 0.5 s. An exit time is a moment to cross, not a threshold
  // that stays open: at frame 89 (1.48 s) Loop is still playing, and at frame 91 the crossing at
  // 1.5 s has let it go.
  Frames(42);  // 0.7 s: this pass's exit point has gone by
  animator->SetBool("Leave", true);
  Frames(47);  // 1.48 s
  EXPECT_TRUE(State().IsName("Loop"));
  Frames(2);  // past 1.5 s, the next pass's exit point
  EXPECT_TRUE(State().IsName("Next"));
  Frames(30);
  // Thirty frames have taken Next to about the middle of its second. A time close to zero after
  // the trigger therefore proves a real restart, which canTransitionToSelf allows.
  animator->SetTrigger("Again");
  Frames(1);
  EXPECT_TRUE(State().IsName("Next"));
  EXPECT_LT(State().normalizedTime, 0.05f) << "re-entered from its start";
}

TEST_F(AnimatorTest, ATriggerForTheStateAlreadyPlayingIsUsedUp) {
  animator->SetTrigger("OnAppear");
  Frames(100);  // its blend and its clip
  ASSERT_TRUE(Finished("OnAppear"));
  // The any-state transition to Appear does not allow re-entry, so this trigger cannot start
  // anything. It must still be cleared, or it would fire as soon as another state is playing.
  animator->SetTrigger("OnAppear");  // asked again while that state plays
  Frames(1);
  EXPECT_FALSE(animator->GetBool("OnAppear")) << "it has what it asked for";
  animator->Play("Idle");
  Frames(2);
  EXPECT_TRUE(State().IsName("Idle")) << "no stale trigger pulls it back into Appear";

  // A trigger that also leads out of the playing state waits for that way out.
  WriteResource("Anims/Chain.json", R"({
    "parameters": [{"name": "Go", "type": "Trigger"}],
    "states": [{"name": "A"}, {"name": "B"}],
    "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "Go"}]},
                    {"from": "A", "to": "B", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "Go"}]}]})");
  ASSERT_TRUE(animator->SetController("Anims/Chain"));
  // The start state is A, so the any-state transition to A has nothing to do. Go is kept because
  // the transition from A to B needs it as well, and it is used up there at 0.5 s. Were it still
  // set in B, the any-state transition would lead back to A.
  animator->SetTrigger("Go");
  Frames(1);
  EXPECT_TRUE(State().IsName("A"));
  EXPECT_TRUE(animator->GetBool("Go"));
  Frames(40);
  EXPECT_TRUE(State().IsName("B"));
}

TEST_F(AnimatorTest, RebindGoesBackToTheDefaultStateAndTheOriginalValues) {
  // Set after SetUp has loaded the controller but before the first frame. Rebind has to bring back
  // this 7, so the original value cannot be the one from load time.
  obj->rect().anchoredPosition.x = 7;
  animator->SetFloat("Speed", 3);
  animator->SetTrigger("OnPlay");
  Frames(90);
  ASSERT_TRUE(Finished("OnPlay"));
  ASSERT_TRUE(child->activeSelf());
  // Rebind takes effect at once: state, time, position, child and parameters are checked without
  // running a frame. Speed returns to the controller's default of 0.5, not to zero.
  animator->Rebind();
  EXPECT_TRUE(State().IsName("Idle"));
  EXPECT_FLOAT_EQ(State().normalizedTime, 0);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_FLOAT_EQ(obj->rect().anchoredPosition.x, 7);
  EXPECT_FALSE(child->activeSelf());
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
  // And it plays again.
  animator->SetTrigger("OnPlay");
  // One frame to enter Play and 60 to play its one-second clip.
  Frames(61);
  EXPECT_TRUE(Finished("OnPlay"));
}

TEST_F(AnimatorTest, EventsFireOncePerPass) {
  animator->SetTrigger("OnPlay");
  Frames(1);
  // Play does not loop, so its events fire once although its normalised time grows past 3. The
  // OnEnd event sits exactly at the clip's length and must not be lost.
  Frames(200);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"half", "end bye"}));

  receiver->calls.clear();
  animator->SetBool("Open", true);  // else Spin goes back to Idle at once
  animator->Play("Spin");
  // Count is due at 0.1 s and OnHalf at 0.25 s of each pass. A fourth Count would come at 1.6 s,
  // so stopping at 1.5 s leaves exactly three of each.
  Frames(90);  // three passes of 0.5 s
  int halves = 0, counts = 0;
  for (auto& c : receiver->calls) {
    halves += c == "half";
    counts += c == "count 3";
  }
  EXPECT_EQ(halves, 3);
  EXPECT_EQ(counts, 3);

  // One long step still fires each pass it covers.
  receiver->calls.clear();
  animator->Play("Spin", 0);
  // Advance moves the animator by itself, without an engine frame. One second covers two passes of
  // 0.5 s with two events in each, hence four calls.
  animator->Advance(1.0f);
  EXPECT_EQ(receiver->calls.size(), 4u);
}

TEST_F(AnimatorTest, AHandlerMayDestroyTheAnimatedObject) {
  std::vector<std::string> calls;
  receiver->mirror = &calls;
  receiver->destroyOnEnd = true;
  animator->SetTrigger("OnPlay");
  // The end event comes about 61 frames in, so several more frames run after the handler has
  // destroyed the object. The mirror list is read instead of the receiver's own, which no longer
  // exists.
  Frames(70);
  EXPECT_EQ(calls, (std::vector<std::string>{"half", "end bye"}));
  EXPECT_EQ(engine->Find("Door"), nullptr);
}

TEST_F(AnimatorTest, EventWithoutAReceiverIsReportedOnce) {
  LogCapture log;
  // Destroys the component and not its object, so the animation carries on with nobody to take its
  // events. Sixty frames cover two passes and four due events, yet a missing function is reported
  // one time only.
  Destroy(receiver);
  animator->SetBool("Open", true);
  animator->Play("Spin");
  Frames(60);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);  // OnHalf and Count, once each
  EXPECT_TRUE(log.Contains("OnHalf"));
}

// While disabled, state and pose can still be read and do not change. The 60 frozen frames would
// have passed the 0.5 s event, so the empty call list shows that events stop too. Enabling returns
// to Idle at once, without a frame.
TEST_F(AnimatorTest, DisabledAnimatorIsFrozenAndStartsOverWhenEnabled) {
  animator->SetTrigger("OnPlay");
  Frames(20);
  animator->SetEnabled(false);
  float norm = State().normalizedTime;
  float x = obj->rect().anchoredPosition.x;
  Frames(60);
  EXPECT_FLOAT_EQ(State().normalizedTime, norm);
  EXPECT_FLOAT_EQ(obj->rect().anchoredPosition.x, x);
  EXPECT_TRUE(receiver->calls.empty());
  animator->SetEnabled(true);
  EXPECT_TRUE(State().IsName("Idle"));
  // An inactive object freezes it the same way.
  animator->SetTrigger("OnPlay");
  Frames(10);
  obj->SetActive(false);
  Frames(60);
  obj->SetActive(true);
  EXPECT_TRUE(State().IsName("Idle"));
}

TEST_F(AnimatorTest, ParametersAreListedWithTheirTypesAndWrongTypesAreIgnored) {
  // Parameters keep the order they have in the JSON, so index 4 is Step. The count is asserted
  // first because the lines below index into the list.
  const auto& ps = animator->parameters();
  ASSERT_EQ(animator->parameterCount(), 6);
  EXPECT_EQ(ps[0].name, "OnPlay");
  EXPECT_EQ(ps[0].type, AnimatorControllerParameterType::Trigger);
  EXPECT_EQ(ps[4].type, AnimatorControllerParameterType::Int);
  EXPECT_TRUE(animator->HasParameter("Speed", AnimatorControllerParameterType::Float));
  EXPECT_FALSE(animator->HasParameter("Speed", AnimatorControllerParameterType::Int));
  // A setter of the wrong type, or one for an unknown name, changes nothing and converts nothing:
  // Open stays false and Speed keeps its default.
  animator->SetTrigger("Open");   // a bool, not a trigger
  animator->SetInteger("Speed", 4);
  animator->SetBool("Nothing", true);
  EXPECT_FALSE(animator->GetBool("Open"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
  animator->SetTrigger("OnPlay");
  // A trigger waits for the next frame, so taking it back before that frame leaves Idle in place.
  animator->ResetTrigger("OnPlay");
  Frames(2);
  EXPECT_TRUE(State().IsName("Idle"));
}

// Without a controller, queries return empty results instead of failing, and setting a trigger or
// running frames has no effect.
TEST_F(AnimatorTest, RemovingTheControllerEmptiesEveryQuery) {
  animator->RemoveController();
  EXPECT_FALSE(animator->isInitialized());
  EXPECT_EQ(animator->controllerName(), "");
  EXPECT_EQ(animator->parameterCount(), 0);
  EXPECT_EQ(State().name, "");
  EXPECT_FALSE(State().IsTag(""));
  animator->SetTrigger("OnPlay");
  Frames(5);
  EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, ControllerNamedInATemplateLoadsWhenTheObjectIsCreated) {
  auto tmpl = GameObject::CreateDetached("Door2");
  auto* a = static_cast<Animator*>(tmpl->AddComponentByName("Animator"));
  ASSERT_NE(a, nullptr);
  // Sets the controller through the component's named field, the way stored content would, instead
  // of calling SetController. The template only holds the name; the instantiated copy has its
  // controller loaded without a further call.
  FieldList fields(*a);
  ASSERT_NE(fields.Find("controller"), nullptr);
  fields.Find("controller")->value.as<std::string>() = "Anims/Door";
  // Opened before Instantiate so that it catches a complaint made during creation as well as one
  // from the first frame. The missing child costs only its own track: the copy still enters Play.
  LogCapture log;
  GameObject* live = Instantiate(tmpl.get());
  auto* la = live->GetComponent<Animator>();
  EXPECT_TRUE(la->isInitialized());
  EXPECT_TRUE(la->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  la->SetTrigger("OnPlay");
  Frames(1);
  EXPECT_TRUE(la->GetCurrentAnimatorStateInfo(0).IsTag("OnPlay"));
  EXPECT_TRUE(log.Contains("\"Child\", which it cannot find"));  // this copy has no child
}

TEST_F(AnimatorTest, MissingOrBadControllersLeaveTheAnimatorWithoutOne) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    // Null means that nothing at all may be logged. A missing file is an ordinary outcome, while a
    // file that exists but cannot be used is reported.
    const char* logged;
  };
  const Case cases[] = {
      {"Missing", nullptr, nullptr},
      {"Broken", "{ \"states\": [", "malformed JSON"},
      {"OtherKind", R"({"type": "SpriteSheet", "states": [{"name": "A"}]})", "not an animation controller"},
      {"NoStates", R"({"parameters": []})", "at least one state"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text) WriteResource(std::string("Anims/") + c.name + ".json", c.text);
    LogCapture log;
    // SetUp has already loaded a working controller, so the first failure also shows that a failed
    // load drops the old one instead of keeping it. The single frame at the end of the loop runs
    // the animator with none.
    EXPECT_FALSE(animator->SetController(std::string("Anims/") + c.name));
    EXPECT_EQ(animator->controller(), nullptr);
    EXPECT_EQ(animator->controllerName(), "");
    if (c.logged) EXPECT_TRUE(log.Contains(c.logged)) << (log.lines().empty() ? "" : log.lines()[0].text);
    else EXPECT_EQ(log.lines().size(), 0u);
    Frames(1);
  }
}

TEST_F(AnimatorTest, FaultsInsideAControllerAreLoggedAndTheRestPlays) {
  WriteResource("Anims/Faulty.json", R"({
    "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Go", "type": "Bool"}, {"name": "N", "type": "Int"}],
    "states": [{"name": "A", "clip": "nope"}, {"name": "B", "clip": "b", "tag": "B"}],
    "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]},
                    {"from": "A", "to": "Z"},
                    {"from": "A", "to": "B", "conditions": [{"parameter": "N", "mode": "If"}]}],
    "clips": {"b": {"tracks": [{"property": "wobble", "keys": [[0, 1]]},
                               {"property": "rotation", "keys": [[0, 0], [1, 90], ["x", 3]]},
                               {"path": "Nobody", "property": "rotation", "keys": [[0, 1]]}]}}
  })");
  // SetController itself must report the six faults listed below, before a frame runs. The track
  // whose target is missing is checked only after the clip has played.
  LogCapture log;
  ASSERT_TRUE(animator->SetController("Anims/Faulty"));
  for (const char* fragment : {"declared twice", "unknown clip", "unknown state", "does not suit", "unknown property",
                               "a key is"})
    EXPECT_TRUE(log.Contains(fragment)) << fragment;
  // Go is declared first as a trigger and then as a bool. The first declaration wins, or
  // SetTrigger would be ignored here.
  animator->SetTrigger("Go");
  // One frame enters B and 30 more play half a second. The rotation track goes from 0 to 90 in one
  // second despite its malformed third key, so it stands at 45.
  Frames(31);
  EXPECT_TRUE(State().IsTag("B"));
  EXPECT_NEAR(obj->rect().localEulerAngles.z, 45, 0.5);
  EXPECT_TRUE(log.Contains("cannot find"));
}

}  // namespace
