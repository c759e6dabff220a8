// Clip loading: the length and format come from the file's header (WAV) or from its first and
// last pages (Ogg), so that loading a whole folder is cheap and the null backend knows how long
// every clip plays without decoding it.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <optional>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/media/audio.h"

namespace platform {

namespace {

constexpr size_t kHeadBytes = 64 * 1024;
constexpr size_t kTailBytes = 64 * 1024;
// Beyond any real sound: a header claiming more is damaged.
constexpr uint32_t kMaxChannels = 255;
constexpr uint32_t kMaxRate = 768000;

uint32_t U16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t U32(std::string_view b, size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}
uint64_t U64(std::string_view b, size_t at) {
  return static_cast<uint64_t>(U32(b, at)) | (static_cast<uint64_t>(U32(b, at + 4)) << 32);
}

struct Format {
  float length = 0;
  int frequency = 0;
  int channels = 0;
};

std::optional<Format> ParseWav(std::string_view head, uint64_t fileSize) {
  if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") return std::nullopt;
  size_t pos = 12;
  bool haveFmt = false;
  uint32_t channels = 0, rate = 0, byteRate = 0;
  while (pos + 8 <= head.size()) {
    std::string_view id = head.substr(pos, 4);
    uint64_t size = U32(head, pos + 4);
    if (id == "fmt ") {
      if (size < 16 || pos + 8 + 16 > head.size()) return std::nullopt;
      channels = U16(head, pos + 10);
      rate = U32(head, pos + 12);
      byteRate = U32(head, pos + 16);
      haveFmt = true;
    } else if (id == "data") {
      if (!haveFmt || channels == 0 || rate == 0 || byteRate == 0) return std::nullopt;
      if (channels > kMaxChannels || rate > kMaxRate) return std::nullopt;
      // A truncated file (or a streamed header with a placeholder size) plays what is there.
      uint64_t available = fileSize > pos + 8 ? fileSize - (pos + 8) : 0;
      if (size > available) size = available;
      return Format{static_cast<float>(static_cast<double>(size) / byteRate), static_cast<int>(rate),
                    static_cast<int>(channels)};
    }
    pos += 8 + size + (size & 1);
  }
  return std::nullopt;
}

// Offset of the payload of the Ogg page at `at`, or 0 when no whole page header is there.
size_t OggPayload(std::string_view b, size_t at) {
  if (at + 27 > b.size() || b.substr(at, 4) != "OggS" || b[at + 4] != 0) return 0;
  size_t segs = static_cast<uint8_t>(b[at + 26]);
  if (at + 27 + segs > b.size()) return 0;
  return at + 27 + segs;
}

std::optional<Format> ParseOgg(std::string_view head, std::string_view tail) {
  size_t payload = OggPayload(head, 0);
  if (!payload) return std::nullopt;
  uint32_t serial = U32(head, 14);
  std::string_view p = head.substr(payload);
  Format f;
  double granuleRate = 0;
  uint64_t preSkip = 0;
  if (p.size() >= 16 && p.substr(0, 7) == std::string_view("\x01vorbis", 7)) {
    f.channels = static_cast<uint8_t>(p[11]);
    if (U32(p, 12) > kMaxRate) return std::nullopt;
    f.frequency = static_cast<int>(U32(p, 12));
    granuleRate = f.frequency;
  } else if (p.size() >= 16 && p.substr(0, 8) == "OpusHead") {
    f.channels = static_cast<uint8_t>(p[9]);
    preSkip = U16(p, 10);
    f.frequency = 48000;  // Opus granule positions always count 48 kHz samples
    granuleRate = 48000;
  } else {
    return std::nullopt;
  }
  if (f.channels <= 0 || granuleRate <= 0) return std::nullopt;
  // The last page of the stream carries the total sample count.
  for (size_t at = tail.size() >= 27 ? tail.size() - 27 : 0;; --at) {
    if (OggPayload(tail, at) && U32(tail, at + 14) == serial) {
      uint64_t granule = U64(tail, at + 6);
      if (granule != ~0ull) {
        // Only the header pages were found: the stream is cut short.
        if (granule <= preSkip) return std::nullopt;
        f.length = static_cast<float>(static_cast<double>(granule - preSkip) / granuleRate);
        return f;
      }
    }
    if (at == 0) break;
  }
  return std::nullopt;
}

std::optional<Format> Parse(std::string_view head, std::string_view tail, uint64_t fileSize) {
  if (auto f = ParseWav(head, fileSize)) return f;
  return ParseOgg(head, tail);
}

std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, std::string path, std::string file, float length,
                                                 int frequency, int channels) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->path_ = std::move(path);
  clip->file_ = std::move(file);
  clip->length_ = length;
  clip->frequency_ = frequency;
  clip->channels_ = channels;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromFileBytes(std::string_view bytes, std::string name, std::string path,
                                                          std::string file) {
  auto f = Parse(bytes, bytes, bytes.size());
  if (!f) return nullptr;
  return Make(std::move(name), std::move(path), std::move(file), f->length, f->frequency, f->channels);
}


namespace {

// Clips already read, by file: the game's managers and the framework's read the same folders,
// and each file is read once while any of them holds its clip. An entry is used again only while
// the file keeps its size and time.
struct CachedClip {
  std::weak_ptr<const AudioClip> clip;
  std::filesystem::file_time_type time;
  uintmax_t size = 0;
};
std::map<std::string, CachedClip, std::less<>>& ClipCache() {
  static std::map<std::string, CachedClip, std::less<>> cache;
  return cache;
}
int& FileReads() {
  static int reads = 0;
  return reads;
}

}  // namespace

int AudioClip::fileReads() { return FileReads(); }

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view resourcePath) {
  auto file = Resources::Locate(resourcePath, {".wav", ".ogg"});
  if (!file) {
    Log::Error("AudioClip: no sound file for \"" + std::string(resourcePath) + "\"");
    return nullptr;
  }
  std::error_code ec, ec2;
  auto time = std::filesystem::last_write_time(*file, ec);
  auto fileSize = std::filesystem::file_size(*file, ec2);
  auto& cache = ClipCache();
  std::erase_if(cache, [](auto& kv) { return kv.second.clip.expired(); });
  if (!ec && !ec2)
    if (auto it = cache.find(*file); it != cache.end() && it->second.time == time && it->second.size == fileSize)
      if (auto clip = it->second.clip.lock(); clip && clip->path() == resourcePath) return clip;
  ++FileReads();
  std::ifstream in(*file, std::ios::binary | std::ios::ate);
  if (!in) {
    Log::Error("AudioClip: cannot open \"" + *file + "\"");
    return nullptr;
  }
  uint64_t size = static_cast<uint64_t>(in.tellg());
  std::string head(std::min<uint64_t>(size, kHeadBytes), '\0');
  in.seekg(0);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  std::string tail(std::min<uint64_t>(size, kTailBytes), '\0');
  in.seekg(static_cast<std::streamoff>(size - tail.size()));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  if (!in) {
    Log::Error("AudioClip: cannot read \"" + *file + "\"");
    return nullptr;
  }
  auto f = Parse(head, tail, size);
  if (!f) {
    Log::Error("AudioClip: \"" + *file + "\" is not a WAV or Ogg sound");
    return nullptr;
  }
  auto clip = Make(BaseName(resourcePath), std::string(resourcePath), *file, f->length, f->frequency, f->channels);
  if (!ec && !ec2) cache[*file] = CachedClip{clip, time, fileSize};
  return clip;
}

std::vector<AudioClipRef> AudioClip::LoadFolder(std::string_view folder) {
  std::vector<AudioClipRef> out;
  for (auto& path : Resources::ListFolder(folder, {".wav", ".ogg"}))
    if (auto c = Load(path)) out.push_back(std::move(c));
  return out;
}

std::map<std::string, AudioClipRef> AudioClip::LoadFolderByName(std::string_view folder) {
  std::map<std::string, AudioClipRef> out;
  for (auto& c : LoadFolder(folder)) out.emplace(c->name(), c);
  return out;
}

}  // namespace platform
