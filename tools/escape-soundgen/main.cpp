// escape-soundgen: makes the demo's sound effects, ambience loops and music from their sources
// in content/art, so the game needs no recorded sound and the same sources always give the
// same files.
//
//   escape-soundgen SOUNDS.json OUT_RESOURCES_DIR [NAME...]
//
// With NAMEs, only the sounds whose path ends in one of them are made. SOUNDS.json:
//   { "rate": 22050, "soundfont": "/usr/share/sounds/sf2/FluidR3_GM.sf2", "music_rate": 44100,
//     "effects": [ { "path": "Sounds/FX/door_open", "seconds": 1.2, "layers": [LAYER...],
//                    "peak": 0.7, "seed": 3, "loop": 0.5, "room": [mix, size], "format": "wav" } ],
//     "music":   [ { "path": "Sounds/BGM/Qv2_Music", "notes": "music/Qv2_Music.json",
//                    "loop": true | "then": "music/Next.json", "gain": 1.0, "quality": 0 } ] }
// Effects are synthesised here (see synth.h). Music is written as MIDI from its note lists,
// rendered by FluidSynth with a General MIDI sound font (float output: no dither) and encoded by
// oggenc with a fixed serial number. A loop is rendered three times over and the middle pass
// kept, so the notes still ringing at its end are the ones heard at its start: the seam is
// the music itself. A track with "then" is rendered with that loop after it, and its last half
// second ("blend") is blended into the loop's own end, so it leads into the loop's first frame.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "synth.h"

extern char** environ;

namespace fs = std::filesystem;
using soundgen::Json;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + p.string());
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error("cannot write " + p.string());
}

// Runs a program with a fixed argument list (no shell) and waits for it.
void Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot run " + args[0] + " (scripts/install-deps.sh installs it)");
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(args[0] + " failed on " + args.back());
}

// Writes `stem`.ogg or `stem`.wav and removes the other one: the game looks for .wav first.
void Store(const fs::path& stem, const std::vector<float>& samples, int channels, int rate, bool ogg, int quality,
           const fs::path& work) {
  fs::path wav = stem.string() + ".wav", oggFile = stem.string() + ".ogg";
  fs::create_directories(stem.parent_path());
  if (!ogg) {
    Write(wav, soundgen::WavBytes(samples, channels, rate));
    fs::remove(oggFile);
    return;
  }
  fs::path tmp = work / "encode.wav";
  Write(tmp, soundgen::WavBytes(samples, channels, rate));
  // A fixed serial number and no comments: the same samples give the same bytes.
  Run({"oggenc", "-Q", "-q", std::to_string(quality), "-s", "20270", "-o", oggFile.string(), tmp.string()});
  fs::remove(wav);
}

bool Wanted(const std::string& path, const std::vector<std::string>& only) {
  if (only.empty()) return true;
  for (auto& o : only)
    if (path.size() >= o.size() && path.compare(path.size() - o.size(), o.size(), o) == 0) return true;
  return false;
}

// The largest step between neighbouring samples inside the sound, and the step across the seam.
void ReportSeam(const std::string& name, const std::vector<float>& s, int channels) {
  size_t ch = static_cast<size_t>(channels), frames = s.size() / ch;
  double inside = 0, seam = 0;
  for (size_t c = 0; c < ch; ++c) {
    for (size_t i = 1; i < frames; ++i) inside = std::max(inside, static_cast<double>(std::fabs(s[i * ch + c] - s[(i - 1) * ch + c])));
    seam = std::max(seam, static_cast<double>(std::fabs(s[c] - s[(frames - 1) * ch + c])));
  }
  std::printf("escape-soundgen: %s loops; step across the seam %.4f, largest step inside %.4f\n", name.c_str(), seam, inside);
}

