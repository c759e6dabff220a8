/*
 * Reads and writes files so that a reader finds either the old or the new content. A write goes to
 * a temporary beside the target, is fsynced and then renamed; a set of files adds a commit record,
 * whose own rename decides that the set will land. RecoverWriteSets finishes a set that has a
 * record and deletes leftover temporaries, so it has to run before a folder is read and while no
 * write there is under way. The data folder path, the folder names and the fault hook are
 * process-wide statics.
 */
#include "platform/core/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/storage.h"

namespace fs = std::filesystem;

namespace platform {

namespace {
std::string& DataPathOverride() {
  static std::string p;
  return p;
}
struct FolderNames {
  std::string organisation, program;
};
FolderNames& Names() {
  static FolderNames n;
  return n;
}
}  // namespace

// Tries the override, then storage::PersistentFolder, then SDL's pref path, and last a lower-cased
// folder in the working folder. All but the override are kept in `pref`, so names set after that
// have no effect. With the program "Demo" and no pref path the result is "demo-data".
const std::string& Files::PersistentDataPath() {
  static std::string pref;
  if (!DataPathOverride().empty()) return DataPathOverride();
  if (pref.empty()) pref = storage::PersistentFolder();
  if (pref.empty()) {
    const auto& n = Names();
    char* p = n.program.empty() ? nullptr : SDL_GetPrefPath(n.organisation.c_str(), n.program.c_str());
    if (p) {
      pref = p;
      SDL_free(p);
      while (pref.size() > 1 && pref.back() == '/') pref.pop_back();
    } else {
      pref = n.program.empty() ? "user-data" : n.program + "-data";
      for (auto& ch : pref) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      CreateDirectories(pref);
    }
  }
  return pref;
}

void Files::SetDataFolderNames(std::string organisation, std::string program) {
  Names() = {std::move(organisation), std::move(program)};
}

void Files::SetPersistentDataPath(std::string path) {
  if (!path.empty()) CreateDirectories(path);
  DataPathOverride() = std::move(path);
}

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Files::IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool Files::Delete(const std::string& path) {
  std::error_code ec;
  bool removed = fs::remove(path, ec);
  if (removed) storage::Persist();
  return removed;
}

bool Files::Move(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) Log::Error("Could not move " + from + " to " + to + ": " + ec.message());
  else storage::Persist();
  return !ec;
}

bool Files::CreateDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so success is judged by
  // whether the folder is there afterwards.
  return !ec && fs::is_directory(path, ec);
}

