#pragma once
// File access for the per-user data folder and for content. Saves are atomic: a temporary file
// beside the target is written, flushed and fsynced, then renamed over the target, so a crash
// mid-save leaves the old file whole. A set of files saved together lands whole or not at all.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Files {
 public:
  // The per-user writable folder (SDL's pref path unless overridden, e.g. by --data-dir).
  static const std::string& PersistentDataPath();
  // Names the per-user folder after its maker and program (SDL's pref path of the pair; the
  // folder "<program>-data" in the working folder when there is none). Set before the first
  // PersistentDataPath; without names the folder is "user-data" in the working folder.
  static void SetDataFolderNames(std::string organisation, std::string program);
  static void SetPersistentDataPath(std::string path);

  static bool Exists(const std::string& path);
  static bool IsDirectory(const std::string& path);
  static bool Delete(const std::string& path);
  static bool Move(const std::string& from, const std::string& to);
  static bool CreateDirectories(const std::string& path);
  // The whole file, or nothing when it is missing, unreadable or larger than maxBytes.
  static std::optional<std::string> ReadAllText(const std::string& path, size_t maxBytes = 64u << 20);
  // Atomic create-or-overwrite; false (and an error line) when it could not be written.
  static bool WriteAllText(const std::string& path, std::string_view text);
  struct FileWrite {
    std::string path;
    std::string text;
  };
  // Writes every file of the set or none of them, whatever the moment of a crash or power loss.
  // All paths must lie in one folder. Each new file is written and fsynced beside its target,
  // then a small commit record naming the set is made durable, then the files are renamed into
  // place and the record removed. False (and an error line) when the set could not be written;
  // the old files are then untouched.
  static bool WriteAllTextSet(const std::vector<FileWrite>& files);
  // Run before reading a folder written by WriteAllTextSet: a set whose commit record exists is
  // completed, one without it is dropped, and stray temporaries (also those of single writes)
  // are removed. False when a committed set could not be completed (it is tried again later).
  static bool RecoverWriteSets(const std::string& folder);
  // The commit record's file name in a folder that holds write sets.
  static constexpr std::string_view kCommitRecordName = "SaveMoment.commit";

  // Tests only: asked before a file is created for writing; a non-zero errno makes that write
  // fail as the system would (no space, read-only folder, ...). Empty to stop.
  using WriteFaultHook = std::function<int(const std::string& path)>;
  static void SetWriteFaultHook(WriteFaultHook hook);

  // Names (not paths) of the entries of a folder, sorted.
  static std::vector<std::string> ListDirectory(const std::string& path);

  static std::string Combine(std::string_view a, std::string_view b);
  template <class... R> static std::string Combine(std::string_view a, std::string_view b, R... rest) {
    return Combine(Combine(a, b), rest...);
  }
  // True for a relative path that stays inside its folder: no "..", no absolute start, no NUL.
  static bool IsSafeRelativePath(std::string_view path);
};

}  // namespace platform
