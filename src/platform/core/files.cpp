#include "platform/core/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/random.h"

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

const std::string& Files::PersistentDataPath() {
  static std::string pref;
  if (!DataPathOverride().empty()) return DataPathOverride();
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
  return fs::remove(path, ec);
}

bool Files::Move(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) Log::Error("Could not move " + from + " to " + to + ": " + ec.message());
  return !ec;
}

bool Files::CreateDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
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
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

bool Files::WriteAllText(const std::string& path, std::string_view text) {
  fs::path target(path);
  if (target.has_parent_path()) CreateDirectories(target.parent_path().string());
  std::string tmp = path + ".tmp-" + Random::NewGuid().substr(0, 8);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Could not write " + path + ": " + std::strerror(errno));
    return false;
  }
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    Log::Error("Could not write " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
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
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (path.substr(i, j - i) == "..") return false;
    i = j + 1;
  }
  return true;
}

}  // namespace platform
