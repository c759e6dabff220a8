/*
 * Loads the content's templates and scenes, reads its text tables, fixed scene files and art
 * manifest, and gathers what does not fit together into one Report of errors and warnings. A run
 * first loads the object trees and collects the names they and the resource folders offer
 * (sprites, sounds, map places, pools), then walks reflected fields and looks up each string by
 * the kind its field name suggests. The order in Checker::Run therefore matters: a lookup made
 * before its set is filled would call good names unknown. Loader faults are taken from the log,
 * and a file or scene already known to be faulty silences the messages that would only follow from
 * it. At the end, problems of fixed scenes are moved to the layout files that authors edit.
 */
#include "game/content_check/content_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <typeindex>
#include <nlohmann/json.hpp>

#include "framework/serialization/cjson.h"
#include "game/audio/game_audio.h"
#include "game/flow/scripted/automate_anim.h"
#include "game/flow/items_pool.h"
#include "game/flow/subscenes.h"
#include "game/localisation/localized_texts.h"
#include "game/inventory/inventory.h"
#include "game/journal/map/map.h"
#include "game/persistence/game_constant.h"
#include "game/puzzles/puzzle_interfaces.h"
#include "game/persistence/game_data.h"
#include "game/puzzles/content_rules.h"
#include "game/scene/containers.h"
#include "game/scene/interaction/hotspot_names.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/scene/presentation/image_composites.h"
#include "game/scene/structural_composites.h"
#include "platform/core/did_you_mean.h"
#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/motion/animator_controller.h"

namespace fs = std::filesystem;
using namespace platform;

