// escape-solve: plays a content folder headless from a fresh start to prove it can be finished
// (see game/author/solver.h for how), and prints the route, the dead ends and what play never met.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "game/author/solver.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  platform::Files::SetDataFolderNames("Brindle", "Escape");
  platform::Log::SetStderrLevel(platform::LogLevel::Error);
  author::SolveOptions options;
  std::string routeFile, playedFile, replayFile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::puts("usage: escape-solve CONTENT_DIR [--route FILE] [--verbose] [--played FILE] [--replay FILE]\n"
                "  plays the game from a fresh start through its own rules and reports whether the ending is\n"
                "  reached, a route to it (written to FILE as an input script for escape --script),\n"
                "  the dead ends, the items never used, the containers never reached and their texts never\n"
                "  shown; --verbose prints a line on stderr for each room explored; --played FILE writes every\n"
                "  line played, tries that changed nothing included; escape-solve CONTENT_DIR --replay FILE\n"
                "  plays a route again and says whether it reaches the ending");
      return 0;
    }
    if (a == "--route" && i + 1 < argc) routeFile = argv[++i];
    else if (a == "--played" && i + 1 < argc) playedFile = argv[++i];
    else if (a == "--replay" && i + 1 < argc) replayFile = argv[++i];
    else if (a == "--verbose" || a == "-v") options.verbose = true;
    else if (!a.starts_with("-") && options.content.empty()) options.content = a;
    else {
      std::fprintf(stderr, "escape-solve: unexpected argument '%s'\nusage: escape-solve CONTENT_DIR [--route FILE] [--verbose] [--played FILE] [--replay FILE]\n", a.c_str());
      return 2;
    }
  }
  if (options.content.empty()) {
    std::fputs("usage: escape-solve CONTENT_DIR [--route FILE] [--verbose] [--played FILE] [--replay FILE]\n", stderr);
    return 2;
  }
  if (!platform::Files::IsDirectory(options.content + "/Scenes")) {
    std::fprintf(stderr, "escape-solve: %s has no Scenes/ folder\n", options.content.c_str());
    return 2;
  }
  if (!replayFile.empty()) {
    std::vector<std::string> lines;
    std::ifstream in(replayFile);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    author::ReplayReport rr = author::Replay(options.content, lines);
    std::printf("replay of %s: %s%s%s\n", replayFile.c_str(), rr.endingReached ? "ending reached" : "ending NOT reached",
                rr.error.empty() ? "" : ("; " + rr.error).c_str(), rr.firstMismatch.empty() ? "" : ("; " + rr.firstMismatch).c_str());
    return rr.endingReached && rr.error.empty() && rr.firstMismatch.empty() ? 0 : 1;
  }
  auto t0 = std::chrono::steady_clock::now();
  author::SolveReport r = author::Solve(options);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!r.error.empty()) {
    std::fprintf(stderr, "escape-solve: %s\n", r.error.c_str());
    return 2;
  }
  if (r.endingReached)
    std::printf("ending (%s) reached: a route of %d steps (%d taps and walks; %d tried, %d saved states met, %lld frames, %.1f s)\n",
                r.endingRoom.c_str(), r.steps, r.routeSteps, r.tried, r.states, r.frames, seconds);
  else
    std::printf("ending (%s) NOT reached (%d tried, %d saved states met, %lld frames, %.1f s)\n", r.endingRoom.c_str(), r.tried,
                r.states, r.frames, seconds);
  for (auto& d : r.deadEnds) std::printf("dead end: %s\n", d.c_str());
  for (auto& i : r.unusedItems) std::printf("never used: item %s\n", i.c_str());
  for (auto& c : r.unreachedContainers) std::printf("never reached: %s\n", c.c_str());
  for (auto& t : r.unshownTexts) std::printf("never shown: text %s\n", t.c_str());
  std::string script;
  for (auto& l : r.route) script += l + "\n";
  if (!playedFile.empty()) {
    std::ofstream out(playedFile);
    out << r.route.front() << "\n";
    for (auto& l : r.played) out << l << "\n";
  }
  if (!routeFile.empty()) {
    std::ofstream out(routeFile);
    out << script;
    if (!out) {
      std::fprintf(stderr, "escape-solve: cannot write %s\n", routeFile.c_str());
      return 2;
    }
    std::printf("route written to %s (play it: escape --headless --script %s)\n", routeFile.c_str(), routeFile.c_str());
  }
  return r.endingReached ? 0 : 1;
}
