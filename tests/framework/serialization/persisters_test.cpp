// The flat text-table reader, the JSON file serialiser and the persister host system.
#include <gtest/gtest.h>

#include "framework/serialization/cjson.h"
#include "framework/serialization/persisters.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

using namespace Brindle::Serialization;
using Map = std::map<std::string, std::string>;

namespace {

// The reader scans for quoted strings and pairs a key with the value after its colon; it doesn't
// check the text as full JSON. Text without any pair, even an empty string, gives an empty map,
// not a failure.
TEST(CJsonReader, FlatObjects) {
  struct Case {
    const char* text;
    Map want;
  };
  // In the unspaced a-x-b case the skipped character is the opening quote of b, so the later
  // quotes pair up wrongly and no entry comes out. The escaped quote has the same effect: the
  // value keeps its backslash, and b is lost because the remaining quotes are one off. Unicode
  // escapes are kept as plain characters.
  const Case cases[] = {
      {R"({"a":"1","b":"2"})", {{"a", "1"}, {"b", "2"}}},
      {"{ \"a\" : \"1\" ,\n\t\"b\":  \"two words\" }", {{"a", "1"}, {"b", "two words"}}},
      {"{}", {}},
      {"", {}},
      // A key not followed by a colon is dropped; one more character is skipped, then scanning goes on.
      {R"({"a" x "b":"2"})", {{"b", "2"}}},
      {R"({"a"x"b":"2"})", {}},
      // No escapes: the value ends at the escaped quote and the scan resumes from the rest.
      {R"({"a":"x\"y","b":"2"})", {{"a", "x\\"}}},
      {R"({"k":"caf\u00e9"})", {{"k", "caf\\u00e9"}}},
      {"{\"ja\":\"\xE6\x97\xA5\"}", {{"ja", "\xE6\x97\xA5"}}},
  };
  for (auto& c : cases) {
    auto got = CJson().Deserialize(c.text);
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(*got, c.want) << c.text;
  }
}

