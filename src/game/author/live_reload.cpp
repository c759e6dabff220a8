#include "game/author/live_reload.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "game/flow/gameplay_controller.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "game/persistence/persisters.h"
#include "game/ui/sprite_collection.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/resources.h"
#include "platform/motion/animator.h"
#include "platform/motion/animator_controller.h"
#include "platform/xml/record_ops.h"

using platform::Files;
using platform::Log;
using platform::LogLevel;

namespace author {

const char* const kWatchOptionsHelp =
    "  --watch               follow the content folder: a saved layout, template, text table, sheet,\n"
    "                        art manifest or animation controller is rebuilt and the room reloaded\n"
    "                        (on a throw-away data folder unless --data-dir is given)\n";

bool TakeWatchOption(std::vector<std::string>& args) {
  auto it = std::find(args.begin(), args.end(), "--watch");
  if (it == args.end()) return false;
  args.erase(std::remove(args.begin(), args.end(), "--watch"), args.end());
  return true;
}

// ---- merging a room's records ------------------------------------------------------------

namespace {

const CompositeXmlData* FindComposite(const SaveableContainerXmlData& c, const CompositeXmlData& like) {
  for (auto& comp : c._composites)
    if (comp && comp->_componentIndex == like._componentIndex && comp->TypeName() == like.TypeName()) return comp.get();
  return nullptr;
}

const SaveableContainerXmlData* FindRecord(const std::vector<SaveableContainerXmlData>& list, const SaveableContainerXmlData& like) {
  for (auto& r : list)
    if (r._containerType == like._containerType && std::string(r._uniqueName) == std::string(like._uniqueName)) return &r;
  return nullptr;
}

std::vector<SaveableContainerXmlData> MergeList(const std::vector<SaveableContainerXmlData>* base,
                                                const std::vector<SaveableContainerXmlData>* live,
                                                const std::vector<SaveableContainerXmlData>& next) {
  std::vector<SaveableContainerXmlData> out;
  out.reserve(next.size());
  for (auto& n : next)
    out.push_back(MergeContainer(base ? FindRecord(*base, n) : nullptr, live ? FindRecord(*live, n) : nullptr, n));
  return out;
}

}  // namespace

SaveableContainerXmlData MergeContainer(const SaveableContainerXmlData* base, const SaveableContainerXmlData* live,
                                        const SaveableContainerXmlData& next) {
  if (!base || !live) return next;  // new in the layout, or never met in play: the layout's
  if (platform::xml::RecordsEqual(*base, next)) return *live;  // untouched by the author
  SaveableContainerXmlData out = next;
  if (base->_isInvalid == next._isInvalid) out._isInvalid = live->_isInvalid;
  for (auto& comp : out._composites) {
    if (!comp) continue;
    const CompositeXmlData* b = FindComposite(*base, *comp);
    const CompositeXmlData* l = FindComposite(*live, *comp);
    if (b && l && platform::xml::RecordsEqual(*b, *comp))
      if (auto copy = platform::xml::CloneRecord(*l)) comp = platform::OwnedAs<CompositeXmlData>(std::move(copy));
  }
  out._children = MergeList(&base->_children, &live->_children, next._children);
  return out;
}

void MergeScene(const SceneDataPersister& base, SceneDataPersister& live, const SceneDataPersister& next) {
  for (size_t i = 0; i < next.Saveables.size() && i < live.Saveables.size(); ++i) {
    const auto* b = i < base.Saveables.size() ? base.Saveables[i] : nullptr;
    *live.Saveables[i] = MergeList(b, live.Saveables[i], *next.Saveables[i]);
  }
  if (!platform::xml::RecordsEqual(base.GameSceneBG, next.GameSceneBG)) platform::xml::CopyRecord(next.GameSceneBG, live.GameSceneBG);
}

// ---- the watcher ------------------------------------------------------------------------

namespace {

std::unique_ptr<SceneDataPersister> ReadScene(const std::string& file, std::string* error) {
  auto text = Files::ReadAllText(file, XMLDataSerializer::MAX_FILE_BYTES);
  if (!text) {
    if (error) *error = "cannot be read";
    return nullptr;
  }
  auto r = XMLDataSerializer::Read(*text);
  const bool read = static_cast<bool>(r);
  auto scene = platform::OwnedAs<SceneDataPersister>(std::move(r.record));
  if (!scene && error) *error = read ? "it does not hold a SceneDataPersister" : r.error;
  return scene;
}

std::string Stem(const std::string& rel) {
  std::string leaf = rel.substr(rel.rfind('/') == std::string::npos ? 0 : rel.rfind('/') + 1);
  return leaf.substr(0, leaf.find('.'));
}

// Every error line logged while it lives, with the content folder's prefix cut off.
struct ErrorLines {
  explicit ErrorLines(std::string prefix) : prefix_(std::move(prefix)) {}
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (auto& t : log_.Texts(LogLevel::Error)) out.push_back(Trim(t));
    return out;
  }
  std::string Trim(std::string line) const {
    for (size_t at; (at = line.find(prefix_)) != std::string::npos;) line.erase(at, prefix_.size());
    return line;
  }
  std::string prefix_;
  platform::LogCapture log_;
};

// Loader lines "FILE: place: what" get the line of FILE that holds the first name quoted in
// them, as the author's editor counts; after an unknown component type, the lines that follow
// from it are left out (the cause is told once).
std::vector<std::string> Located(const std::string& rel, const std::string& text, std::vector<std::string> lines) {
  std::vector<std::string> out;
  for (auto& line : lines) {
    const bool unknownType = line.find("unknown component type '") != std::string::npos;
    if (line.starts_with(rel + ": ")) {
      size_t q = line.find('\'', rel.size() + 2);
      size_t e = q == std::string::npos ? q : line.find('\'', q + 1);
      size_t at = e == std::string::npos ? std::string::npos : text.find("\"" + line.substr(q + 1, e - q - 1) + "\"");
      if (at != std::string::npos)
        line = rel + ":" + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) +
               line.substr(rel.size());
    }
    out.push_back(line);
    if (unknownType) break;
  }
  return out;
}

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