void Music(const Json& m, const Json& top, const fs::path& srcDir, const fs::path& out, const fs::path& work) {
  std::string path = m.at("path").get<std::string>();
  Json song = soundgen::Json::parse(Read(srcDir / m.at("notes").get<std::string>()));
  int rate = top.value("music_rate", 44100);
  std::string font = top.value("soundfont", "/usr/share/sounds/sf2/FluidR3_GM.sf2");
  bool loop = m.value("loop", false);
  Json next;
  std::vector<const Json*> songs{&song};
  std::vector<int> repeat{loop ? 3 : 1};
  if (m.contains("then")) {
    // The next track as its loop plays it: three passes, the middle one being that loop.
    next = soundgen::Json::parse(Read(srcDir / m["then"].get<std::string>()));
    songs.push_back(&next);
    repeat.push_back(3);
  }
  double beats = soundgen::SongBeats(song);
  size_t length = soundgen::FramesOf(song, beats, rate);
  double exact = beats * song.value("tempo_us", 800000.0) * rate / 1e6;
  if (std::fabs(exact - static_cast<double>(length)) > 1e-6 || length % 64)
    throw std::runtime_error(path + ": the song is not a whole number of 64-frame blocks at this tempo and rate");
  fs::path mid = work / "song.mid", raw = work / "song.raw";
  Write(mid, soundgen::MidiBytes(songs, repeat, 8));
  // Chorus off (it is the one part with a modulation that does not repeat with the music);
  // float output, so FluidSynth adds no dither noise.
  Run({"fluidsynth", "-n", "-i", "-q", "-C", "0", "-R", "1", "-r", std::to_string(rate), "-g", "0.5", "-O", "float",
       "-T", "raw", "-F", raw.string(), font, mid.string()});
  std::string bytes = Read(raw);
  std::vector<float> all(bytes.size() / sizeof(float));
  std::memcpy(all.data(), bytes.data(), all.size() * sizeof(float));
  size_t from = loop ? length : 0;
  size_t frames = m.contains("then") || loop ? length : length + soundgen::FramesOf(song, song.value("tail_beats", 4.0), rate);
  if (all.size() < (from + frames) * 2) all.resize((from + frames) * 2, 0.f);
  std::vector<float> kept(all.begin() + static_cast<long>(from * 2), all.begin() + static_cast<long>((from + frames) * 2));
  if (m.contains("then")) {
    // The notes of the intro still ringing at its end are not those the loop starts with (the
    // loop begins with its own last bar's). So the intro's last moments blend into the end of
    // the loop's middle pass, which runs on into the loop's first frame without a seam.
    size_t nextLength = soundgen::FramesOf(next, soundgen::SongBeats(next), rate);
    size_t blend = std::min(frames / 2, static_cast<size_t>(m.value("blend", 0.5) * rate));
    size_t tail = length + 2 * nextLength - blend;
    if (all.size() < (tail + blend) * 2) throw std::runtime_error(path + ": FluidSynth rendered less than the song");
    for (size_t i = 0; i < blend; ++i) {
      float a = static_cast<float>(i + 1) / static_cast<float>(blend);
      for (size_t c = 0; c < 2; ++c) {
        float& v = kept[(frames - blend + i) * 2 + c];
        v = v * (1 - a) + all[(tail + i) * 2 + c] * a;
      }
    }
  }
  double gain = m.value("gain", 1.0), peak = 0;
  for (auto& v : kept) peak = std::max(peak, static_cast<double>(std::fabs(v *= static_cast<float>(gain))));
  if (peak > 0.99) throw std::runtime_error(path + ": the music clips (peak " + std::to_string(peak) + "); lower its \"gain\"");
  if (loop) ReportSeam(path, kept, 2);
  Store(out / path, kept, 2, rate, true, m.value("quality", 0), work);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::puts("usage: escape-soundgen SOUNDS.json OUT_RESOURCES_DIR [NAME...]");
    return 2;
  }
  fs::path src = argv[1], out = argv[2];
  std::vector<std::string> only(argv + 3, argv + argc);
  std::string current = src.string();
  char tmpl[] = "/tmp/escape-soundgen-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("escape-soundgen: mkdtemp");
    return 1;
  }
  fs::path work = tmpl;
  int count = 0;
  try {
    Json top = Json::parse(Read(src));
    int rate = top.value("rate", 22050);
    for (auto& e : top["effects"]) {
      current = e.at("path").get<std::string>();
      if (!Wanted(current, only)) continue;
      auto samples = soundgen::RenderEffect(e, rate);
      if (e.value("loop", 0.0) > 0) ReportSeam(current, samples, 1);
      Store(out / current, samples, 1, rate, e.value("format", "ogg") == "ogg", e.value("quality", 3), work);
      ++count;
    }
    for (auto& m : top["music"]) {
      current = m.at("path").get<std::string>();
      if (!Wanted(current, only)) continue;
      Music(m, top, src.parent_path(), out, work);
      ++count;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "escape-soundgen: %s: %s\n", current.c_str(), e.what());
    fs::remove_all(work);
    return 1;
  }
  fs::remove_all(work);
  std::printf("escape-soundgen: %d sounds from %s\n", count, src.string().c_str());
  return 0;
}