namespace content_check {

// Errors carry no prefix, since only warnings need telling apart; an empty place is left out
// together with its colon. Checker::Add also uses this text to recognise repeats, so two problems
// that read the same count as one.
std::string Problem::Line() const {
  std::string line = severity == Severity::Warning ? "warning: " : "";
  if (!where.empty()) line += where + ": ";
  return line + what;
}

int Report::Errors() const {
  return static_cast<int>(std::count_if(problems.begin(), problems.end(), [](auto& p) { return p.severity == Severity::Error; }));
}

// Counted as whatever is not an error, so a further severity added later would land here.
int Report::Warnings() const { return static_cast<int>(problems.size()) - Errors(); }

// Keeps the order in which the problems were found, which follows the checks and the sorted file
// lists.
std::vector<std::string> Report::Lines(Severity severity) const {
  std::vector<std::string> out;
  for (auto& p : problems)
    if (p.severity == severity) out.push_back(p.Line());
  return out;
}

namespace {

// What a string field names, told by its field name: the game's classes name these fields the
// same way wherever they appear (components and records alike).
enum class RefKind { None, TextId, Sprite, Sound, AnimController, Scene, Item, Hint, MapPlace };

// Underscores are dropped and letters lowered first, so "_pickableName" becomes "pickablename" and
// is an Item. The first matching test wins, which makes the order count: a name holding both
// "textid" and "sprite" is a text id. A field that matches nothing is None and its value is not
// checked, so a new naming habit in the classes needs a line here.
RefKind KindOfField(std::string_view field) {
  std::string n;
  for (char c : field)
    if (c != '_') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto ends = [&](std::string_view s) { return n.ends_with(s); };
  if (n.find("textid") != std::string::npos || n == "diaryids") return RefKind::TextId;
  if (n == "pickablename") return RefKind::Item;
  if (n == "hintid" || n == "hintids") return RefKind::Hint;
  // An exact match, and a place on the map rather than a scene file; the fields that name scene
  // files are the two tested further down.
  if (n == "sceneid") return RefKind::MapPlace;
  if (n.find("sprite") != std::string::npos) return RefKind::Sprite;
  if (ends("soundname") || ends("sfxname") || ends("sound") || ends("sounds")) return RefKind::Sound;
  if (n == "controller" || ends("animcontroller")) return RefKind::AnimController;
  if (n == "togamescene" || n == "switchtogamescene") return RefKind::Scene;
  return RefKind::None;
}

// Calls `onString(field, value)` for every string held by a reflected value, through lists,
// optionals, structs and polymorphic members. References to other objects are not followed.
using StringVisitor = std::function<void(const std::string& field, const std::string& value)>;

// Declared ahead because the two walkers call each other: fields lead to values, and structs lead
// back to fields.
void WalkValue(const std::string& field, ValueRef v, const StringVisitor& onString);

void WalkFields(FieldList& fields, const StringVisitor& onString) {
  for (auto& f : fields.fields) WalkValue(f.name, f.value, onString);
}

// List elements and the content of an optional keep the name of the field that holds them, so each
// entry of a "_hintIds" list is judged as "_hintIds". Members of a struct or polymorphic value are
// judged by their own names instead. A value without pointer or type is passed over.
void WalkValue(const std::string& field, ValueRef v, const StringVisitor& onString) {
  if (!v.ptr || !v.type) return;
  switch (v.type->kind) {
    case ValueKind::String:
      onString(field, v.as<std::string>());
      break;
    case ValueKind::Optional:
      if (v.type->optHas(v.ptr)) WalkValue(field, ValueRef{v.type->optGet(v.ptr), v.type->element}, onString);
      break;
    case ValueKind::List: {
      size_t n = v.type->listSize(v.ptr);
      for (size_t i = 0; i < n; ++i) WalkValue(field, ValueRef{v.type->listAt(v.ptr, i), v.type->element}, onString);
      break;
    }
    case ValueKind::Struct: {
      FieldList inner(v.ptr, v.type);
      WalkFields(inner, onString);
      break;
    }
    case ValueKind::Poly:
      // An empty polymorphic member holds no object and so no strings.
      if (auto* r = v.type->polyGet(v.ptr)) {
        FieldList inner(*r);
        WalkFields(inner, onString);
      }
      break;
    // The walk ends at the other kinds, which also keeps it from running in circles through
    // objects that refer to each other.
    default:
      break;
  }
}

// A missing folder gives an empty list rather than a fault. The result is sorted because directory
// order differs between systems, and the report's order, as well as which file is loaded first,
// follows from it.
std::vector<std::string> JsonFilesUnder(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  // The error_code forms do not throw; a failed step ends the walk with the files found so far.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string p = it->path().string();
    // Files ending in ".sheet.json" would pass the first test as well, so they are ruled out by
    // name.
    if (p.ends_with(".json") && !p.ends_with(".sheet.json")) out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// JSON files that are object trees (templates) rather than other data (tables, controllers).
bool LooksLikeTree(const Json& j) {
  // Either key is enough, so a tree with components and no children passes, while an "objects" key
  // rules the file out whatever else it holds.
  return j.is_object() && (j.contains("components") || j.contains("children")) && !j.contains("objects");
}

// "Root/Child/Grandchild", as the loader's lines and references name objects.
std::string ObjectPath(const GameObject* go, const GameObject* root) {
  // With an empty path the object's own name stands alone, so the result never ends in a stray
  // slash; a grandchild reads "Root/Child/Grandchild".
  std::string path = go->PathFrom(root);
  return path.empty() ? go->name() : root->name() + "/" + path;
}

std::string BaseName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Holds the state of a single run. Trees, pools and templates are kept as plain pointers into
// objects that must outlive the checks, and Run moves the report out at its end, so a checker is
// used once and then dropped.
class Checker {
 public:
  Report Run();

 private:
  // The roots are borrowed: those of scenes are owned by sceneRoots_, those of templates stay with
  // Resources. A file that failed to load keeps its entry, with no roots.
  struct Tree {
    std::string file;  // "Scenes/Gameplay.json", "Puzzles/Clock.json"
    std::vector<const GameObject*> roots;
  };

  void Add(Severity s, std::string where, std::string what);
  void Error(std::string where, std::string what) { Add(Severity::Error, std::move(where), std::move(what)); }
  void Warn(std::string where, std::string what) { Add(Severity::Warning, std::move(where), std::move(what)); }
  // Error lines logged while `f` ran become problems of `where`.
  void Logged(const std::string& where, const std::function<void()>& f);

  void LoggedTree(const std::string& where, const std::string& diskPath, const std::function<void()>& f);
  std::string Located(const std::string& text, const std::string& where, const std::string& diskPath, const std::string& needle);
  int LineOf(const std::string& diskPath, const std::string& needle);
  int LineOfUniqueName(const std::string& diskPath, const std::string& unique);
  void LocateInLayouts();

  void LoadTrees();
  void CollectKnown();
  void CheckTextTables();
  void CheckReference(const std::string& where, const std::string& field, const std::string& value);
  void CheckTreeFields(const Tree& tree);
  void CheckLocalisedTextList(const Tree& tree);
  void CheckContainerLoop(const std::string& where, const ContainerObject* container, const GameObject* root);
  void CheckHintDefaults();
  void CheckGameNames();
  void CheckFixedScene(const std::string& resPath);
  void CheckArtManifest();
  void CheckRecordFields(const std::string& where, Reflectable& record);
  // A thing a tap acts on needs a name for the hotspot reveal.
  void CheckHotspotName(const std::string& where, const std::string& uniqueName, ContainerType type, const std::string& itemName);
  void CheckHotspotName(const std::string& where, const SaveableContainerObject& container);
  void CheckComposites(const std::string& where, const SaveableContainerXmlData& rec, SaveableContainerObject* container,
                       const std::string& templateName);

  bool SpriteExists(const std::string& name);
  bool TextExists(const std::string& id) const { return english_ && english_->count(id); }
  // Without an English table there is nothing to compare with, and the message goes out with no
  // suggestion.
  std::string DidYouMeanText(const std::string& id) const {
    if (!english_) return "";
    std::vector<std::string> ids;
    for (auto& [known, text] : *english_) ids.push_back(known);
    return DidYouMean(id, ids);
  }
  std::vector<std::string> PoolTemplateNames() const {
    std::vector<std::string> names;
    for (auto& [name, obj] : poolTemplates_) names.push_back(name);
    return names;
  }

  Report report_;
  // The full lines reported so far; Add consults it to drop repeats.
  std::set<std::string> seen_;
  // Keys end in ".json", so a lookup by template path has to append it, as in "Puzzles/Clock" +
  // ".json".
  std::set<std::string> faultyFiles_;  // resource-relative files with an error of their own
  // Template paths without ".json", the form in which references name them; used for suggestions.
  std::vector<std::string> templatePaths_;
  std::map<std::string, std::string> fileTexts_;  // disk path -> text, for line numbers
  // Set when a scene with faults gave no roots. Sprites, map places and pools come partly from
  // scenes, so their lookups stay quiet from then on rather than blame good names.
  bool brokenScene_ = false;
  std::vector<Tree> trees_;
  // Keeps the loaded scenes alive for the whole run; trees_, pools_ and poolTemplates_ may point
  // into them.
  std::vector<std::unique_ptr<GameObject>> sceneRoots_;

  std::set<std::string> sounds_;  // effect clips
  std::set<std::string> music_;
  std::map<std::string, bool> sprites_;      // name -> found (memo, sheets filled up front)
  std::map<std::string, bool> controllers_;  // path -> usable
  std::map<std::string, std::map<std::string, std::string>> tables_;  // language code -> texts
  // Points into tables_, and is null when the English table is missing or could not be read. Code
  // that uses it directly must test it first; TextExists then answers false for each id.
  const std::map<std::string, std::string>* english_ = nullptr;
  std::set<std::string> fixedScenes_;
  std::set<std::string> hintIds_;
  std::set<std::string> mapPlaces_;
  std::map<std::string, const GameObject*> poolTemplates_;  // template object name -> object
  // One pool for each container type: the first one found stays, because emplace does not replace.
  std::map<ContainerType, const ItemsPool*> pools_;
};

// The single way into the report. A problem whose line was told before is dropped, so a template
// met through several records does not repeat itself. The line is built before the problem is
// moved into the list.
void Checker::Add(Severity s, std::string where, std::string what) {
  Problem p{s, std::move(where), std::move(what)};
  if (seen_.insert(p.Line()).second) report_.problems.push_back(std::move(p));
}

// Only error lines become problems; captured lines of other levels add nothing to the report. When
// a line already begins with the place, the place is left empty so that it is not printed twice.
void Checker::Logged(const std::string& where, const std::function<void()>& f) {
  LogCapture log;
  f();
  for (auto& l : log.lines())
    if (l.level == LogLevel::Error) Error(l.text.starts_with(where) ? "" : where, l.text);  // loader lines name their file
}

// The loader's lines of one file, reported at their cause only: after an unknown component
// type the rest of that file's lines follow from it (a reference to the missing component, the
// template that could then not be made), and a template that could not be loaded because of its
// own reported faults is not told again where it is used.
void Checker::LoggedTree(const std::string& where, const std::string& diskPath, const std::function<void()>& f) {
  LogCapture log;
  f();
  static const std::regex unknownType(R"(unknown component type '([^']+)')");
  static const std::regex unloadable(R"(template '([^']+)' could not be loaded)");
  // Set on each way out that found a fault, including the silent one, and decides at the end
  // whether the file counts as faulty.
  bool any = false;
  std::set<std::string> unloaded;  // the loader names these itself, with the place that asked
  // A pass of its own, since the "Template not found" line may come before the line that names the
  // same template as unloadable; both must be known before the second pass decides what to drop.
  for (auto& l : log.lines()) {
    std::smatch m;
    if (l.level == LogLevel::Error && std::regex_search(l.text, m, unloadable)) unloaded.insert(m[1]);
  }
  for (auto& l : log.lines()) {
    if (l.level != LogLevel::Error) continue;
    // 20 is the length of "Template not found: ", so the rest of the line is the bare template
    // path, compared with those collected above.
    if (auto at = l.text.find("Template not found: "); at != std::string::npos && unloaded.count(l.text.substr(at + 20))) continue;
    std::smatch m;
    if (std::regex_search(l.text, m, unloadable)) {
      std::string tmpl = m[1];
      // Nothing is reported for this file here, yet it is marked faulty too. That way silence
      // spreads along a chain: if A uses B and B uses a broken C, the fault is told at C.
      if (faultyFiles_.count(tmpl + ".json")) {  // its own faults are its cause
        any = true;
        break;
      }
      // A template with no file behind it is most often a misspelt reference, so the line gains
      // the missing path and, when a known path is close enough, a suggestion. If the file does
      // exist, the loader's line goes out as it is.
      if (!Files::Exists(Files::Combine(Resources::ResourcesDir(), tmpl + ".json"))) {
        std::string line = Located(l.text, where, diskPath, "\"" + tmpl + "\"");
        std::string best = ClosestName(tmpl, templatePaths_);
        Error(line.starts_with(where) ? "" : where,
              line + " (no file Resources/" + tmpl + ".json" + (best.empty() ? "" : "; did you mean '" + best + "'?") + ")");
        any = true;
        break;
      }
    }
    // Only an unknown component type is searched for in the file, by its quoted name, because that
    // is how it appears in the JSON text.
    bool cause = std::regex_search(l.text, m, unknownType);
    std::string line = cause ? Located(l.text, where, diskPath, "\"" + std::string(m[1]) + "\"") : l.text;
    Error(line.starts_with(where) ? "" : where, line);  // loader lines name their file
    any = true;
    // Lines after the cause are dropped; once it is mended, a further run shows whether anything
    // else remains.
    if (cause) break;
  }
  // Later checks ask faultyFiles_ before complaining about a template, so this must also happen
  // for faults that were not printed.
  if (any) faultyFiles_.insert(where);
}

// "FILE: rest" becomes "FILE:LINE: rest", LINE being the first line of the file on disk that
// holds `needle`.
std::string Checker::Located(const std::string& text, const std::string& where, const std::string& diskPath,
                             const std::string& needle) {
  if (!text.starts_with(where + ": ")) return text;
  int line = LineOf(diskPath, needle);
  return line ? where + ":" + std::to_string(line) + text.substr(where.size()) : text;
}

// Gives the line counted from 1, or 0 when the needle is absent. File texts are kept after the
// first read; an unreadable file is kept as empty text, so it too answers 0 and is not read again.
int Checker::LineOf(const std::string& diskPath, const std::string& needle) {
  auto it = fileTexts_.find(diskPath);
  if (it == fileTexts_.end()) it = fileTexts_.emplace(diskPath, Files::ReadAllText(diskPath).value_or("")).first;
  const std::string& text = it->second;
  auto at = text.find(needle);
  if (at == std::string::npos) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// Searches for the whole "_uniqueName" entry rather than the bare name, which might also appear in
// a reference elsewhere in the file. Spaces around the colon are allowed, and 0 means no such
// entry.
int Checker::LineOfUniqueName(const std::string& diskPath, const std::string& unique) {
  LineOf(diskPath, "");  // reads the file once
  const std::string& text = fileTexts_[diskPath];
  std::string escaped;
  // Names are matched literally: the dot in "Door.1" must not stand for any character, and an
  // unpaired bracket would make the regex constructor throw.
  for (char ch : unique) {
    if (std::string_view("\\^$.|?*+()[]{}").find(ch) != std::string_view::npos) escaped += '\\';
    escaped += ch;
  }
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("\"_uniqueName\"\\s*:\\s*\"" + escaped + "\""))) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + m.position(0), '\n'));
}

