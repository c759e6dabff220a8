#pragma once
// A puzzle whose answer the player learns by watching or listening (a sequence of lights and
// tones made up as it plays): an input script can neither watch nor listen, so the puzzle names
// the object to tap at each step of the answer it is waiting for. Scripts reach it as
// "answer:N" (step N, from 0) while its close-up is open.
#include "platform/core/object.h"

class IScriptedAnswer {
 public:
  virtual ~IScriptedAnswer() = default;
  // The object to tap at `step`, or null when there is no such step now.
  virtual platform::GameObject* AnswerTap(int step) const = 0;
};
