#pragma once
// Proving the game can be finished: plays it headless from a fresh start through the real
// runtime (the same taps a player makes, the game's own rules deciding what they do), and reports
// the route it found, where it got stuck, and what it never met.
//
// How the state space is kept small: the state is what the game saves (every room's records,
// the bar, the journal, the hints), kept as a hash, and only a step that reaches a saved state
// not met before counts. Play is a closure rather than a search over every order: in the room it
// stands in, the solver tries each thing that can be tapped, each item of the bar on each thing
// that asks for that item, each close-up (opened, its puzzle solved through its own
// IToolSolvable::SolveByTool(), its rewards taken, closed), and each open door to a room not yet
// explored since the last change. A try already made from the same state of its room (that
// room's records and the player's) and the same view is not made again. Rounds go on until the
// ending room is reached or a whole round over every reachable room changes nothing. The cost is
// therefore about (rooms x things x changes), not the number of orders in which things can be
// done. The route is the play as it went with every walk that came back to a room in a saved
// state already met left out: the fewest steps over the states met, not over every order; it
// replays frame for frame ("# N: ..." comments mark the steps that changed the saved state).
// When play gets stuck, the dead ends are told from what was met (a thing asking for an item
// that was spent elsewhere or never found, a door that never opened, the last step that changed
// anything), not by trying every order.
//
// The solver leaves the game as play would: it reads the saved state into a copy (the game's
// records are written only where play writes them) and keeps play's random numbers apart from
// its own work between frames.
//
// ESCAPE_SOLVE_DEBUG=1 traces every thing seen and every step tried to stderr;
// ESCAPE_SOLVE_KEYS=DIR adds a "mark state:HASH@FRAME" line after every step of the route and
// writes each saved state to DIR, so that Replay() names the first step that played otherwise.
#include <string>
#include <vector>

#include "platform/core/random.h"

namespace author {

struct SolveOptions {
  std::string content;      // the content folder
  int maxRounds = 5000;     // door walks at most: a safety net, play stops sooner when stuck
  float settleSeconds = 1.2f;  // game time a step may take to come to rest (an animation may take longer)
  bool verbose = false;        // progress lines on stderr: each room explored, with the counts so far
};

struct SolveReport {
  bool endingReached = false;
  std::string endingRoom;
  std::vector<std::string> route;      // an input script that plays the route from a fresh start
  std::vector<std::string> played;     // every line of the play as it went (without the start line)
  int steps = 0;                       // steps of the route that changed the saved state
  int routeSteps = 0;                  // steps of the route in all (with the walks and close-ups opened)
  int tried = 0;                       // steps tried in all
  int states = 0;                      // distinct saved states met
  int nodes = 0;                       // distinct (saved state, view) pairs met
  long long frames = 0;                // game frames stepped
  std::vector<std::string> deadEnds;   // what stopped play, each with the step that caused it
  std::vector<std::string> unusedItems;          // picked up, never spent or asked for
  std::vector<std::string> unreachedContainers;  // "Scene3: Library_Secret" never shown live
  std::vector<std::string> unshownTexts;         // text ids only containers never reached hold
  std::string error;                   // the run itself failed (content missing, ...)
};

SolveReport Solve(const SolveOptions& options);

// Plays a route written by Solve headless from a fresh start (its first line names the room),
// through the real runtime, as `escape --headless --script` does.
struct ReplayReport {
  bool endingReached = false;  // its "mark ending" found play in the ending room
  std::string error;           // the script failed (a tap on nothing, a "mark solve" with nothing to solve)
  std::string firstMismatch;   // a "mark state:" line (traced routes) whose saved state differs
};
ReplayReport Replay(const std::string& content, const std::vector<std::string>& script);

// Keeps the global random numbers as they were for as long as it lives.
class KeepRandom {
 public:
  KeepRandom();
  ~KeepRandom();
  KeepRandom(const KeepRandom&) = delete;
  KeepRandom& operator=(const KeepRandom&) = delete;

 private:
  platform::Rng saved_;
};

// The saved state as the solver keys it: every room's records and the player's, where the
// player stands left out; `room` (optional) gets a hash of the room on view and the player's.
std::string SavedState(size_t* room = nullptr);

// Solves the close-up on view (and any puzzle hosted over the room) by its own solve operation,
// as the route's "mark solve" lines ask; true when one was solved.
bool SolveVisiblePuzzle();

}  // namespace author
