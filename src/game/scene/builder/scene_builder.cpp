/*
 * Turns a scene laid out as objects into saved scene data, either from a live builder component or
 * from a JSON layout given to a command-line tool. The loader strips the per-instance overrides
 * from the JSON, lets the platform build the objects, then finds each instance again by its index
 * path and applies its overrides. The builder gathers the containers under its panels into one
 * record, refusing duplicates and unfit types. The tool joins these steps and writes the fixed and
 * the editable file, only after the whole layout has been accepted.
 */
#include "game/scene/builder/scene_builder.h"

#include <map>
#include <set>
#include <utility>
#include <nlohmann/json.hpp>

#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

PLATFORM_REGISTER(SceneBuilderScript);

using platform::Files;
using platform::GameObject;
using platform::Json;

// ---- SceneBuilderScript ---------------------------------------------------------------------

void SceneBuilderScript::reflect(platform::Reflector& r) {
  r.field("BG", BG);
  r.field("ObjectPanels", ObjectPanels);
  r.field("SceneName", SceneName);
}

namespace {

// Walks from the object up to its root, putting each name in front, which gives for example
// "Canvas/Panel/Door" for use in fault texts.
std::string PathOf(const GameObject* g) {
  std::string p = g->name();
  for (const GameObject* up = g->parent(); up; up = up->parent()) p = up->name() + "/" + p;
  return p;
}

// The scene name becomes part of two file paths, so it must not lead into another folder: "Hall"
// passes, while "a/Hall", "a\Hall" and an empty name are refused.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && Files::IsSafeRelativePath(name) && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

}  // namespace

std::string SceneBuilderScript::FixedScenePath(const std::string& sceneName) {
  return Files::Combine(platform::Resources::ResourcesDir(), std::string(GameConstant::SAVED_DATA_FOLDER),
                        sceneName + std::string(GameConstant::SAVED_FILE_FORMAT));
}

std::string SceneBuilderScript::EditableScenePath(const std::string& sceneName) {
  return Files::Combine(Files::PersistentDataPath(), sceneName + std::string(GameConstant::EDITABLE_SAVED_DATA_SUFFIX) +
                                                         std::string(GameConstant::SAVED_FILE_FORMAT));
}

// Returns an empty string on success, otherwise the fault. After a fault ScenePersister may hold
// only some of the containers, so it must not be saved.
std::string SceneBuilderScript::CollectScene() {
  // A fresh record every time: building twice must not file the containers twice.
  ScenePersister = std::make_unique<SceneDataPersister>();
  ScenePersister->Reset();
  std::string where = PathOf(gameObject());
  if (!IsPlainFileName(SceneName)) return where + ": SceneName '" + SceneName + "' is not a plain file name";

  // The background is optional: without one, or when its record is not a drawable, GameSceneBG
  // stays as Reset left it.
  if (Composite* bg = BG.get()) {
    auto rec = bg->GetSaveableData();
    if (auto* drawable = dynamic_cast<DrawableXmlData*>(rec.get())) ScenePersister->GameSceneBG = *drawable;
  }

  // Records are found again by type and unique name: two alike would overwrite each other.
  std::map<std::pair<ContainerType, std::string>, std::string> seen;
  for (auto& panelRef : ObjectPanels) {
    GameObject* panel = panelRef.get();
    if (!panel) continue;
    for (GameObject* child : panel->children()) {
      // Only direct children of a panel are looked at, and only their own active switch counts; a
      // child under a hidden panel is still collected.
      if (!child->activeSelf()) continue;
      auto* container = child->GetComponent<SaveableContainerObject>();
      if (!container) continue;
      auto rec = container->GetNewSaveableData();
      // Checked before the record is filed, so the author gets the object's path and type instead
      // of a container lost from the scene.
      if (!ScenePersister->SaveablesDicts.count(rec->_containerType))
        return PathOf(child) + ": a container of type " + platform::EnumName(rec->_containerType) +
               " belongs in no list of a scene";
      // The type is part of the key, so containers of different types may share a name. The key is
      // built before the record is moved away below.
      auto key = std::make_pair(rec->_containerType, rec->_uniqueName);
      if (auto it = seen.find(key); it != seen.end())
        return PathOf(child) + ": unique name '" + rec->_uniqueName + "' of type " +
               platform::EnumName(rec->_containerType) + " is already used by " + it->second;
      seen[key] = PathOf(child);
      ScenePersister->AddNewSaveables(std::move(*rec));
    }
  }
  ScenePersister->SceneName = SceneName;
  return "";
}

