// escape-artgen: draws the demo's art from SVG and a manifest, so the demo needs nothing from
// outside and the same sources always give the same files (escape-soundgen makes the sounds).
//
//   escape-artgen [--all] [--no-optimise] MANIFEST.json OUT_RESOURCES_DIR
//   escape-artgen --check MANIFEST.json RESOURCES_DIR
//
// Manifest: { "images": [ { "path": "BG/BG_Hall", "size": [w, h], "svg": "svg/BG/Hall.svg",
//                           "top": "RRGGBBAA", "bottom": "RRGGBBAA", "outdoors": false,
//                           "shapes": [SHAPE...] } ],
//             "sheets": [ { "path": "Sheets/Items", "sprites": [ { "name": "Key_Brass",
//                           "size": [w, h], "svg": "svg/Items/Key_Brass.svg", "shapes": [SHAPE...] } ] } ] }
// SHAPE: { "kind": "rect" | "ellipse" | "frame" | "glow", "rect": [x, y, w, h] (pixels from the top left),
//          "color": "RRGGBBAA" }
// An entry with "svg" (a path under the manifest's folder) is drawn from that document, fitted to
// its size; one without is drawn in the house style from its gradient and shapes. Sheets are
// written twice: Foo.png (+ Foo.pageN.png) and Foo@2x.* at twice the pixels for high-DPI screens.
// Every PNG is then recompressed by optipng, and RESOURCES/art.hashes records what each entry
// was drawn from; --check compares that record with the sources and the files and draws nothing.
// A run keeps the entries whose sources and files are still those recorded (drawing them again
// would give the same bytes), so adding one room redraws one picture; --all draws everything.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "art_hashes.h"
#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/ui/pixel_canvas.h"
#include "svg_raster.h"
#include "svg_style.h"

extern char** environ;

using platform::Json;
using platform::PixelCanvas;

