// Templates and scenes from JSON: fields, references, instantiation and bad input.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/json_tree.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Values follow the C++ rules, so CALM is 0, ANGRY 5 and SLEEPY 6. JSON gives the name, not the
// number.
PLATFORM_ENUM(Mood, CALM, ANGRY = 5, SLEEPY)

struct Entry {
  std::string key;
  // The default matters: the template's second entry has only a key, so its weight stays 0.
  float weight = 0;
  void reflect(Reflector& r) {
    r.field("key", key);
    r.field("weight", weight);
  }
};

// Held through a base pointer, so the JSON object needs a "type" that says which registered class
// to create.
class Shape : public Reflectable {
 public:
  int sides = 0;
  void reflect(Reflector& r) override { r.field("sides", sides); }
};
class Star : public Shape {
 public:
  float spike = 0;
  void reflect(Reflector& r) override {
    // The base fields have to be passed on by hand; without this call "sides" would not be read
    // for a Star.
    Shape::reflect(r);
    r.field("spike", spike);
  }
};
// These registered names, not the C++ class names, are what "type" in the JSON refers to.
PLATFORM_REGISTER_TYPE(Shape, "ContentShape");
PLATFORM_REGISTER_TYPE(Star, "ContentStar");

// Has a field of each kind these tests load: plain values, an enum, vectors, lists, an owned
// polymorphic object, and references to an object, to a component and in a list.
class Widget : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  Mood mood = Mood::CALM;
  Vec2 offset;
  Color tint;
  std::vector<int> numbers;
  std::vector<Entry> entries;
  std::unique_ptr<Shape> shape;
  Ref<GameObject> target;
  Ref<Widget> peer;
  std::vector<Ref<Widget>> peers;
  // The names given here are the JSON keys and also appear in error lines. A key that is not
  // listed, such as "colour", makes the whole load fail.
  void reflect(Reflector& r) override {
    r.field("flag", flag);
    r.field("count", count);
    r.field("speed", speed);
    r.field("label", label);
    r.field("mood", mood);
    r.field("offset", offset);
    r.field("tint", tint);
    r.field("numbers", numbers);
    r.field("entries", entries);
    r.field("shape", shape);
    r.field("target", target);
    r.field("peer", peer);
    r.field("peers", peers);
  }
};
// Has no fields; it serves as a component of the wrong type for a Ref<Widget>, and as a small
// valid one.
class Marker : public Component {};
PLATFORM_REGISTER_TYPE(Widget, "ContentWidget");
PLATFORM_REGISTER_TYPE(Marker, "ContentMarker");

// Reference paths start at the root of the template, not at the object that holds them: "."
// written inside Lid means Box. Without "component", a Ref<Widget> takes the Widget of the object
// found. Lid is inactive, which must not keep references from reaching it or Knob.
const char* kTemplate = R"({
  "name": "Box",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-20, -20], "pos": [5, 0]},
  "components": [
    {"type": "ContentWidget", "flag": true, "count": 7, "speed": 2.5, "label": "hello", "mood": "ANGRY",
     "offset": [1, 2], "tint": "FF000080", "numbers": [1, 2, 3],
     "entries": [{"key": "a", "weight": 0.5}, {"key": "b"}],
     "shape": {"type": "ContentStar", "sides": 5, "spike": 1.5},
     "target": {"ref": "Lid/Knob"},
     "peer": {"ref": "Lid", "component": "ContentWidget"},
     "peers": [{"ref": "."}, {"ref": "Lid"}]}
  ],
  "children": [
    {"name": "Lid", "active": false, "components": [{"type": "ContentWidget", "peer": {"ref": "."}}],
     "children": [{"name": "Knob", "components": [{"type": "ContentMarker"}]}]}
  ]
})";

using ContentTest = testing_support::EngineTest;

TEST_F(ContentTest, TemplateFieldsAndReferencesLoad) {
  WriteResource("Props/Box.json", kTemplate);
  const GameObject* tmpl = Resources::LoadTemplate("Props/Box");
  ASSERT_NE(tmpl, nullptr);
  auto* w = tmpl->GetComponent<Widget>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->flag);
  EXPECT_EQ(w->count, 7);
  EXPECT_FLOAT_EQ(w->speed, 2.5f);
  EXPECT_EQ(w->label, "hello");
  EXPECT_EQ(w->mood, Mood::ANGRY);
  EXPECT_EQ(static_cast<int>(Mood::SLEEPY), 6);
  EXPECT_EQ(w->offset, (Vec2{1, 2}));
  // The last two hex digits are the alpha: 80 is 128, so 128/255 or about 0.502.
  EXPECT_NEAR(w->tint.a, 128 / 255.f, 1e-6);
  EXPECT_EQ(w->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(w->entries.size(), 2u);
  EXPECT_EQ(w->entries[1].key, "b");
  // The field is typed as Shape, so the cast proves that a Star was built and not cut down to its
  // base.
  auto* star = dynamic_cast<Star*>(w->shape.get());
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->sides, 5);
  EXPECT_FLOAT_EQ(star->spike, 1.5f);
  const GameObject* lid = tmpl->child(0);
  EXPECT_FALSE(lid->activeSelf());
  // Compared by address: the reference must point into this very tree.
  EXPECT_EQ(w->target.get(), lid->child(0));
  EXPECT_EQ(w->peer.get(), lid->GetComponent<Widget>());
  EXPECT_EQ(lid->GetComponent<Widget>()->peer.get(), w);
  ASSERT_EQ(w->peers.size(), 2u);
  EXPECT_EQ(w->peers[0].get(), w);
  EXPECT_EQ(tmpl->rect().sizeDelta, (Vec2{-20, -20}));
}

