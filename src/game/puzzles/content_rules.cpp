/*
 * Collects the problems a component finds in its own data and logs each one as a warning naming
 * its type and object.
 */
#include "game/puzzles/content_rules.h"

#include "platform/core/log.h"

std::vector<std::string> ContentProblems(const IContentRules& rules) {
  std::vector<std::string> problems;
  rules.CheckContent(problems);
  return problems;
}

void LogContentProblems(const IContentRules& rules, const platform::Component& c) {
  for (auto& p : ContentProblems(rules)) platform::Log::Warning(std::string(c.TypeName()) + " on " + c.gameObject()->name() + ": " + p);
}
