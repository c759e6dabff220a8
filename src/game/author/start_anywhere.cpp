/*
 * Lets play begin in a chosen room by writing a player record that already stands there, with the
 * wanted items and notes. The wishes come from command line arguments or from the "#! start" line
 * of a script; both go through the same parser into one StartAt. PrepareStart then checks each
 * name against the content and the enums, and only after that touches the player record in the
 * data folder, so a misspelt name leaves the folder as it was. It has to run before the game loads
 * that record. Errors travel as text for the user, not as exceptions of its own.
 */
#include "game/author/start_anywhere.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdlib.h>

#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "game/persistence/persisters.h"
#include "game/persistence/stored_enums.h"
#include "platform/core/did_you_mean.h"
#include "platform/core/files.h"

namespace fs = std::filesystem;
using platform::Files;

namespace author {

const char* const kStartOptionsHelp =
    "  --room SCENE          start play in that room, past the intro (on a throw-away data folder\n"
    "                        unless --data-dir is given)\n"
    "  --give ITEM,ITEM      with these items in the bar (with --room)\n"
    "  --note NAME,NAME      with these journal notes or diary pages (with --room)\n";

namespace {

std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  // The added comma flushes the last name, so it needs no code after the loop. Empty pieces are
  // dropped and so are spaces, even inside a name: "A, B,,C D" gives A, B and CD.
  for (char c : s + ",") {
    if (c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else if (c != ' ') {
      cur += c;
    }
  }
  return out;
}

// Searches subfolders too. A missing folder gives an empty list, and an error on the way ends the
// walk with what was found so far. The order is whatever the file system gives, so callers that
// show the list sort it.
std::vector<std::string> FilesIn(const std::string& dir, const std::string& ext) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ext) out.push_back(it->path().string());
  return out;
}

// Every item some record or template of the content lets the player pick up.
std::set<std::string> KnownItems(const std::string& resources) {
  std::set<std::string> items;
  // Matches both the XML attribute form, pickableName="Key", and the JSON form, "pickableName":
  // "Key". An empty name doesn't match, as at least one character is required between the quotes.
  static const std::regex picked(R"re(pickableName"?\s*[:=]\s*"([^"]+)")re");
  for (const std::string& ext : {std::string(".xml"), std::string(".json")})
    for (auto& file : FilesIn(resources, ext)) {
      // An unreadable file counts as empty: its items are then unknown, and PrepareStart refuses
      // them unless another file names them.
      std::string text = Files::ReadAllText(file).value_or("");
      for (std::sregex_iterator it(text.begin(), text.end(), picked), end; it != end; ++it) items.insert((*it)[1]);
    }
  return items;
}

template <platform::NamedEnum E>
std::vector<std::string> EnumNames() {
  std::vector<std::string> names;
  // Tries the values 0 to 63 and skips those without a name, so gaps in the enum do no harm. A
  // named value of 64 or more would still parse but be absent from the suggestions.
  for (int v = 0; v < 64; ++v)
    if (auto* n = platform::EnumTableFor<E>().NameOf(v); n && *n != "EMPTY") names.push_back(*n);
  return names;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string s;
  for (auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

}  // namespace

// Takes the start options out of args and leaves the others there in their order. On failure args
// is unchanged, but out may already hold the options read before the bad one.
bool TakeStartOptions(std::vector<std::string>& args, StartAt& out, std::string& error) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a != "--room" && a != "--give" && a != "--note") {
      rest.push_back(a);
      continue;
    }
    // A following word that starts with "--" is taken as the next option, so "--room --give Key"
    // reports a missing value for --room.
    if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
      error = a + " needs a value";
      return false;
    }
    const std::string& v = args[++i];
    if (a == "--room") {
      // Repeating the same room is accepted; only two different ones clash. As out may come in
      // already filled, this also holds between separate calls that share it.
      if (!out.room.empty() && out.room != v) {
        error = "--room given twice ('" + out.room + "' and '" + v + "')";
        return false;
      }
      out.room = v;
    } else {
      auto& list = a == "--give" ? out.items : out.notes;
      for (auto& n : SplitList(v)) list.push_back(n);
    }
  }
  if (out.room.empty() && (!out.items.empty() || !out.notes.empty())) {
    error = "--give and --note need --room (the room to start in)";
    return false;
  }
  args = std::move(rest);
  return true;
}

bool ReadScriptStart(const std::string& scriptPath, StartAt& out, std::string& error) {
  std::ifstream in(scriptPath);
  std::string first;
  if (!in || !std::getline(in, first)) return true;  // the script's own loader tells of an unreadable file
  if (!first.empty() && first.back() == '\r') first.pop_back();
  const std::string tag = "#! start";
  if (!first.starts_with(tag)) return true;
  std::istringstream words(first.substr(tag.size()));
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w);
  // The line may hold start options only, so anything the parser leaves in args is an error. The
  // caller's error text must come in empty, or the leftover word isn't named.
  if (!TakeStartOptions(args, out, error) || !args.empty()) {
    if (error.empty()) error = "unexpected '" + args.front() + "'";
    error = scriptPath + ":1: " + error + " (the first line may say: #! start --room SCENE --give ITEM,ITEM --note NAME)";
    return false;
  }
  if (out.room.empty()) {
    error = scriptPath + ":1: '#! start' needs --room SCENE";
    return false;
  }
  return true;
}