TEST_F(ContentTest, InstantiatedTwiceGivesIndependentTreesWithOwnReferences) {
  WriteResource("Props/Box.json", kTemplate);
  const GameObject* tmpl = Resources::LoadTemplate("Props/Box");
  ASSERT_NE(tmpl, nullptr);
  auto* outside = GameObject::Create("outside");
  tmpl->GetComponent<Widget>()->numbers.push_back(4);  // the copy takes the template as it is now

  auto* parent = GameObject::Create("parent");
  // Both copies come from the same template, so any pointer still leading to the template or to
  // the sibling copy shows up in the checks below.
  GameObject* a = Instantiate(tmpl, parent);
  GameObject* b = Instantiate(tmpl, parent);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->parent(), parent);
  EXPECT_EQ(a->rect().anchoredPosition, (Vec2{5, 0})) << "local placement kept";
  auto* wa = a->GetComponent<Widget>();
  auto* wb = b->GetComponent<Widget>();
  EXPECT_EQ(wa->target.get(), a->Find("Lid/Knob"));
  EXPECT_EQ(wb->target.get(), b->Find("Lid/Knob"));
  EXPECT_EQ(wa->peer.get(), a->Find("Lid")->GetComponent<Widget>());
  EXPECT_EQ(wa->peers[0].get(), wa);
  EXPECT_EQ(wa->numbers.size(), 4u);
  // The owned shape is cloned for each copy, since two owners of one object would both delete it.
  EXPECT_NE(wa->shape.get(), wb->shape.get());
  wa->count = 99;
  EXPECT_EQ(wb->count, 7);
  EXPECT_FALSE(a->Find("Lid")->activeSelf());

  // References to objects outside the copied tree are kept as they are.
  wa->target = outside;
  // This copies a live instance instead of a template. Its target lies outside the tree and is
  // kept, while its peer lies inside and must be moved over to the new copy's own Lid.
  GameObject* c = Instantiate(a, parent);
  EXPECT_EQ(c->GetComponent<Widget>()->target.get(), outside);
  EXPECT_EQ(c->GetComponent<Widget>()->peer.get(), c->Find("Lid")->GetComponent<Widget>());
  // The frame lets the destruction take effect; b must then still reach its own Knob, which shows
  // it never leaned on a.
  Destroy(a);
  Frames(1);
  EXPECT_EQ(wb->target.get(), b->Find("Lid/Knob"));
}

TEST_F(ContentTest, SaveAndReloadKeepsEverything) {
  WriteResource("Props/Box.json", kTemplate);
  const GameObject* tmpl = Resources::LoadTemplate("Props/Box");
  ASSERT_NE(tmpl, nullptr);
  std::string text = SaveTreeJson(tmpl).dump(2);
  auto again = LoadTreeJson(text, "saved.json");
  ASSERT_NE(again, nullptr);
  // Comparing text covers all saved fields at once, and needs the key order and number format to
  // be the same on each save. References are checked separately below, as equal text does not
  // prove that they resolve.
  EXPECT_EQ(SaveTreeJson(again.get()).dump(2), text);
  EXPECT_EQ(again->GetComponent<Widget>()->target.get(), again->Find("Lid/Knob"));
}