// Loads templates first and scenes second, so that a scene using a broken template finds that
// template already marked in faultyFiles_ and stays quiet about it.
void Checker::LoadTrees() {
  std::string res = Resources::ResourcesDir();
  // The paths are gathered before anything is loaded, so that a suggestion for a misspelt template
  // can also name a file that comes later in the order.
  for (auto& file : JsonFilesUnder(res)) {
    std::string rel = fs::relative(file, res).generic_string();
    // Cuts the five characters of ".json", which JsonFilesUnder guarantees to be there.
    templatePaths_.push_back(rel.substr(0, rel.size() - 5));
  }
  for (auto& file : JsonFilesUnder(res)) {
    std::string rel = fs::relative(file, res).generic_string();
    Tree tree{rel, {}};
    // Stays true for a file that cannot be read or parsed: it is then counted and listed without
    // roots, whereas JSON that is plainly other data is left out of both.
    bool isTree = true;
    // Parsing and loading both run inside the capture, so that the errors of either are told under
    // this file.
    LoggedTree(rel, file, [&] {
      auto text = Files::ReadAllText(file);
      auto j = text ? ParseJson(*text, rel) : std::nullopt;
      if (j && !LooksLikeTree(*j)) {
        isTree = false;
        return;
      }
      // The parsed text above only serves to tell trees from other data; the loader is given the
      // path without ending and does its own reading.
      if (j)
        if (auto* t = Resources::LoadTemplate(rel.substr(0, rel.size() - 5))) tree.roots.push_back(t);
    });
    if (!isTree) continue;
    ++report_.filesChecked;
    trees_.push_back(std::move(tree));
  }
  for (auto& file : JsonFilesUnder(Resources::ScenesDir())) {
    std::string name = fs::path(file).stem().string();
    // The file named "build" is not treated as a scene: it is neither loaded nor counted.
    if (name == "build") continue;
    ++report_.filesChecked;
    Tree tree{"Scenes/" + name + ".json", {}};
    std::vector<std::unique_ptr<GameObject>> roots;
    LoggedTree(tree.file, file, [&] { Resources::LoadSceneRoots(name, roots); });
    // What the other files name in a scene that did not load (its pools, map, sprites) would
    // only repeat this scene's fault.
    if (roots.empty() && faultyFiles_.count(tree.file)) brokenScene_ = true;
    for (auto& r : roots) {
      tree.roots.push_back(r.get());
      // Moving the owner does not move the object, so the pointer stored in the tree just before
      // stays valid.
      sceneRoots_.push_back(std::move(r));
    }
    trees_.push_back(std::move(tree));
  }
}

