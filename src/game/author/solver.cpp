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

#include "game/author/start_anywhere.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/items_pool.h"
#include "game/flow/scripted/automate_anim.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "game/puzzles/tool_solvable.h"
#include "game/scene/containers.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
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
  std::vector<std::string> lines;  // the script lines that play it
  std::string what;                // for the report
};

class Explorer {
 public:
  explicit Explorer(const SolveOptions& o) : o_(o) {}
  SolveReport Run();

 private:
  void Settle(float seconds);
  std::string WaitLine() const;
  float lastSettle_ = 0;
  bool Hittable(GameObject* obj);
  void Tap(GameObject* obj, const std::string& asName = "");
  std::string ScriptName(GameObject* obj);
  std::string Key();
  std::vector<std::string> Bar();
  std::vector<GameObject*> ViewRoots();
  GameObject* CloseUpBack();
  bool CloseUpOpen() { auto* b = CloseUpBack(); return b && Hittable(b); }
  void ClosePopups(Step& step);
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
  std::set<std::string> keys_;
  std::set<std::string> picked_, used_;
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

void Explorer::Settle(float seconds) {
  auto& engine = shell_->engine();
  int frames = std::max(1, static_cast<int>(seconds * 60.f));
  int stepped = 0;
  for (; stepped < frames && !Ended(); ++stepped) engine.Step();
  // An animation or a fade holds the game out of play; the player waits for it.
  auto busy = [] {
    GameState st = Ctl() ? Ctl()->GetGameState() : GameState::PLAY;
    return st == GameState::SHOWING_ANIMATION || st == GameState::IN_TRANSITION;
  };
  for (int i = 0; i < 8 * 60 && !Ended() && busy(); ++i, ++stepped) engine.Step();
  lastSettle_ = static_cast<float>(stepped) / 60.f;
  if (stepped > 0) report_.route.push_back("frames " + std::to_string(stepped));
}

// The script's wait for the last settle (rounded up to a tenth).
std::string Explorer::WaitLine() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "wait %.1f", std::ceil(lastSettle_ * 10.f) / 10.f);
  return buf;
}

bool Explorer::Hittable(GameObject* obj) {
  if (!obj || !obj->activeInHierarchy()) return false;
  GameObject* hit = shell_->events().Raycast(platform::ScreenCenterOf(obj));
  return hit && (hit == obj || hit->IsChildOf(obj));
}

void Explorer::Tap(GameObject* obj, const std::string& asName) {
  platform::Vec2 p = platform::ScreenCenterOf(obj);
  // The route taps it by a name that finds this very object again, else at its place.
  std::string name = asName.empty() ? ScriptName(obj) : asName;
  bool byName = !asName.empty() || shell_->engine().Find(name) == obj || (Ctl() && Ctl()->FindLiveContainer(name) == obj);
  if (byName) {
    report_.route.push_back("tap " + name);
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "tap %.0f %.0f", p.x, static_cast<float>(platform::Screen::height()) - p.y);
    report_.route.push_back(std::string(buf) + "  # " + name);
  }
  shell_->Feed(0, p.x, p.y, -1);
  shell_->engine().Step();
  shell_->Feed(2, p.x, p.y, -1);
  shell_->engine().Step();
}

std::string Explorer::ScriptName(GameObject* obj) {
  if (auto* sc = obj->GetComponent<SaveableContainerObject>(); sc && !sc->_uniqueName.empty() && Ctl() &&
                                                                Ctl()->FindLiveContainer(sc->_uniqueName) == obj)
    return sc->_uniqueName;
  return PathOf(obj);
}

