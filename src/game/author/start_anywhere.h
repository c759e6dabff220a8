#pragma once
// Starting play anywhere, for authors: in a given room, past the intro, with items in the bar and
// notes in the journal. The start is written as the player's save file of a data folder (a
// throw-away one unless the author names theirs), and the game then opens the gameplay scene on it.
#include <string>
#include <vector>

namespace author {

struct StartAt {
  std::string room;                 // "Scene3"; empty: the game starts as it always does
  std::vector<std::string> items;   // for the bar, in this order
  std::vector<std::string> notes;   // journal notes (EntryName) and diary pages (DiaryName)
  bool empty() const { return room.empty() && items.empty() && notes.empty(); }
};

// The options' help lines, for a program's usage text.
extern const char* const kStartOptionsHelp;

// Takes --room NAME, --give ITEM,ITEM and --note NAME,NAME out of `args` (repeats add up);
// false with `error` on a malformed one.
bool TakeStartOptions(std::vector<std::string>& args, StartAt& out, std::string& error);

// An input script may start with a line "#! start --room Scene3 --give Key_Brass --note HARP";
// fills `out` from it (nothing when the first line is no such line). False on a bad line.
bool ReadScriptStart(const std::string& scriptPath, StartAt& out, std::string& error);

// Checks the start against the content (the room is a scene, the items are picked somewhere, the
// notes are known names; a near miss is named) and writes the player file for it into
// `dataDir`, keeping what a player file already there holds besides the room. Empty on success,
// else the one message.
std::string PrepareStart(const StartAt& start, const std::string& contentDir, const std::string& dataDir);

// A fresh folder under the system's temporary folder, or empty.
std::string MakeThrowAwayFolder(const std::string& prefix);

}  // namespace author
