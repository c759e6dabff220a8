// escape-check: lints a content folder. Loads every template, platform scene and fixed scene file
// with the game's own loaders (so every registered component and record type is known) and
// prints one line per problem: broken trees and references, unknown templates, sprites,
// animation controllers, sounds, scenes and text ids, repeated unique names, container types
// without a pool, and records that match no composite of their template. Texts missing from a
// non-English table are warnings (English is shown instead) and leave the exit code alone.
#include <cstdio>
#include <string>

#include "game/content_check/content_check.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"

using namespace platform;

int main(int argc, char** argv) {
  platform::Files::SetDataFolderNames("Brindle", "Escape");  // the game's per-user folder, as the game names it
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
  content_check::Report report = content_check::CheckContent();
  for (auto& p : report.problems) std::printf("%s\n", p.Line().c_str());
  std::printf("%d files checked, %d faults, %d warnings\n", report.filesChecked, report.Errors(), report.Warnings());
  return report.Errors() ? 1 : 0;
}
