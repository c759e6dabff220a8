/*
 * Runs the commands of the save-file tool on top of XMLDataSerializer. RunRecordsTool picks the
 * command by its first word and the number of arguments, and each command gets its document
 * through Load, which turns trouble with a file into a message instead of a record. The commands
 * then find the concrete document class with dynamic_cast and print or write what belongs to it.
 * Nothing is kept between calls: results leave through the streams, the file roundtrip writes and
 * the exit status.
 */
#include "game/persistence/records_tool.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "game/persistence/game_data.h"
#include "platform/core/files.h"

namespace {

// Returns the usage status itself, so a caller can print and leave in one statement.
int Usage(std::ostream& err) {
  err << "usage: escape-records check [--content DIR] FILE...\n"
         "       escape-records roundtrip IN OUT\n"
         "       escape-records dump FILE\n";
  return 2;
}

// The outcome of reading one file. Callers test `record` for null to detect failure and then print
// `error`.
struct Loaded {
  std::unique_ptr<AbstractDataPersister> record;
  std::vector<std::string> warnings;
  std::string error;
};

// The tests go from file kind to size, reading and parsing, and the first failure ends the work,
// so an oversized file is refused before its text is loaded.
Loaded Load(const std::string& path, bool warnings) {
  Loaded l;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    l.error = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
    return l;
  }
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    l.error = "cannot be read: " + ec.message();
    return l;
  }
  if (size > XMLDataSerializer::MAX_FILE_BYTES) {
    // The shift by 20 divides by 1,048,576 and drops the remainder: 5,767,168 bytes (5.5 MB)
    // prints as 5 MB.
    l.error = "the file is " + std::to_string(size >> 20) + " MB, larger than the " +
              std::to_string(XMLDataSerializer::MAX_FILE_BYTES >> 20) + " MB a save file may be";
    return l;
  }
  auto text = platform::Files::ReadAllText(path, XMLDataSerializer::MAX_FILE_BYTES);
  if (!text) {
    l.error = "cannot be read";
    return l;
  }
  platform::xml::ReadOptions opts;
  opts.collectWarnings = warnings;
  auto r = XMLDataSerializer::Read(*text, opts);
  // Taken over before the failure test, so the warnings are kept beside an error too.
  l.warnings = std::move(r.warnings);
  if (!r) {
    l.error = r.error;
    return l;
  }
  l.record = platform::OwnedAs<AbstractDataPersister>(std::move(r.record));
  return l;
}

std::string Describe(const AbstractDataPersister& rec) {
  std::string out(rec.TypeName());
  if (auto* s = dynamic_cast<const SceneDataPersister*>(&rec))
    out += " (scene '" + s->SceneName + "', " + std::to_string(s->RecordCount()) + " containers)";
  return out;
}

// The scenes a content folder defines, by the names inside its fixed scene files (as the game
// reads them).
std::set<std::string> ContentScenes(const std::string& contentDir) {
  std::set<std::string> names;
  std::error_code ec;
  // With the error_code form a missing folder gives an empty loop instead of an exception; the
  // empty set is what Check reports as an error.
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(contentDir) / "Resources/XmlData", ec)) {
    if (e.path().extension() != ".xml") continue;
    Loaded l = Load(e.path().string(), false);
    // A null record casts to null, so a file that fails to load is passed over silently, like a
    // document of another class.
    if (auto* s = dynamic_cast<const SceneDataPersister*>(l.record.get())) names.insert(s->SceneName);
  }
  return names;
}

// Takes the list by value because the option and its folder are erased from it. Without --content
// `scenes` stays unset and the test of the player's scene is skipped.
int Check(std::vector<std::string> files, std::ostream& out) {
  std::optional<std::set<std::string>> scenes;
  std::string contentDir;
  if (files.size() >= 2 && files[0] == "--content") {
    contentDir = files[1];
    scenes = ContentScenes(contentDir);
    files.erase(files.begin(), files.begin() + 2);
    if (scenes->empty()) {
      out << contentDir << ": error: no fixed scene files in Resources/XmlData\n";
      return 1;
    }
  }
  // Also reached by `check --content DIR` with no file after it, once those two entries are
  // erased.
  if (files.empty()) return Usage(out);
  int bad = 0;
  for (auto& f : files) {
    Loaded l = Load(f, true);
    if (!l.record) {
      out << f << ": error: " << l.error << "\n";
      ++bad;
      continue;
    }
    out << f << ": " << Describe(*l.record) << "\n";
    auto* player = dynamic_cast<const PlayerDataPersister*>(l.record.get());
    // With scenes Hall and Attic defined, a current scene Cellar and a previous scene Attic report
    // a start in Attic; if the previous scene is unknown too, the report names Scene1.
    if (player && scenes && !scenes->count(player->_currentScene)) {
      std::string to = scenes->count(player->_previousScene) ? player->_previousScene : "Scene1";
      out << f << ": error: currentScene '" << player->_currentScene << "' names no scene of " << contentDir
          << " (the game starts in '" << to << "')\n";
      ++bad;
    }
    // The game sets such a file aside and starts with the defaults.
    if (auto* options = dynamic_cast<const OptionsData*>(l.record.get()); options && !options->Problem().empty()) {
      out << f << ": error: " << options->Problem() << " (the game uses the default options)\n";
      ++bad;
    }
    // Warnings do not touch `bad`, so a file that has nothing worse still gives status 0.
    for (auto& w : l.warnings) out << f << ": warning: " << w << "\n";
  }
  return bad ? 1 : 0;
}