// Fills the sets that later lookups use, and checks sprite sheets and pools on the way because it
// has to open them anyway. It needs the loaded trees.
void Checker::CollectKnown() {
  // Clips are known by the last part of their path, the way fields name them: "a/b/door" is
  // entered as "door".
  for (auto& path : Resources::ListFolder(std::string(SFXManager::FX_FOLDER))) sounds_.insert(BaseName(path));
  for (auto& path : Resources::ListFolder(std::string(BGMManager::BGM_FOLDER))) music_.insert(BaseName(path));
  for (auto& path : Resources::ListFolder(GameConstant::SAVED_DATA_FOLDER, {".xml"})) fixedScenes_.insert(BaseName(path));

  for (auto& tree : trees_)
    for (auto* root : tree.roots) {
      // The const is cast away for the sake of the component search; nothing in the tree is
      // changed here.
      auto* r = const_cast<GameObject*>(root);
      for (auto* sc : r->GetComponentsInChildren<SpriteCollection>(true)) {
        // The names of the frames go into sprites_ as found, so SpriteExists answers for them
        // without touching the disk.
        for (auto& atlas : sc->Atlases) {
          auto frames = Resources::LoadSpriteSheet(atlas);
          if (frames.empty()) Error(tree.file, "SpriteCollection lists sprite sheet '" + atlas + "', which does not exist");
          for (auto& f : frames) sprites_[f->name] = true;
          // The game reads a picture's header at load and its pixels when first drawn: decode
          // each page here so a picture broken after its header is found now, not in play.
          std::set<const Texture*> pages;
          for (auto& f : frames)
            if (f->texture && pages.insert(f->texture.get()).second) {
              bool decoded;
              {
                // The capture keeps the decoder's own lines out of the report; the single error
                // below, with sheet and page, stands for them.
                LogCapture quiet;
                decoded = f->texture->Pixels() != nullptr;
              }
              if (!decoded)
                Error(tree.file, "sprite sheet '" + atlas + "': its page " +
                                     std::filesystem::path(f->texture->path).filename().string() + " cannot be decoded");
              // Decoded pictures are large, so the pixels are let go at once instead of piling up
              // over the sheets.
              f->texture->ReleasePixels();
            }
        }
        // Sprites held directly, outside any sheet, count as known too; empty slots in the list
        // are skipped.
        for (auto& s : sc->Atlas12Sprites)
          if (s) sprites_[s->name] = true;
      }
      for (auto* unit : r->GetComponentsInChildren<MapUnit>(true)) mapPlaces_.insert(unit->_sceneId);
      for (auto* pool : r->GetComponentsInChildren<ItemsPool>(true)) {
        std::string where = tree.file + ": " + ObjectPath(pool->gameObject(), root);
        auto* t = pool->_template.get();
        if (!t) {
          Error(where, "ItemsPool has no template");
          continue;
        }
        // Empty when the template has no saveable container; otherwise it must equal the type the
        // pool claims, because records find their pool by that type.
        auto type = pool->TemplateType();
        if (!type) {
          Error(where, "ItemsPool template '" + t->name() + "' has no SaveableContainerObject");
        } else if (*type != pool->_itemType) {
          Error(where, "ItemsPool makes " + EnumName(pool->_itemType) + " but its template '" + t->name() + "' is a " +
                           EnumName(*type));
        }
        // Entered even when the type was wrong, so that the scenes' records of this type are not
        // also reported as having no pool.
        pools_.emplace(pool->_itemType, pool);
      }
      // Pool templates live under a root named "Templates".
      if (root->name() == "Templates")
        for (auto* t : root->children()) poolTemplates_.emplace(t->name(), t);
      // A scene may also hold "Templates" one level below a root; deeper ones are not looked for.
      for (auto* t : root->children())
        if (t->name() == "Templates")
          for (auto* tt : t->children()) poolTemplates_.emplace(tt->name(), tt);
    }
}

// A missing or unreadable table costs one report and the others are still read. Text ids are then
// compared both ways against English: ids a language lacks, and ids that English lacks.
void Checker::CheckTextTables() {
  for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES) {
    std::string path = std::string(GameConstant::LOCALIZED_TEXT_NAME) + "_" + code;
    auto text = Resources::LoadText(path);
    if (!text) {
      Error(path, "text table for " + language + " is missing");
      continue;
    }
    std::optional<std::map<std::string, std::string>> parsed;
    Logged(path, [&] { parsed = Brindle::Serialization::CJson().Deserialize(*text); });
    if (parsed) tables_[code] = std::move(*parsed);
  }
  // Taken after the loop, from the finished map. The pointer stays good because map entries do not
  // move.
  if (auto it = tables_.find("en"); it != tables_.end()) english_ = &it->second;
  // English is the fall-back, so a text missing elsewhere still shows (in English). One line
  // per text id, naming the languages it lacks, in the table order of the languages.
  const std::string prefix = std::string(GameConstant::LOCALIZED_TEXT_NAME) + "_";
  // Grouping by id turns a text missing in five languages into one line in place of five.
  std::map<std::string, std::string> untranslated, notInEnglish;  // id -> language codes
  for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES) {
    auto t = tables_.find(code);
    if (code == "en" || t == tables_.end()) continue;
    // Appends the current language code with a separator, so two calls give "de, fr". The code is
    // captured by an initialiser because it is a structured binding, which not each compiler lets
    // a lambda capture directly.
    auto add = [&, &code = code](std::string& list) { list += (list.empty() ? "" : ", ") + code; };
    if (english_)
      for (auto& [id, en] : *english_)
        if (!t->second.count(id)) add(untranslated[id]);
    // Without an English table, each id of the other languages is listed here.
    for (auto& [id, text] : t->second)
      if (!english_ || !english_->count(id)) add(notInEnglish[id]);
  }
  // The list an id gets when no other language has it. Comparing it as text works because both
  // lists are built in the table order with the same separator. A language whose table did not
  // load adds no code, so in that case the codes are listed one by one.
  const std::string everyOther = [] {
    std::string all;
    for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES)
      if (code != "en") all += (all.empty() ? "" : ", ") + code;
    return all;
  }();
  for (auto& [id, codes] : untranslated) codes = codes == everyOther ? "every language but English" : codes;
  for (auto& [id, codes] : untranslated) Warn(std::string(GameConstant::LOCALIZED_TEXT_NAME), "text id '" + id + "' is missing in " + codes + " (English is shown)");
  for (auto& [id, codes] : notInEnglish)
    Warn(prefix + "en", "text id '" + id + "' has no English text (given only in " + codes + "; the others show \"??\")");
}

// Names from the sheets are answered from the memo. A miss is tried once as a background picture
// and its answer kept, found or not, so a name used in many places is looked up on disk once.
bool Checker::SpriteExists(const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  // As SpriteCollection::GetSprite: the sheets first, then a background picture.
  bool found = false, decoded = true;
  {
    // A name that is no background picture is an ordinary answer here, so the loader's complaints
    // are swallowed.
    LogCapture quiet;
    auto sprite = Resources::LoadSprite("BG/" + name);
    found = sprite != nullptr;
    if (found && sprite->texture) {
      decoded = sprite->texture->Pixels() != nullptr;
      sprite->texture->ReleasePixels();
    }
  }
  // A picture that cannot be decoded still counts as found: it is reported once under its own
  // path, not as unknown at each place that uses it.
  if (!decoded) Error("Resources/BG/" + name, "background picture BG/" + name + " cannot be decoded");
  sprites_[name] = found;
  return found;
}

// An empty value means that nothing is named, which is allowed. Otherwise the field's kind picks
// the set to look in, and the field name is added to the place, as in "Scenes/Gameplay.json: Root:
// TypeName.field".
void Checker::CheckReference(const std::string& where, const std::string& field, const std::string& value) {
  if (value.empty()) return;
  std::string at = where + "." + field;
  switch (KindOfField(field)) {
    case RefKind::TextId:
      if (!TextExists(value)) Error(at, "unknown text id '" + value + "' (not in the English table)" + DidYouMeanText(value));
      break;
    case RefKind::Item:
      // An item is shown by its picture and named by its text.
      if (!brokenScene_ && !SpriteExists(value + "_Inventory") && !SpriteExists(value))
        Error(at, "item '" + value + "' has no sprite '" + value + "_Inventory' or '" + value + "'");
      if (!TextExists(value)) Error(at, "item '" + value + "' has no text id of its name (not in the English table)");
      break;
    case RefKind::Sprite:
      if (!brokenScene_ && !SpriteExists(value)) Error(at, "unknown sprite '" + value + "' (in no sheet of the SpriteCollection, no BG/" + value + ")");
      break;
    case RefKind::Sound:
      if (!sounds_.count(value))
        Error(at, "unknown sound '" + value + "' (no clip in " + std::string(SFXManager::FX_FOLDER) + ")" + DidYouMean(value, sounds_));
      break;
    case RefKind::AnimController: {
      auto it = controllers_.find(value);
      // Each controller is loaded once. The loader's own errors are told under the controller's
      // path, while each place that names a bad one still gets its line.
      if (it == controllers_.end()) {
        bool ok = false;
        Logged(value, [&] { ok = AnimatorController::Load(value) != nullptr; });
        it = controllers_.emplace(value, ok).first;
      }
      if (!it->second) Error(at, "unknown animation controller '" + value + "'");
      break;
    }
    case RefKind::Scene:
      if (!fixedScenes_.count(value)) Error(at, "unknown scene '" + value + "' (no XmlData/" + value + ".xml)" + DidYouMean(value, fixedScenes_));
      break;
    case RefKind::Hint:
      if (!hintIds_.count(value)) Error(at, "unknown hint '" + value + "' (not among the default hints)" + DidYouMean(value, hintIds_));
      break;
    case RefKind::MapPlace:
      // Quiet after a broken scene, because the map units are collected from the loaded trees.
      if (!brokenScene_ && !mapPlaces_.count(value)) Error(at, "no map unit '" + value + "' on the map" + DidYouMean(value, mapPlaces_));
      break;
    case RefKind::None:
      break;
  }
}