namespace {

// Bump when the drawing or packing changes in a way the SVG text does not show (padding, page
// size, the 2x set), so that the committed art is known to be stale.
constexpr const char* kPipeline = "artgen pipeline 2: pad 2, pages 2048x4096, scales 1 2";

struct Context {
  std::string artDir;  // the manifest's folder: "svg" paths are relative to it
  std::string out;     // the Resources folder written
  bool optimise = true;
  std::vector<std::string> written;    // PNGs waiting for optipng
  std::vector<artgen::ArtRecord> records;
  // What the last run recorded (art.hashes), for keeping the entries whose sources and files
  // have not changed since; empty with --all.
  std::vector<artgen::ArtRecord> previous;
  int kept = 0;
};

std::string FileHash(const std::string& file);

// The record of an entry's source hash. Files written without optipng are not what `make art`
// gives, so they are recorded under another hash: --check reports them, and an optimising run
// draws them again.
std::string SourceHash(const Context& c, const std::string& source) {
  return artgen::Sha256Hex(c.optimise ? source : source + "\nnot optimised");
}

// Keeps an entry drawn by an earlier run from the same sources, when every file it wrote is
// still the file it recorded: drawing and optimising it again would give the same bytes.
bool KeepUnchanged(Context& c, const std::string& entry, const std::string& sourceHash) {
  auto it = std::find_if(c.previous.begin(), c.previous.end(),
                         [&](const artgen::ArtRecord& r) { return r.entry == entry && r.sourceHash == sourceHash; });
  if (it == c.previous.end() || it->files.empty()) return false;
  for (auto& [rel, hash] : it->files)
    if (FileHash(platform::Files::Combine(c.out, rel)) != hash) return false;
  c.records.push_back(*it);
  ++c.kept;
  return true;
}

// A member of an entry, or null when it has none (operator[] of a const json must not miss).
const Json& Field(const Json& j, const char* key) {
  static const Json none;
  if (!j.is_object()) return none;
  auto it = j.find(key);
  return it == j.end() ? none : *it;
}
std::string Text(const Json& j, const char* key) {
  const Json& v = Field(j, key);
  return v.is_string() ? v.get<std::string>() : "";
}

int Size(const Json& j, size_t i) {
  const Json& s = Field(j, "size");
  return s.is_array() && s.size() == 2 && s[i].is_number() ? s[i].get<int>() : 0;
}

// The document an image or sprite is drawn from: its own SVG file, or one in the house style.
bool EntrySvg(const Context& c, const Json& entry, bool sprite, std::string& svg, std::string& error) {
  if (!entry.contains("svg")) {
    svg = sprite ? artgen::SpriteSvg(entry) : artgen::BackgroundSvg(entry);
    return true;
  }
  std::string rel = Text(entry, "svg");
  if (rel.empty() || !platform::Files::IsSafeRelativePath(rel) || !rel.ends_with(".svg")) {
    error = "\"svg\" must be a path to an .svg file inside " + c.artDir;
    return false;
  }
  auto text = platform::Files::ReadAllText(platform::Files::Combine(c.artDir, rel));
  if (!text) {
    error = rel + " cannot be read";
    return false;
  }
  if (auto why = artgen::SvgRefusal(*text); !why.empty()) {
    error = rel + ": " + why;
    return false;
  }
  svg = std::move(*text);
  return true;
}

bool Save(Context& c, const PixelCanvas& s, const std::string& rel) {
  std::string file = platform::Files::Combine(c.out, rel);
  if (!s.SavePng(file)) {
    std::fprintf(stderr, "escape-artgen: cannot write %s\n", file.c_str());
    return false;
  }
  c.written.push_back(rel);
  return true;
}

// The source side of an image: everything its pixels depend on.
std::string ImageSource(const Json& j, const std::string& svg) {
  return std::string(kPipeline) + "\nimage " + Text(j, "path") + " " + std::to_string(Size(j, 0)) + "x" +
         std::to_string(Size(j, 1)) + "\n" + svg;
}

bool Image(Context& c, const Json& j) {
  const std::string path = Text(j, "path");
  const int w = Size(j, 0), h = Size(j, 1);
  std::string svg, error;
  artgen::Pixels px;
  if (path.empty() || w <= 0 || h <= 0) {
    std::fprintf(stderr, "escape-artgen: an image needs a \"path\" and a \"size\" [w, h] (%s)\n", j.dump().substr(0, 80).c_str());
    return false;
  }
  if (!EntrySvg(c, j, false, svg, error)) {
    std::fprintf(stderr, "escape-artgen: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  const std::string sourceHash = SourceHash(c, ImageSource(j, svg));
  if (KeepUnchanged(c, path, sourceHash)) return true;
  if (!artgen::RasteriseSvg(svg, w, h, px, error)) {
    std::fprintf(stderr, "escape-artgen: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  PixelCanvas s(w, h);
  s.Put(0, 0, w, h, px.rgba.data());
  c.records.push_back({path, sourceHash, {{path + ".png", ""}}});
  return Save(c, s, path + ".png");
}

// Frames sit 2 px (at 1x) inside their cells, the padding filled with copies of their edge
// pixels, so that filtering at a frame's border never takes in a neighbour's colour or a seam.
constexpr int kPad = 2;
constexpr int kPageWidth = 2048, kPageHeight = 4096;

struct Placed {
  const Json* sprite;
  const std::string* svg;
  size_t order;  // place in the manifest
  int page, x, y, w, h;  // the frame, without its padding
};

// Shelf packing, tallest first (manifest order among equals), into pages of at most kPageWidth x
// kPageHeight: a texture every graphics driver and browser takes. A sheet that outgrows one
// page goes on in Foo.page1.png, Foo.page2.png, ...
bool Pack(std::vector<Placed>& placed, int pad, std::vector<std::pair<int, int>>& pageSizes) {
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.h > b.h; });
  pageSizes.assign(1, {1, 1});
  int page = 0, x = 0, y = 0, shelf = 0;
  for (auto& p : placed) {
    const int cw = p.w + 2 * pad, ch = p.h + 2 * pad;
    if (cw > kPageWidth || ch > kPageHeight) return false;
    if (x + cw > kPageWidth) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    if (y + ch > kPageHeight) {
      ++page;
      pageSizes.emplace_back(1, 1);
      x = y = shelf = 0;
    }
    p.page = page;
    p.x = x + pad;
    p.y = y + pad;
    x += cw;
    shelf = std::max(shelf, ch);
    // A page is only as large as its cells reach.
    auto& size = pageSizes[static_cast<size_t>(page)];
    size = {std::max(size.first, x), std::max(size.second, y + ch)};
  }
  // The list keeps the manifest's order, whatever the packing.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.order < b.order; });
  return true;
}

void PutPadded(PixelCanvas& page, const Placed& p, const artgen::Pixels& px, int pad) {
  page.Put(p.x, p.y, p.w, p.h, px.rgba.data());
  std::vector<uint8_t> row(static_cast<size_t>(p.w + 2 * pad) * 4);
  auto pixel = [&](int x, int y) {
    x = std::clamp(x, 0, p.w - 1);
    y = std::clamp(y, 0, p.h - 1);
    return px.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(p.w) + static_cast<size_t>(x)) * 4;
  };
  auto padRow = [&](int y) {  // y in frame rows, -pad .. h + pad - 1
    for (int x = -pad; x < p.w + pad; ++x) std::memcpy(&row[static_cast<size_t>(x + pad) * 4], pixel(x, y), 4);
    page.Put(p.x - pad, p.y + y, p.w + 2 * pad, 1, row.data());
  };
  for (int y = -pad; y < 0; ++y) padRow(y);
  for (int y = p.h; y < p.h + pad; ++y) padRow(y);
  for (int y = 0; y < p.h; ++y) {
    for (int x = 1; x <= pad; ++x) {
      page.Put(p.x - x, p.y + y, 1, 1, pixel(0, y));
      page.Put(p.x + p.w - 1 + x, p.y + y, 1, 1, pixel(p.w - 1, y));
    }
  }
}

// One scale of a sheet: Foo.png / Foo@2x.png, their further pages and the frame list.
bool SheetAtScale(Context& c, const std::string& path, const std::vector<Placed>& sprites, int scale, artgen::ArtRecord& record) {
  std::vector<Placed> placed = sprites;
  for (auto& p : placed) {
    p.w *= scale;
    p.h *= scale;
  }
  const int pad = kPad * scale;
  std::vector<std::pair<int, int>> sizes;
  if (!Pack(placed, pad, sizes)) {
    std::fprintf(stderr, "escape-artgen: a sprite of %s does not fit one %d x %d page at %dx\n", path.c_str(), kPageWidth,
                 kPageHeight, scale);
    return false;
  }
  std::vector<std::unique_ptr<PixelCanvas>> pages;
  for (auto& [w, h] : sizes) pages.push_back(std::make_unique<PixelCanvas>(w, h));
  Json frames = Json::array();
  bool ok = true;
  for (auto& p : placed) {
    const std::string name = Text(*p.sprite, "name");
    artgen::Pixels px;
    std::string error;
    if (!artgen::RasteriseSvg(*p.svg, p.w, p.h, px, error)) {
      std::fprintf(stderr, "escape-artgen: sprite %s of %s: %s\n", name.c_str(), path.c_str(), error.c_str());
      ok = false;
      continue;
    }
    PutPadded(*pages[static_cast<size_t>(p.page)], p, px, pad);
    Json frame{{"name", name}, {"rect", Json::array({p.x, p.y, p.w, p.h})}};
    if (p.page > 0) frame["page"] = p.page;
    frames.push_back(frame);
  }
  const std::string base = path + (scale == 1 ? "" : "@" + std::to_string(scale) + "x");
  for (size_t i = 0; i < pages.size(); ++i) {
    std::string rel = i == 0 ? base + ".png" : base + ".page" + std::to_string(i) + ".png";
    ok = Save(c, *pages[i], rel) && ok;
    record.files.emplace_back(rel, "");
  }
  // Pages an earlier, larger sheet left behind would only be loaded for nothing.
  for (size_t i = pages.size(); i < 64; ++i) {
    std::string stale = platform::Files::Combine(c.out, base + ".page" + std::to_string(i) + ".png");
    if (platform::Files::Exists(stale)) platform::Files::Delete(stale);
  }
  Json meta{{"frames", frames}};
  if (scale != 1) meta["scale"] = scale;
  ok = ok && platform::Files::WriteAllText(platform::Files::Combine(c.out, base + ".sheet.json"), meta.dump(1) + "\n");
  record.files.emplace_back(base + ".sheet.json", "");
  return ok;
}

// The source side of a sheet: every sprite's name, size and document, in manifest order.
bool SheetSource(const Context& c, const Json& j, std::vector<std::string>& svgs, std::string& source) {
  const std::string path = Text(j, "path");
  source = std::string(kPipeline) + "\nsheet " + path + "\n";
  bool ok = true;
  for (auto& sp : Field(j, "sprites")) {
    std::string svg, error;
    const std::string name = Text(sp, "name");
    const int w = Size(sp, 0), h = Size(sp, 1);
    if (w <= 0 || h <= 0 || name.empty()) {
      std::fprintf(stderr, "escape-artgen: sprite \"%s\" of %s needs a name and a size [w, h]\n", name.c_str(), path.c_str());
      ok = false;
    } else if (!EntrySvg(c, sp, true, svg, error)) {
      std::fprintf(stderr, "escape-artgen: sprite %s of %s: %s\n", name.c_str(), path.c_str(), error.c_str());
      ok = false;
    }
    source += "sprite " + name + " " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(svg.size()) + "\n" + svg;
    svgs.push_back(std::move(svg));
  }
  return ok;
}

bool Sheet(Context& c, const Json& j) {
  const std::string path = Text(j, "path");
  std::vector<std::string> svgs;
  std::string source;
  if (!SheetSource(c, j, svgs, source)) return false;
  const std::string sourceHash = SourceHash(c, source);
  if (KeepUnchanged(c, path, sourceHash)) return true;
  std::vector<Placed> sprites;
  size_t i = 0;
  for (auto& sp : Field(j, "sprites")) {
    sprites.push_back({&sp, &svgs[i], i, 0, 0, 0, Size(sp, 0), Size(sp, 1)});
    ++i;
  }
  artgen::ArtRecord record{path, sourceHash, {}};
  bool ok = SheetAtScale(c, path, sprites, 1, record);
  ok = SheetAtScale(c, path, sprites, 2, record) && ok;
  c.records.push_back(std::move(record));
  return ok;
}

// optipng, at most two at a time, with fixed settings: the same input always gives the same file.
bool Optimise(const Context& c) {
  std::vector<pid_t> running;
  bool ok = true;
  auto waitOne = [&] {
    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    if (pid <= 0) return;
    std::erase(running, pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  };
  for (auto& rel : c.written) {
    std::string file = platform::Files::Combine(c.out, rel);
    std::vector<std::string> args = {"optipng", "-quiet", "-o1", "-strip", "all", "--", file};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    while (running.size() >= 2) waitOne();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "optipng", nullptr, nullptr, argv.data(), environ) != 0) {
      std::fprintf(stderr, "escape-artgen: cannot run optipng (scripts/install-deps.sh installs it)\n");
      ok = false;
      break;
    }
    running.push_back(pid);
  }
  while (!running.empty()) waitOne();
  if (!ok) std::fprintf(stderr, "escape-artgen: optipng failed\n");
  return ok;
}

std::string FileHash(const std::string& file) {
  auto bytes = platform::Files::ReadAllText(file, 256u << 20);
  return bytes ? artgen::Sha256Hex(*bytes) : "";
}

// The record against the sources and the files, drawing nothing. Each fault is one line.
int Check(Context& c, const Json& manifest) {
  std::string error;
  std::vector<artgen::ArtRecord> recorded;
  std::string hashFile = platform::Files::Combine(c.out, "art.hashes");
  auto text = platform::Files::ReadAllText(hashFile);
  if (!text) {
    std::fprintf(stderr, "escape-artgen: %s is missing: run make art\n", hashFile.c_str());
    return 1;
  }
  if (!artgen::ParseArtHashes(*text, recorded, error)) {
    std::fprintf(stderr, "escape-artgen: %s: %s\n", hashFile.c_str(), error.c_str());
    return 1;
  }
  std::vector<std::pair<std::string, std::string>> expected;  // entry, source hash
  bool sourcesOk = true;
  for (auto& j : Field(manifest, "images")) {
    std::string svg;
    if (!EntrySvg(c, j, false, svg, error)) {
      std::fprintf(stderr, "escape-artgen: %s: %s\n", Text(j, "path").c_str(), error.c_str());
      sourcesOk = false;
      continue;
    }
    expected.emplace_back(Text(j, "path"), artgen::Sha256Hex(ImageSource(j, svg)));
  }
  for (auto& j : Field(manifest, "sheets")) {
    std::vector<std::string> svgs;
    std::string source;
    if (!SheetSource(c, j, svgs, source)) {
      sourcesOk = false;
      continue;
    }
    expected.emplace_back(Text(j, "path"), artgen::Sha256Hex(source));
  }
  int faults = sourcesOk ? 0 : 1;
  for (auto& [entry, hash] : expected) {
    auto it = std::find_if(recorded.begin(), recorded.end(), [&](const artgen::ArtRecord& r) { return r.entry == entry; });
    if (it == recorded.end()) {
      std::fprintf(stderr, "escape-artgen: %s has no art drawn yet: run make art\n", entry.c_str());
      ++faults;
    } else if (it->sourceHash != hash) {
      std::fprintf(stderr, "escape-artgen: %s changed since its art was drawn: run make art\n", entry.c_str());
      ++faults;
    }
  }
  for (auto& r : recorded) {
    if (std::none_of(expected.begin(), expected.end(), [&](auto& e) { return e.first == r.entry; })) {
      std::fprintf(stderr, "escape-artgen: art.hashes lists %s, which the manifest no longer has: run make art\n", r.entry.c_str());
      ++faults;
    }
    for (auto& [rel, hash] : r.files)
      if (FileHash(platform::Files::Combine(c.out, rel)) != hash) {
        std::fprintf(stderr, "escape-artgen: %s is not the file drawn from %s: run make art\n", rel.c_str(), r.entry.c_str());
        ++faults;
      }
  }
  if (faults) return 1;
  std::printf("escape-artgen: the art of %zu entries matches its sources\n", expected.size());
  return 0;
}


}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool check = false, optimise = true, all = false;
  std::erase_if(args, [&](const std::string& a) {
    if (a == "--check") return check = true;
    if (a == "--all") return all = true;
    if (a == "--no-optimise") return !(optimise = false);
    return false;
  });
  if (args.size() != 2) {
    std::puts("usage: escape-artgen [--all] [--no-optimise] MANIFEST.json OUT_RESOURCES_DIR\n"
              "       escape-artgen --check MANIFEST.json RESOURCES_DIR");
    return 2;
  }
  auto text = platform::Files::ReadAllText(args[0]);
  auto manifest = text ? platform::ParseJson(*text, args[0]) : std::nullopt;
  if (!manifest) {
    std::fprintf(stderr, "escape-artgen: cannot read %s\n", args[0].c_str());
    return 1;
  }
  Context c;
  auto slash = args[0].rfind('/');
  c.artDir = slash == std::string::npos ? "." : args[0].substr(0, slash);
  c.out = args[1];
  c.optimise = optimise;
  if (check) return Check(c, *manifest);
  if (!all) {
    // A missing or unreadable record only means that everything is drawn.
    std::string error;
    if (auto recorded = platform::Files::ReadAllText(platform::Files::Combine(c.out, "art.hashes")))
      if (!artgen::ParseArtHashes(*recorded, c.previous, error)) c.previous.clear();
  }
  bool ok = true;
  int count = 0;
  for (auto& j : (*manifest)["images"]) ok &= Image(c, j), ++count;
  for (auto& j : (*manifest)["sheets"]) ok &= Sheet(c, j), ++count;
  if (ok && c.optimise) ok = Optimise(c);
  if (ok) {
    for (auto& r : c.records)
      for (auto& [rel, hash] : r.files) hash = FileHash(platform::Files::Combine(c.out, rel));
    ok = platform::Files::WriteAllText(platform::Files::Combine(c.out, "art.hashes"), artgen::FormatArtHashes(c.records));
  }
  std::printf("escape-artgen: %d entries from %s (%d drawn, %d unchanged since the last run)\n", count,
              args[0].c_str(), count - c.kept, c.kept);
  return ok ? 0 : 1;
}