// Writing starts after a successful load, so an input that cannot be read leaves an existing
// output file as it was.
int Roundtrip(const std::string& in, const std::string& outPath, std::ostream& err) {
  Loaded l = Load(in, false);
  if (!l.record) {
    err << in << ": error: " << l.error << "\n";
    return 1;
  }
  if (!platform::Files::WriteAllText(outPath, XMLDataSerializer::Write(*l.record))) {
    err << outPath << ": error: could not be written\n";
    return 1;
  }
  return 0;
}

// Turns a stored journal number into its member name: as an EntryName, 3 gives NIXIE_CLOCK, while
// 40 has no member and gives #40.
template <class E>
std::string NumberName(uint32_t n) {
  auto* name = platform::EnumTableFor<E>().NameOf(n);
  return name ? *name : "#" + std::to_string(n);
}

// Prints a record on one line and its children below it, two more spaces per level: depth 1 is
// indented by 2, its children by 4. An empty composite slot shows as null@-1.
void DumpContainer(const SaveableContainerXmlData& c, int depth, std::ostream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << c._uniqueName << " (" << c._prefabName << ")"
            << (c._isInvalid ? " invalid" : "") << ":";
  for (auto& comp : c._composites) out << " " << (comp ? comp->TypeName() : "null") << "@" << (comp ? comp->_componentIndex : -1);
  out << "\n";
  for (auto& ch : c._children) DumpContainer(ch, depth + 1, out);
}

int Dump(const std::string& file, std::ostream& out, std::ostream& err) {
  Loaded l = Load(file, false);
  if (!l.record) {
    err << file << ": error: " << l.error << "\n";
    return 1;
  }
  const AbstractDataPersister& rec = *l.record;
  out << "record: " << rec.TypeName() << "\n";
  if (auto* s = dynamic_cast<const SceneDataPersister*>(&rec)) {
    out << "scene: " << s->SceneName << "\nbackground: " << s->GameSceneBG._spriteName.value_or("(none)") << "\n";
    // Lists in the order a scene applies them, named as the file names them.
    platform::FieldList fields(const_cast<SceneDataPersister&>(*s));
    for (auto& f : fields.fields) {
      // The reflected fields also include the scene name and background; comparing the type keeps
      // the cast below valid.
      if (f.value.type != platform::Describe<SaveableList>()) continue;
      auto& list = f.value.as<SaveableList>();
      if (list.empty()) continue;
      size_t invalid = 0;
      // Counts top-level records alone; an invalid child is marked in its own line but not added
      // here.
      for (auto& c : list) invalid += c._isInvalid;
      out << f.name << ": " << list.size() << " (" << invalid << " invalid)\n";
      for (auto& c : list) DumpContainer(c, 1, out);
    }
    out << "containers: " << s->RecordCount() << "\n";
  } else if (auto* p = dynamic_cast<const PlayerDataPersister*>(&rec)) {
    out << "current scene: " << p->_currentScene << "\nprevious scene: " << p->_previousScene
              << "\nburn manor counter: " << p->_burnManorCounter
              << "\nintro played: " << (p->_hasPlayedIntro ? "yes" : "no") << "\ninventory (" << p->_inventories.size() << "):";
    for (auto& i : p->_inventories) out << " " << i._collectibleName;
    out << "\nnotes (" << p->_notes.size() << "):";
    for (auto n : p->_notes) out << " " << NumberName<EntryName>(n);
    out << "\ndiary pages (" << p->_diaries.size() << "):";
    for (auto n : p->_diaries) out << " " << NumberName<DiaryName>(n);
    out << "\nmap scenes (" << p->_openedScenes.size() << "):";
    for (auto& s : p->_openedScenes) out << " " << s;
    out << "\n";
  } else if (auto* h = dynamic_cast<const HintsPersister*>(&rec)) {
    size_t solved = 0;
    for (auto& e : h->_hints) solved += e._hasSolved;
    out << "hints solved: " << solved << " of " << h->_hints.size() << "\n";
    for (auto& e : h->_hints)
      if (e._hasSolved) out << "  " << e._hintId << "\n";
  } else if (auto* st = dynamic_cast<const SettingsData*>(&rec)) {
    out << "effects volume: " << platform::xml::FormatFloat(st->_fxVolume)
              << "\nmusic volume: " << platform::xml::FormatFloat(st->_bgVolume) << "\nlanguage: " << st->_language << "\n";
  } else if (auto* o = dynamic_cast<const OptionsData*>(&rec)) {
    auto yes = [](bool b) { return b ? "on" : "off"; };
    out << "hotspot reveal: " << yes(o->_hotspotReveal) << "\ntext size: " << platform::EnumName(o->_textSize)
        << "\nreduced motion: " << yes(o->_reducedMotion) << "\nsound subtitles: " << yes(o->_soundSubtitles)
        << "\npause on focus loss: " << yes(o->_pauseOnFocusLoss) << "\n";
  }
  return 0;
}

}  // namespace

// The first entry is the command, not the program's name. A known command with the wrong number of
// arguments falls through to the usage text.
int RunRecordsTool(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
  if (argv.empty()) return Usage(err);
  const std::string& cmd = argv[0];
  std::vector<std::string> args(argv.begin() + 1, argv.end());
  if (cmd == "check" && !args.empty()) return Check(args, out);
  if (cmd == "roundtrip" && args.size() == 2) return Roundtrip(args[0], args[1], err);
  if (cmd == "dump" && args.size() == 1) return Dump(args[0], out, err);
  return Usage(err);
}