struct LiveReload::Batch {
  std::set<std::string> files;                 // everything changed, relative to the content folder
  std::set<std::string> layouts;               // scene names whose layout is to be built
  std::set<std::string> scenes;                // fixed scene files to take in
  std::set<std::string> templates, controllers;  // resource paths
  bool texts = false, sprites = false, manifest = false;
  bool reloadScene = false;  // the platform scene on view is made anew (a pool's template, its own file)
  bool reloadRoom = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

LiveReload::LiveReload(WatchOptions options)
    : o_(std::move(options)), watcher_(o_.content, o_.mode, o_.quietSeconds) {
  const std::string fixedDir = Files::Combine(o_.content, "Resources/" + std::string(GameConstant::SAVED_DATA_FOLDER));
  for (auto& name : Files::ListDirectory(fixedDir)) {
    if (!name.ends_with(".xml")) continue;
    if (auto scene = ReadScene(Files::Combine(fixedDir, name), nullptr)) fixed_[Stem(name)] = std::move(scene);
  }
  Log::Info("live reload: watching " + o_.content + (watcher_.usesInotify() ? "" : " (scanning for changes)"));
}

LiveReload::~LiveReload() {
  if (platform::Engine::TryGet())
    if (auto* o = overlay_.get()) platform::Destroy(o);
}

void LiveReload::Poll() {
  auto changed = watcher_.Poll(platform::FileWatcher::Now());
  if (!changed.empty()) {
    Handle(std::move(changed));
  } else if (roomPending_) {
    pendingStart_ = std::chrono::steady_clock::now();
    TryReloadRoom();
  }
}

void LiveReload::Handle(std::vector<std::string> changed) {
  Batch b;
  auto classify = [&](const std::string& rel) {
    if (!b.files.insert(rel).second) return;
    if (rel.starts_with("Layouts/") && rel.ends_with(".json")) {
      b.layouts.insert(Stem(rel));
    } else if (rel == "art/manifest.json") {
      b.manifest = true;
    } else if (rel.starts_with("Resources/" + std::string(GameConstant::SAVED_DATA_FOLDER) + "/") && rel.ends_with(".xml")) {
      b.scenes.insert(Stem(rel));
    } else if (rel.starts_with("Scenes/") && rel.ends_with(".json")) {
      // Looked at when applied: only the platform scene on view matters.
    } else if (rel.starts_with("Resources/localized_texts_")) {
      b.texts = true;
    } else if (rel.starts_with("Resources/") && (rel.ends_with(".png") || rel.ends_with(".sheet.json"))) {
      b.sprites = true;
    } else if (rel.starts_with("Resources/Anims/") && rel.ends_with(".json")) {
      b.controllers.insert(rel.substr(10, rel.size() - 15));
    } else if (rel.starts_with("Resources/") && rel.ends_with(".json")) {
      b.templates.insert(rel.substr(10, rel.size() - 15));
    }
  };
  for (auto& rel : changed) classify(rel);
  // Templates are checked before anything is built from them: a broken one is told once, at
  // its own line, and keeps the rooms and close-ups made from it as they were.
  for (auto it = b.templates.begin(); it != b.templates.end();) {
    const std::string rel = "Resources/" + *it + ".json";
    ErrorLines p(o_.content + "/");
    auto text = Files::ReadAllText(Files::Combine(o_.content, rel));
    if (text) platform::LoadTreeJson(*text, rel);
    SetProblems(rel, Located(rel, text.value_or(""), p.Lines()));
    it = text && p.Lines().empty() ? std::next(it) : b.templates.erase(it);
  }
  Rebuild(b);
  // What the tools just wrote belongs to this batch, not to the next one.
  for (auto& rel : watcher_.TakePending()) classify(rel);
  Apply(b);
}

void LiveReload::SetProblems(const std::string& file, std::vector<std::string> lines) {
  if (lines.empty()) problems_.erase(file);
  else problems_[file] = std::move(lines);
}

// Runs the tools for what changed: the layouts (and those placing a changed template) and the
// art manifest. Their faults become the problems of the file the author edits.
void LiveReload::Rebuild(Batch& b) {
  const std::string prefix = o_.content + "/";
  // A template's defaults are in the fixed scene files of the layouts that place it, also
  // through a template that places it in turn.
  if (!b.templates.empty()) {
    std::set<std::string> placed = b.templates;
    std::map<std::string, std::string> others;  // resource path -> text, of every other template
    const std::string resources = Files::Combine(o_.content, "Resources");
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(resources, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
      const std::string rel = std::filesystem::relative(it->path(), resources, ec).generic_string();
      if (!it->is_regular_file() || !rel.ends_with(".json") || rel.ends_with(".sheet.json") || rel.starts_with("Anims/")) continue;
      others[rel.substr(0, rel.size() - 5)] = Files::ReadAllText(it->path().string()).value_or("");
    }
    for (bool grew = true; grew;) {
      grew = false;
      for (auto& [path, text] : others)
        if (!placed.count(path))
          for (auto& t : placed)
            if (text.find("\"" + t + "\"") != std::string::npos) {
              placed.insert(path);
              grew = true;
              break;
            }
    }
    for (auto& name : Files::ListDirectory(Files::Combine(o_.content, "Layouts"))) {
      if (!name.ends_with(".json")) continue;
      auto text = Files::ReadAllText(Files::Combine(o_.content, "Layouts/" + name)).value_or("");
      for (auto& t : placed)
        if (text.find("\"" + t + "\"") != std::string::npos) b.layouts.insert(Stem(name));
    }
  }
  // Every tool run of the batch goes side by side: a template placed in every room rebuilds them all.
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> keys;  // the file each run's faults belong to
  for (auto& scene : b.layouts) {
    const std::string layout = Files::Combine(o_.content, "Layouts/" + scene + ".json");
    const std::string key = "Layouts/" + scene + ".json";
    if (!Files::Exists(layout)) {
      SetProblems(key, {});
      continue;
    }
    runs.push_back({Files::Combine(o_.toolsDir, "escape-scenebuild"), layout, "--content", o_.content});
    keys.push_back(key);
  }
  if (b.manifest) {
    runs.push_back({Files::Combine(o_.toolsDir, "escape-artgen"), Files::Combine(o_.content, "art/manifest.json"),
                    Files::Combine(o_.content, "Resources")});
    keys.push_back("art/manifest.json");
  }
  auto results = platform::RunProcesses(runs);
  ErrorLines trim(prefix);
  for (size_t i = 0; i < results.size(); ++i) {
    const auto& r = results[i];
    const std::string tool = runs[i][0].substr(runs[i][0].rfind('/') + 1);
    std::vector<std::string> lines;
    if (r.exitCode != 0) {
      for (size_t at = 0; at < r.output.size();) {
        size_t end = std::min(r.output.find('\n', at), r.output.size());
        std::string line = r.output.substr(at, end - at);
        at = end + 1;
        if (line.starts_with("[info] ")) continue;
        for (const char* level : {"[error] ", "[warning] "})
          if (line.starts_with(level)) line.erase(0, std::string_view(level).size());
        if (line.starts_with(tool + ": ")) line.erase(0, tool.size() + 2);
        // The tools' usage and summary lines say nothing about the file.
        if (line.empty() || line.starts_with("usage") || line.find(" files from ") != std::string::npos) continue;
        lines.push_back(trim.Trim(line));
      }
      if (lines.empty()) lines.push_back(keys[i] + ": " + tool + " failed" + (r.started ? "" : " (" + trim.Trim(r.output) + ")"));
      // A manifest that could not be drawn changed no sprite.
      if (keys[i] == "art/manifest.json") b.manifest = false;
    }
    SetProblems(keys[i], std::move(lines));
  }
}

// A rebuilt fixed scene file is read now (a file that cannot be read is a problem of its own)
// and taken into the room's record when the room reloads.
bool LiveReload::TakeScene(const std::string& scene) {
  const std::string rel = "Resources/" + std::string(GameConstant::SAVED_DATA_FOLDER) + "/" + scene + ".xml";
  std::string why;
  auto next = ReadScene(Files::Combine(o_.content, rel), &why);
  if (!next) {
    SetProblems(rel, Files::Exists(Files::Combine(o_.content, rel)) ? std::vector<std::string>{rel + ": " + why}
                                                                      : std::vector<std::string>{});
    return false;
  }
  SetProblems(rel, {});
  auto base = fixed_.find(scene);
  if (base != fixed_.end() && platform::xml::RecordsEqual(*base->second, *next)) {
    nextFixed_.erase(scene);
    return false;  // a rebuild that changed nothing
  }
  nextFixed_[scene] = std::move(next);
  return true;
}

// Merges every rebuilt scene into its room's record, the room on view with its live state;
// true when that room changed.
bool LiveReload::MergePendingScenes() {
  auto* gd = GameData::Instance;
  auto* ctl = GameplaySubsceneController::Instance;
  bool currentChanged = false;
  bool collected = false;
  for (auto& [scene, next] : nextFixed_) {
    auto base = fixed_.find(scene);
    SceneDataPersister* record = gd ? gd->GetEditableSceneData(scene) : nullptr;
    if (base != fixed_.end() && record) {
      const bool current = ctl && ctl->curScene == scene && gd->GetSceneData() == record;
      if (current && !collected) {
        ctl->CollectScene();
        collected = true;
      }
      author::MergeScene(*base->second, *record, *next);
      currentChanged |= current;
    } else if (record) {
      Log::Warning("live reload: " + scene + " had no fixed scene file when the game started; its records are kept");
    } else {
      Log::Warning("live reload: " + scene + " is a new room: the game takes it in when it starts again");
    }
    fixed_[scene] = std::move(next);
  }
  nextFixed_.clear();
  return currentChanged;
}

void LiveReload::Apply(Batch& b) {
  std::vector<std::string> what;
  bool cachesDropped = false;
  auto dropCaches = [&] {
    if (cachesDropped) return;
    cachesDropped = true;
    platform::Resources::ClearCache();
  };

  const std::set<std::string>& goodTemplates = b.templates;
  if (!goodTemplates.empty()) {
    dropCaches();
    b.reloadRoom = true;
    what.push_back(*goodTemplates.begin() + (goodTemplates.size() > 1 ? " (and more templates)" : ""));
  }
  // The platform scene on view holds the pools, made from their templates when it loads: a change
  // to its file or to a template it names needs the scene made anew.
  const std::string active = platform::Engine::Get().activeScene().name;
  const std::string sceneRel = "Scenes/" + active + ".json";
  auto sceneText = Files::ReadAllText(Files::Combine(o_.content, sceneRel));
  if (b.files.count(sceneRel) && sceneText) {
    ErrorLines p(o_.content + "/");
    std::vector<std::unique_ptr<platform::GameObject>> roots;
    const bool ok = platform::LoadSceneJson(*sceneText, sceneRel, roots);
    SetProblems(sceneRel, Located(sceneRel, *sceneText, p.Lines()));
    if (ok && p.Lines().empty()) b.reloadScene = true;
  }
  for (auto& t : goodTemplates)
    if (sceneText && sceneText->find("\"" + t + "\"") != std::string::npos) b.reloadScene = true;
  if (b.reloadScene) {
    dropCaches();
    what.push_back(sceneRel);
  }
  // Controllers are checked before the game meets them: a broken one keeps the animators as they were.
  std::set<std::string> goodControllers;
  for (auto& c : b.controllers) {
    const std::string rel = "Resources/" + c + ".json";
    ErrorLines p(o_.content + "/");
    auto text = Files::ReadAllText(Files::Combine(o_.content, rel));
    if (text) platform::AnimatorController::Parse(*text, rel);
    SetProblems(rel, Located(rel, text.value_or(""), p.Lines()));
    if (text && p.Lines().empty()) goodControllers.insert(c);
  }
  bool textsOk = false;
  if (b.texts) {
    textsOk = true;
    for (auto& [name, code] : GameConstant::LOCALIZED_LANGUAGES) {
      const std::string rel = "Resources/" + std::string(GameConstant::LOCALIZED_TEXT_NAME) + "_" + code + ".txt";
      if (!b.files.count(rel)) continue;
      ErrorLines p(o_.content + "/");
      auto text = Files::ReadAllText(Files::Combine(o_.content, rel));
      std::vector<std::string> lines;
      if (!text) {
        lines.push_back(rel + ": cannot be read");
      } else if (auto j = platform::ParseJson(*text, rel); j) {
        if (!j->is_object()) lines.push_back(rel + ": a text table is one JSON object of text ids and texts");
        else
          for (auto& [id, v] : j->items())
            if (!v.is_string()) lines.push_back(rel + ": text id '" + id + "' has no text (a string)");
      }
      for (auto& l : p.Lines()) lines.push_back(l);
      if (!lines.empty()) textsOk = false;
      SetProblems(rel, std::move(lines));
    }
  }

  {
  // What goes wrong while the checked files are taken in.
  ErrorLines log(o_.content + "/");
  for (auto& scene : b.scenes)
    if (TakeScene(scene)) what.push_back(scene);
  if (textsOk) {
    dropCaches();
    if (auto* texts = LocalizedTextManager::Instance) {
      texts->localizedTexts.clear();
      texts->SetupLocalizedLanguages();
      const std::string lang = LocalizedTextManager::CurrentLanguage();
      for (auto* root : platform::Engine::Get().roots())
        for (auto* l : root->GetComponentsInChildren<ILocalizable>(true)) l->SetLocalizedText(lang);
    }
    b.reloadRoom = true;
    what.push_back("texts");
  }
  if (b.sprites || b.manifest) {
    dropCaches();
    if (auto* sprites = SpriteCollection::Instance) sprites->ForgetSheets();
    b.reloadRoom = true;
    what.push_back("sprites");
  }
  if (!goodControllers.empty()) {
    dropCaches();
    for (auto* root : platform::Engine::Get().roots())
      for (auto* a : root->GetComponentsInChildren<platform::Animator>(true))
        if (goodControllers.count(a->controllerName())) a->SetController(a->controllerName());
    what.push_back(*goodControllers.begin());
  }
  SetProblems("(reload)", log.Lines());
  }

  if (b.reloadScene) scenePending_ = true;
  if (b.reloadRoom) roomChanged_ = true;
  if (b.reloadRoom || b.reloadScene || !nextFixed_.empty()) {
    roomPending_ = true;
    pendingStart_ = b.start;
    pendingWhat_.clear();
    for (auto& w : what) pendingWhat_ += (pendingWhat_.empty() ? "" : ", ") + w;
    TryReloadRoom();
    if (roomPending_) Log::Info("live reload: the room reloads when the close-up or panel on view closes");
  }
  ShowProblems();
}

void LiveReload::ReloadPlatformScene() {
  const std::string name = platform::Engine::Get().activeScene().name;
  platform::Engine::Get().LoadScene(name);
  ++roomReloads_;
  lastReloadMs_ = Ms(pendingStart_);
  Log::Info("live reload: scene " + name + " made anew (" + pendingWhat_ + ")");
}

// The room is rebuilt like a walk into it, from the merged records, once nothing else is on
// view: a close-up or a panel open over it would lose its objects under the player's hand, and
// the merge waits too, so that play until then is kept.
bool LiveReload::TryReloadRoom() {
  auto* ctl = GameplaySubsceneController::Instance;
  if (ctl) {
    auto* game = dynamic_cast<GameSubscene*>(ctl->GameSubsceneRef());
    auto* transition = game ? game->SceneTransitionRef.get() : nullptr;
    bool free = ctl->GetGameState() == GameState::PLAY && ctl->TopSubscene() == game && (!transition || transition->CanChangScene);
    if (!free) return false;
  }
  const bool roomChanged = MergePendingScenes() || roomChanged_;
  roomPending_ = roomChanged_ = false;
  if (scenePending_) {
    // The room's state went into its record, which outlives the scene with the game data; the
    // new scene builds the bar, the journal and the room from the records.
    scenePending_ = false;
    if (ctl) ctl->CollectScene();
    ReloadPlatformScene();
    return true;
  }
  if (!ctl || !roomChanged) return false;
  {
    ErrorLines log(o_.content + "/");
    ctl->LoadScene(ctl->curScene, false);
    SetProblems("(room)", log.Lines());
  }
  ++roomReloads_;
  lastReloadMs_ = Ms(pendingStart_);
  Log::Info("live reload: " + ctl->curScene + " reloaded (" + pendingWhat_ + ")");
  ShowProblems();
  return true;
}

std::vector<std::string> LiveReload::Problems() const {
  std::vector<std::string> out;
  for (auto& [file, lines] : problems_)
    for (auto& l : lines) out.push_back(l);
  return out;
}

std::string LiveReload::OverlayText() const {
  auto* t = overlayText_.get();
  return t && overlay_ && overlay_->activeSelf() ? t->text : std::string();
}

void LiveReload::ShowProblems() {
  auto lines = Problems();
  if (lines.empty()) {
    if (auto* o = overlay_.get()) o->SetActive(false);
    told_.clear();
    return;
  }
  if (!overlay_) {
    // Over everything, taking no taps: the room under it stays playable.
    auto* root = platform::GameObject::Create("AuthorOverlay");
    platform::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<platform::Canvas>();
    canvas->renderMode = platform::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = 32000;
    auto* panel = platform::GameObject::Create("Panel", root);
    auto& pr = panel->rect();
    pr.anchorMin = {0, 1};
    pr.anchorMax = {1, 1};
    pr.pivot = {0.5f, 1};
    pr.anchoredPosition = {0, -112};  // below the HUD's buttons, which stay in sight
    pr.sizeDelta = {0, 240};
    auto* bg = panel->AddComponent<platform::Image>();
    bg->color = {0.08f, 0.02f, 0.02f, 0.86f};
    bg->raycastTarget = false;
    auto* label = platform::GameObject::Create("Text", panel);
    auto& lr = label->rect();
    lr.anchorMin = {0, 0};
    lr.anchorMax = {1, 1};
    lr.sizeDelta = {-40, -24};
    auto* text = label->AddComponent<platform::Text>();
    text->fontSize = 20;
    text->alignment = platform::TextAnchor::UpperLeft;
    text->color = {1, 0.86f, 0.5f, 1};
    text->raycastTarget = false;
    overlay_ = root;
    overlayText_ = text;
  }
  constexpr size_t kMaxLines = 10;
  std::string body = "Content problems: the last good room stays playable; save a fix to clear this.\n";
  for (size_t i = 0; i < lines.size() && i < kMaxLines; ++i) body += "\n" + lines[i];
  if (lines.size() > kMaxLines) body += "\n(and " + std::to_string(lines.size() - kMaxLines) + " more in the log)";
  overlayText_->text = body;
  overlay_->SetActive(true);
  // New ones also in the terminal; as warnings, so that no capture of errors takes them for new
  // problems.
  for (auto& l : lines)
    if (std::find(told_.begin(), told_.end(), l) == told_.end()) Log::Warning("live reload: " + l);
  told_ = lines;
}

}  // namespace author