// Visits each component of each object, so a fault is placed by file, object path and component
// type. Besides the reflected strings it runs the checks that need the live component: container
// loops, hotspot names and the component's own rules.
void Checker::CheckTreeFields(const Tree& tree) {
  for (auto* root : tree.roots) {
    const_cast<GameObject*>(root)->ForEachInTree([&](GameObject* go) {
      std::string objectWhere = tree.file + ": " + ObjectPath(go, root);
      for (size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->component(i);
        // A component slot may be empty, so it is tested before use.
        if (!c) continue;
        std::string where = objectWhere + ": " + std::string(c->TypeName());
        FieldList fields(*c);
        WalkFields(fields, [&](const std::string& f, const std::string& v) { CheckReference(where, f, v); });
        if (auto* container = dynamic_cast<ContainerObject*>(c)) CheckContainerLoop(where, container, root);
        // Close-ups are built from their own templates, which name their containers.
        if (auto* saveable = dynamic_cast<SaveableContainerObject*>(c); saveable && tree.file.starts_with("Puzzles/"))
          CheckHotspotName(objectWhere, *saveable);
        // A component can bring rules of its own by also implementing this interface; what they
        // find is placed at the component like the rest.
        if (auto* rules = dynamic_cast<const IContentRules*>(c))
          for (auto& p : ContentProblems(*rules)) Error(where, p);
      }
    });
  }
}

// A platform scene's texts take their language from its subscene controller's _localizedTexts
// list (or a list that localises itself once shown); a text left out of both keeps the English
// its Text was authored with, in every language.
void Checker::CheckLocalisedTextList(const Tree& tree) {
  // Gathers the texts that some list covers, then walks the objects for texts in none. Other trees
  // than scenes are skipped, since a list in a scene is what is being checked.
  if (!tree.file.starts_with("Scenes/")) return;
  const SubsceneController* controller = nullptr;
  std::set<const LocalizedText*> listed;
  for (auto* root : tree.roots) {
    auto* r = const_cast<GameObject*>(root);
    for (auto* c : r->GetComponentsInChildren<SubsceneController>(true)) {
      // The first controller is the one named in the message, but the lists of each controller
      // count as covering a text.
      if (!controller) controller = c;
      for (auto& t : c->_localizedTexts) listed.insert(t.get());
    }
    for (auto* a : r->GetComponentsInChildren<AutoLocalizedTexts>(true))
      for (auto& t : a->_localizedTexts) listed.insert(t.get());
  }
  // Without a subscene controller there is no list a text could be missing from.
  if (!controller) return;
  const std::string owner = std::string(controller->TypeName()) + " on " + controller->gameObject()->name();
  for (auto* root : tree.roots) {
    // Pool templates are copied into the rooms, and a room's things are not the scene's own.
    if (root->name() == "Templates") continue;
    const_cast<GameObject*>(root)->ForEachInTree([&](GameObject* go) {
      // Looks upward from the object for a "Templates" that sits directly under the root, the same
      // second place where CollectKnown finds pool templates.
      for (GameObject* up = go; up; up = up->parent())
        if (up->name() == "Templates" && up->parent() == root) return;
      for (size_t i = 0; i < go->componentCount(); ++i) {
        // Compared by object and not by text id: two texts with the same id both have to be
        // listed.
        auto* text = dynamic_cast<const LocalizedText*>(go->component(i));
        if (!text || listed.count(text)) continue;
        Error(tree.file + ": " + ObjectPath(go, root) + ": LocalizedText",
              "text '" + text->_textId + "' is not in the _localizedTexts of " + owner +
                  " (the list that sets the scene's texts in the player's language): add {\"ref\": \"" + ObjectPath(go, root) +
                  "\", \"component\": \"LocalizedText\"} to it, or it stays in English in every language");
      }
    });
  }
}

// A depth-first walk that carries, next to each container, the direct child it was reached
// through. With A holding B, B holding C and C holding A, the walk from A reaches A again by way
// of B and says so. B and C are started from in their turn and report the loop from their side.
void Checker::CheckContainerLoop(const std::string& where, const ContainerObject* container, const GameObject* root) {
  // The game refuses such a child link; the author should hear of it here. The walk keeps what
  // it saw, so loops elsewhere in the tree do not stop it.
  std::vector<std::pair<const ContainerObject*, const ContainerObject*>> todo;  // (container, first child on the way)
  std::set<const ContainerObject*> seen;
  for (auto& ch : container->_children)
    if (auto* k = ch.get()) todo.emplace_back(k, k);
  while (!todo.empty()) {
    auto [c, via] = todo.back();
    todo.pop_back();
    if (c == container) {
      // When the container lists itself, the child on the way is the container itself, and the
      // "through" part is left out.
      std::string through = via == container ? "" : " (through '" + ObjectPath(via->gameObject(), root) + "')";
      Error(where, "_children leads back to this container" + through + "; the game ignores that link");
      // One loop is enough for a container; the walk stops at the first.
      return;
    }
    // Each container is opened once, which makes the walk end even when the loop does not include
    // the starting container.
    if (!seen.insert(c).second) continue;
    for (auto& ch : c->_children)
      if (auto* k = ch.get()) todo.emplace_back(k, via);
  }
}

// The hint ids are collected before the fields are walked, because the hints' own id fields are
// looked up in that same set. It runs after the text tables are read so that the hints' texts can
// be found.
void Checker::CheckHintDefaults() {
  HintsPersister hints;
  hints.Reset();
  for (auto& h : hints._hints) hintIds_.insert(h._hintId);
  FieldList fields(hints);
  WalkFields(fields, [&](const std::string& f, const std::string& v) { CheckReference("default hints: HintData", f, v); });
}

