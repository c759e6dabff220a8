#pragma once
// A puzzle that can put itself in its solved configuration from its own solution data, through
// its normal rules, as if the player had made the moves: the content tools' solver and the tests
// drive close-ups through it. Returns false (and changes nothing) when the puzzle cannot be solved
// now: a required item not yet used, a note not yet found, content at fault, already solved.
class IToolSolvable {
 public:
  virtual ~IToolSolvable() = default;
  virtual bool SolveByTool() = 0;
};
