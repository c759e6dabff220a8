#include "platform/core/file_watch.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// An editor's own scratch files (swap files, backups, vim's write probe) are no content.
bool IsScratch(const std::string& rel) {
  std::string leaf = rel.substr(rel.rfind('/') == std::string::npos ? 0 : rel.rfind('/') + 1);
  if (leaf.empty() || leaf[0] == '.' || leaf.back() == '~' || leaf == "4913") return true;
  for (const char* ext : {".swp", ".swx", ".swo"})
    if (leaf.ends_with(ext)) return true;
  return false;
}

std::string Join(const std::string& dir, const std::string& name) { return dir.empty() ? name : dir + "/" + name; }

}  // namespace

double FileWatcher::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FileWatcher::FileWatcher(std::string root, Mode mode, double quietSeconds, double pollSeconds)
    : root_(std::move(root)), quiet_(quietSeconds), pollEvery_(pollSeconds) {
#ifdef __linux__
  if (mode == Mode::Auto) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) Log::Warning("FileWatcher: no inotify (" + std::string(std::strerror(errno)) + "); scanning " + root_ + " instead");
  }
#else
  (void)mode;
#endif
  if (fd_ >= 0) {
    AddWatches("");
  } else {
    Scan(0);  // the first scan only learns what is there
    pending_.clear();
  }
}

FileWatcher::~FileWatcher() {
#ifdef __linux__
  if (fd_ >= 0) close(fd_);
#endif
}

void FileWatcher::AddWatches(const std::string& relDir) {
#ifdef __linux__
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
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) AddWatches(Join(relDir, it->path().filename().string()));
#else
  (void)relDir;
#endif
}

void FileWatcher::Note(const std::string& rel, double now) {
  if (IsScratch(rel)) return;
  pending_.insert(rel);
  lastChange_ = now;
}

void FileWatcher::ReadEvents(double now) {
#ifdef __linux__
  alignas(inotify_event) char buf[16384];
  while (true) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) break;
    for (char* p = buf; p < buf + n;) {
      auto* e = reinterpret_cast<inotify_event*>(p);
      p += sizeof(inotify_event) + e->len;
      if (e->mask & IN_Q_OVERFLOW) {
        // Events were lost: everything below the root may have changed.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
          if (it->is_regular_file(ec)) Note(fs::relative(it->path(), root_, ec).generic_string(), now);
        continue;
      }
      auto dir = dirs_.find(e->wd);
      if (dir == dirs_.end()) continue;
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
#else
  (void)now;
#endif
}

void FileWatcher::Scan(double now) {
  std::map<std::string, std::pair<long long, long long>> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe)) continue;
    auto t = it->last_write_time(fe);
    auto size = it->file_size(fe);
    if (fe) continue;
    found[fs::relative(it->path(), root_, fe).generic_string()] = {
        static_cast<long long>(t.time_since_epoch().count()), static_cast<long long>(size)};
  }
  for (auto& [rel, stamp] : found)
    if (auto old = seen_.find(rel); old == seen_.end() || old->second != stamp) Note(rel, now);
  for (auto& [rel, stamp] : seen_)
    if (!found.count(rel)) Note(rel, now);
  seen_ = std::move(found);
  nextScan_ = now + pollEvery_;
}

void FileWatcher::Collect(double now) {
  if (fd_ >= 0) ReadEvents(now);
  else if (now >= nextScan_) Scan(now);
}

std::vector<std::string> FileWatcher::Poll(double now) {
  Collect(now);
  if (pending_.empty() || now - lastChange_ < quiet_) return {};
  std::vector<std::string> out(pending_.begin(), pending_.end());
  pending_.clear();
  return out;
}

std::vector<std::string> FileWatcher::TakePending() {
  double now = Now();
  if (fd_ >= 0) ReadEvents(now);
  else Scan(now);
  std::vector<std::string> out(pending_.begin(), pending_.end());
  pending_.clear();
  return out;
}

}  // namespace platform