// Clips, texts and scenes the game itself asks for by name, starting with the music of each level.
void Checker::CheckGameNames() {
  // A freshly made manager holds the track names; they are compared with the clips found in the
  // music folder. Levels are told as indexes, so the first is level 0.
  BGMManager music;
  for (size_t level = 0; level < music._bgms.size(); ++level)
    for (auto& track : music._bgms[level])
      if (!music_.count(track._name))
        Error(std::string(BGMManager::BGM_FOLDER), "no clip '" + track._name + "' (the music of level " + std::to_string(level) + ")");
  // Effects and texts the game's code asks for by fixed name; keep in step with the code.
  const std::pair<std::string, const char*> effects[] = {
      {std::string(GameConstant::PICK_UP_SOUND_NAME), "every pick-up"}, {"diary_entry", "a new journal entry"},
      {"book_open", "opening the journal"}, {"page_turn", "turning a journal page"}};
  for (auto& [clip, when] : effects)
    if (!sounds_.count(clip)) Error(std::string(SFXManager::FX_FOLDER), "no clip '" + clip + "' (played on " + when + ")");
  // Looked up in English alone, as the other languages fall back on it.
  const std::string texts[] = {"pick_inventory_prefix", "alert_yes", "alert_no", "alert_reset_game",
                               AutoAnimShowDiaryFinale::DIARY_FINALE_TEXT_ID};
  for (auto& id : texts)
    if (!TextExists(id)) Error(std::string(GameConstant::LOCALIZED_TEXT_NAME) + "_en", "no text '" + id + "', which the game shows");
  // The scene reached after the diary finale is fixed in code, so no field check would notice that
  // its file is gone.
  std::string finale = AutoAnimShowDiaryFinale::FINALE_SCENE;
  if (!fixedScenes_.count(finale))
    Error(std::string(GameConstant::SAVED_DATA_FOLDER), "no fixed scene file '" + finale + ".xml' (the diary finale leads there)");
}

// Shared by the background and the composites of a fixed scene. The records use the same field
// names as components, so the same lookup serves both.
void Checker::CheckRecordFields(const std::string& where, Reflectable& record) {
  FieldList fields(record);
  WalkFields(fields, [&](const std::string& f, const std::string& v) { CheckReference(where, f, v); });
}

// Each record must find its composite as the game finds it: the composite of the template whose
// own record has exactly the record's type and sits at the record's component index.
void Checker::CheckComposites(const std::string& where, const SaveableContainerXmlData& rec, SaveableContainerObject* container,
                              const std::string& templateName) {
  struct Slot {
    std::type_index type;
    int index;
  };
  // The template's composites that have a record type, each with its position in _components.
  // Empty slots and composites without a record are skipped but still count in the position,
  // because records give that position as their componentIndex.
  std::vector<Slot> slots;
  for (size_t i = 0; i < container->_components.size(); ++i) {
    Composite* c = container->_components[i].get();
    if (c && c->RecordType()) slots.push_back({std::type_index(*c->RecordType()), static_cast<int>(i)});
  }
  for (auto& r : rec._composites) {
    if (!r) continue;
    // The type of the object behind the pointer, not of the base class it is held by; a record of
    // a related type does not match.
    std::type_index type(typeid(*r));
    std::string name(r->TypeName());
    bool exact = false;
    std::vector<int> others;
    for (auto& s : slots) {
      if (s.type != type) continue;
      // Type and position must both fit. A record with index 2 for a composite the template has at
      // 1 is reported with both numbers; if the type occurs nowhere, the line says so instead.
      if (s.index == r->_componentIndex) exact = true;
      else others.push_back(s.index);
    }
    if (exact) continue;
    if (others.empty()) {
      Error(where, "record xsi:type \"" + name + "\" matches no composite of template '" + templateName + "'");
    } else {
      std::string at;
      for (int i : others) at += (at.empty() ? "" : ", ") + std::to_string(i);
      Error(where, "record xsi:type \"" + name + "\" has componentIndex " + std::to_string(r->_componentIndex) + ", but template '" +
                       templateName + "' has that composite at " + at);
    }
  }
  // Child records go to the template's plain saveable children of the same unique name; an
  // overlay puzzle's first child names its close-up template instead.
  for (size_t i = 0; i < rec._children.size(); ++i) {
    const auto& child = rec._children[i];
    std::string childWhere = where + "/" + child._uniqueName;
    if (i == 0 && rec._containerType == ContainerType::OVERLAY_PUZZLE) {
      std::string path = "Puzzles/" + child._prefabName;
      const GameObject* tmpl = nullptr;
      {
        LogCapture quiet;  // the tree pass already reported a broken close-up
        tmpl = Resources::LoadTemplate(path);
      }
      if (!tmpl) {
        if (!faultyFiles_.count(path + ".json")) Error(childWhere, "close-up template '" + path + "' is missing or broken");
        continue;
      }
      // The check walks a container that is not const, so it works on a copy, which lives until
      // the nested check below is done.
      auto copy = CloneDetached(tmpl);
      auto* s = copy->GetComponent<SaveableContainerObject>();
      if (!s) {
        Error(childWhere, "close-up template '" + path + "' has no SaveableContainerObject");
        continue;
      }
      CheckComposites(childWhere, child, s, path);
      continue;
    }
    // Only children of exactly the saveable class are considered, since typeid does not accept
    // derived ones. If several share the unique name, the last one is taken.
    SaveableContainerObject* match = nullptr;
    for (auto& ch : container->_children) {
      auto* c = ch.get();
      if (c && typeid(*c) == typeid(SaveableContainerObject) && static_cast<SaveableContainerObject*>(c)->_uniqueName == child._uniqueName)
        match = static_cast<SaveableContainerObject*>(c);
    }
    if (!match) {
      Error(childWhere, "child record '" + child._uniqueName + "' matches no saveable child of template '" + templateName + "'");
      continue;
    }
    // The child's name is added to the template name, so a fault deeper down tells which part of
    // the template is meant.
    CheckComposites(childWhere, child, match, templateName + "/" + match->gameObject()->name());
  }
}

void Checker::CheckHotspotName(const std::string& where, const std::string& uniqueName, ContainerType type,
                               const std::string& itemName) {
  // An unnamed container has no text id to look for, and without an English table each name would
  // seem missing, so neither is checked.
  if (uniqueName.empty() || !english_ || !hotspot::TypeTakesTaps(type)) return;
  // A pick-up whose item has no name is told once, at the item.
  if (!itemName.empty() && !TextExists(itemName)) return;
  if (!hotspot::NameTextId(uniqueName, itemName, [&](const std::string& id) { return TextExists(id); }).empty()) return;
  // The text id to add is spelled out in the message; a near miss among the existing ids is
  // offered as well, which catches a misspelt id.
  std::string wanted = std::string(hotspot::kTextPrefix) + uniqueName;
  Error(where, "tappable " + EnumName(type) + " '" + uniqueName + "' has no name for the hotspot reveal (text id '" + wanted +
                   "' is missing" + (itemName.empty() ? "" : ", and so is its item's '" + itemName + "'") + ")" +
                   DidYouMeanText(wanted));
}

// For containers whose template states all that is needed: a tap must be able to reach them, and
// an item they hold may lend its name. A picture marked unclickable settles it at once, wherever
// it stands in the list.
void Checker::CheckHotspotName(const std::string& where, const SaveableContainerObject& container) {
  bool tappable = false;
  std::string item;
  for (auto& ref : container._components) {
    const Composite* c = ref.get();
    if (dynamic_cast<const Clickable*>(c)) tappable = true;
    if (auto* d = dynamic_cast<const Drawable*>(c); d && d->_unclickable) return;
    if (auto* p = dynamic_cast<const Pickable*>(c)) item = p->_pickableName;
  }
  if (tappable) CheckHotspotName(where, container._uniqueName, container._containerType, item);
}

