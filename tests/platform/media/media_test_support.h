#pragma once
// Sound files synthesised for tests: PCM WAV tones and the header pages of Ogg streams; what
// SDL's disk driver recorded of the mixer's output.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <algorithm>

namespace media_test {

inline void PutU16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void PutU32(std::string& s, uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}
inline void PutU64(std::string& s, uint64_t v) {
  PutU32(s, static_cast<uint32_t>(v));
  PutU32(s, static_cast<uint32_t>(v >> 32));
}

struct WavOptions {
  int rate = 8000;
  int channels = 1;
  int bits = 16;
  bool extraChunkBeforeData = false;  // a "LIST" chunk, as editors write
  int truncateDataBy = 0;              // bytes cut off the end (the header still claims them)
};

// A sine tone of `seconds`.
inline std::string Wav(double seconds, WavOptions o = {}) {
  uint32_t frames = static_cast<uint32_t>(std::lround(seconds * o.rate));
  uint32_t blockAlign = static_cast<uint32_t>(o.channels * o.bits / 8);
  uint32_t dataSize = frames * blockAlign;
  std::string data;
  data.reserve(dataSize);
  for (uint32_t i = 0; i < frames; ++i) {
    double v = std::sin(i * 2 * 3.14159265358979 * 440.0 / o.rate) * 0.3;
    for (int c = 0; c < o.channels; ++c) {
      if (o.bits == 8) data.push_back(static_cast<char>(static_cast<uint8_t>(128 + v * 127)));
      else PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(v * 32767)));
    }
  }
  std::string extra;
  if (o.extraChunkBeforeData) {
    extra = "LIST";
    PutU32(extra, 5);
    extra += "INFOx";
    extra.push_back('\0');  // odd chunks are padded to an even size
  }
  std::string s = "RIFF";
  PutU32(s, static_cast<uint32_t>(4 + 24 + extra.size() + 8 + dataSize));
  s += "WAVEfmt ";
  PutU32(s, 16);
  PutU16(s, 1);
  PutU16(s, static_cast<uint32_t>(o.channels));
  PutU32(s, static_cast<uint32_t>(o.rate));
  PutU32(s, static_cast<uint32_t>(o.rate) * blockAlign);
  PutU16(s, blockAlign);
  PutU16(s, static_cast<uint32_t>(o.bits));
  s += extra;
  s += "data";
  PutU32(s, dataSize);
  s += data;
  if (o.truncateDataBy > 0) s.resize(s.size() - static_cast<size_t>(o.truncateDataBy));
  return s;
}

// One Ogg page holding one packet (no CRC: readers of lengths do not check it).
inline std::string OggPage(uint32_t serial, uint32_t seq, uint64_t granule, const std::string& packet, uint8_t type) {
  std::string s = "OggS";
  s.push_back('\0');
  s.push_back(static_cast<char>(type));
  PutU64(s, granule);
  PutU32(s, serial);
  PutU32(s, seq);
  PutU32(s, 0);
  size_t n = packet.size();
  std::string lacing;
  while (n >= 255) {
    lacing.push_back(static_cast<char>(255));
    n -= 255;
  }
  lacing.push_back(static_cast<char>(n));
  s.push_back(static_cast<char>(lacing.size()));
  s += lacing;
  s += packet;
  return s;
}

// The first and last pages of a Vorbis stream of `samples` samples at `rate`.
inline std::string OggVorbis(uint32_t rate, int channels, uint64_t samples) {
  std::string id("\x01vorbis", 7);
  PutU32(id, 0);
  id.push_back(static_cast<char>(channels));
  PutU32(id, rate);
  PutU32(id, 0);
  PutU32(id, 128000);
  PutU32(id, 0);
  id.push_back(static_cast<char>(0xB8));
  id.push_back(1);
  std::string s = OggPage(77, 0, 0, id, 2);
  s += OggPage(77, 1, 0, std::string(300, 'c'), 0);
  s += OggPage(77, 2, samples / 2, std::string(1000, 'a'), 0);
  s += OggPage(77, 3, samples, std::string(200, 'a'), 4);
  return s;
}

inline std::string OggOpus(uint16_t preSkip, uint64_t granule) {
  std::string head = "OpusHead";
  head.push_back(1);
  head.push_back(2);
  PutU16(head, preSkip);
  PutU32(head, 44100);
  PutU16(head, 0);
  head.push_back(0);
  std::string s = OggPage(9, 0, 0, head, 2);
  s += OggPage(9, 1, granule, std::string(100, 'o'), 4);
  return s;
}

// Points SDL's audio at its disk driver for the lifetime of this object: the mixer's output
// (signed 16-bit stereo, as the backend opens the device) is written to `file`, in real time.
class DiskAudio {
 public:
  explicit DiskAudio(std::string file) : file_(std::move(file)) {
    if (const char* d = std::getenv("SDL_AUDIODRIVER")) previous_ = d;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  ~DiskAudio() {
    if (previous_.empty()) unsetenv("SDL_AUDIODRIVER");
    else setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // The frames written so far (complete once the device is closed): per frame the louder
  // channel's magnitude.
  std::vector<int> Levels() const {
    std::ifstream in(file_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> out;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      auto at = [&](size_t k) {
        return std::abs(static_cast<int>(static_cast<int16_t>(static_cast<uint8_t>(bytes[k]) | (static_cast<uint8_t>(bytes[k + 1]) << 8))));
      };
      out.push_back(std::max(at(i), at(i + 2)));
    }
    return out;
  }

 private:
  std::string file_, previous_;
};

struct Recording {
  size_t heardFrames = 0;   // from the first audible frame to the last
  size_t longestGap = 0;    // the longest run of silent frames in between
};
// Silence is anything at or below `quiet` (a tone's zero crossing is a frame or two).
inline Recording Measure(const std::vector<int>& levels, int quiet = 64) {
  Recording r;
  size_t first = levels.size(), last = 0;
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i] > quiet) {
      first = std::min(first, i);
      last = i;
    }
  if (first > last) return r;
  r.heardFrames = last - first + 1;
  size_t run = 0;
  for (size_t i = first; i <= last; ++i) {
    run = levels[i] > quiet ? 0 : run + 1;
    r.longestGap = std::max(r.longestGap, run);
  }
  return r;
}

}  // namespace media_test
