#pragma once
// Tells which files below a folder changed, for tools that follow an author's edits. On Linux the
// kernel reports changes (inotify, file_watch_inotify.cpp); elsewhere (file_watch_scan.cpp), or
// when that fails, the folder is scanned every `pollSeconds`. An editor's save is often several
// writes (a temporary file, a rename, a second write): changes are handed out as one batch once
// the folder has been quiet for `quietSeconds`.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class FileWatcher {
 public:
  enum class Mode { Auto, Polling };

  explicit FileWatcher(std::string root, Mode mode = Mode::Auto, double quietSeconds = 0.15, double pollSeconds = 0.25);
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  const std::string& root() const { return root_; }
  bool usesInotify() const { return fd_ >= 0; }

  // The files changed, made or removed since the last batch (paths relative to the root with '/',
  // sorted), once nothing has changed for the quiet time; empty before that. `now` is in seconds
  // of a steady clock (Now()).
  std::vector<std::string> Poll(double now);
  // Every change seen so far, without waiting for quiet: what a tool that just wrote files made.
  std::vector<std::string> TakePending();
  static double Now();

 private:
  void Collect(double now);
  void Scan(double now);
  void Note(const std::string& rel, double now);
  // The kernel's change events, where the build has them: OpenEvents sets fd_ (or leaves it -1,
  // and the folder is scanned), AddWatches follows a folder and those below it, ReadEvents notes
  // what they report.
  void OpenEvents();
  void CloseEvents();
  void AddWatches(const std::string& relDir);
  void ReadEvents(double now);

  std::string root_;
  double quiet_, pollEvery_;
  int fd_ = -1;
  std::map<int, std::string> dirs_;  // watch descriptor -> folder relative to the root
  // Polling: what each file looked like at the last scan (modification time, size).
  std::map<std::string, std::pair<long long, long long>> seen_;
  double nextScan_ = 0;
  std::set<std::string> pending_;
  double lastChange_ = 0;
};

}  // namespace platform
