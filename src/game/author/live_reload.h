#pragma once
// Live reload, for authors (escape --watch): while the game runs, saving a file of the content
// folder rebuilds what depends on it and reloads the room on view in place. The player's state
// stays: the bar, the journal, the other rooms' records, and in the room itself whatever play
// changed where the author changed nothing.
//
//   Layouts/SceneN.json        escape-scenebuild rebuilds Resources/XmlData/SceneN.xml
//   a template (Resources/**.json)  the layouts placing it are rebuilt; close-ups are made anew, and
//                              the platform scene on view when it names it (a pool's template)
//   Scenes/<scene on view>.json  the platform scene is made anew
//   art/manifest.json          escape-artgen redraws the sheets, pictures and sounds
//   Resources/localized_texts_*  the text tables are read again and every label redrawn
//   sheets and pictures (.png, .sheet.json)  the sprites are read again
//   Resources/Anims/*.json     the animators using that controller take it again
//
// A file that cannot be used (a fault in a layout, a template, a table, a controller, the
// manifest) leaves the last good room playable and shows its problems, each at its file and
// line, in an author overlay over the game; saving a fix clears them.
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/file_watch.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

class SceneDataPersister;
class SaveableContainerXmlData;

namespace author {

struct WatchOptions {
  std::string content;   // the content folder to watch (holds Resources/, Scenes/, Layouts/)
  std::string toolsDir;  // where escape-scenebuild and escape-artgen are (the game's own folder)
  platform::FileWatcher::Mode mode = platform::FileWatcher::Mode::Auto;
  double quietSeconds = 0.15;  // an editor's save burst ends after this long without a change
};

class LiveReload {
 public:
  explicit LiveReload(WatchOptions options);
  ~LiveReload();
  LiveReload(const LiveReload&) = delete;
  LiveReload& operator=(const LiveReload&) = delete;

  // Once a frame: takes a finished batch of changes, if any, and handles it; a room reload that
  // had to wait (a close-up or a panel on view, a scene change under way) is tried again.
  void Poll();
  // Handles one batch of changed files (paths relative to the content folder).
  void Handle(std::vector<std::string> changed);

  // The problems on show, one line each ("Layouts/Scene1.json:12: ..."); empty: none.
  std::vector<std::string> Problems() const;
  // The overlay's text ("" while it is hidden).
  std::string OverlayText() const;
  bool waitingToReload() const { return roomPending_; }
  int roomReloads() const { return roomReloads_; }
  // Milliseconds from taking the last batch (its tools included) to its room being built again.
  double lastReloadMs() const { return lastReloadMs_; }
  bool usesInotify() const { return watcher_.usesInotify(); }

 private:
  struct Batch;
  void Rebuild(Batch& b);
  void Apply(Batch& b);
  bool TakeScene(const std::string& scene);
  bool MergePendingScenes();
  bool TryReloadRoom();
  void ReloadPlatformScene();
  void ShowProblems();
  void SetProblems(const std::string& file, std::vector<std::string> lines);

  WatchOptions o_;
  platform::FileWatcher watcher_;
  // Each room's fixed scene record as last read: what play's changes are told apart from.
  std::map<std::string, std::unique_ptr<SceneDataPersister>> fixed_;
  // Rebuilt fixed scene records not yet merged (the merge waits for the room's reload).
  std::map<std::string, std::unique_ptr<SceneDataPersister>> nextFixed_;
  std::map<std::string, std::vector<std::string>> problems_;  // by the file they are in
  std::vector<std::string> told_;  // the problems last shown
  bool roomPending_ = false;
  bool scenePending_ = false;
  bool roomChanged_ = false;  // something besides the room's records changed (texts, sprites, ...)
  std::chrono::steady_clock::time_point pendingStart_;
  std::string pendingWhat_;
  int roomReloads_ = 0;
  double lastReloadMs_ = 0;
  platform::Ref<platform::GameObject> overlay_;
  platform::Ref<platform::Text> overlayText_;
};

// Three-way merge of one container record: `base` as the layout gave it before (null: new in
// the layout), `live` as play left it (null: not in play), `next` as the layout gives it now.
// What the author changed wins, composite by composite; elsewhere play's state stays.
SaveableContainerXmlData MergeContainer(const SaveableContainerXmlData* base, const SaveableContainerXmlData* live,
                                        const SaveableContainerXmlData& next);
// The same for a whole scene: every list of `live` is replaced by the merge of its records.
void MergeScene(const SceneDataPersister& base, SceneDataPersister& live, const SceneDataPersister& next);

// Takes --watch out of `args`; true when it was there.
bool TakeWatchOption(std::vector<std::string>& args);
extern const char* const kWatchOptionsHelp;

}  // namespace author