bool SceneBuilderScript::BuildScene() {
  // Nothing is written unless the whole scene was collected without a fault.
  std::string error = CollectScene();
  if (!error.empty()) {
    platform::Log::Error(error);
    return false;
  }
  XMLDataSerializer serializer;
  if (!serializer.Save(*ScenePersister, FixedScenePath(SceneName))) return false;
  // The second file is tried only once the first is written, and the result is true only when both
  // are.
  if (!serializer.Save(*ScenePersister, EditableScenePath(SceneName))) return false;
  platform::Log::Info(SceneName + " successfully saved");
  return true;
}

// ---- layouts --------------------------------------------------------------------------------

namespace {

struct Instance {
  // For example {0, 2, 1} means the first root, its third child, and that child's second child.
  std::vector<size_t> path;  // root index, then child indices
  std::string where;
  std::string templatePath;
  Json set;
};

// Takes the JSON by reference because it removes each "set" it collects. An object without a name
// is called "GameObject" in fault texts.
void CollectInstances(Json& obj, std::vector<size_t> path, const std::string& parentWhere, std::vector<Instance>& out) {
  if (!obj.is_object()) return;
  std::string name = "GameObject";
  if (auto it = obj.find("name"); it != obj.end() && it->is_string()) name = it->get<std::string>();
  std::string where = parentWhere.empty() ? name : parentWhere + "/" + name;
  if (auto it = obj.find("template"); it != obj.end()) {
    Instance inst{path, where, it->is_string() ? it->get<std::string>() : "", Json()};
    if (auto s = obj.find("set"); s != obj.end()) {
      inst.set = *s;
      obj.erase(s);  // the platform loader knows nothing of it
    }
    out.push_back(std::move(inst));
    // An instance ends the walk here; objects inside it are reached by paths in its own "set"
    // instead.
    return;
  }
  auto kids = obj.find("children");
  if (kids == obj.end() || !kids->is_array()) return;
  for (size_t i = 0; i < kids->size(); ++i) {
    // Each child extends its own copy of the path, so siblings do not see each other's indices.
    auto p = path;
    p.push_back(i);
    CollectInstances((*kids)[i], std::move(p), where, out);
  }
}

platform::Component* FindComponent(GameObject* obj, const std::string& type, size_t nth) {
  for (size_t i = 0; i < obj->componentCount(); ++i) {
    platform::Component* c = obj->component(i);
    // The counter drops only on a matching type, since the right side of the test is skipped
    // otherwise. With nth = 1 and components A, B, A, the first A lowers it to 0, B leaves it
    // alone, and the second A is returned.
    if (c->TypeName() == type && nth-- == 0) return c;
  }
  return nullptr;
}

// Applies one instance's "set" object; appends one fault text per problem.
void ApplySet(GameObject* obj, const Instance& inst, const std::string& file, std::vector<std::string>& faults) {
  auto fault = [&](const std::string& at, const std::string& msg) { faults.push_back(file + ": " + at + ": " + msg); };
  // Null covers an instance with no "set" as well as one that gives null; neither is a fault.
  if (inst.set.is_null()) return;
  if (!inst.set.is_object()) {
    fault(inst.where, "set must be an object of component types");
    return;
  }
  for (auto& [key, fields] : inst.set.items()) {
    std::string at = inst.where + " set." + key;
    std::string path, type = key;
    // The key "Door/Handle:Image#1" splits into path "Door/Handle", type "Image" and number 1,
    // which is the second Image because counting starts at 0. Without a colon the key addresses
    // the instance itself.
    if (auto colon = key.rfind(':'); colon != std::string::npos) {
      path = key.substr(0, colon);
      type = key.substr(colon + 1);
    }
    size_t nth = 0;
    if (auto hash = type.find('#'); hash != std::string::npos) {
      std::string n = type.substr(hash + 1);
      type = type.substr(0, hash);
      // Digits only and at most six of them, so the conversion below can neither throw nor
      // overflow.
      if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 6) {
        fault(at, "'#" + n + "' is not a component number");
        continue;
      }
      nth = std::stoul(n);
    }
    GameObject* target = path.empty() ? obj : obj->Find(path);
    if (!target) {
      fault(at, "no object '" + path + "' below the instance");
      continue;
    }
    platform::Component* comp = FindComponent(target, type, nth);
    if (!comp) {
      fault(at, "the instance has no component " + type + (nth ? " #" + std::to_string(nth) : ""));
      continue;
    }
    if (!fields.is_object()) {
      fault(at, "expected an object of fields");
      continue;
    }
    platform::FieldList list(*comp);
    // A bad field does not stop the loop, so one run finds every fault. Values already set do no
    // harm: the caller discards all the objects when any fault is reported.
    for (auto& [name, value] : fields.items()) {
      auto* f = list.Find(name);
      if (!f) {
        fault(at, "unknown field '" + name + "' of " + type);
        continue;
      }
      std::string e = platform::ReadPlainValue(value, f->value);
      // The reader words its fault for a value without a place: ": value: expected ...".
      if (auto p = e.find("value: "); p != std::string::npos && p <= 2) e = e.substr(p + 7);
      // For ": value: expected a number" the search above gives 2, and cutting at 2 + 7 = 9 leaves
      // "expected a number". The limit of 2 leaves alone a message that has "value: " further in.
      if (!e.empty()) fault(at + "." + name, e);
    }
  }
}

