#pragma once
// Puzzle components that can tell what is wrong with their own template data: the content
// checker reports it, and the component logs it once (one line each, naming the object) when it
// first comes to life. Unset references that the component fills itself count as set when what
// it would find is there.
#include <string>
#include <vector>

#include "platform/core/object.h"

class IContentRules {
 public:
  virtual ~IContentRules() = default;
  virtual void CheckContent(std::vector<std::string>& problems) const = 0;
};

// The problems `rules` finds, in its order.
std::vector<std::string> ContentProblems(const IContentRules& rules);
// Logs every problem of `c` as a warning "<type> on <object>: <problem>".
void LogContentProblems(const IContentRules& rules, const platform::Component& c);
