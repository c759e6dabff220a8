#include "game/puzzles/content_rules.h"

#include "platform/core/log.h"

void LogContentProblems(const IContentRules& rules, const platform::Component& c) {
  std::vector<std::string> problems;
  rules.CheckContent(problems);
  for (auto& p : problems) platform::Log::Warning(std::string(c.TypeName()) + " on " + c.gameObject()->name() + ": " + p);
}