std::string Summarise(const std::vector<std::string>& faults) {
  if (faults.empty()) return "";
  std::string s = faults.front();
  // Three faults give the first text followed by "(and 2 more faults)".
  if (faults.size() > 1) s += " (and " + std::to_string(faults.size() - 1) + " more faults)";
  return s;
}

}  // namespace

bool LoadSceneLayout(const std::string& text, const std::string& fileName, std::vector<std::unique_ptr<GameObject>>& roots,
                     std::string* error) {
  // Objects are gathered in a local list and reach the caller's roots only when there are no
  // faults, so a failed load leaves roots unchanged.
  std::vector<std::string> faults;
  std::vector<std::unique_ptr<GameObject>> made;
  std::vector<Instance> instances;
  {
    // Captures only within this block: its lines are sorted before it ends, and overrides are
    // applied after it.
    platform::LogCapture log;
    auto j = platform::ParseJson(text, fileName);
    if (j && j->is_object()) {
      if (auto objs = j->find("objects"); objs != j->end() && objs->is_array())
        for (size_t i = 0; i < objs->size(); ++i) CollectInstances((*objs)[i], {i}, "", instances);
      // Dumped after the walk above, so the platform loader receives the layout without the "set"
      // entries.
      platform::LoadSceneJson(j->dump(), fileName, made);
    } else if (j) {
      faults.push_back(fileName + ": a layout is a scene file: an object with an \"objects\" array");
    }
    // The loader's own lines name the layout and the place in it; lines of the services it
    // called ("Template not found: ...") only back them up.
    std::vector<std::string> other;
    for (auto& line : log.lines())
      if (line.level == platform::LogLevel::Error)
        (line.text.starts_with(fileName + ":") ? faults : other).push_back(line.text);
    // An error from a service alone still refuses the layout, even if the loader itself reported
    // nothing.
    if (faults.empty()) faults = std::move(other);
  }
  // Overrides wait for a clean load because index paths match the made objects only if none was
  // left out.
  if (faults.empty()) {
    for (auto& inst : instances) {
      GameObject* obj = inst.path[0] < made.size() ? made[inst.path[0]].get() : nullptr;
      for (size_t k = 1; obj && k < inst.path.size(); ++k)
        obj = inst.path[k] < obj->childCount() ? obj->child(inst.path[k]) : nullptr;
      if (!obj) {
        faults.push_back(fileName + ": " + inst.where + ": the instance was not made");
        continue;
      }
      // Overrides come first; the prefab name is then filled in only if it is still empty, so a
      // name already present is kept.
      ApplySet(obj, inst, fileName, faults);
      // The template a container came from is what its record names ("Puzzles/Clock" -> "Clock").
      if (auto* sc = obj->GetComponent<SaveableContainerObject>(); sc && sc->_prefabName.empty()) {
        auto slash = inst.templatePath.rfind('/');
        sc->_prefabName = slash == std::string::npos ? inst.templatePath : inst.templatePath.substr(slash + 1);
      }
    }
  }
  if (!faults.empty()) {
    if (error) *error = Summarise(faults);
    return false;
  }
  for (auto& r : made) roots.push_back(std::move(r));
  return true;
}

// ---- the tool -------------------------------------------------------------------------------

namespace {

constexpr const char* USAGE = "usage: escape-scenebuild LAYOUT.json --content DIR [--data-dir DIR]";
// 8 times 1,048,576, that is 8,388,608 bytes, handed to the file reader as its limit.
constexpr size_t MAX_LAYOUT_BYTES = 8u << 20;

// Puts the process-wide content and data folders back when an in-process run ends.
struct FolderGuard {
  // Both folders are read when the guard is constructed, so it has to exist before either is
  // changed.
  std::string content = platform::Resources::ContentRoot();
  std::string data = Files::PersistentDataPath();
  bool dataChanged = false;
  ~FolderGuard() {
    platform::Resources::SetContentRoot(content);
    // Restored only after a change, because setting the data folder also creates it.
    if (dataChanged) Files::SetPersistentDataPath(data);
  }
};

}  // namespace

