// Save-file records: reading scene files into records against pugixml's own parse of the same
// bytes, and writing one large scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <pugixml.hpp>
#include <random>

#include "game/persistence/game_data.h"
#include "platform/core/files.h"

namespace {

// A scene like the authored ones: mostly image + behaviour composites, some children.
std::unique_ptr<SceneDataPersister> MakeScene(int containers, uint32_t seed) {
  std::mt19937 rng(seed);
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto scene = std::make_unique<SceneDataPersister>();
  scene->SceneName = "Scene" + std::to_string(seed);
  scene->GameSceneBG._spriteName = "BG_" + std::to_string(seed);
  for (int i = 0; i < containers; ++i) {
    auto* list = scene->Saveables[rng() % scene->Saveables.size()];
    ContainerType type = ContainerType::PICKABLE;
    for (auto& [t, l] : scene->SaveablesDicts)
      if (l == list) type = t;
    SaveableContainerXmlData c;
    c._uniqueName = "Container_" + std::to_string(i);
    c._prefabName = "Template_" + std::to_string(rng() % 40);
    c._containerType = type;
    c._isInvalid = rng() % 4 == 0;
    c._composites.push_back(MakeRecord<DrawableXmlData>(1, [&](DrawableXmlData& r) {
      r._spriteName = "Sprite_" + std::to_string(rng() % 300);
      r._width = f(10, 400);
      r._height = f(10, 400);
      r._x = f(-568, 568);
      r._y = f(-384, 384);
      r._color = platform::Color(1, 1, 1, 1);
      r._rotation = f(-30, 30);
    }));
    switch (rng() % 4) {
      case 0: c._composites.push_back(MakeRecord<PickableXmlData>(2, [&](PickableXmlData& r) {
        r._pickableName = "Item_" + std::to_string(i);
      })); break;
      case 1: c._composites.push_back(MakeRecord<ToGameSceneXmlData>(2, [&](ToGameSceneXmlData& r) {
        r._toGameScene = "Scene" + std::to_string(rng() % 30);
      })); break;
      case 2:
        c._composites.push_back(MakeRecord<SoundXmlData>(2, [&](SoundXmlData& r) {
          r._soundName = "sfx_" + std::to_string(rng() % 50);
          r._delay = f(0, 2);
          r._playOnAwake = true;
          r._isFadeOnPlay = true;
          r._isFadeOnStop = true;
          r._loopCount = 1;
          r._stopOnChangeScene = true;
        }));
        break;
      default:
        c._composites.push_back(MakeRecord<RequireInventoryXmlData>(2, [&](RequireInventoryXmlData& r) {
          r._requiredInventoryName = "Item_" + std::to_string(rng() % 99);
        }));
        c._composites.push_back(MakeRecord<TextableXmlData>(3, [&](TextableXmlData& r) {
          r._textId = "text_" + std::to_string(i);
        }));
    }
    if (rng() % 5 == 0) {
      SaveableContainerXmlData child;
      child._uniqueName = "Child_" + std::to_string(i);
      child._prefabName = "ChildTemplate";
      child._containerType = ContainerType::PUZZLE;
      child._composites.push_back(MakeRecord<PuzzleableXmlData>(1));
      c._children.push_back(std::move(child));
    }
    list->push_back(std::move(c));
  }
  return scene;
}

// 100 scene files of about 40 KB.
const std::vector<std::string>& SceneFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < 100; ++i) {
      int n = 40;
      std::string text;
      while ((text = XMLDataSerializer::Write(*MakeScene(n, i))).size() < 40000) n += 4;
      out.push_back(std::move(text));
    }
    return out;
  }();
  return files;
}

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single;

