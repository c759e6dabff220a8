// Live reload: the merge of a room's records (what the author changed wins, play's state stays
// elsewhere), and a headless run on a copy of the demo where the test edits the hall's layout and
// a text table while the game runs, breaks the layout and fixes it again, and saves a pool's
// template, and breaks and fixes a close-up's template and the art manifest.
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/author/live_reload.h"
#include "game/author/start_anywhere.h"
#include "game/flow/gameplay_controller.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "platform/core/files.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Builds one version of the same key. The three arguments are what the merge cases vary; name,
// prefab and type stay equal so that every version stands for one container. The drawable goes in
// first and the pickable second, and X and Picked rely on that order.
SaveableContainerXmlData Key(float x, bool invalid, bool picked) {
  SaveableContainerXmlData c;
  c._uniqueName = std::string("Hall_Key_Brass");
  c._prefabName = std::string("PickableContainer");
  c._containerType = ContainerType::PICKABLE;
  c._isInvalid = invalid;
  c._composites.push_back(MakeRecord<DrawableXmlData>(1, [&](DrawableXmlData& d) { d._x = x; }));
  c._composites.push_back(MakeRecord<PickableXmlData>(2, [&](PickableXmlData& p) { p._hasPicked = picked; }));
  return c;
}

// The composite is found by position. A cast to a reference throws std::bad_cast on a mismatch, so
// a merge that reordered the composites would fail here and not return a wrong number.
float X(const SaveableContainerXmlData& c) { return dynamic_cast<const DrawableXmlData&>(*c._composites[0])._x; }
bool Picked(const SaveableContainerXmlData& c) { return dynamic_cast<const PickableXmlData&>(*c._composites[1])._hasPicked; }

