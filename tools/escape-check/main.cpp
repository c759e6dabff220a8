// escape-check: lints a content folder. Loads every template and platform scene with the game's
// own loader (so every registered component type is known) and reports each fault it finds:
// malformed JSON, unknown component types or fields, values of the wrong type, references to
// missing objects or components, unknown sprites and templates. Exit code 1 when any is found.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::vector<std::string> JsonFilesUnder(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string p = it->path().string();
    if (p.ends_with(".json") && !p.ends_with(".sheet.json")) out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// JSON files that are object trees (templates) rather than other data (tables, controllers).
bool LooksLikeTree(const Json& j) {
  return j.is_object() && (j.contains("components") || j.contains("children")) && !j.contains("objects");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::puts("usage: escape-check CONTENT_DIR");
    return argc == 2 ? 0 : 2;
  }
  std::string content = argv[1];
  if (!Files::IsDirectory(Files::Combine(content, "Resources")) && !Files::IsDirectory(Files::Combine(content, "Scenes"))) {
    std::fprintf(stderr, "escape-check: %s has neither Resources/ nor Scenes/\n", content.c_str());
    return 2;
  }
  Engine engine;
  Resources::SetContentRoot(content);
  int faults = 0, checked = 0;
  LogCapture log;
  auto report = [&](const std::string& file) {
    for (auto& l : log.lines())
      if (l.level == LogLevel::Error) {
        std::printf("%s\n", l.text.c_str());
        ++faults;
      }
    if (log.lines().empty()) std::printf("ok %s\n", file.c_str());
    log.Clear();
  };

  std::string res = Resources::ResourcesDir();
  for (auto& file : JsonFilesUnder(res)) {
    std::string rel = fs::relative(file, res).string();
    auto text = Files::ReadAllText(file);
    auto j = text ? ParseJson(*text, rel) : std::nullopt;
    if (j && !LooksLikeTree(*j)) {
      log.Clear();
      continue;
    }
    ++checked;
    if (j) Resources::LoadTemplate(rel.substr(0, rel.size() - 5));
    report(rel);
  }
  std::string scenes = Resources::ScenesDir();
  for (auto& file : JsonFilesUnder(scenes)) {
    std::string name = fs::path(file).stem().string();
    if (name == "build") continue;
    ++checked;
    std::vector<std::unique_ptr<GameObject>> roots;
    Resources::LoadSceneRoots(name, roots);
    report("Scenes/" + name + ".json");
  }
  std::printf("%d files checked, %d faults\n", checked, faults);
  return faults ? 1 : 0;
}