void BM_RawParse100Scenes(benchmark::State& state) {
  auto& files = SceneFiles();
  size_t bytes = 0;
  for (auto _ : state) {
    for (auto& t : files) {
      pugi::xml_document doc;
      auto r = doc.load_buffer(t.data(), t.size(), kParseFlags, pugi::encoding_auto);
      benchmark::DoNotOptimize(r.status);
      bytes += t.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_RawParse100Scenes)->Unit(benchmark::kMillisecond);

void BM_ReadRecords100Scenes(benchmark::State& state) {
  auto& files = SceneFiles();
  size_t bytes = 0;
  for (auto _ : state) {
    for (auto& t : files) {
      auto r = XMLDataSerializer::Read(t);
      if (!r) state.SkipWithError(r.error.c_str());
      benchmark::DoNotOptimize(r.record.get());
      bytes += t.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ReadRecords100Scenes)->Unit(benchmark::kMillisecond);

// Both in the same iterations; "ratio" is reading into records over the raw parse.
void BM_ReadVsRawParseRatio(benchmark::State& state) {
  auto& files = SceneFiles();
  using Clock = std::chrono::steady_clock;
  double raw = 0, records = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (auto& t : files) {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(t.data(), t.size(), kParseFlags, pugi::encoding_auto).status);
    }
    auto t1 = Clock::now();
    for (auto& t : files) benchmark::DoNotOptimize(XMLDataSerializer::Read(t).record.get());
    auto t2 = Clock::now();
    raw += std::chrono::duration<double, std::milli>(t1 - t0).count();
    records += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  state.counters["raw_ms"] = raw / static_cast<double>(state.iterations());
  state.counters["records_ms"] = records / static_cast<double>(state.iterations());
  state.counters["ratio"] = records / raw;
}
BENCHMARK(BM_ReadVsRawParseRatio)->Unit(benchmark::kMillisecond);

void BM_WriteScene200Containers(benchmark::State& state) {
  auto scene = MakeScene(200, 7);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = XMLDataSerializer::Write(*scene);
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["file_bytes"] = static_cast<double>(XMLDataSerializer::Write(*scene).size());
}
BENCHMARK(BM_WriteScene200Containers)->Unit(benchmark::kMicrosecond);

// The library's own save of the same document (parsed from what the records write, saved with
// the same indentation) against writing the records, in the same iterations; "ratio" is writing
// the records over the library's save. Both make a fresh string each time, reserved at the size
// of the document.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

void BM_WriteVsLibrarySaveRatio(benchmark::State& state) {
  auto scene = MakeScene(200, 7);
  std::string text = XMLDataSerializer::Write(*scene);
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size(), kParseFlags | pugi::parse_declaration, pugi::encoding_auto))
    state.SkipWithError("the written scene does not parse");
  {
    StringWriter w;
    doc.save(w, "  ", pugi::format_default, pugi::encoding_utf8);
    // 1 when the library writes exactly our bytes, so that both do the same work.
    state.counters["same_bytes"] = w.out == text ? 1 : 0;
  }
  using Clock = std::chrono::steady_clock;
  double library = 0, records = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      StringWriter w;
      w.out.reserve(text.size());  // as our writer reserves what it wrote last time
      doc.save(w, "  ", pugi::format_default, pugi::encoding_utf8);
      benchmark::DoNotOptimize(w.out.data());
    }
    auto t1 = Clock::now();
    {
      std::string out = XMLDataSerializer::Write(*scene);
      benchmark::DoNotOptimize(out.data());
    }
    auto t2 = Clock::now();
    library += std::chrono::duration<double, std::micro>(t1 - t0).count();
    records += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  state.counters["file_bytes"] = static_cast<double>(text.size());
  state.counters["library_us"] = library / static_cast<double>(state.iterations());
  state.counters["records_us"] = records / static_cast<double>(state.iterations());
  state.counters["ratio"] = records / library;
}
BENCHMARK(BM_WriteVsLibrarySaveRatio)->Unit(benchmark::kMicrosecond);

// For information: the same with the atomic file write, fsync included.
void BM_SaveScene200ContainersToDisk(benchmark::State& state) {
  auto scene = MakeScene(200, 7);
  std::string path = "/tmp/bench_records_scene.xml";
  XMLDataSerializer s;
  for (auto _ : state) benchmark::DoNotOptimize(s.Save(*scene, path));
  platform::Files::Delete(path);
}
BENCHMARK(BM_SaveScene200ContainersToDisk)->Unit(benchmark::kMicrosecond);

// A door's whole save moment as the game makes it: the room's file (a 60-container scene, about
// the size of the demo's hall), the player and the hints serialised, then written as one set that
// lands whole (six fsyncs and four renames) in a folder on disk. Repeated so that the median and
// the 95th percentile of single moments show.
void BM_DoorSaveMoment(benchmark::State& state) {
  auto scene = MakeScene(60, 11);
  PlayerDataPersister player;
  player._currentScene = "Scene3";
  player._previousScene = "Scene1";
  HintsPersister hints;
  const std::string dir = std::string(ESCAPE_SOURCE_DIR) + "/build/bench-save-moment";
  platform::Files::CreateDirectories(dir);
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<platform::Files::FileWrite> set{
        {platform::Files::Combine(dir, "Scene1_Editable.xml"), XMLDataSerializer::Write(*scene)},
        {platform::Files::Combine(dir, "PlayerData.xml"), XMLDataSerializer::Write(player)},
        {platform::Files::Combine(dir, "HintsData.xml"), XMLDataSerializer::Write(hints)}};
    bytes = 0;
    for (auto& f : set) bytes += f.text.size();
    if (!platform::Files::WriteAllTextSet(set)) state.SkipWithError("the set was not written");
  }
  state.counters["set_bytes"] = static_cast<double>(bytes);
  for (auto& name : platform::Files::ListDirectory(dir)) platform::Files::Delete(platform::Files::Combine(dir, name));
}
BENCHMARK(BM_DoorSaveMoment)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(15)
    ->ComputeStatistics("p95", [](const std::vector<double>& v) {
      std::vector<double> s(v);
      std::sort(s.begin(), s.end());
      return s[static_cast<size_t>(0.95 * static_cast<double>(s.size() - 1) + 0.5)];
    })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
