#pragma once
// Shared test helpers: an engine with a fixed step and seed, temporary folders, file fixtures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace testing_support {

// A folder under the system temp dir, removed with its contents when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& rel) const { return path_ + "/" + rel; }
  // Writes a file (creating folders) and returns its full path.
  std::string Write(const std::string& rel, const std::string& text) const;

 private:
  std::string path_;
};

// A fresh engine per test: fixed 1/60 s step, fixed seed, content root in a temp folder.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;
  void Frames(int n) { engine->RunFrames(n); }
  // Writes Resources/<rel> under the test's content folder.
  std::string WriteResource(const std::string& rel, const std::string& text) { return content.Write("Resources/" + rel, text); }
  std::string WriteScene(const std::string& name, const std::string& text) { return content.Write("Scenes/" + name + ".json", text); }

  TempDir content;
  std::unique_ptr<platform::Engine> engine;
};

std::string SourceDir();

// The copies a damaged save file was set aside as ("<file>.corrupt-<time>"), beside it.
std::vector<std::string> AsideCopies(const std::string& path);

}  // namespace testing_support
