#pragma once
// The ways this family's close-up content can be wrong, as short lines without the object's
// name: the puzzles log them when they start, and the content checker reports them on templates.
#include <string>
#include <vector>

#include "platform/core/object.h"

std::vector<std::string> ArrangeContentProblems(platform::Component& component);

// Logs each problem of `component` as one line naming its type and object.
void LogArrangeContentProblems(platform::Component& component);
