/*
 * Gathers changed paths in a pending set and hands them out as one batch. Changes come from one of
 * two sources: kernel events while fd_ is open, otherwise a scan that compares each file's stamp
 * with the last one seen. Both go through Note, which restarts the quiet time, so Poll holds a
 * batch back until changes stop, while TakePending collects and returns at once.
 */
#include "platform/core/file_watch.h"

#include <chrono>
#include <filesystem>
#include <system_error>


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

}  // namespace

double FileWatcher::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FileWatcher::FileWatcher(std::string root, Mode mode, double quietSeconds, double pollSeconds)
    : root_(std::move(root)), quiet_(quietSeconds), pollEvery_(pollSeconds) {
  if (mode == Mode::Auto) OpenEvents();
  if (fd_ >= 0) {
    AddWatches("");
  } else {
    Scan(0);  // the first scan only learns what is there
    pending_.clear();
  }
}

FileWatcher::~FileWatcher() { CloseEvents(); }

// The set keeps a path once however often it is written. A scratch file returns early, so it does
// not prolong the quiet time either.
void FileWatcher::Note(const std::string& rel, double now) {
  if (IsScratch(rel)) return;
  pending_.insert(rel);
  lastChange_ = now;
}

void FileWatcher::Scan(double now) {
  std::map<std::string, std::pair<long long, long long>> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe)) continue;
    auto t = it->last_write_time(fe);
    auto size = it->file_size(fe);
    // A file whose size cannot be read, say because it was just deleted, is left out of `found`
    // and so counts as removed if it was seen before.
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
  // With a quiet time of 0.15, changes noted at 10.00 and 10.10 come out together, at the first
  // Poll from about 10.25 on.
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