// Returns 0 on success or help, 2 for bad arguments or a content folder without Resources, and 1
// when reading, building or writing fails.
int RunSceneBuildTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string layout, content, dataDir;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << USAGE << "\n";
      return 0;
    }
    // An option given last, with no value after it, fails this test and is reported as an
    // unexpected argument. If an option is repeated, the later value wins.
    if ((a == "--content" || a == "--data-dir") && i + 1 < args.size()) {
      (a == "--content" ? content : dataDir) = args[++i];
    } else if (!a.starts_with("-") && layout.empty()) {
      layout = a;
    } else {
      err << "escape-scenebuild: unexpected argument '" << a << "'\n" << USAGE << "\n";
      return 2;
    }
  }
  if (layout.empty() || content.empty()) {
    err << USAGE << "\n";
    return 2;
  }
  if (!Files::IsDirectory(Files::Combine(content, "Resources"))) {
    err << "escape-scenebuild: " << content << " has no Resources/ folder\n";
    return 2;
  }
  auto text = Files::ReadAllText(layout, MAX_LAYOUT_BYTES);
  if (!text) {
    err << "escape-scenebuild: cannot read " << layout << "\n";
    return 1;
  }

  FolderGuard guard;
  std::unique_ptr<platform::Engine> ownEngine;
  // An engine that is already running is reused and left running; one is made only when there is
  // none.
  if (!platform::Engine::TryGet()) ownEngine = std::make_unique<platform::Engine>();
  platform::Engine& engine = platform::Engine::Get();
  // Must come before the layout is loaded, since its templates are looked up under the content
  // root.
  platform::Resources::SetContentRoot(content);

  std::vector<std::unique_ptr<GameObject>> roots;
  std::string error;
  if (!LoadSceneLayout(*text, layout, roots, &error)) {
    err << "escape-scenebuild: " << error << "\n";
    return 1;
  }
  // Brought to life like a loaded scene, so containers link their composites and children.
  std::vector<GameObject*> live;
  // The engine takes the objects over here; live keeps plain pointers for the search and the
  // cleanup.
  for (auto& r : roots) live.push_back(engine.AddRoot(std::move(r)));
  struct Cleanup {
    std::vector<GameObject*>& objs;
    // Declared after the engine and the list, so it runs before both are destroyed, on every
    // return below.
    ~Cleanup() {
      for (auto* g : objs) platform::Destroy(g);
    }
  } cleanup{live};

  std::vector<SceneBuilderScript*> builders;
  for (auto* r : live)
    for (auto* b : r->GetComponentsInChildren<SceneBuilderScript>(true)) builders.push_back(b);
  // One run writes one scene: with no builder there is nothing to collect, and with two it would
  // be unclear which to save.
  if (builders.size() != 1) {
    err << "escape-scenebuild: " << layout << ": a layout needs exactly one SceneBuilderScript, found "
        << builders.size() << "\n";
    return 1;
  }
  SceneBuilderScript* builder = builders.front();
  // Collecting is kept apart from saving, unlike in BuildScene, so that the data folder can be set
  // between the two.
  error = builder->CollectScene();
  if (!error.empty()) {
    err << "escape-scenebuild: " << layout << ": " << error << "\n";
    return 1;
  }
  // Setting the data folder makes it: only now, so a refused layout leaves no trace.
  if (!dataDir.empty()) {
    Files::SetPersistentDataPath(dataDir);
    guard.dataChanged = true;
  }
  XMLDataSerializer serializer;
  platform::LogCapture log;  // a failed write says why in one line of its own
  // The paths are worked out only now because the editable one depends on the data folder set
  // above. The first failed write ends the run.
  for (const std::string& path : {SceneBuilderScript::FixedScenePath(builder->SceneName),
                                  SceneBuilderScript::EditableScenePath(builder->SceneName)}) {
    if (!serializer.Save(*builder->ScenePersister, path)) {
      // The first captured error is shown; the general text is used only when the failed save
      // logged none.
      auto lines = log.Texts(platform::LogLevel::Error);
      err << "escape-scenebuild: " << (lines.empty() ? "could not write " + path : lines.front()) << "\n";
      return 1;
    }
  }
  out << builder->SceneName << " successfully saved\n";
  return 0;
}
