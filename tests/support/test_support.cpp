/*
 * Gives each test its own throwaway folder and engine: the fixture points resources and user data
 * into that folder, and teardown drops the engine before the folder goes.
 */
#include "support/test_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/files.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "escape-test-XXXXXX").string();
  // mkdtemp overwrites the trailing X's in place, so tmpl holds the real folder name only after
  // this call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure instead of throwing, which in a destructor would
  // end the test run.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& rel, const std::string& text) const {
  fs::path p = fs::path(path_) / rel;
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the semicolon, so the text is on file before the path is
  // returned.
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

EngineTest::EngineTest() {
  platform::Random::InitState(1234);
  engine = std::make_unique<platform::Engine>();
  engine->SetFixedDeltaTime(1.f / 60.f);
  platform::Resources::SetContentRoot(content.path());
  platform::Files::SetPersistentDataPath(content.path() + "/userdata");
}

EngineTest::~EngineTest() {
  engine.reset();
  platform::Resources::ClearCache();
  platform::Files::SetPersistentDataPath("");
}

std::string SourceDir() { return ESCAPE_SOURCE_DIR; }

std::vector<std::string> AsideCopies(const std::string& path) {
  std::vector<std::string> out;
  auto dir = fs::path(path).parent_path();
  std::string stem = fs::path(path).filename().string() + ".corrupt-";
  // Matches by prefix, in no fixed order: "a.xml" finds "a.xml.corrupt-5" but not "a.xml" itself.
  // A missing folder throws.
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(stem, 0) == 0) out.push_back(e.path().string());
  return out;
}

}  // namespace testing_support