// Text that stops inside a key, before a value or inside one gives no result, and so does a
// repeated key; entries read before the error are not handed out.
TEST(CJsonReader, UnclosedAndDuplicateGiveNoResult) {
  platform::LogCapture log;
  CJson reader;
  EXPECT_FALSE(reader.Deserialize(R"({"a":"1)").has_value());
  EXPECT_FALSE(reader.Deserialize(R"({"a)").has_value());
  EXPECT_FALSE(reader.Deserialize(R"({"a":)").has_value());
  EXPECT_FALSE(reader.Deserialize(R"({"a":"1","a":"2"})").has_value());
  // Each of the four failures logs exactly one error.
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 4);
  EXPECT_TRUE(log.Contains("duplicate key a"));
  EXPECT_EQ(reader.Deserialize(R"({"z":"ok"})")->at("z"), "ok");  // the reader is reusable
}

// The reflected names are the JSON keys for both saving and loading, so renaming one makes files
// already saved lose that field.
struct FeedRecord {
  std::string m_url;
  int m_count = 0;
  std::vector<std::string> m_names;
  void reflect(platform::Reflector& r) {
    r.field("m_url", m_url);
    r.field("m_count", m_count);
    r.field("m_names", m_names);
  }
};

TEST(JsonSerializer, RoundTripMissingAndBadFiles) {
  testing_support::TempDir dir;
  JsonDataSerializer s;
  std::string path = dir.File("feed.json");
  EXPECT_FALSE(s.Exists(path));
  EXPECT_FALSE(s.Load<FeedRecord>(path).has_value());
  EXPECT_FALSE(s.Exists(path));  // loading creates nothing
  FeedRecord r{"https://example.org/feed", 3, {"x", "y"}};
  ASSERT_TRUE(s.Save(r, path));
  auto text = platform::Files::ReadAllText(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find('\n'), std::string::npos);  // compact
  auto back = s.Load<FeedRecord>(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_url, r.m_url);
  EXPECT_EQ(back->m_count, 3);
  EXPECT_EQ(back->m_names, r.m_names);
  // Capture starts only now, so the count below covers the two broken files and not the earlier
  // load of a missing one.
  platform::LogCapture log;
  dir.Write("bad.json", "{\"m_url\": ");
  EXPECT_FALSE(s.Load<FeedRecord>(dir.File("bad.json")).has_value());
  // A value of the wrong type fails the whole load; the record is not returned with that field
  // left at its default.
  dir.Write("wrong.json", "{\"m_count\": \"lots\"}");
  EXPECT_FALSE(s.Load<FeedRecord>(dir.File("wrong.json")).has_value());
  EXPECT_GE(log.Count(platform::LogLevel::Error), 2);
  s.Delete(path);
  EXPECT_FALSE(s.Exists(path));
  s.Delete(path);  // absent: nothing happens
}

// Persisters are created by type name from a resource, so a test can't hand them its list
// directly. The fixture points this at its own list before booting; the persisters use it
// unchecked, so they must not be initialised outside that fixture.
std::vector<std::string>* g_calls = nullptr;

class FeedPersister : public platform::Component, public IPersisterOf<FeedRecord> {
 public:
  // A missing or unreadable file leaves a default record, so data is usable after Init in either
  // case.
  void Init(IDataSerializer* s) override {
    g_calls->push_back(name() + ".init");
    auto loaded = s->Load<FeedRecord>(Path());
    data = loaded ? *loaded : FeedRecord{};
  }
  // Looks up a persister by type while starting, which shows that the host can already answer such
  // lookups in this phase.
  void StartPersister(GamePersisters* p) override {
    g_calls->push_back(name() + ".start");
    sawOther = p->GetPersister<FeedPersister>() != nullptr;
  }
  void Save(IDataSerializer* s) override { s->Save(data, Path()); }
  // Clears the file and the memory together; if the data stayed, the next Save would bring the old
  // values back.
  void Reset(IDataSerializer* s) override {
    s->Delete(Path());
    data = {};
  }
  // The file is named after the game object, so two persisters need differently named objects or
  // they would share one file.
  std::string Path() const { return platform::Files::Combine(platform::Files::PersistentDataPath(), name() + ".json"); }
  FeedRecord data;
  bool sawOther = false;
};
// This string must match the type in the fixture's template, through which the component is
// created.
PLATFORM_REGISTER_TYPE(FeedPersister, "PersistersTestFeed");

class PersisterHost : public testing_support::EngineTest {
 protected:
  // The call list, the directory and the template must all be in place before Boot, because Init
  // already writes to the list and reads from the directory.
  PersisterHost() {
    g_calls = &calls;
    platform::Files::CreateDirectories(platform::Files::PersistentDataPath());
    WriteResource("Startup/GamePersisters.json", R"({"name": "GamePersisters",
      "components": [{"type": "GamePersisters"}, {"type": "PersistersTestFeed"}],
      "children": [{"name": "Hidden", "active": false, "components": [{"type": "PersistersTestFeed"}]}]})");
  }
  // The list is a member and is about to be destroyed, so the global pointer must not outlive it.
  ~PersisterHost() override { g_calls = nullptr; }
  GamePersisters* Boot() {
    auto root = platform::GameObject::CreateDetached("BrindleEngine");
    // The template list is set while the root is still detached, so it is there when AddRoot
    // brings the engine component to life.
    root->AddComponent<Brindle::Core::BrindleEngine>()->m_systemTemplates = {"Startup/GamePersisters"};
    auto* be = engine->AddRoot(std::move(root))->GetComponent<Brindle::Core::BrindleEngine>();
    return be->GetSystem<GamePersisters>(false);
  }
  std::vector<std::string> calls;
};

TEST_F(PersisterHost, InitsThenStartsEveryPersisterIncludingInactive) {
  auto* host = Boot();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->Count(), 2u);
  // Initialising is finished for both before either is started, so StartPersister may rely on
  // another persister's loaded data. The inactive child takes part in both phases.
  EXPECT_EQ(calls, (std::vector<std::string>{"GamePersisters.init", "Hidden.init", "GamePersisters.start", "Hidden.start"}));
  auto* feed = host->GetPersister<FeedPersister>();
  ASSERT_NE(feed, nullptr);
  EXPECT_TRUE(feed->sawOther);
  feed->data.m_count = 7;
  host->SaveAll();
  EXPECT_TRUE(platform::Files::Exists(feed->Path()));
  // Reading the file back, rather than the persister's own data, proves that SaveAll reached the
  // disk.
  auto again = host->Serializer()->Load<FeedRecord>(feed->Path());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->m_count, 7);
  host->ResetPersisters();
  EXPECT_FALSE(platform::Files::Exists(feed->Path()));
  EXPECT_EQ(feed->data.m_count, 0);
}

}  // namespace