TEST(LiveReloadMerge, TheAuthorsChangesWinAndPlaysStateStaysElsewhere) {
  struct Case {
    const char* what;
    // A false flag hands the merge a null pointer: without base the former layout had no such
    // record, without live play holds none.
    bool hasBase, hasLive;
    // nextX goes into the new layout's record; x, invalid and picked are what the merged record
    // must hold.
    float nextX;
    float x;
    bool invalid, picked;
  } cases[] = {
      // The key was picked up (invalid, picked) at x 10; the layout moves it to 50: it moves, and
      // stays picked up.
      {"moved after it was picked", true, true, 50, 50, true, true},
      // The layout left the key alone: play's record stands whole.
      {"untouched by the author", true, true, 10, 10, true, true},
      // Never met in play, or new in the layout: the layout's record.
      {"not in play", true, false, 50, 50, false, false},
      {"new in the layout", false, true, 50, 50, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Base and next differ at most in x, and live differs from base only in the two flags. In the
    // first case the drawable changed from 10 to 50, so next's is taken, while the pickable is
    // equal in base and next, so live's picked state stays.
    SaveableContainerXmlData base = Key(10, false, false), live = Key(10, true, true), next = Key(c.nextX, false, false);
    auto out = author::MergeContainer(c.hasBase ? &base : nullptr, c.hasLive ? &live : nullptr, next);
    EXPECT_EQ(X(out), c.x);
    EXPECT_EQ(out._isInvalid, c.invalid);
    EXPECT_EQ(Picked(out), c.picked);
  }
  // The author changing the very state play changed: the author's wins.
  SaveableContainerXmlData base = Key(10, false, false), live = Key(10, true, true), next = Key(10, false, false);
  // Key already set this to false; it is spelled out because the last check needs the pickable
  // composite to be equal in base and next.
  dynamic_cast<PickableXmlData&>(*next._composites[1])._hasPicked = false;
  next._isInvalid = true;
  base._isInvalid = false;
  auto out = author::MergeContainer(&base, &live, next);
  EXPECT_TRUE(out._isInvalid);
  EXPECT_TRUE(Picked(out)) << "the pickable composite is the same in both layouts: play's";
}

// An unreadable file gives an empty string, so a wrong path shows up later as a failed search or
// comparison.
std::string Read(const std::string& f) { return Files::ReadAllText(f).value_or(""); }
// Binary mode keeps the line ends as they are in the text. The temporary stream closes at the end
// of the statement, so the whole file is written before the next frame polls for changes.
void Write(const std::string& f, const std::string& text) {
  std::ofstream(f, std::ios::binary | std::ios::trunc) << text;
}
// Changes the first match only. A missing pattern is recorded as a failure naming the pattern, and
// the text comes back unchanged; without that check an edit that did nothing would look like a
// reload that never came.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// Asks the live object for its save record and reads x from the first drawable in it, so the
// answer is where the room has the object now, not what the layout file says. The value -9999
// means no controller, no such container or no drawable, and differs from both positions expected
// below, -470 and 0.
float LiveX(const std::string& uniqueName) {
  auto* ctl = GameplaySubsceneController::Instance;
  auto* obj = ctl ? ctl->FindLiveContainer(uniqueName) : nullptr;
  auto* s = obj ? obj->GetComponent<SaveableContainerObject>() : nullptr;
  if (!s) return -9999;
  auto record = s->GetSaveableData();
  for (auto& c : record->_composites)
    if (auto* d = dynamic_cast<DrawableXmlData*>(c.get())) return d->_x;
  return -9999;
}

// Needs a live GameData, as its instance is used unchecked; here it is called only from marks,
// while the game runs.
bool InBar(const std::string& item) {
  for (auto& i : GameData::Instance->GetPlayerData()._inventories)
    if (std::string(i._collectibleName) == item) return true;
  return false;
}

// The whole loop on a copy of the demo: the game runs in real time with the watcher polled every
// frame, the test saves files between the script's steps, and the next frames show the result.
TEST(LiveReload, AnEditedLayoutAndTextShowInTheRoomAndABrokenOneShowsItsProblems) {
  // Every file the test saves lies in the temporary copy, so the source tree keeps its content.
  testing_support::TempDir copy, data;
  const std::string content = copy.path() + "/content";
  std::filesystem::copy(testing_support::SourceDir() + "/content", content, std::filesystem::copy_options::recursive);
  const std::string layout = content + "/Layouts/Scene1.json";
  const std::string english = content + "/Resources/localized_texts_en.txt";
  const std::string original = Read(layout);
  const std::string manifest = content + "/art/manifest.json", manifestText = Read(manifest);
  const std::string lock = content + "/Resources/Puzzles/HallGardenLock.json", lockText = Read(lock);
  const std::string moved = Replaced(original, "\"name\": \"Coin\", \"rect\": { \"pos\": [-470, -300]", "\"name\": \"Coin\", \"rect\": { \"pos\": [0, -300]");
  // A problem in the coin's fields is told at the line where the coin's object starts.
  const std::string coinLine =
      std::to_string(1 + std::count(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(original.find("\"name\": \"Coin\"")), '\n'));
  // Made from the moved text, so the coin's x is still 0 in it. Neither replacement adds or
  // removes a line break, which keeps coinLine, counted in the original, valid here.
  const std::string broken = Replaced(moved, "\"Pickable\": { \"_pickableName\": \"Coin_Old\" }", "\"Pickable\": { \"_pickableNam\": \"Coin_Old\" }");

  ASSERT_EQ(author::PrepareStart({"Scene1", {}, {}}, content, data.path()), "");
  // Marks come in pairs: the first saves a file, the wait lets the watcher notice and reload, the
  // second checks the result. The tap comes before any edit, so that every reload has a picked-up
  // key to preserve.
  const std::string script = copy.Write("watch.script",
                                        "wait 1\ntap Hall_Key_Brass\nwait 1\nmark edit\nwait 1.5\nmark edited\nmark break\n"
                                        "wait 1.5\nscreenshot overlay\nmark broken\nmark fix\nwait 1.5\nmark fixed\nmark pool\nwait 8\n"
                                        "mark pooled\nmark breaktemplate\nwait 1.5\nmark brokentemplate\nmark fixtemplate\nwait 2\nmark fixedtemplate\n"
                                        "mark breakart\nwait 1.5\nmark brokenart\nmark fixart\nwait 4\nmark fixedart\n");
  ShellOptions o;
  o.content = content;
  o.dataDir = data.path();
  o.scene = "Gameplay";
  o.headless = true;
  o.realTime = true;  // the script's waits give the watcher real time
  o.script = script;
  o.screenshotDir = std::getenv("ESCAPE_SHOTS_DIR") ? std::getenv("ESCAPE_SHOTS_DIR") : copy.path() + "/shots";
  GameShell shell(o);
  // Declared ahead of the callback that captures it by reference, but filled only after Start. The
  // callback dereferences it, so no mark may be reached before then.
  std::unique_ptr<author::LiveReload> live;
  std::vector<std::string> marks;
  double layoutReloadMs = 0, poolReloadMs = 0;
  shell.onMark = [&](const std::string& name) {
    marks.push_back(name);
    auto& reload = *live;
    if (name == "edit") {
      // These two checks fix the starting point: the tap did pick up the key, and the coin is at
      // the layout's original x.
      EXPECT_TRUE(InBar("Key_Brass"));
      EXPECT_EQ(LiveX("Hall_Coin_Old"), -470);
      Write(layout, moved);
      Write(english, Replaced(Read(english), "\"text_HallPortrait\": \"", "\"text_HallPortrait\": \"Freshly painted: "));
    } else if (name == "edited") {
      // The count runs on through the whole script: 1 here, 2 after the fix, 3 after the pool's
      // template, 4 after the lock's, 5 after the art. The broken saves in between must leave it
      // alone.
      EXPECT_EQ(reload.roomReloads(), 1);
      EXPECT_EQ(LiveX("Hall_Coin_Old"), 0) << "the coin stands where the layout now puts it";
      EXPECT_TRUE(InBar("Key_Brass")) << "the bar keeps what was picked up";
      EXPECT_EQ(GameplaySubsceneController::Instance->FindLiveContainer("Hall_Key_Brass"), nullptr)
          << "the key picked up before does not come back into the room";
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(LocalizedTextManager::Get("text_HallPortrait").rfind("Freshly painted: ", 0), 0u);
      EXPECT_TRUE(reload.Problems().empty());
      EXPECT_EQ(reload.OverlayText(), "");
    } else if (name == "break") {
      Write(layout, broken);
    } else if (name == "broken") {
      EXPECT_EQ(reload.roomReloads(), 1) << "a broken layout does not reload the room";
      const std::string overlay = reload.OverlayText();
      EXPECT_NE(overlay.find("Layouts/Scene1.json:" + coinLine + ": Builder/Items/Coin set.Pickable: unknown field '_pickableNam' of "
                             "Pickable (did you mean '_pickableName'?)"),
                std::string::npos)
          << overlay;
      EXPECT_EQ(LiveX("Hall_Coin_Old"), 0) << "the last good room stays";
      // No object in the room's XML may be at x -470 again: that file must keep to the moved
      // layout, like the live room.
      EXPECT_EQ(Read(content + "/Resources/XmlData/Scene1.xml").find("x=\"-470\""), std::string::npos);
    } else if (name == "fix") {
      // The original text mends the field name and also puts the coin back at -470, so the next
      // mark can tell a real reload from an overlay that was merely cleared.
      Write(layout, original);
    } else if (name == "fixed") {
      EXPECT_EQ(reload.OverlayText(), "") << "the fix clears the overlay";
      EXPECT_TRUE(reload.Problems().empty());
      EXPECT_EQ(reload.roomReloads(), 2);
      EXPECT_EQ(LiveX("Hall_Coin_Old"), -470);
      EXPECT_TRUE(InBar("Key_Brass"));
      // Kept now because the later reloads replace the last time.
      layoutReloadMs = reload.lastReloadMs();
    } else if (name == "pool") {
      // The pools of the gameplay scene are made from the container templates when it loads.
      GameplaySubsceneController::Instance->gameObject()->SetName("BeforeTheTemplateChanged");
      const std::string tmpl = content + "/Resources/Containers/PickableContainer.json";
      // One more line break changes the file's bytes but not its JSON, so the save alone has to
      // bring about the reload.
      Write(tmpl, Read(tmpl) + "\n");
    } else if (name == "pooled") {
      auto* ctl = GameplaySubsceneController::Instance;
      if (!ctl) {
        // The lambda returns a value, which rules out the ASSERT macros, so a missing controller
        // is reported and left by hand before anything uses it.
        ADD_FAILURE() << "no gameplay scene after the template changed";
        return false;
      }
      // The old object was renamed at the previous mark. A name tells old from new reliably,
      // whereas a new object could be given the old one's address.
      EXPECT_NE(ctl->gameObject()->name(), "BeforeTheTemplateChanged") << "the gameplay scene was made anew";
      EXPECT_EQ(reload.roomReloads(), 3);
      EXPECT_EQ(ctl->curScene, "Scene1");
      poolReloadMs = reload.lastReloadMs();
      EXPECT_TRUE(InBar("Key_Brass"));
      EXPECT_EQ(ctl->FindLiveContainer("Hall_Key_Brass"), nullptr);
      EXPECT_EQ(LiveX("Hall_Coin_Old"), -470);
      EXPECT_TRUE(reload.Problems().empty());
    } else if (name == "breaktemplate") {
      // The hall's lock is a close-up template inside the lock's overlay template.
      Write(lock, Replaced(lockText, "\"type\": \"RequireInventory\"", "\"type\": \"RequireInventorry\""));
    } else if (name == "brokentemplate") {
      const std::string overlay = reload.OverlayText();
      // The leading line break requires the problem to start its own line of the overlay. The 75
      // is the line in the lock's template, so adding or removing lines above that component means
      // changing it here.
      EXPECT_NE(overlay.find("\nResources/Puzzles/HallGardenLock.json:75: HallGardenLock [RequireInventorry]: unknown component "
                             "type 'RequireInventorry' (did you mean 'RequireInventory'?)"),
                std::string::npos)
          << overlay;
      EXPECT_EQ(overlay.find("has no component"), std::string::npos) << "what follows from the unknown type is not told";
      EXPECT_EQ(overlay.find("Layouts/"), std::string::npos) << "told once, in the template, not in every layout using it";
      EXPECT_EQ(reload.roomReloads(), 3);
    } else if (name == "fixtemplate") {
      Write(lock, lockText);
    } else if (name == "fixedtemplate") {
      EXPECT_EQ(reload.OverlayText(), "");
      EXPECT_EQ(reload.roomReloads(), 4) << "the close-ups are made anew from the fixed template";
      EXPECT_TRUE(InBar("Key_Brass"));
    } else if (name == "breakart") {
      // The doubled comma is on the third line of this text, the line the overlay must name.
      Write(manifest, "{\n  \"images\": [\n    { \"path\": \"BG/BG_Hall\",, }\n  ]\n}\n");
    } else if (name == "brokenart") {
      const std::string overlay = reload.OverlayText();
      EXPECT_NE(overlay.find("\nart/manifest.json:3:"), std::string::npos) << overlay;
      EXPECT_NE(overlay.find("malformed JSON"), std::string::npos) << overlay;
      EXPECT_EQ(reload.roomReloads(), 4) << "nothing was drawn, nothing reloads";
    } else if (name == "fixart") {
      // These are the bytes the run began with, yet they must still count as a change, since the
      // broken manifest came in between.
      Write(manifest, manifestText);
    } else if (name == "fixedart") {
      EXPECT_EQ(reload.OverlayText(), "");
      EXPECT_EQ(reload.roomReloads(), 5) << "the redrawn sprites are in the room";
      EXPECT_EQ(LiveX("Hall_Coin_Old"), -470);
    }
    // Covers failures from earlier marks and from helpers such as Replaced, not just those of this
    // mark.
    return !::testing::Test::HasFailure();
  };
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  live = std::make_unique<author::LiveReload>(author::WatchOptions{content, ESCAPE_TOOLS_DIR});
  shell.onFrame = [&] { live->Poll(); };
  EXPECT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  // Checks inside a mark that is never reached would be skipped silently; comparing the full list
  // proves that the script got to its end, in order.
  EXPECT_EQ(marks, (std::vector<std::string>{"edit", "edited", "break", "broken", "fix", "fixed", "pool", "pooled",
                                             "breaktemplate", "brokentemplate", "fixtemplate", "fixedtemplate",
                                             "breakart", "brokenart", "fixart", "fixedart"}));
  std::printf("live reload of the hall's layout: %.0f ms; of a pool's template: %.0f ms (after the save burst ended)\n",
              layoutReloadMs, poolReloadMs);
  // The frame callback dereferences live, so it is removed before live is destroyed.
  shell.onFrame = nullptr;
  live.reset();
}

}  // namespace