// Checks one file in stages, giving up when a stage leaves nothing to go on: unreadable text, XML
// that does not parse, a record of another type. After that come the scene's own fields, then each
// record by itself and against its template.
void Checker::CheckFixedScene(const std::string& resPath) {
  std::string file = resPath + ".xml";
  ++report_.filesChecked;
  auto text = Resources::LoadText(resPath);
  if (!text) {
    Error(file, "cannot be read");
    return;
  }
  xml::ReadOptions options;
  options.collectWarnings = true;
  auto read = XMLDataSerializer::Read(*text, options);
  if (!read) {
    Error(file, read.error);
    return;
  }
  // One line per element, however many of its names match no field.
  std::vector<std::pair<std::string, std::string>> unknown;  // element -> names
  for (auto& w : read.warnings) {
    // "element 'Door': unknown attribute 'x'" is cut into "element 'Door'" and "'x'": cut + 1
    // keeps the closing quote of the element, and cut + 21 is the opening quote of the name.
    // Warnings of another form are passed on whole.
    auto cut = w.find("': unknown attribute '");
    if (cut == std::string::npos) {
      Error(file, w);
      continue;
    }
    std::string element = w.substr(0, cut + 1), name = w.substr(cut + 21);
    // Compares with the last entry only, so names are joined while the warnings of one element
    // follow each other.
    if (unknown.empty() || unknown.back().first != element) unknown.push_back({element, ""});
    unknown.back().second += (unknown.back().second.empty() ? "" : ", ") + name;
  }
  for (auto& [element, names] : unknown) Error(file, element + ": unknown attributes " + names);
  auto* scene = dynamic_cast<SceneDataPersister*>(read.record.get());
  if (!scene) {
    Error(file, "holds a " + std::string(read.record->TypeName()) + ", not a SceneDataPersister");
    return;
  }
  scene->Reset();
  // The name inside must equal the file's, since scenes are looked up by file name elsewhere in
  // these checks.
  if (scene->SceneName != BaseName(resPath)) Error(file, "SceneName is '" + scene->SceneName + "', not '" + BaseName(resPath) + "'");
  CheckRecordFields(file + ": GameSceneBG", scene->GameSceneBG);

  // Filled from child records as well, so a name used at the top and again inside another record
  // counts as a repeat.
  std::map<std::string, std::vector<std::string>> names;  // unique name -> where each is
  // Gathered by type, so that a missing pool gives one line with its records instead of one line
  // for each record.
  std::map<ContainerType, std::vector<std::string>> unpooled;
  std::function<void(const SaveableContainerXmlData&, const std::string&)> walk = [&](const SaveableContainerXmlData& rec,
                                                                                       const std::string& where) {
    if (!rec._uniqueName.empty()) names[rec._uniqueName].push_back(where);
    for (auto& c : rec._composites)
      if (c) CheckRecordFields(where + ": " + std::string(c->TypeName()), *c);
    for (auto& ch : rec._children) walk(ch, where + "/" + ch._uniqueName);
  };
  // Close-ups are opened by the name of their template.
  std::set<std::string> puzzles;
  for (auto& rec : scene->PuzzleObjects) puzzles.insert(rec._prefabName);
  // Linkers reach the scene's containers by unique name, through the pools (top-level only).
  std::set<std::string> targets;
  for (auto* list : scene->Saveables)
    for (auto& rec : *list) targets.insert(rec._uniqueName);
  // Checks the names that only make sense inside this scene, which the general lookup by field
  // kind does not cover: close-ups against the PUZZLE records and "...UniqueName" fields against
  // the top-level containers.
  std::function<void(const SaveableContainerXmlData&, const std::string&)> opens = [&](const SaveableContainerXmlData& rec,
                                                                                        const std::string& where) {
    for (auto& c : rec._composites) {
      if (!c) continue;
      FieldList fields(*c);
      WalkFields(fields, [&](const std::string& f, const std::string& v) {
        if (v.empty()) return;
        std::string at = where + ": " + std::string(c->TypeName()) + "." + f;
        if (f == "toPuzzleScene" && !puzzles.count(v)) Error(at, "no close-up '" + v + "' among the scene's PUZZLE records");
        if (f.ends_with("UniqueName") && !targets.count(v)) Error(at, "no container '" + v + "' in this scene" + DidYouMean(v, targets));
      });
    }
    for (auto& ch : rec._children) opens(ch, where + "/" + ch._uniqueName);
  };
  for (auto* list : scene->Saveables)
    for (auto& rec : *list) {
      std::string where = file + ": " + rec._uniqueName;
      walk(rec, where);
      opens(rec, where);
      // The puzzle view builds close-ups from their own templates, not from a pool.
      if (rec._containerType == ContainerType::PUZZLE) {
        std::string path = "Puzzles/" + rec._prefabName;
        const GameObject* tmpl = nullptr;
        {
          LogCapture quiet;  // the tree pass already reported a broken close-up
          tmpl = Resources::LoadTemplate(path);
        }
        // Both steps may give nothing: no template, or a template without a saveable container.
        // The message covers the two together, and is held back when the template's file already
        // has faults of its own.
        auto copy = tmpl ? CloneDetached(tmpl) : nullptr;
        auto* s = copy ? copy->GetComponent<SaveableContainerObject>() : nullptr;
        if (!s && !faultyFiles_.count(path + ".json"))
          Error(where, "close-up template '" + path + "' is missing, broken or has no SaveableContainerObject");
        else if (!s)
          continue;
        else
          CheckComposites(where, rec, s, path);
        continue;
      }
      auto pool = pools_.find(rec._containerType);
      if (pool == pools_.end()) {
        // With a broken scene the pool may simply not have been loaded, so the records are passed
        // over.
        if (!brokenScene_) unpooled[rec._containerType].push_back(rec._uniqueName);
        continue;
      }
      const GameObject* tmpl = pool->second->_template.get();
      if (!tmpl) continue;  // reported with the pool
      auto* tmplSaveable = tmpl->GetComponent<SaveableContainerObject>();
      if (!tmplSaveable) continue;
      // The name a pooled container answers to: the template's own _prefabName, or its object name
      // when that is empty. The record has to give the same.
      std::string made = tmplSaveable->_prefabName.empty() ? tmpl->name() : tmplSaveable->_prefabName;
      if (rec._prefabName != made) {
        // Two different mistakes: a name that no pool template has, which gets a suggestion, and
        // the name of a real template that belongs to another pool.
        if (!poolTemplates_.count(rec._prefabName))
          Error(where, "unknown template '" + rec._prefabName + "'" + DidYouMean(rec._prefabName, PoolTemplateNames()));
        else
          Error(where, "template '" + rec._prefabName + "' is not the one the " + EnumName(rec._containerType) + " pool makes ('" +
                           made + "')");
      }
      auto copy = CloneDetached(tmpl);
      const size_t before = report_.problems.size();
      // Still checked after a wrong template name, against the template the pool would really use.
      CheckComposites(where, rec, copy->GetComponent<SaveableContainerObject>(), tmpl->name());
      if (report_.problems.size() != before) continue;  // its name follows from records already told
      // Pooled containers take their names from their records: the template says whether a tap
      // reaches them, the record whether its picture was made untappable.
      bool tappable = false;
      // Starts from the template's composites; the record's drawable part can then withdraw the
      // tap, and its pickable part can supply the item whose name may be shown.
      for (auto& c : copy->GetComponent<SaveableContainerObject>()->_components)
        if (dynamic_cast<const Clickable*>(c.get())) tappable = true;
      std::string item;
      for (auto& c : rec._composites) {
        if (auto* d = dynamic_cast<const DrawableXmlData*>(c.get()); d && d->_unclickable) tappable = false;
        if (auto* p = dynamic_cast<const PickableXmlData*>(c.get()); p && p->_pickableName) item = *p->_pickableName;
      }
      if (tappable) CheckHotspotName(where, rec._uniqueName, rec._containerType, item);
    }
  for (auto& [type, recs] : unpooled) {
    std::string list;
    for (auto& n : recs) list += (list.empty() ? "" : ", ") + n;
    Error(file, "container type " + EnumName(type) + " has no pool (records: " + list + ")");
  }
  for (auto& [name, wheres] : names)
    if (wheres.size() > 1) Error(file, "unique name '" + name + "' repeats (" + std::to_string(wheres.size()) + " records)");
}

