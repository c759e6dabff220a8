#pragma once
// File access for the per-user data folder and for content. Saves are atomic: a temporary file
// beside the target is written, flushed and fsynced, then renamed over the target, so a crash
// mid-save leaves the old file whole.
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
