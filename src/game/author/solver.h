#pragma once
// Proving the game can be finished: plays it headless from a fresh start through the real
// runtime (the same taps a player makes, the game's own rules deciding what they do), and reports
// the route it found, where it got stuck, and what it never met.
//
// How the state space is kept small: the state is what the game saves (every room's records,
// the bar, the journal, the hints), and only a step that changes it counts. Play is a closure
// rather than a search over every order: in the room it stands in, the solver tries each thing
// that can be tapped, each item of the bar on each thing that asks for that item, each close-up
// (opened, its puzzle solved through its own IToolSolvable::SolveByTool(), its rewards taken,
// closed), and each open door to a room not yet explored since the last change. A step that
// changes the saved state is kept (it becomes a line of the route); one that changes nothing is
// dropped. Rounds go on until the ending room is reached or a whole round over every reachable
// room changes nothing. The cost is therefore about (rooms x things in them x rounds), not the
// number of orders in which things can be done. The price: the route is the play as it went
// (every tap and wait, so that it replays frame for frame; "# N: ..." comments mark the steps that
// changed the saved state), not the shortest one; and when play gets stuck, the dead ends are
// told from what was met (a thing asking for an item that was spent elsewhere or never found, a
// door that never opened, the last step that changed anything), not by trying every order.
//
// ESCAPE_SOLVE_DEBUG=1 traces every thing seen and every step tried to stderr.
#include <string>
#include <vector>

namespace author {

struct SolveOptions {
  std::string content;      // the content folder
  int maxRounds = 5000;     // door walks at most: a safety net, play stops sooner when stuck
  float settleSeconds = 1.2f;  // game time given to each step to play out
};

struct SolveReport {
  bool endingReached = false;
  std::string endingRoom;
  std::vector<std::string> route;      // an input script that replays the play from a fresh start
  int steps = 0;                       // steps of the route that changed the saved state
  int tried = 0;                       // steps tried in all
  int states = 0;                      // distinct saved states met
  std::vector<std::string> deadEnds;   // what stopped play, each with the step that caused it
  std::vector<std::string> unusedItems;          // picked up, never spent or asked for
  std::vector<std::string> unreachedContainers;  // "Scene3: Library_Secret" never shown live
  std::vector<std::string> unshownTexts;         // text ids only containers never reached hold
  std::string error;                   // the run itself failed (content missing, ...)
};

SolveReport Solve(const SolveOptions& options);

// Solves the close-up on view (and any puzzle hosted over the room) by its own solve operation,
// as the route's "mark solve" lines ask; true when one was solved.
bool SolveVisiblePuzzle();

}  // namespace author