// The drawing instructions of the placeholder art (art/manifest.json beside Resources/, read by
// escape-artgen): a shape that reaches past its picture's edge is cut there and shows as a
// stray part of a shape.
void Checker::CheckArtManifest() {
  // The manifest is optional: content without one passes, and the file is then not counted.
  const std::string file = Files::Combine(Resources::ContentRoot(), "art/manifest.json");
  if (!Files::Exists(file)) return;
  ++report_.filesChecked;
  const std::string where = "art/manifest.json";
  std::optional<Json> manifest;
  Logged(where, [&] {
    auto text = Files::ReadAllText(file);
    if (text) manifest = ParseJson(*text, where);
  });
  if (!manifest || !manifest->is_object()) return;
  // Shared by single images and the sprites of sheets. A picture without a usable size or list of
  // shapes is passed over, as there are no edges to measure against.
  auto checkPicture = [&](const std::string& name, const Json& picture) {
    if (!picture.is_object() || !picture.contains("size") || !picture.contains("shapes")) return;
    const Json& size = picture["size"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number()) return;
    const double w = size[0].get<double>(), h = size[1].get<double>();
    const Json& shapes = picture["shapes"];
    if (!shapes.is_array()) return;
    for (size_t i = 0; i < shapes.size(); ++i) {
      // The choice yields a temporary Json, which the reference keeps alive until the end of the
      // loop step. A shape without "rect" becomes null and is skipped by the array test.
      const Json& r = shapes[i].is_object() && shapes[i].contains("rect") ? shapes[i]["rect"] : Json();
      if (!r.is_array() || r.size() != 4) continue;
      bool numbers = std::all_of(r.begin(), r.end(), [](const Json& v) { return v.is_number(); });
      if (!numbers) continue;
      const double x = r[0].get<double>(), y = r[1].get<double>(), sw = r[2].get<double>(), sh = r[3].get<double>();
      // Touching the edge is allowed: in a picture 100 wide, a shape at 60 may be 40 wide, and 41
      // is reported.
      if (x >= 0 && y >= 0 && x + sw <= w && y + sh <= h) continue;
      std::string kind = shapes[i].value("kind", std::string("rect"));
      // Trims what to_string adds: 12.5 comes as "12.500000" and ends as "12.5"; 3 comes as
      // "3.000000", becomes "3." and ends as "3".
      auto n = [](double v) {
        std::string t = std::to_string(v);
        t.erase(t.find_last_not_of('0') + 1);
        if (!t.empty() && t.back() == '.') t.pop_back();
        return t;
      };
      Error(where, name + ": shape " + std::to_string(i) + " (" + kind + " " + n(x) + ", " + n(y) + ", " + n(sw) + " x " + n(sh) +
                       ") reaches past the " + n(w) + " x " + n(h) + " picture and is cut off");
    }
  };
  if (manifest->contains("images") && (*manifest)["images"].is_array())
    for (auto& image : (*manifest)["images"]) checkPicture(image.value("path", std::string("?")), image);
  if (manifest->contains("sheets") && (*manifest)["sheets"].is_array())
    for (auto& sheet : (*manifest)["sheets"]) {
      if (!sheet.is_object() || !sheet.contains("sprites") || !sheet["sprites"].is_array()) continue;
      // The sheet's path goes in front of the sprite's name, as a sprite name alone would not tell
      // which sheet to open.
      const std::string path = sheet.value("path", std::string("?"));
      for (auto& sprite : sheet["sprites"]) checkPicture(path + "/" + sprite.value("name", std::string("?")), sprite);
    }
}

// A fixed scene file is built from its layout (Layouts/<scene>.json beside Resources/): a fault
// of one of its records is placed where the author gives that record its unique name.
void Checker::LocateInLayouts() {
  // Runs last because it rewrites the places of problems already in the list. A scene that has no
  // layout file keeps its XML place.
  const std::string layouts = Files::Combine(Resources::ContentRoot(), "Layouts");
  static const std::regex xmlWhere(R"(^XmlData/([^/:]+)\.xml(: ([^/:]+))?(.*)$)");
  for (auto& p : report_.problems) {
    std::smatch m;
    if (!std::regex_match(p.where, m, xmlWhere)) continue;
    std::string scene = m[1], unique = m[3], rest = m[4];
    std::string layout = Files::Combine(layouts, scene + ".json");
    if (!Files::Exists(layout)) continue;
    std::string at = "Layouts/" + scene + ".json";
    // "GameSceneBG" stands for the scene's background and is no record's unique name, so there is
    // no entry to search for.
    if (!unique.empty() && unique != "GameSceneBG") {
      int line = LineOfUniqueName(layout, unique);
      if (line) at += ":" + std::to_string(line);
    }
    p.where = at + (unique.empty() ? "" : ": " + unique) + rest;
  }
}

// Collecting must follow loading, and the English table must be read before the hints and trees
// are checked. The fixed scenes come after them and use the pools, and the move to layouts closes
// the run.
Report Checker::Run() {
  LoadTrees();
  CollectKnown();
  CheckTextTables();
  CheckHintDefaults();
  CheckGameNames();
  for (auto& tree : trees_) {
    CheckTreeFields(tree);
    CheckLocalisedTextList(tree);
  }
  for (auto& path : Resources::ListFolder(GameConstant::SAVED_DATA_FOLDER, {".xml"})) CheckFixedScene(path);
  CheckArtManifest();
  LocateInLayouts();
  // The report is a member, so it has to be moved out explicitly to avoid a copy; the checker is
  // empty afterwards.
  return std::move(report_);
}

}  // namespace

// Each call makes a new checker, so nothing is remembered between runs and changed content is
// collected anew.
Report CheckContent() { return Checker().Run(); }

}  // namespace content_check