std::optional<std::string> Files::ReadAllText(const std::string& path, size_t maxBytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  auto size = fs::file_size(path, ec);
  if (ec || size > maxBytes) {
    if (!ec) Log::Error("File too large to read: " + path);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string out;
  out.resize(static_cast<size_t>(size));
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  // The file may have shrunk since its size was taken, so the text is cut to what was really read.
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

namespace {
Files::WriteFaultHook& FaultHook() {
  static Files::WriteFaultHook h;
  return h;
}

std::string ParentOf(const std::string& path) {
  fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : ".";
}

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

// Creates `path` (which must not be in use) with `text`, flushed to the disk; 0 or the errno.
int WriteDurable(const std::string& path, std::string_view text) {
  if (FaultHook())
    if (int e = FaultHook()(path)) return e;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  const char* p = text.data();
  size_t left = text.size();
  int err = 0;
  // A write may be interrupted or take only part of the data; the loop then tries again or goes on
  // from where it stopped.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (err) ::unlink(path.c_str());
  return err;
}

// Makes the renames and removals in a folder durable.
void SyncFolder(const std::string& dir) {
  // Syncing a file does not cover its name. That lives in the folder, which is opened and synced
  // on its own.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// A temporary of a single write or of a set: "<name>.tmp-" and eight hexadecimal digits.
bool IsTemporaryName(const std::string& name) {
  size_t at = name.rfind(".tmp-");
  // The five characters of ".tmp-" and eight digits make 13. "a.sav.tmp-0012abcd" passes with `at`
  // = 5, while ".tmp-0012abcd" fails because nothing stands before the suffix.
  if (at == std::string::npos || at == 0 || name.size() - at != 13) return false;
  for (size_t i = at + 5; i < name.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Eight hexadecimal digits for a temporary's name. Not drawn from the game's seeded stream, so
// how many files a save writes never changes what the game draws next.
std::string TemporaryId() {
  static uint32_t counter = 0;
  uint64_t t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The counter sets apart calls made within one clock tick, and the process id is mixed in for
  // programs running side by side. The multiplier is odd, so different counts stay different in 32
  // bits.
  uint32_t v = static_cast<uint32_t>(t ^ (t >> 32)) ^ (static_cast<uint32_t>(::getpid()) << 16) ^ (++counter * 2654435761u);
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

constexpr std::string_view kCommitHeader = "escape-write-set 1";
constexpr std::string_view kCommitEnd = "end";

// The (temporary, target) names of a commit record, or nothing when it is not a whole record.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseCommitRecord(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kCommitHeader) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> out;
  // Only the end line makes the record whole: one cut off after some entries runs out of input and
  // gives nothing.
  while (std::getline(in, line)) {
    if (line == kCommitEnd) return out;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) return std::nullopt;
    std::string tmp = line.substr(0, tab), target = line.substr(tab + 1);
    // Only a temporary made for that very target may be renamed over it.
    if (!IsPlainFileName(target) || target == Files::kCommitRecordName || !IsTemporaryName(tmp) ||
        tmp.compare(0, target.size() + 5, target + ".tmp-") != 0)
      return std::nullopt;
    out.emplace_back(std::move(tmp), std::move(target));
  }
  return std::nullopt;
}
}  // namespace

void Files::SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

bool Files::WriteAllText(const std::string& path, std::string_view text) {
  std::string dir = ParentOf(path);
  CreateDirectories(dir);
  // A rename replaces the target in one step only within one file system, hence a temporary in the
  // same folder.
  std::string tmp = path + ".tmp-" + TemporaryId();
  int err = WriteDurable(tmp, text);
  if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
  }
  if (err) {
    Log::Error("Could not write " + path + ": " + std::strerror(err));
    return false;
  }
  SyncFolder(dir);
  storage::Persist();
  return true;
}

// Works in three stages: write the temporaries, rename the record into place, rename the
// temporaries over their targets. A failure up to the record's rename removes what was written and
// leaves the targets alone. A later one returns false but keeps the record and the remaining
// temporaries, from which RecoverWriteSets can finish.
bool Files::WriteAllTextSet(const std::vector<FileWrite>& files) {
  if (files.empty()) return true;
  std::string dir = ParentOf(files[0].path);
  // A set left half-renamed by an earlier failure lands before this one, never after it.
  std::string commit = Combine(dir, kCommitRecordName);
  // Recovery also sweeps the folder's temporaries, so it must come before this set writes its own.
  if (Exists(commit) && !RecoverWriteSets(dir)) {
    Log::Error("Could not write " + files[0].path + ": an earlier set of files could not be completed");
    return false;
  }
  if (files.size() == 1) return WriteAllText(files[0].path, files[0].text);
  // One folder is required because the record holds names without paths, and one SyncFolder call
  // has to cover all the renames.
  for (auto& f : files)
    if (ParentOf(f.path) != dir || !IsPlainFileName(NameOf(f.path))) {
      Log::Error("Could not write " + f.path + ": a set of files must share one folder");
      return false;
    }
  CreateDirectories(dir);

  std::string id = TemporaryId();
  std::vector<std::string> written;
  auto fail = [&](const std::string& what, int err) {
    Log::Error("Could not write " + what + ": " + std::strerror(err) + "; none of the " +
               std::to_string(files.size()) + " files of its set was changed");
    for (auto& t : written) ::unlink(t.c_str());
    return false;
  };
  std::string record(kCommitHeader);
  record += '\n';
  for (auto& f : files) {
    std::string tmp = f.path + ".tmp-" + id;
    if (int err = WriteDurable(tmp, f.text)) return fail(f.path, err);
    written.push_back(tmp);
    record += NameOf(tmp) + '\t' + NameOf(f.path) + '\n';
  }
  record += kCommitEnd;
  record += '\n';
  // The set is decided once the record is durable under its own name.
  std::string commitTmp = commit + ".tmp-" + id;
  if (int err = WriteDurable(commitTmp, record)) return fail(commit, err);
  written.push_back(commitTmp);
  if (::rename(commitTmp.c_str(), commit.c_str()) != 0) return fail(commit, errno);
  written.pop_back();
  // This sync must come before the first rename over a target. Otherwise a power loss could keep
  // some of the new files and lose the record that names the rest.
  SyncFolder(dir);
  written.clear();  // from here on the set is completed, now or at the next start
  for (auto& f : files) {
    std::string tmp = f.path + ".tmp-" + id;
    if (::rename(tmp.c_str(), f.path.c_str()) != 0) {
      Log::Error("Could not complete the save of " + f.path + ": " + std::strerror(errno));
      return false;  // the record stays: the next save or start completes the set
    }
  }
  // The names are durable before the record goes. Its removal needs no sync of its own: a record
  // that comes back after a crash finds every file of its set in place and is removed again.
  SyncFolder(dir);
  ::unlink(commit.c_str());
  storage::Persist();
  return true;
}

// Can be run again after a failure or a crash: files already renamed are skipped and the rest
// follow.
bool Files::RecoverWriteSets(const std::string& folder) {
  std::string commit = Combine(folder, kCommitRecordName);
  bool ok = true;
  if (Exists(commit)) {
    auto text = ReadAllText(commit, 1u << 20);
    auto set = text ? ParseCommitRecord(*text) : std::nullopt;
    if (!set) {
      // Never made durable by the writer (it renames only a whole record), so nothing relies on it.
      Log::Error("Save commit record " + commit + " cannot be used (not whole, or it names other files); it is removed and its set dropped");
      ::unlink(commit.c_str());
    } else {
      for (auto& [tmp, target] : *set) {
        std::string from = Combine(folder, tmp), to = Combine(folder, target);
        if (!Exists(from)) continue;  // already in place
        if (::rename(from.c_str(), to.c_str()) != 0) {
          Log::Error("Could not complete the save of " + to + ": " + std::strerror(errno));
          ok = false;
          break;
        }
      }
      // Synced before the record is unlinked, so the record cannot vanish from the disk while a
      // rename it describes is still unsaved. It runs after a failure too, to keep the renames
      // that worked.
      SyncFolder(folder);
      if (ok) {
        ::unlink(commit.c_str());
        SyncFolder(folder);
        storage::Persist();
      }
    }
  }
  // Temporaries not yet renamed hold the only copy of the committed content, so the sweep below
  // must not run.
  if (!ok) return false;
  int removed = 0;
  for (const std::string& name : ListDirectory(folder)) {
    if (!IsTemporaryName(name)) continue;
    std::string path = Combine(folder, name);
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link or folder that happens to have such a
    // name is kept.
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  if (removed) {
    SyncFolder(folder);
    storage::Persist();
    Log::Info("Removed " + std::to_string(removed) + " unfinished save file(s) from " + folder);
  }
  return true;
}

std::vector<std::string> Files::ListDirectory(const std::string& path) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Combine("a/", "/b") gives "a/b": leading slashes of `b` are dropped, so an absolute second part
// still lands below the first. With an empty `a`, `b` comes back as it is.
std::string Files::Combine(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  if (out.back() != '/') out += '/';
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  out += b;
  return out;
}

bool Files::IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) return false;
  if (path.size() > 1 && path[1] == ':') return false;
  size_t i = 0;
  // Compares whole segments, so "a/../b" is refused while "a..b/c" passes. Only the text is
  // tested; links on the disk are not looked at.
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (path.substr(i, j - i) == "..") return false;
    i = j + 1;
  }
  return true;
}

}  // namespace platform
