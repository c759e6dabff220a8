// The file watcher's change events from the kernel (inotify): every folder below the root is
// watched, new folders as they come.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/file_watch.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string Join(const std::string& dir, const std::string& name) { return dir.empty() ? name : dir + "/" + name; }

}  // namespace

void FileWatcher::OpenEvents() {
  // Non-blocking, because ReadEvents reads until nothing is left and would otherwise hang its
  // caller on the last read.
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) Log::Warning("FileWatcher: no inotify (" + std::string(std::strerror(errno)) + "); scanning " + root_ + " instead");
}

void FileWatcher::CloseEvents() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

// Recurses because an inotify watch covers only the entries directly in its folder. A folder that
// cannot be watched is logged and skipped with all below it.
void FileWatcher::AddWatches(const std::string& relDir) {
  const std::string dir = relDir.empty() ? root_ : root_ + "/" + relDir;
  constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_DELETE_SELF | IN_ONLYDIR;
  int wd = inotify_add_watch(fd_, dir.c_str(), kMask);
  if (wd < 0) {
    Log::Warning("FileWatcher: cannot watch " + dir + ": " + std::strerror(errno));
    return;
  }
  dirs_[wd] = relDir;
  std::error_code ec;
  // The watch is added before the folder is listed, so a subfolder made meanwhile shows up in the
  // listing, as an event, or both. Symlinked folders are not followed, which keeps a link back up
  // the tree from recursing for ever.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) AddWatches(Join(relDir, it->path().filename().string()));
}

void FileWatcher::ReadEvents(double now) {
  alignas(inotify_event) char buf[16384];
  while (true) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) break;
    for (char* p = buf; p < buf + n;) {
      auto* e = reinterpret_cast<inotify_event*>(p);
      // The name after the header is padded and `len` counts the padding, so this step lands
      // exactly on the next event.
      p += sizeof(inotify_event) + e->len;
      // An overflow event carries the descriptor -1, which is not in dirs_, so it has to be
      // handled before the lookup.
      if (e->mask & IN_Q_OVERFLOW) {
        // Events were lost: everything below the root may have changed.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
          if (it->is_regular_file(ec)) Note(fs::relative(it->path(), root_, ec).generic_string(), now);
        continue;
      }
      auto dir = dirs_.find(e->wd);
      if (dir == dirs_.end()) continue;
      // After IN_DELETE_SELF the kernel also sends IN_IGNORED for the same watch; that one finds
      // no entry left and is skipped by the lookup.
      if (e->mask & (IN_DELETE_SELF | IN_IGNORED)) {
        dirs_.erase(dir);
        continue;
      }
      if (e->len == 0) continue;
      std::string rel = Join(dir->second, e->name);
      if (e->mask & IN_ISDIR) {
        // A new folder: watch it, and count what was written into it before the watch began.
        if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
          AddWatches(rel);
          std::error_code ec;
          for (auto it = fs::recursive_directory_iterator(root_ + "/" + rel, ec); !ec && it != fs::recursive_directory_iterator();
               it.increment(ec))
            if (it->is_regular_file(ec)) Note(fs::relative(it->path(), root_, ec).generic_string(), now);
        }
        continue;
      }
      Note(rel, now);
    }
  }
}

}  // namespace platform