// The saved state: what a door would write now, every room, the bar and the journal; where the
// player stands is not part of it.
std::string Explorer::Key() {
  auto* ctl = Ctl();
  auto* gd = GameData::Instance;
  if (!ctl || !gd) return "";
  ctl->SaveScene();
  std::string key;
  for (auto& [name, scene] : gd->EditableSceneDatas()) key += XMLDataSerializer::Write(*scene);
  static const std::regex where(R"re((currentScene|previousScene)="[^"]*")re");
  key += std::regex_replace(XMLDataSerializer::Write(gd->GetPlayerData()), where, "");
  return key;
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

void Explorer::ClosePopups(Step& step) {
  // A diary page picked up opens on its own, and its Close comes once the page has been shown;
  // the player closes it.
  float waited = 0;
  for (int i = 0; i < 12 && shell_->engine().Find("Canvas/DiaryPopup"); ++i) {
    GameObject* close = shell_->engine().Find("Canvas/DiaryPopup/Panel/Close");
    if (close && Hittable(close)) {
      if (waited > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "wait %.1f", std::ceil(waited * 10.f) / 10.f);
        step.lines.push_back(buf);
      }
      Tap(close);
      Settle(o_.settleSeconds);
      step.lines.push_back("tap " + PathOf(close));
      step.lines.push_back(WaitLine());
      break;
    }
    Settle(0.5f);
    waited += lastSettle_;
  }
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
  ClosePopups(step);
  for (auto& item : Bar()) picked_.insert(item);
  NoteLive();
  std::string after = Key();
  if (std::getenv("ESCAPE_SOLVE_DEBUG"))
    std::fprintf(stderr, "step %s: %s closeup=%d\n", step.what.c_str(), after == before ? "no change" : "CHANGED", CloseUpOpen());
  if (after == before && !Ended()) return false;
  keys_.insert(after);
  ++report_.steps;
  lastProgress_ = step.what;
  report_.route.push_back("# " + std::to_string(report_.steps) + ": " + step.what);
  sinceProgress_.clear();
  doorsLocked_.clear();
  buttonsTried_.clear();
  return true;
}

bool Explorer::TryTap(GameObject* obj, const std::string& what, int depth) {
  std::string before = Key();
  const bool wasOpen = CloseUpOpen();
  std::string name = ScriptName(obj);
  Tap(obj);
  Settle(o_.settleSeconds);
  Step step{{"tap " + name, WaitLine()}, what + " (tap " + name + ")"};
  // A close-up opened: what is done in it, then its Back, is one step of the route.
  if (depth == 0 && !wasOpen && CloseUpOpen()) {
    // A close-up opened: what can be done in it, then its Back.
    NoteLive();
    int stepsBefore = report_.steps;
    Explore(1);
    // A close-up that closes by itself once solved does so in its own time: give it that.
    Settle(1.f);
    if (GameObject* back = CloseUpBack(); back && Hittable(back)) {
      Tap(back);
      Settle(o_.settleSeconds);
    }
    if (report_.steps == stepsBefore) return Commit(step, before);
    Commit(step, "");
    return true;
  }
  return Commit(step, before);
}

bool Explorer::TryUse(const std::string& item, GameObject* target) {
  auto* ctl = Ctl();
  GameObject* slot = ctl ? ctl->FindLiveContainer("item:" + item) : nullptr;
  if (!slot) return false;
  std::string before = Key();
  Step step;
  if (!Hittable(slot)) {
    // The bar is hidden: its handle shows it.
    GameObject* handle = shell_->engine().Find("Canvas/Inventory/Handle");
    if (!handle || !Hittable(handle)) return false;
    Tap(handle);
    Settle(o_.settleSeconds);
    step.lines.push_back("tap " + PathOf(handle));
    step.lines.push_back(WaitLine());
  }
  // A full page of the bar hides the rest: its arrows turn the pages.
  for (const char* arrow : {"Canvas/Inventory/NextPage", "Canvas/Inventory/PrevPage"})
    for (int i = 0; i < 4 && !Hittable(slot); ++i) {
      GameObject* a = shell_->engine().Find(arrow);
      if (!a || !Hittable(a)) break;
      Tap(a);
      Settle(0.5f);
      step.lines.push_back("tap " + std::string(arrow));
      step.lines.push_back(WaitLine());
    }
  if (!Hittable(slot)) return false;
  if (std::getenv("ESCAPE_SOLVE_DEBUG"))
    std::fprintf(stderr, "use %s on %s: slot hit %d target hit %d\n", item.c_str(), ScriptName(target).c_str(), Hittable(slot), Hittable(target));
  if (!Hittable(target)) return false;
  std::string name = ScriptName(target);
  Tap(slot, "item:" + item);
  Settle(0.3f);
  step.lines.push_back("tap item:" + item);
  step.lines.push_back(WaitLine());
  Tap(target);
  Settle(o_.settleSeconds);
  step.lines.push_back("tap " + name);
  step.lines.push_back(WaitLine());
  step.what = "use " + item + " on " + name + " in " + ctl->curScene;
  auto bar = Bar();
  bool spent = std::find(bar.begin(), bar.end(), item) == bar.end();
  if (!Commit(step, before)) return false;
  used_.insert(item);
  if (spent) spentOn_[item] = name + " in " + (Ctl() ? Ctl()->curScene : std::string("?"));
  return true;
}

bool Explorer::TrySolve() {
  std::string before = Key();
  if (!SolveVisiblePuzzle()) return false;
  report_.route.push_back("mark solve");
  Settle(o_.settleSeconds);
  Step step{{"mark solve", WaitLine()}, "a puzzle solved in " + Ctl()->curScene};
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
  report_.route.push_back("#! start --room " + firstRoom);
  report_.route.push_back("# The route escape-solve found from a fresh start to the ending.");
  Settle(2.f);
  keys_.insert(Key());

  int rounds = 0;
  while (!Ended() && rounds < o_.maxRounds) {
    const std::string room = Ctl() ? Ctl()->curScene : "";
    if (!sinceProgress_.count(room)) {
      Explore(0);
      if (Ended()) break;
      sinceProgress_.insert(Ctl()->curScene);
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
        for (auto& [door, target] : doors_[r]) {
          if (!doorsOpened_.count(r + "|" + door) || via.count(target)) continue;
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
      if (!next || !Hittable(next)) break;
    }
    Tap(next);
    Settle(o_.settleSeconds + 0.8f);
    if (std::getenv("ESCAPE_SOLVE_DEBUG")) std::fprintf(stderr, "door %s in %s -> %s\n", nextName.c_str(), cur.c_str(), Ctl()->curScene.c_str());
    if (Ctl()->curScene != cur) {
      doorsOpened_.insert(cur + "|" + nextName);
      keys_.insert(Key());
    } else {
      doorsLocked_.insert(cur + "|" + nextName);
    }
    ++rounds;
  }
  report_.endingReached = Ended();
  report_.endingRoom = AutoAnimShowDiaryFinale::FINALE_SCENE;
  if (report_.endingReached) {
    report_.route.push_back("frames 120");  // the move into the ending room plays out
    report_.route.push_back("mark ending");
  }
  report_.states = static_cast<int>(keys_.size());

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
    std::vector<IToolSolvable*> solvables;
    g->gameObject()->ForEachInTree([&](GameObject* o) {
      for (size_t i = 0; i < o->componentCount(); ++i)
        if (auto* t = dynamic_cast<IToolSolvable*>(o->component(i))) solvables.push_back(t);
    }, false);
    for (auto* t : solvables)
      if (t->SolveByTool()) solved = true;
  }
  return solved;
}

SolveReport Solve(const SolveOptions& options) {
  platform::LogCapture quiet;  // the game's own lines are not the report
  return Explorer(options).Run();
}

}  // namespace author