std::string PrepareStart(const StartAt& start, const std::string& contentDir, const std::string& dataDir) {
  const std::string resources = Files::Combine(contentDir, "Resources");
  const std::string fixedDir = Files::Combine(resources, std::string(GameConstant::SAVED_DATA_FOLDER));
  std::vector<std::string> rooms;
  // A room is known by its record file: its name is the file name without the extension.
  for (auto& f : FilesIn(fixedDir, ".xml")) rooms.push_back(fs::path(f).stem().string());
  std::sort(rooms.begin(), rooms.end());
  if (std::find(rooms.begin(), rooms.end(), start.room) == rooms.end()) {
    std::string near = platform::ClosestName(start.room, rooms);
    return "no room '" + start.room + "' (no " + std::string(GameConstant::SAVED_DATA_FOLDER) + "/" + start.room + ".xml)" +
           (near.empty() ? "; the rooms are " + JoinNames(rooms) : "; did you mean '" + near + "'?");
  }
  auto items = KnownItems(resources);
  for (auto& item : start.items)
    if (!items.count(item)) {
      std::string near = platform::ClosestName(item, items);
      return "no item '" + item + "' is picked up anywhere in " + contentDir +
             (near.empty() ? "" : "; did you mean '" + near + "'?");
    }

  std::vector<uint32_t> notes, diaries;
  for (auto& n : start.notes) {
    // Notes are tried before diary pages, so a name found in both enums becomes a note. EMPTY
    // parses but is refused, being no real page.
    if (auto e = platform::EnumParse<EntryName>(n); e && *e != EntryName::EMPTY) {
      notes.push_back(static_cast<uint32_t>(*e));
    } else if (auto d = platform::EnumParse<DiaryName>(n); d && *d != DiaryName::EMPTY) {
      diaries.push_back(static_cast<uint32_t>(*d));
    } else {
      auto known = EnumNames<EntryName>();
      for (auto& name : EnumNames<DiaryName>()) known.push_back(name);
      std::string near = platform::ClosestName(n, known);
      return "no note or diary page '" + n + "'" + (near.empty() ? "; they are " + JoinNames(known) : "; did you mean '" + near + "'?");
    }
  }

  const std::string playerPath = Files::Combine(dataDir, std::string(GameConstant::SAVED_PLAYER_DATA_NAME) + ".xml");
  std::unique_ptr<PlayerDataPersister> player;
  // An existing record is kept and added to, so earlier progress in this data folder survives. If
  // it can't be read, the start fails instead of overwriting it with a fresh one.
  if (Files::Exists(playerPath)) {
    auto text = Files::ReadAllText(playerPath);
    if (!text) return "cannot read " + playerPath;
    auto read = XMLDataSerializer::Read(*text);
    std::string why = read.error;
    player = platform::OwnedAs<PlayerDataPersister>(std::move(read.record));
    if (!player) return "cannot read " + playerPath + (why.empty() ? ": it holds no player record" : ": " + why);
  } else {
    player = std::make_unique<PlayerDataPersister>();
    player->Reset();
  }
  auto& p = *player;
  // Must come before _currentScene is overwritten. A record standing in Hall and started in Attic
  // gets Hall as previous scene; a fresh one, or one already in Attic, gets Attic itself.
  if (std::string(p._currentScene).empty() || std::string(p._currentScene) == start.room) p._previousScene = start.room;
  else p._previousScene = p._currentScene;
  p._currentScene = start.room;
  p._hasPlayedIntro = true;
  for (auto& item : start.items) {
    // The list is searched again for each item, including those just added, so neither a repeated
    // name nor a second start on the same folder puts an item in the bar twice.
    bool held = std::any_of(p._inventories.begin(), p._inventories.end(),
                            [&](const InventoryXmlData& i) { return std::string(i._collectibleName) == item; });
    if (held) continue;
    InventoryXmlData rec;
    rec._spriteName = item + "_Inventory";
    rec._collectibleName = item;
    p._inventories.push_back(std::move(rec));
  }
  for (uint32_t n : notes)
    if (std::find(p._notes.begin(), p._notes.end(), n) == p._notes.end()) p._notes.push_back(n);
  for (uint32_t d : diaries)
    if (std::find(p._diaries.begin(), p._diaries.end(), d) == p._diaries.end()) p._diaries.push_back(d);
  // The map is left alone: the room's own map unit records the room when it is shown, as on
  // any visit (adding it here as well listed it twice).
  if (!Files::IsDirectory(dataDir) && !Files::CreateDirectories(dataDir)) return "cannot make the data folder " + dataDir;
  XMLDataSerializer serializer;
  if (!serializer.Save(p, playerPath)) return "cannot write " + playerPath;
  return "";
}

// Returns the path of a new, empty folder, or an empty string when it can't be made. Nothing here
// deletes it later.
std::string MakeThrowAwayFolder(const std::string& prefix) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string tmpl = (base / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the six X's, so it needs a writable, zero-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

}  // namespace author