// Each faulty input must give no template and exactly one error, holding the file name and the
// place. The place reads as object path, component in brackets, then field, as in "R
// [ContentWidget] entries[0].key".
TEST_F(ContentTest, BadInputFailsWithOneLineNamingFileAndPlace) {
  struct Case {
    const char* what;
    const char* json;
    const char* expected;  // fragment of the error line
  };
  // Number limits are hit at two stages. 3000000000 is above the int limit of 2147483647 and 1e39
  // above the float limit of about 3.4e38, so the field's reader refuses them. 1e400 does not even
  // fit a double, so the parser stops first and gives line and column: 2:19 is where the number
  // begins.
  const Case cases[] = {
      {"unknown type", R"({"name": "R", "children": [{"name": "C", "components": [{"type": "NoSuchThing"}]}]})",
       "R/C [NoSuchThing]: unknown component type 'NoSuchThing'"},
      {"unknown field", R"({"name": "R", "components": [{"type": "ContentWidget", "colour": 1}]})",
       "R [ContentWidget]: unknown field 'colour'"},
      {"wrong type", R"({"name": "R", "components": [{"type": "ContentWidget", "count": "seven"}]})",
       "R [ContentWidget] count: expected an integer"},
      {"bad enum", R"({"name": "R", "components": [{"type": "ContentWidget", "mood": "HAPPY"}]})",
       "'HAPPY' is not a value of"},
      {"missing path", R"({"name": "R", "components": [{"type": "ContentWidget", "target": {"ref": "Nope/Here"}}]})",
       "R [ContentWidget] target: reference to a missing object 'Nope/Here'"},
      {"missing component",
       R"({"name": "R", "components": [{"type": "ContentWidget", "peer": {"ref": ".", "component": "ContentMarker"}}]})",
       "R [ContentWidget] peer: '.' has no component ContentMarker"},
      {"wrong component kind",
       R"({"name": "R", "components": [{"type": "ContentMarker"}, {"type": "ContentWidget", "peer": {"ref": ".", "component": "ContentMarker"}}]})",
       "component ContentMarker of '.' does not fit Ref<ContentWidget>"},
      {"nested list item", R"({"name": "R", "components": [{"type": "ContentWidget", "entries": [{"key": 3}]}]})",
       "R [ContentWidget] entries[0].key: expected a string"},
      {"bad poly type", R"({"name": "R", "components": [{"type": "ContentWidget", "shape": {"type": "ContentWidget"}}]})",
       "is not a known kind of"},
      // Numbers the field's type cannot hold are faults, never converted.
      {"int past int", R"({"name": "R", "components": [{"type": "ContentWidget", "count": 1e23}]})",
       "R [ContentWidget] count: expected an integer"},
      {"int past int, whole", R"({"name": "R", "components": [{"type": "ContentWidget", "count": 3000000000}]})",
       "R [ContentWidget] count: expected an integer"},
      {"float past float", R"({"name": "R", "components": [{"type": "ContentWidget", "speed": 1e39}]})",
       "R [ContentWidget] speed: expected a number"},
      {"vector past float", R"({"name": "R", "components": [{"type": "ContentWidget", "offset": [1, -4e38]}]})",
       "R [ContentWidget] offset: expected [x, y]"},
      {"rect past float", R"({"name": "R", "rect": {"rotation": 1e300}})", "R rect.rotation: expected degrees"},
      {"number past double", "{\"name\": \"R\",\n \"rect\": {\"pos\": [1e400, 0]}}",
       "Bad/T.json:2:19: malformed JSON: number overflow parsing '1e400'"},
      {"bad UTF-8", "{\"name\": \"\xff\"}", "malformed JSON: syntax error"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteResource("Bad/T.json", c.json);
    // All cases reuse one path, so without this a result kept from an earlier case could answer
    // for the new text.
    Resources::ClearCache();
    LogCapture log;
    const GameObject* t = Resources::LoadTemplate("Bad/T");
    EXPECT_EQ(t, nullptr);
    // One fault must not set off follow-up errors. This is an ASSERT because the lines after it
    // read the first log entry.
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_NE(log.lines()[0].text.find("Bad/T.json"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(c.expected), std::string::npos) << log.lines()[0].text;
  }
}

// Depth is checked ahead of any recursive reading, so that a hostile or broken file gives an error
// line instead of exhausting the stack.
TEST_F(ContentTest, NestingIsLimitedBeforeAnyReaderRecurses) {
  auto nested = [](int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "N", "children": [)";
    // The innermost empty object adds one more level, so n rounds give a depth of 2n + 1. With the
    // limit of 200, 99 rounds make 199 and pass, and 100 rounds make 201 and fail.
    s += "{}";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
  };
  // Each object is two levels (the object and its children array).
  int deepest = platform::kMaxJsonDepth / 2 - 1;
  WriteResource("Deep/Ok.json", nested(deepest));
  WriteResource("Deep/Bad.json", nested(deepest + 1));
  WriteResource("Deep/Huge.json", nested(100000));
  LogCapture log;
  EXPECT_NE(Resources::LoadTemplate("Deep/Ok"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(Resources::LoadTemplate("Deep/Bad"), nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Deep/Huge"), nullptr);
  ASSERT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_NE(log.lines()[0].text.find("Deep/Bad.json:1:"), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("malformed JSON: nested deeper than 200 levels"), std::string::npos) << log.lines()[0].text;
  // Brackets inside strings are text, not nesting.
  std::string error;
  // The string holds 500 brackets and then an escaped quote, which must not be taken for its end;
  // otherwise the depth count would go wrong from there on.
  EXPECT_TRUE(platform::ParseJsonQuiet(R"({"a": ")" + std::string(500, '[') + R"(\""})", &error)) << error;
  EXPECT_FALSE(platform::ParseJsonQuiet(std::string(100000, '['), &error));
}

// An empty optional means the number does not fit. Whole values written as 3.0 count as integers
// while 3.5 does not, and strings and booleans are never converted. For float only the range
// counts, not exactness: 18446744073709551615 is accepted although it gets rounded.
TEST(JsonNumbers, ConvertOnlyWhatTheTargetHolds) {
  using platform::Json;
  struct Case {
    const char* json;
    std::optional<int> asInt;
    std::optional<float> asFloat;
  } cases[] = {
      {"7", 7, 7.f},
      {"-2147483648", -2147483647 - 1, -2147483648.f},
      {"2147483648", std::nullopt, 2147483648.f},
      {"18446744073709551615", std::nullopt, 18446744073709551615.f},
      {"3.0", 3, 3.f},
      {"3.5", std::nullopt, 3.5f},
      {"1e23", std::nullopt, 1e23f},
      {"1e39", std::nullopt, std::nullopt},
      {"-1e300", std::nullopt, std::nullopt},
      {"\"7\"", std::nullopt, std::nullopt},
      {"true", std::nullopt, std::nullopt},
  };
  for (auto& c : cases) {
    Json j = Json::parse(c.json);
    // Optionals compare equal only if both are empty or both hold the same value, so a wrongly
    // accepted number fails as surely as a wrong one.
    EXPECT_EQ(platform::JsonInt(j), c.asInt) << c.json;
    EXPECT_EQ(platform::JsonFloat(j), c.asFloat) << c.json;
  }
}

TEST_F(ContentTest, MalformedJsonNamesFileAndLineAndOthersStillLoad) {
  // The doubled comma is on the fourth line of the text, hence the ":4:" expected below.
  WriteResource("Bad/Broken.json", "{\n  \"name\": \"R\",\n  \"components\": [\n    {\"type\": \"ContentMarker\",,}\n  ]\n}\n");
  WriteResource("Good/Fine.json", R"({"name": "Fine", "components": [{"type": "ContentMarker"}]})");
  LogCapture log;
  EXPECT_EQ(Resources::LoadTemplate("Bad/Broken"), nullptr);
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_NE(log.lines()[0].text.find("Bad/Broken.json:4:"), std::string::npos) << log.lines()[0].text;
  // A file that fails to parse must leave the loader usable for the next one.
  EXPECT_NE(Resources::LoadTemplate("Good/Fine"), nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Missing/Thing"), nullptr);
  EXPECT_EQ(Resources::LoadTemplate("../escape"), nullptr) << "paths never leave the resources folder";
}

TEST_F(ContentTest, SceneReferencesStartAtARootName) {
  WriteScene("build", R"({"scenes": ["MainMenu"]})");
  // A scene can have several roots, so a path begins with a root's name, unlike in a template. A
  // refers to B, which comes later in the list, so references can only be resolved once all
  // objects exist.
  WriteScene("MainMenu", R"({"name": "MainMenu", "objects": [
      {"name": "A", "components": [{"type": "ContentWidget", "target": {"ref": "B/Inner"}, "peer": {"ref": "B", "component": "ContentWidget"}}]},
      {"name": "B", "components": [{"type": "ContentWidget"}], "children": [{"name": "Inner"}]}]})");
  // Has to come before LoadSceneNow, which relies on the installed loader to find the scene.
  Resources::InstallSceneLoader(*engine);
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  auto* w = engine->Find("A")->GetComponent<Widget>();
  EXPECT_EQ(w->target.get(), engine->Find("B/Inner"));
  EXPECT_EQ(w->peer.get(), engine->Find("B")->GetComponent<Widget>());
}

// Names come back without extension, so a.ogg and a.wav merge into one entry. The filter drops
// c.txt, and the subfolder is not searched. Without a filter the result is a, b and c, which makes
// three.
TEST_F(ContentTest, FolderListingIsSortedAndUnique) {
  WriteResource("Sounds/FX/b.wav", "x");
  WriteResource("Sounds/FX/a.ogg", "x");
  WriteResource("Sounds/FX/a.wav", "x");
  WriteResource("Sounds/FX/c.txt", "x");
  WriteResource("Sounds/FX/sub/d.wav", "x");
  EXPECT_EQ(Resources::ListFolder("Sounds/FX", {".wav", ".ogg"}), (std::vector<std::string>{"Sounds/FX/a", "Sounds/FX/b"}));
  EXPECT_EQ(Resources::ListFolder("Sounds/FX").size(), 3u);
  EXPECT_EQ(Resources::LoadText("Sounds/FX/c"), std::optional<std::string>("x"));
}

}  // namespace
