#include "game/author/solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "game/author/start_anywhere.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/items_pool.h"
#include "game/flow/subscenes.h"
#include "game/inventory/inventory.h"
#include "game/flow/scripted/automate_anim.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "game/puzzles/tool_solvable.h"
#include "game/scene/containers.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/motion/tween.h"
#include "platform/ui/events.h"
#include "platform/ui/input_script.h"
#include "platform/ui/shell.h"

namespace fs = std::filesystem;
using platform::GameObject;

namespace author {

namespace {

GameplaySubsceneController* Ctl() { return GameplaySubsceneController::Instance; }

std::string PathOf(const GameObject* g) {
  std::string p = g->name();
  for (const GameObject* up = g->parent(); up; up = up->parent()) p = up->name() + "/" + p;
  return p;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every string held by a reflected value, with the name of its field (through lists, optionals,
// structs and owned records).
void WalkStrings(const std::string& field, platform::ValueRef v, const std::function<void(const std::string&, const std::string&)>& f) {
  using platform::ValueKind;
  if (!v.ptr || !v.type) return;
  switch (v.type->kind) {
    case ValueKind::String: f(field, v.as<std::string>()); break;
    case ValueKind::Optional:
      if (v.type->optHas(v.ptr)) WalkStrings(field, platform::ValueRef{v.type->optGet(v.ptr), v.type->element}, f);
      break;
    case ValueKind::List:
      for (size_t i = 0, n = v.type->listSize(v.ptr); i < n; ++i)
        WalkStrings(field, platform::ValueRef{v.type->listAt(v.ptr, i), v.type->element}, f);
      break;
    case ValueKind::Struct: {
      platform::FieldList inner(v.ptr, v.type);
      for (auto& x : inner.fields) WalkStrings(x.name, x.value, f);
      break;
    }
    case ValueKind::Poly:
      if (auto* r = v.type->polyGet(v.ptr)) {
        platform::FieldList inner(*r);
        for (auto& x : inner.fields) WalkStrings(x.name, x.value, f);
      }
      break;
    default: break;
  }
}

void WalkFields(platform::Reflectable& r, const std::function<void(const std::string&, const std::string&)>& f) {
  platform::FieldList fields(r);
  for (auto& x : fields.fields) WalkStrings(x.name, x.value, f);
}

// The items a thing asks for, told by its components' field names, as the content checker tells
// what a field names.
std::set<std::string> WantedItems(GameObject* obj) {
  std::set<std::string> items;
  for (size_t i = 0; i < obj->componentCount(); ++i)
    if (auto* c = obj->component(i))
      WalkFields(*c, [&](const std::string& field, const std::string& value) {
        std::string n = Lower(field);
        // "_requiredInventoryTextId" names the text shown without the item, not an item.
        if (n.find("text") != std::string::npos) return;
        if (!value.empty() && (n.find("requiredinventor") != std::string::npos || n.find("requiredpickable") != std::string::npos))
          items.insert(value);
      });
  return items;
}

// Where a door leads, or empty when the thing is no door.
std::string DoorTarget(GameObject* obj) {
  std::string target;
  for (size_t i = 0; i < obj->componentCount() && target.empty(); ++i)
    if (auto* c = obj->component(i))
      WalkFields(*c, [&](const std::string& field, const std::string& value) {
        if (target.empty() && field == "_toGameScene") target = value;
      });
  return target;
}

struct Step {
  std::string what;  // for the report
};

// Where the player stands and what is open: with the saved state, what a step's taps start from.
struct Node {
  size_t state = 0;  // the saved state's hash
  std::string room;
};

// The taps and waits that led from one node to another, as the route's lines.
struct Edge {
  size_t to = 0;
  std::vector<std::string> lines;
  std::string what;  // the step that changed the saved state, or empty (a walk, a close-up opened)
};

// Game time a solve operation may take to come to rest.
constexpr float kSolveSeconds = 4.f;

class Explorer {
 public:
  explicit Explorer(const SolveOptions& o) : o_(o) {}
  SolveReport Run();

 private:
  void Settle(float seconds, float atLeast = 0);
  float lastSettle_ = 0;
  size_t restSequences_ = 0;  // timed sequences running when play last came to rest
  bool Hittable(GameObject* obj);
  void Tap(GameObject* obj, const std::string& asName = "", bool walk = false);
  std::string ScriptName(GameObject* obj);
  // The saved state; `room` gets a hash of the part a thing of the room on view answers to
  // (that room's records and the player's: the bar, the journal, the counters).
  std::string Key(size_t* room = nullptr);
  // True when `what` was tried before from the same room state and view (and so changed
  // nothing then); notes it otherwise.
  bool Tried(const std::string& what, size_t room);
  std::vector<std::string> Bar();
  std::vector<GameObject*> ViewRoots();
  GameObject* CloseUpBack();
  bool CloseUpOpen() { auto* b = CloseUpBack(); return b && Hittable(b); }
  void ClosePopups();
  std::string View();
  // Notes the node play stands on now (its saved state being `key`); the lines since the last
  // node become the way there. Only a room just entered (`entered`) is the same node as an
  // earlier one with the same saved state and view: inside a room, what was tried and changed
  // nothing saved may still count (a key's first turn, a puzzle's moves, time passing), so
  // the taps there stay in the order they were played.
  void Reach(const std::string& key, const std::string& what, bool entered = false);
  std::vector<std::string> ShortestRoute(bool toEnding);
  void Progress(const char* what);
  void Play(std::string line) {
    report_.played.push_back(line);
    pending_.push_back(std::move(line));
  }
  // One attempt; true when the saved state changed (then it is on the route).
  bool TryTap(GameObject* obj, const std::string& what, int depth);
  bool TryUse(const std::string& item, GameObject* target);
  bool TrySolve();
  bool Explore(int depth);  // the closure in the room or close-up on view
  bool Commit(Step step, const std::string& before);
  bool Ended() { return Ctl() && Ctl()->curScene == AutoAnimShowDiaryFinale::FINALE_SCENE; }
  void NoteLive();

  const SolveOptions& o_;
  std::unique_ptr<platform::GameShell> shell_;
  SolveReport report_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::unordered_set<size_t> keys_;  // hashes of the saved states met
  std::unordered_set<size_t> tried_;  // tries from a room state that led nowhere new
  int epoch_ = 0;                     // taps other than walks so far
  // The random numbers as play left them: what the solver does between frames (reading records,
  // a solve operation that solved nothing) must not draw from them, or its route would replay
  // with other numbers than it was found with.
  platform::Rng playRandom_;
  void ToPlay() { platform::Random::Global() = playRandom_; }
  void FromPlay() { playRandom_ = platform::Random::Global(); }
  std::vector<std::string> pending_;  // lines played since the last node
  std::vector<std::string> prefix_;   // lines played before the first node
  int progress_ = 0;                  // steps that reached a saved state not met before
  std::unordered_map<std::string, size_t> nodeIds_;
  std::vector<Node> nodes_;
  std::vector<std::vector<Edge>> edges_;
  size_t node_ = 0;
  std::set<std::string> picked_, used_;
  std::vector<std::string> lastBar_;
  std::map<std::string, std::set<std::string>> wanted_;  // item -> "Scene: thing" asking for it
  std::map<std::string, std::string> spentOn_;            // item -> the thing it was used on
  std::set<std::string> liveSeen_;                        // "Scene|unique"
  std::map<std::string, std::map<std::string, std::string>> doors_;  // room -> door -> target
  std::set<std::string> doorsOpened_;                     // "Scene|door"
  std::set<std::string> buttonsTried_;                    // "Scene|path", since the last change
  std::set<std::string> doorsLocked_;                     // tried since the last change, stayed shut
  std::set<std::string> sinceProgress_;                   // rooms explored since the last change
  std::string lastProgress_ = "the start";
};

void Explorer::Settle(float seconds, float atLeast) {
  auto& engine = shell_->engine();
  // Play goes on until nothing is on its way: the game out of a transition or animation, no
  // motion that ends (endless glows and pulses do not count) and no timed sequence beyond those
  // that were running at the last rest. A tap takes a few frames to start what it does. What
  // still moves after `seconds` is taken as part of the room, save a transition or animation
  // holding the game out of play, which is given up to 8 s more. A walk to another room is
  // given `atLeast`: its fade does not hold the game in every part.
  const int kFirstFrames = std::max(4, static_cast<int>(atLeast * 60.f));
  const int cap = std::max(kFirstFrames, static_cast<int>(seconds * 60.f));
  auto held = [] {
    GameState st = Ctl() ? Ctl()->GetGameState() : GameState::PLAY;
    return st == GameState::SHOWING_ANIMATION || st == GameState::IN_TRANSITION;
  };
  int stepped = 0;
  ToPlay();
  while (!Ended()) {
    engine.Step();
    ++stepped;
    const bool holding = held();
    const bool moving = platform::Tweens::PlayingCount(true) > 0 || engine.runningSequences() > restSequences_;
    if (stepped >= kFirstFrames && !holding && !moving) break;
    if (stepped >= cap && !holding) break;
    if (stepped >= cap + 8 * 60) break;
  }
  FromPlay();
  restSequences_ = engine.runningSequences();
  lastSettle_ = static_cast<float>(stepped) / 60.f;
  report_.frames += stepped;
  if (stepped > 0) Play("frames " + std::to_string(stepped));
}

bool Explorer::Hittable(GameObject* obj) {
  if (!obj || !obj->activeInHierarchy()) return false;
  GameObject* hit = shell_->events().Raycast(platform::ScreenCenterOf(obj));
  return hit && (hit == obj || hit->IsChildOf(obj));
}

void Explorer::Tap(GameObject* obj, const std::string& asName, bool walk) {
  if (!walk) ++epoch_;
  platform::Vec2 p = platform::ScreenCenterOf(obj);
  // The route taps it by a name that finds this very object again, else at its place.
  std::string name = asName.empty() ? ScriptName(obj) : asName;
  bool byName = !asName.empty() || shell_->engine().Find(name) == obj || (Ctl() && Ctl()->FindLiveContainer(name) == obj);
  if (byName) {
    Play("tap " + name);
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "tap %.0f %.0f", p.x, static_cast<float>(platform::Screen::height()) - p.y);
    Play(std::string(buf) + "  # " + name);
  }
  // Pressed for one frame; the release goes with the first frame of the settle that follows
  // every tap, as a script's "tap" and the "frames" after it play.
  ToPlay();
  shell_->Feed(0, p.x, p.y, -1);
  shell_->engine().Step();
  ++report_.frames;
  shell_->Feed(2, p.x, p.y, -1);
  FromPlay();
}

std::string Explorer::ScriptName(GameObject* obj) {
  if (auto* sc = obj->GetComponent<SaveableContainerObject>(); sc && !sc->_uniqueName.empty() && Ctl() &&
                                                                Ctl()->FindLiveContainer(sc->_uniqueName) == obj)
    return sc->_uniqueName;
  return PathOf(obj);
}

// The saved state: what a door would write now, every room, the bar and the journal; where the
// player stands is not part of it.
}  // namespace

KeepRandom::KeepRandom() : saved_(platform::Random::Global()) {}
KeepRandom::~KeepRandom() { platform::Random::Global() = saved_; }

namespace {

std::string Explorer::Key(size_t* room) { return SavedState(room); }

}  // namespace

namespace {

// Something of the object's tree is on its way (a pulse, a flash, a fade).
bool Moving(GameObject* root) {
  bool moving = false;
  root->ForEachInTree([&](GameObject* g) { moving = moving || platform::Tweens::IsTweening(g); }, true);
  return moving;
}

// Where a moving picture is and how it is lit change every frame (an endless pulse would make
// every moment a new state): the state leaves them out while it moves.
void StillPicture(SaveableContainerXmlData& rec) {
  for (auto& c : rec._composites)
    if (auto* d = dynamic_cast<DrawableXmlData*>(c.get())) {
      d->_x = d->_y = d->_rotation = 0;
      d->_color = platform::Color{};
    }
  for (auto& child : rec._children) StillPicture(child);
}

}  // namespace

std::string SavedState(size_t* room) {
  auto* ctl = Ctl();
  auto* gd = GameData::Instance;
  if (!ctl || !gd) return "";
  // Reading records back draws random numbers (new records get identifiers): play must go on
  // with the numbers it would have had, or a route would not replay as it was found.
  KeepRandom keep;
  // The room on view as a door would save it now, into a copy: the game's own records of the
  // room stay as they were at the last save (and no file is written), as in play.
  std::string here;
  SceneDataPersister* current = gd->GetSceneData();
  if (current) {
    auto read = XMLDataSerializer::Read(XMLDataSerializer::Write(*current));
    if (auto* copy = dynamic_cast<SceneDataPersister*>(read.record.get())) {
      copy->Reset();
      for (auto& s : ctl->SubsceneRefs) {
        auto* g = dynamic_cast<GameplaySubscene*>(s.get());
        if (!g) continue;
        for (auto& pool : g->ItemsPoolsRef)
          if (pool)
            for (auto& obj : pool->GetCollectiblesList())
              if (obj) {
                auto rec = obj->GetSaveableData();
                if (Moving(obj->gameObject())) StillPicture(*rec);
                copy->UpdateSaveables(*rec);
              }
        if (auto* puzzles = dynamic_cast<PuzzleSubscene*>(g); puzzles && puzzles->subsceneName == SubsceneName::Gameplay_Puzzle)
          for (auto& [name, c] : puzzles->puzzleContainers)
            if (c) {
              auto rec = c->GetSaveableData();
              if (Moving(c->gameObject())) StillPicture(*rec);
              copy->UpdateSaveables(*rec);
            }
      }
      here = XMLDataSerializer::Write(*copy);
    }
  }
  std::string key;
  for (auto& [name, scene] : gd->EditableSceneDatas()) key += scene.get() == current ? here : XMLDataSerializer::Write(*scene);
  static const std::regex where(R"re((currentScene|previousScene)="[^"]*")re");
  std::string player = std::regex_replace(XMLDataSerializer::Write(gd->GetPlayerData()), where, "");
  key += player;
  if (room) *room = std::hash<std::string>{}(here + player);
  return key;
}

namespace {

bool Explorer::Tried(const std::string& what, size_t room) {
  return !tried_.insert(std::hash<std::string>{}(what + "#" + View() + "#" + std::to_string(room))).second;
}

std::vector<std::string> Explorer::Bar() {
  std::vector<std::string> items;
  if (auto* gd = GameData::Instance)
    for (auto& i : gd->GetPlayerData()._inventories) items.push_back(i._collectibleName);
  return items;
}

std::vector<GameObject*> Explorer::ViewRoots() {
  std::vector<GameObject*> roots;
  if (auto* ctl = Ctl())
    for (auto& s : ctl->SubsceneRefs)
      if (auto* g = dynamic_cast<GameplaySubscene*>(s.get()))
        if (dynamic_cast<GameplaySubscene*>(g) && (g->subsceneName == SubsceneName::Gameplay_Game || g->subsceneName == SubsceneName::Gameplay_Puzzle))
          roots.push_back(g->gameObject());
  return roots;
}

GameObject* Explorer::CloseUpBack() {
  auto* ctl = Ctl();
  auto* puzzles = ctl ? ctl->PuzzleSubsceneRef() : nullptr;
  return puzzles ? puzzles->gameObject()->Find("Back") : nullptr;
}

void Explorer::ClosePopups() {
  // A diary page picked up opens on its own, and its Close comes once the page has been shown;
  // the player closes it. The popup's panel is there only while a page is open.
  auto& engine = shell_->engine();
  for (float waited = 0; waited < 8.f && engine.Find("Canvas/DiaryPopup/Panel"); waited += lastSettle_) {
    GameObject* close = engine.Find("Canvas/DiaryPopup/Panel/Close");
    if (std::getenv("ESCAPE_SOLVE_DEBUG")) std::fprintf(stderr, "page open %.1f s: close=%d\n", waited, close ? Hittable(close) : -1);
    if (close && Hittable(close)) {
      Tap(close);
      Settle(o_.settleSeconds);
      break;
    }
    Settle(0.5f);
  }
}

// The room, the close-up open in it, whether the bar is out and a page is open: the same taps
// from the same saved state and view play the same way.
std::string Explorer::View() {
  auto* ctl = Ctl();
  if (!ctl) return "";
  std::string view = ctl->curScene;
  if (auto* puzzles = ctl->PuzzleSubsceneRef(); puzzles && puzzles->gameObject()->activeInHierarchy())
    for (auto& [name, c] : puzzles->puzzleContainers)
      if (c && c->gameObject()->activeInHierarchy()) view += "|" + name;
  if (auto* bars = ctl->InventoryBarControllerRef.get()) view += bars->isVisible ? "|bar" : "|nobar";
  if (shell_->engine().Find("Canvas/DiaryPopup/Panel")) view += "|page";
  return view;
}

void Explorer::Reach(const std::string& key, const std::string& what, bool entered) {
  const size_t state = std::hash<std::string>{}(key);
  // A room entered again in the same saved state after nothing but walks is the same node.
  std::string id = entered ? std::to_string(state) + "#" + View() + "#" + std::to_string(epoch_) : "#" + std::to_string(nodes_.size());
  auto [it, added] = nodeIds_.try_emplace(id, nodes_.size());
  if (added) {
    nodes_.push_back({state, Ctl() ? Ctl()->curScene : ""});
    edges_.emplace_back();
  }
  if (nodes_.size() == 1) {  // the start
    prefix_ = std::move(pending_);
    pending_.clear();
    node_ = 0;
    return;
  }
  // Nothing saved changed: what was tried stays with the lines of the way on.
  if (!entered && state == nodes_[node_].state && !Ended()) {
    if (added) {
      nodes_.pop_back();
      edges_.pop_back();
      nodeIds_.erase(it);
    }
    return;
  }
  if (it->second == node_) return;
  const bool changed = nodes_[node_].state != state;
  edges_[node_].push_back({it->second, std::move(pending_), changed ? what : ""});
  pending_.clear();
  node_ = it->second;
}

// The fewest steps over the nodes met from the start to the ending room (or, when play got
// stuck, to where it stopped): every walk or try that came back to a node already met is left
// out, and what is left replays from a fresh start.
std::vector<std::string> Explorer::ShortestRoute(bool toEnding) {
  std::vector<long> from(nodes_.size(), -1);  // edge index into the predecessor's list, encoded
  std::vector<size_t> prev(nodes_.size(), 0);
  std::vector<bool> seen(nodes_.size(), false);
  std::deque<size_t> todo{0};
  seen[0] = true;
  size_t goal = toEnding ? nodes_.size() : node_;
  while (!todo.empty() && goal == nodes_.size()) {
    size_t n = todo.front();
    todo.pop_front();
    if (toEnding && nodes_[n].room == AutoAnimShowDiaryFinale::FINALE_SCENE) {
      goal = n;
      break;
    }
    for (size_t e = 0; e < edges_[n].size(); ++e) {
      size_t to = edges_[n][e].to;
      if (seen[to]) continue;
      seen[to] = true;
      prev[to] = n;
      from[to] = static_cast<long>(e);
      todo.push_back(to);
    }
  }
  if (goal >= nodes_.size()) return {};
  std::vector<const Edge*> path;
  for (size_t n = goal; n != 0; n = prev[n]) {
    if (from[n] < 0) return {};
    path.push_back(&edges_[prev[n]][static_cast<size_t>(from[n])]);
  }
  std::reverse(path.begin(), path.end());
  std::vector<std::string> lines;
  int step = 0;
  for (auto* e : path) {
    if (std::getenv("ESCAPE_SOLVE_DEBUG")) lines.push_back("# to node " + std::to_string(e->to) + " in " + nodes_[e->to].room);
    lines.insert(lines.end(), e->lines.begin(), e->lines.end());
    if (!e->what.empty()) lines.push_back("# " + std::to_string(++step) + ": " + e->what);
  }
  report_.steps = step;
  report_.routeSteps = static_cast<int>(path.size());
  return lines;
}

void Explorer::Progress(const char* what) {
  if (!o_.verbose) return;
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  std::fprintf(stderr, "[%6.1f s] %-8s %s: %d tried, %zu saved states, %zu nodes, %lld frames\n", t,
               Ctl() ? Ctl()->curScene.c_str() : "?", what, report_.tried, keys_.size(), nodes_.size(), report_.frames);
}

void Explorer::NoteLive() {
  auto* ctl = Ctl();
  if (!ctl) return;
  for (auto* root : ViewRoots())
    root->ForEachInTree([&](GameObject* g) {
      if (auto* sc = g->GetComponent<SaveableContainerObject>(); sc && g->activeInHierarchy() && !sc->_uniqueName.empty())
        liveSeen_.insert(ctl->curScene + "|" + sc->_uniqueName);
    }, false);
}

bool Explorer::Commit(Step step, const std::string& before) {
  ++report_.tried;
  ClosePopups();
  // An item that left the bar was used, whoever took it (a tap, a puzzle's own solve operation).
  std::vector<std::string> bar = Bar();
  for (auto& item : lastBar_)
    if (std::find(bar.begin(), bar.end(), item) == bar.end()) used_.insert(item);
  for (auto& item : bar) picked_.insert(item);
  lastBar_ = std::move(bar);
  NoteLive();
  std::string after = Key();
  // Only a saved state not met before is progress: a step that undoes another (a gem taken back
  // out of its socket) brings play back where it has been.
  const bool changed = after != before;
  const bool fresh = keys_.insert(std::hash<std::string>{}(after)).second;
  if (std::getenv("ESCAPE_SOLVE_DEBUG"))
    std::fprintf(stderr, "step %s: %s closeup=%d frame=%d bar=%zu\n", step.what.c_str(), fresh ? "CHANGED" : changed ? "back to a state met" : "no change",
                 CloseUpOpen(), shell_->engine().frameCount(), Bar().size());
  if (const char* dir = std::getenv("ESCAPE_SOLVE_KEYS")) {
    Play("mark state:" + std::to_string(std::hash<std::string>{}(after)) + "@" + std::to_string(shell_->engine().frameCount()));
    platform::Files::WriteAllText(std::string(dir) + "/" + std::to_string(std::hash<std::string>{}(after)) + ".xml", after);
  }
  Reach(after, step.what);
  if (!fresh && !Ended()) return false;
  ++progress_;
  lastProgress_ = step.what;
  sinceProgress_.clear();
  doorsLocked_.clear();
  buttonsTried_.clear();
  return true;
}

bool Explorer::TryTap(GameObject* obj, const std::string& what, int depth) {
  size_t room = 0;
  std::string before = Key(&room);
  const bool wasOpen = CloseUpOpen();
  std::string name = ScriptName(obj);
  const std::string memo = "tap " + PathOf(obj) + " " + name;
  if (Tried(memo, room)) return false;
  Tap(obj);
  Settle(o_.settleSeconds);
  Step step{what + " (tap " + name + ")"};
  // A close-up opened: what is done in it, then its Back, is one step of the route.
  if (depth == 0 && !wasOpen && CloseUpOpen()) {
    // A close-up opened: what can be done in it, then its Back.
    NoteLive();
    int stepsBefore = progress_;
    Explore(1);
    // A close-up that closes by itself once solved does so in its own time: give it that.
    Settle(1.f);
    ClosePopups();  // what it gave on closing (a page) comes first
    if (GameObject* back = CloseUpBack(); back && Hittable(back)) {
      Tap(back);
      Settle(o_.settleSeconds);
    } else if (std::getenv("ESCAPE_SOLVE_DEBUG")) {
      GameObject* hit = back ? shell_->events().Raycast(platform::ScreenCenterOf(back)) : nullptr;
      std::fprintf(stderr, "back of the close-up not hittable: back=%s active=%d hit=%s state=%d\n", back ? PathOf(back).c_str() : "-",
                   back ? back->activeInHierarchy() : 0, hit ? PathOf(hit).c_str() : "-", static_cast<int>(Ctl()->GetGameState()));
    }
    if (progress_ == stepsBefore) return Commit(step, before);
    Commit(step, "");
    return true;
  }
  return Commit(step, before);
}

bool Explorer::TryUse(const std::string& item, GameObject* target) {
  auto* ctl = Ctl();
  GameObject* slot = ctl ? ctl->FindLiveContainer("item:" + item) : nullptr;
  if (!slot) return false;
  size_t room = 0;
  std::string before = Key(&room);
  if (Tried("use " + item + " on " + PathOf(target), room)) return false;
  Step step;
  if (!Hittable(slot)) {
    // The bar is hidden: its handle shows it.
    GameObject* handle = shell_->engine().Find("Canvas/Inventory/Handle");
    if (!handle || !Hittable(handle)) return false;
    Tap(handle);
    Settle(o_.settleSeconds);
  }
  // A full page of the bar hides the rest: its arrows turn the pages.
  for (const char* arrow : {"Canvas/Inventory/NextPage", "Canvas/Inventory/PrevPage"})
    for (int i = 0; i < 4 && !Hittable(slot); ++i) {
      GameObject* a = shell_->engine().Find(arrow);
      if (!a || !Hittable(a)) break;
      Tap(a);
      Settle(0.5f);
    }
  if (!Hittable(slot)) return false;
  if (std::getenv("ESCAPE_SOLVE_DEBUG"))
    std::fprintf(stderr, "use %s on %s: slot hit %d target hit %d\n", item.c_str(), ScriptName(target).c_str(), Hittable(slot), Hittable(target));
  if (!Hittable(target)) return false;
  std::string name = ScriptName(target);
  Tap(slot, "item:" + item);
  Settle(0.3f);
  Tap(target);
  Settle(o_.settleSeconds);
  step.what = "use " + item + " on " + name + " in " + ctl->curScene;
  auto bar = Bar();
  bool spent = std::find(bar.begin(), bar.end(), item) == bar.end();
  if (!Commit(step, before)) return false;
  used_.insert(item);
  if (spent) spentOn_[item] = name + " in " + (Ctl() ? Ctl()->curScene : std::string("?"));
  return true;
}

bool Explorer::TrySolve() {
  size_t room = 0;
  std::string before = Key(&room);
  if (tried_.count(std::hash<std::string>{}("solve#" + View() + "#" + std::to_string(room)))) return false;
  ToPlay();
  if (!SolveVisiblePuzzle()) {
    ToPlay();
    return false;
  }
  FromPlay();
  Tried("solve", room);
  ++epoch_;
  Play("mark solve");
  // A solve may count only at the end of what it set going (a key's second turn starts the engine
  // two seconds later, and the reward shows then): leaving sooner would close the close-up on a
  // reward never shown. The settle still ends as soon as nothing is on its way.
  Settle(std::max(o_.settleSeconds, kSolveSeconds));
  Step step{"a puzzle solved in " + Ctl()->curScene};
  return Commit(step, before);
}

// Everything that can be done where the player is, until nothing changes any more. Doors are
// left to the caller. Depth 1: inside a close-up.
bool Explorer::Explore(int depth) {
  bool any = false;
  for (int round = 0; round < 50 && !Ended(); ++round) {
    bool changed = false;
    if (TrySolve()) changed = true;
    std::vector<platform::Ref<GameObject>> things;
    for (auto* root : ViewRoots())
      root->ForEachInTree([&](GameObject* g) {
        if (g->GetComponent<SaveableContainerObject>() || !WantedItems(g).empty()) things.emplace_back(g);
      }, false);
    const std::string room = Ctl() ? Ctl()->curScene : "";
    if (std::getenv("ESCAPE_SOLVE_DEBUG"))
      for (auto& ref : things)
        if (ref) std::fprintf(stderr, "solve: %s %s [%s] hit=%d wants=%zu door=%s\n", room.c_str(), PathOf(ref.get()).c_str(), ScriptName(ref.get()).c_str(), Hittable(ref.get()),
                              WantedItems(ref.get()).size(), DoorTarget(ref.get()).c_str());
    for (auto& ref : things) {
      GameObject* g = ref.get();
      if (!g || Ended() || !Hittable(g)) continue;
      if (depth == 0 && CloseUpOpen()) break;
      std::string door = DoorTarget(g);
      if (!door.empty()) {
        doors_[room][ScriptName(g)] = door;
        continue;
      }
      auto* sc = g->GetComponent<SaveableContainerObject>();
      if (sc && !sc->_isInvalid && TryTap(g, "tap in " + room, depth)) changed = true;
      if (!ref.get() || Ended()) continue;
      for (auto& item : WantedItems(g)) {
        wanted_[item].insert(room + ": " + ScriptName(g));
        auto bar = Bar();
        if (std::find(bar.begin(), bar.end(), item) != bar.end() && TryUse(item, g)) changed = true;
        if (!ref.get() || Ended()) break;
      }
    }
    if (!changed && !Ended()) {
      // Last, the plain buttons of the close-ups and the parts hosted over the room (a page's
      // "go on"), each once since the last change: they are not things of the room.
      std::vector<platform::Ref<GameObject>> buttons;
      for (auto* root : ViewRoots())
        root->ForEachInTree([&](GameObject* g) {
          if (g->GetComponent<SaveableContainerObject>() || g->parent() == nullptr) return;
          bool hosted = false;
          for (GameObject* up = g->parent(); up && !hosted; up = up->parent()) hosted = up->GetComponent<SaveableContainerObject>() != nullptr;
          for (size_t i = 0; hosted && i < g->componentCount(); ++i)
            if (g->component(i) && g->component(i)->TypeName() == "Button") {
              buttons.emplace_back(g);
              break;
            }
        }, false);
      for (auto& ref : buttons) {
        GameObject* b = ref.get();
        if (!b || Ended() || !Hittable(b) || !buttonsTried_.insert(room + "|" + PathOf(b)).second) continue;
        if (TryTap(b, "a button in " + room, depth)) {
          changed = true;
          break;
        }
      }
    }
    if (!changed) break;
    any = true;
  }
  return any;
}

SolveReport Explorer::Run() {
  std::string data = MakeThrowAwayFolder("escape-solve");
  PlayerDataPersister fresh;
  fresh.Reset();
  std::string firstRoom = fresh._currentScene;
  if (std::string e = PrepareStart({firstRoom, {}, {}}, o_.content, data); !e.empty()) {
    report_.error = e;
    return report_;
  }
  platform::ShellOptions so;
  so.content = o_.content;
  so.dataDir = data;
  so.scene = "Gameplay";
  so.headless = true;
  so.programName = "escape-solve";
  shell_ = std::make_unique<platform::GameShell>(so);
  if (shell_->Start() != platform::shell_exit::Ok) {
    report_.error = shell_->error();
    return report_;
  }
  FromPlay();
  Settle(2.f);
  {
    std::string key = Key();
    keys_.insert(std::hash<std::string>{}(key));
    Reach(key, "the start", true);
  }

  int rounds = 0;
  while (!Ended() && rounds < o_.maxRounds) {
    const std::string room = Ctl() ? Ctl()->curScene : "";
    if (!sinceProgress_.count(room)) {
      Explore(0);
      if (Ended()) break;
      sinceProgress_.insert(Ctl()->curScene);
      Progress("explored");
      continue;
    }
    // On to a room not explored since the last change: a door of this room first, else the
    // nearest such room through the doors already walked.
    std::string cur = Ctl()->curScene;
    GameObject* next = nullptr;
    std::string nextName;
    for (auto& [door, target] : doors_[cur])
      if (!sinceProgress_.count(target) && !doorsLocked_.count(cur + "|" + door)) {
        next = Ctl()->FindLiveContainer(door);
        nextName = door;
        if (next && Hittable(next)) break;
        next = nullptr;
      }
    if (!next) {
      // Breadth-first over the doors that have opened.
      std::map<std::string, std::string> via;  // room -> first door from cur
      std::deque<std::string> todo{cur};
      via[cur] = "";
      std::string goal;
      while (!todo.empty() && goal.empty()) {
        std::string r = todo.front();
        todo.pop_front();
        // A room with a door not tried since the last change, to a room not explored since.
        if (r != cur)
          for (auto& [door, target] : doors_[r])
            if (!doorsOpened_.count(r + "|" + door) && !doorsLocked_.count(r + "|" + door) && !sinceProgress_.count(target)) goal = r;
        if (!goal.empty()) break;
        // Through the doors that opened, and those not yet tried (a room left another way, a
        // tap that moved play on, never walked its own way back).
        for (auto& [door, target] : doors_[r]) {
          if (doorsLocked_.count(r + "|" + door) || via.count(target)) continue;
          via[target] = via[r].empty() ? door : via[r];
          if (!sinceProgress_.count(target)) {
            goal = target;
            break;
          }
          todo.push_back(target);
        }
      }
      if (goal.empty()) break;  // every room reachable was explored since the last change: play is stuck
      nextName = via[goal];
      next = Ctl()->FindLiveContainer(nextName);
      if (std::getenv("ESCAPE_SOLVE_DEBUG"))
        std::fprintf(stderr, "on to %s through %s (%s)\n", goal.c_str(), nextName.c_str(), next ? (Hittable(next) ? "open" : "not hittable") : "not live");
      if (!next || !Hittable(next)) break;
    }
    Tap(next, "", true);
    Settle(o_.settleSeconds + 0.8f, o_.settleSeconds + 0.8f);
    if (std::getenv("ESCAPE_SOLVE_DEBUG")) std::fprintf(stderr, "door %s in %s -> %s\n", nextName.c_str(), cur.c_str(), Ctl()->curScene.c_str());
    if (Ctl()->curScene != cur) doorsOpened_.insert(cur + "|" + nextName);
    else doorsLocked_.insert(cur + "|" + nextName);
    std::string key = Key();
    keys_.insert(std::hash<std::string>{}(key));
    Reach(key, "", Ctl()->curScene != cur);
    ++rounds;
  }
  report_.endingReached = Ended();
  report_.endingRoom = AutoAnimShowDiaryFinale::FINALE_SCENE;
  report_.states = static_cast<int>(keys_.size());
  report_.nodes = static_cast<int>(nodes_.size());
  report_.route.push_back("#! start --room " + firstRoom);
  report_.route.push_back(report_.endingReached ? "# The route escape-solve found from a fresh start to the ending (its walks back to a room in a state already met left out)."
                                                : "# The route escape-solve played to where play got stuck (its walks back left out).");
  report_.route.insert(report_.route.end(), prefix_.begin(), prefix_.end());
  std::vector<std::string> path = ShortestRoute(report_.endingReached);
  report_.route.insert(report_.route.end(), path.begin(), path.end());
  if (report_.endingReached) {
    report_.route.push_back("frames 120");  // the move into the ending room plays out
    report_.route.push_back("mark ending");
  }
  Progress(report_.endingReached ? "ending reached" : "stuck");

  // What stopped play, and the step it followed.
  if (!report_.endingReached) {
    report_.deadEnds.push_back("the ending (" + report_.endingRoom + ") cannot be reached: nothing changes after " + lastProgress_ +
                               " (in " + Ctl()->curScene + ")");
    auto bar = Bar();
    for (auto& [item, askers] : wanted_) {
      if (std::find(bar.begin(), bar.end(), item) != bar.end()) continue;
      for (auto& who : askers) {
        if (auto it = spentOn_.find(item); it != spentOn_.end()) {
          if (who.find(it->second.substr(0, it->second.find(" in "))) != std::string::npos) continue;
          report_.deadEnds.push_back(who + " asks for " + item + ", which was spent on " + it->second +
                                     ": an item needed in two places");
        } else if (!picked_.count(item)) {
          report_.deadEnds.push_back(who + " asks for " + item + ", which is never found");
        }
      }
    }
    for (auto& [room, ds] : doors_)
      for (auto& [door, target] : ds)
        if (!doorsOpened_.count(room + "|" + door) && !sinceProgress_.count(target))
          report_.deadEnds.push_back(room + ": door " + door + " to " + target + " never opens");
  }
  if (std::getenv("ESCAPE_SOLVE_DEBUG")) {
    for (auto& item : Bar()) std::fprintf(stderr, "in the bar at the end: %s\n", item.c_str());
    for (auto& [room, ds] : doors_)
      for (auto& [door, target] : ds)
        std::fprintf(stderr, "door at the end: %s|%s -> %s opened=%d locked=%d target explored=%d\n", room.c_str(), door.c_str(), target.c_str(),
                     (int)doorsOpened_.count(room + "|" + door), (int)doorsLocked_.count(room + "|" + door), (int)sinceProgress_.count(target));
  }
  for (auto& item : picked_)
    if (!used_.count(item)) report_.unusedItems.push_back(item);

  // Containers and their texts never met: the fixed scene files against what was live.
  std::string res = platform::Files::Combine(o_.content, "Resources/" + std::string(GameConstant::SAVED_DATA_FOLDER));
  std::vector<std::string> files;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(res, ec))
    if (e.path().extension() == ".xml") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  std::set<std::string> shownTexts, unshown;
  for (auto& file : files) {
    auto text = platform::Files::ReadAllText(file);
    auto read = text ? XMLDataSerializer::Read(*text) : platform::xml::ReadResult{};
    auto* scene = dynamic_cast<SceneDataPersister*>(read.record.get());
    if (!scene) continue;
    scene->Reset();
    bool roomSeen = std::any_of(liveSeen_.begin(), liveSeen_.end(), [&](const std::string& s) { return s.starts_with(scene->SceneName + "|"); });
    if (!roomSeen && scene->SceneName == report_.endingRoom && report_.endingReached) continue;  // the ending plays there
    for (auto* list : scene->Saveables)
      for (auto& rec : *list) {
        bool seen = liveSeen_.count(scene->SceneName + "|" + rec._uniqueName) > 0;
        if (!seen && rec._isInvalid) continue;  // spent from the start: nothing to reach
        std::set<std::string>& into = seen ? shownTexts : unshown;
        for (auto& c : rec._composites)
          if (c)
            WalkFields(*c, [&](const std::string& f, const std::string& v) {
              if (!v.empty() && Lower(f).find("textid") != std::string::npos) into.insert(v);
            });
        if (!seen) report_.unreachedContainers.push_back(scene->SceneName + ": " + rec._uniqueName);
      }
  }
  for (auto& t : unshown)
    if (!shownTexts.count(t)) report_.unshownTexts.push_back(t);

  shell_.reset();
  fs::remove_all(data, ec);
  return report_;
}

}  // namespace

bool SolveVisiblePuzzle() {
  auto* ctl = Ctl();
  if (!ctl) return false;
  bool solved = false;
  for (auto& s : ctl->SubsceneRefs) {
    auto* g = dynamic_cast<GameplaySubscene*>(s.get());
    if (!g || (g->subsceneName != SubsceneName::Gameplay_Game && g->subsceneName != SubsceneName::Gameplay_Puzzle)) continue;
    // Only the close-up on view: one closed a moment ago may still be live while its panel
    // hides, and a solve there would play out unseen (its lent items then coming back).
    if (g->subsceneName == SubsceneName::Gameplay_Puzzle && g->_state != UIView::EState::STATE_VISIBLE &&
        g->_state != UIView::EState::STATE_APPEARING)
      continue;
    std::vector<IToolSolvable*> solvables;
    g->gameObject()->ForEachInTree([&](GameObject* o) {
      for (size_t i = 0; i < o->componentCount(); ++i)
        if (auto* t = dynamic_cast<IToolSolvable*>(o->component(i))) solvables.push_back(t);
    }, false);
    for (auto* t : solvables)
      if (t->SolveByTool()) {
        solved = true;
        if (std::getenv("ESCAPE_SOLVE_DEBUG"))
          if (auto* c = dynamic_cast<platform::Component*>(t))
            std::fprintf(stderr, "solved by its own operation: %s on %s\n", std::string(c->TypeName()).c_str(), PathOf(c->gameObject()).c_str());
      }
  }
  return solved;
}

ReplayReport Replay(const std::string& content, const std::vector<std::string>& script) {
  platform::LogCapture quiet;
  ReplayReport r;
  std::string room;
  if (!script.empty() && script.front().starts_with("#! start --room ")) room = script.front().substr(16);
  std::string data = MakeThrowAwayFolder("escape-solve-replay");
  std::error_code ec;
  if (std::string e = PrepareStart({room, {}, {}}, content, data); !e.empty()) {
    r.error = e;
    fs::remove_all(data, ec);
    return r;
  }
  std::string text;
  for (auto& l : script) text += l + "\n";
  const std::string file = platform::Files::Combine(data, "route.script");
  if (!platform::Files::WriteAllText(file, text)) {
    r.error = "cannot write " + file;
    fs::remove_all(data, ec);
    return r;
  }
  {
    platform::ShellOptions so;
    so.content = content;
    so.dataDir = data;
    so.scene = "Gameplay";
    so.headless = true;
    so.script = file;
    so.programName = "escape-solve";
    platform::GameShell shell(so);
    int marks = 0;
    shell.onMark = [&](const std::string& name) {
      ++marks;
      if (name == "solve") return SolveVisiblePuzzle();
      if (name == "ending") return r.endingReached = Ctl() && Ctl()->curScene == AutoAnimShowDiaryFinale::FINALE_SCENE;
      if (name.starts_with("state:") && r.firstMismatch.empty()) {
        std::string now = SavedState();
        if (std::to_string(std::hash<std::string>{}(now)) != name.substr(6, name.find('@') - 6)) {
          r.firstMismatch = "state mark " + std::to_string(marks) + " (" + name + ") differs at frame " + std::to_string(shell.engine().frameCount());
          if (const char* dir = std::getenv("ESCAPE_SOLVE_KEYS")) platform::Files::WriteAllText(std::string(dir) + "/replay.xml", now);
        }
      }
      return true;
    };
    if (shell.Run() != platform::shell_exit::Ok) r.error = shell.error();
  }
  fs::remove_all(data, ec);
  return r;
}

SolveReport Solve(const SolveOptions& options) {
  platform::LogCapture quiet;  // the game's own lines are not the report
  return Explorer(options).Run();
}

}  // namespace author
