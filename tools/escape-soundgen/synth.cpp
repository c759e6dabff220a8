#include "synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// xorshift64*: small, fast and the same everywhere, so a seed names one sound for good.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    if (!s) s = 1;
  }
  uint64_t Bits() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 0x2545F4914F6CDD1Dull;
  }
  double Unit() { return static_cast<double>(Bits() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Signed() { return Unit() * 2 - 1; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

double Num(const Json& j, const char* key, double fallback) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) Fail(std::string("\"") + key + "\" must be a number");
  return j[key].get<double>();
}

// A value that is a number or a [from, to] pair gliding over the layer.
struct Glide {
  double from = 0, to = 0;
  bool glides() const { return from != to; }
  // Exponential for frequencies, so a glide sounds even.
  double At(double t) const { return glides() ? from * std::pow(to / from, std::clamp(t, 0.0, 1.0)) : from; }
};

Glide GlideOf(const Json& j, const char* key, double fallback) {
  if (!j.contains(key)) return {fallback, fallback};
  const Json& v = j[key];
  if (v.is_number()) return {v.get<double>(), v.get<double>()};
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    Glide g{v[0].get<double>(), v[1].get<double>()};
    if (g.from <= 0 || g.to <= 0) Fail(std::string("\"") + key + "\" must be above 0");
    return g;
  }
  Fail(std::string("\"") + key + "\" must be a number or [from, to]");
}

// A slow random curve in [0, 1]: random points `period` seconds apart, joined smoothly.
std::vector<double> SmoothRandom(Rng& rng, double period, size_t n, int rate) {
  size_t step = std::max<size_t>(1, static_cast<size_t>(period * rate));
  std::vector<double> points(n / step + 3);
  for (auto& p : points) p = rng.Unit();
  std::vector<double> out(n);
  for (size_t i = 0; i < n; ++i) {
    size_t k = i / step;
    double f = static_cast<double>(i % step) / static_cast<double>(step);
    double w = (1 - std::cos(f * kPi)) / 2;
    out[i] = points[k] * (1 - w) + points[k + 1] * w;
  }
  return out;
}

// RBJ biquad; the coefficients follow a gliding cutoff every few samples.
class Biquad {
 public:
  Biquad(std::string type, double q, int rate) : type_(std::move(type)), q_(q), rate_(rate) {
    if (type_ != "lowpass" && type_ != "highpass" && type_ != "bandpass") Fail("unknown filter \"" + type_ + "\"");
    if (q_ <= 0) Fail("a filter's \"q\" must be above 0");
  }
  void Tune(double hz) {
    hz = std::clamp(hz, 10.0, rate_ * 0.45);
    double w = 2 * kPi * hz / rate_, cw = std::cos(w), alpha = std::sin(w) / (2 * q_);
    double b0, b1, b2;
    if (type_ == "lowpass") b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
    else if (type_ == "highpass") b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
    else b0 = alpha, b1 = 0, b2 = -alpha;  // bandpass, 0 dB at the peak
    double a0 = 1 + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
  }
  double Run(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  std::string type_;
  double q_;
  int rate_;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

void RenderLayer(const Json& layer, int rate, uint64_t seed, double soundSeconds, std::vector<double>& out);

void Oscillator(const std::string& wave, const Json& l, int rate, std::vector<double>& buf) {
  Glide hz = GlideOf(l, "hz", 440);
  double vibRate = 0, vibCents = 0;
  if (l.contains("vibrato")) {
    const Json& v = l["vibrato"];
    if (!v.is_array() || v.size() != 2) Fail("\"vibrato\" must be [rate, cents]");
    vibRate = v[0].get<double>(), vibCents = v[1].get<double>();
  }
  double phase = 0, n = static_cast<double>(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double f = hz.At(static_cast<double>(i) / n);
    if (vibCents) f *= std::pow(2.0, vibCents / 1200 * std::sin(2 * kPi * vibRate * t));
    phase += f / rate;
    phase -= std::floor(phase);
    double v;
    if (wave == "sine") v = std::sin(2 * kPi * phase);
    else if (wave == "triangle") v = 1 - 4 * std::fabs(phase - 0.5);
    else if (wave == "square") v = phase < 0.5 ? 0.7 : -0.7;
    else v = (2 * phase - 1) * 0.7;  // saw
    buf[i] = v;
  }
}

void Noise(const std::string& color, Rng& rng, std::vector<double>& buf) {
  double b0 = 0, b1 = 0, b2 = 0, brown = 0;
  for (auto& v : buf) {
    double w = rng.Signed();
    if (color == "noise") {
      v = w;
    } else if (color == "pink") {  // Paul Kellet's economy filter
      b0 = 0.99765 * b0 + w * 0.0990460;
      b1 = 0.96300 * b1 + w * 0.2965164;
      b2 = 0.57000 * b2 + w * 1.0526913;
      v = (b0 + b1 + b2 + w * 0.1848) * 0.25;
    } else {  // brown: leaky integration of white noise
      brown = brown * 0.995 + w * 0.1;
      v = brown * 1.5;
    }
  }
}

// Karplus-Strong string with a fractional-delay allpass, so the pitch is exact.
void Pluck(const Json& l, int rate, Rng& rng, std::vector<double>& buf) {
  double hz = Num(l, "hz", 440), loss = Num(l, "damp", 0.996), bright = std::clamp(Num(l, "bright", 0.6), 0.0, 1.0);
  if (hz <= 20 || hz > rate / 4.0) Fail("a pluck's \"hz\" is out of range");
  double d = rate / hz - 0.5;
  int n = static_cast<int>(std::floor(d));
  double frac = d - n;
  if (frac < 0.1) --n, frac += 1;
  double c = (1 - frac) / (1 + frac);
  std::vector<double> line(static_cast<size_t>(n));
  double lp = 0;
  for (auto& s : line) {  // the pick: noise, darker for a softer finger
    lp += (rng.Signed() - lp) * bright;
    s = lp;
  }
  size_t at = 0;
  double apX = 0, apY = 0, prev = line[0];
  for (auto& out : buf) {
    double cur = line[at];
    out = cur;
    double avg = loss * 0.5 * (cur + prev);
    prev = cur;
    double y = c * avg + apX - c * apY;
    apX = avg, apY = y;
    line[at] = y;
    at = (at + 1) % line.size();
  }
}

// Struck partials: a bell, a glass, a chime, a gem.
void Partials(const Json& l, int rate, std::vector<double>& buf) {
  double hz = Num(l, "hz", 440);
  if (!l.contains("partials") || !l["partials"].is_array()) Fail("a bell needs \"partials\": [[ratio, amp, decay], ...]");
  for (auto& p : l["partials"]) {
    if (!p.is_array() || p.size() != 3) Fail("a partial is [ratio, amp, decay]");
    double f = hz * p[0].get<double>(), a = p[1].get<double>(), dec = p[2].get<double>();
    if (f >= rate * 0.45) continue;
    for (size_t i = 0; i < buf.size(); ++i) {
      double t = static_cast<double>(i) / rate;
      buf[i] += a * std::exp(-t / dec) * std::sin(2 * kPi * f * t);
    }
  }
}

// Copies of a template layer at random (or regular) moments, each a little different.
void Events(const Json& l, int rate, Rng& rng, double soundSeconds, std::vector<double>& buf) {
  if (!l.contains("of") || !l["of"].is_object()) Fail("\"events\" needs a template layer \"of\"");
  double len = static_cast<double>(buf.size()) / rate;
  double every = Num(l, "every", 0), perSecond = Num(l, "rate", 0), jitter = Num(l, "jitter", 0);
  if (every <= 0 && perSecond <= 0) Fail("\"events\" needs \"rate\" (per second) or \"every\" (seconds)");
  const Json& vary = l.contains("vary") ? l["vary"] : Json::object();
  auto factor = [&](const char* key) {
    if (!vary.contains(key)) return 1.0;
    return rng.Range(vary[key][0].get<double>(), vary[key][1].get<double>());
  };
  double t = every > 0 ? Num(l, "first", 0) : -std::log(1 - rng.Unit()) / perSecond;
  while (t < len) {
    Json e = l["of"];
    double at = std::max(0.0, t + (jitter > 0 ? rng.Signed() * jitter : 0));
    e["at"] = at + Num(e, "at", 0);
    double hzf = factor("hz"), gf = factor("gain");
    if (e.contains("hz")) {
      if (e["hz"].is_array())
        for (auto& h : e["hz"]) h = h.get<double>() * hzf;
      else
        e["hz"] = e["hz"].get<double>() * hzf;
    }
    e["gain"] = Num(e, "gain", 1) * gf;
    if (vary.contains("len")) e["len"] = Num(e, "len", 0.1) * factor("len");
    RenderLayer(e, rate, rng.Bits(), soundSeconds, buf);
    t += every > 0 ? every : -std::log(1 - rng.Unit()) / perSecond;
  }
}

void RenderLayer(const Json& l, int rate, uint64_t seed, double soundSeconds, std::vector<double>& out) {
  if (!l.is_object() || !l.contains("type") || !l["type"].is_string()) Fail("a layer needs a \"type\"");
  std::string type = l["type"].get<std::string>();
  double at = Num(l, "at", 0), len = Num(l, "len", soundSeconds - at), gain = Num(l, "gain", 1);
  if (at < 0 || len <= 0) return;
  Rng rng(l.contains("seed") ? l["seed"].get<uint64_t>() : seed);
  std::vector<double> buf(static_cast<size_t>(std::lround(len * rate)));
  if (buf.empty()) return;
  if (type == "sine" || type == "triangle" || type == "square" || type == "saw") Oscillator(type, l, rate, buf);
  else if (type == "noise" || type == "pink" || type == "brown") Noise(type, rng, buf);
  else if (type == "pluck") Pluck(l, rate, rng, buf);
  else if (type == "bell") Partials(l, rate, buf);
  else if (type == "events") Events(l, rate, rng, soundSeconds, buf);
  else Fail("unknown layer type \"" + type + "\"");

  // Filters, in order; a "sweep" lets the first one wander slowly (wind, surf).
  std::vector<double> sweep;
  if (l.contains("sweep")) {
    const Json& s = l["sweep"];
    if (!s.is_array() || s.size() != 3) Fail("\"sweep\" must be [period, lowHz, highHz]");
    auto curve = SmoothRandom(rng, s[0].get<double>(), buf.size(), rate);
    double lo = s[1].get<double>(), hi = s[2].get<double>();
    for (auto& c : curve) c = lo * std::pow(hi / lo, c);
    sweep = std::move(curve);
  }
  if (l.contains("filter")) {
    const Json& fs = l["filter"].is_array() ? l["filter"] : Json::array({l["filter"]});
    bool first = true;
    for (auto& f : fs) {
      Biquad bq(f.value("type", "lowpass"), Num(f, "q", 0.707), rate);
      Glide hz = GlideOf(f, "hz", 1000);
      bool follows = first && !sweep.empty();
      double n = static_cast<double>(buf.size());
      for (size_t i = 0; i < buf.size(); ++i) {
        if (i % 16 == 0) bq.Tune(follows ? sweep[i] : hz.At(static_cast<double>(i) / n));
        buf[i] = bq.Run(buf[i]);
      }
      first = false;
    }
  }

  // Envelope: attack, exponential decay, optional breakpoints, slow random swell, release.
  double attack = Num(l, "attack", 0.003), decay = Num(l, "decay", 0), release = Num(l, "release", 0.006);
  std::vector<std::pair<double, double>> points;
  if (l.contains("env")) {
    for (auto& p : l["env"]) points.emplace_back(p[0].get<double>(), p[1].get<double>());
    if (points.empty()) Fail("\"env\" needs [[seconds, gain], ...]");
  }
  std::vector<double> wobble;
  double wobbleDepth = 0;
  if (l.contains("wobble")) {
    const Json& w = l["wobble"];
    if (!w.is_array() || w.size() != 2) Fail("\"wobble\" must be [period, depth]");
    wobble = SmoothRandom(rng, w[0].get<double>(), buf.size(), rate);
    wobbleDepth = w[1].get<double>();
  }
  for (size_t i = 0; i < buf.size(); ++i) {
    double t = static_cast<double>(i) / rate, left = len - t;
    double e = gain;
    if (attack > 0 && t < attack) e *= t / attack;
    if (decay > 0) e *= std::exp(-t / decay);
    if (release > 0 && left < release) e *= std::max(0.0, left / release);
    if (!points.empty()) {
      size_t k = 0;
      while (k + 1 < points.size() && points[k + 1].first <= t) ++k;
      double g = points[k].second;
      if (t < points[0].first) g = points[0].second;
      else if (k + 1 < points.size()) {
        double span = points[k + 1].first - points[k].first;
        g += (points[k + 1].second - g) * (span > 0 ? (t - points[k].first) / span : 1);
      }
      e *= g;
    }
    if (!wobble.empty()) e *= 1 - wobbleDepth + wobbleDepth * wobble[i];
    buf[i] *= e;
  }
  size_t start = static_cast<size_t>(std::lround(at * rate));
  if (out.size() < start + buf.size()) out.resize(start + buf.size());
  for (size_t i = 0; i < buf.size(); ++i) out[start + i] += buf[i];
}

// A small room: four damped combs and two allpasses (the classic Schroeder layout).
void Room(std::vector<double>& s, int rate, double mix, double size) {
  const int combs[] = {1116, 1188, 1277, 1356}, passes[] = {556, 441};
  std::vector<double> wet(s.size(), 0);
  for (int c : combs) {
    size_t n = static_cast<size_t>(c * rate / 44100);
    std::vector<double> line(n, 0);
    double store = 0;
    for (size_t i = 0, at = 0; i < s.size(); ++i, at = (at + 1) % n) {
      double y = line[at];
      store = y * 0.7 + store * 0.3;
      line[at] = s[i] + store * size;
      wet[i] += y * 0.25;
    }
  }
  for (int p : passes) {
    size_t n = static_cast<size_t>(p * rate / 44100);
    std::vector<double> line(n, 0);
    for (size_t i = 0, at = 0; i < wet.size(); ++i, at = (at + 1) % n) {
      double b = line[at];
      line[at] = wet[i] + b * 0.5;
      wet[i] = b - wet[i];
    }
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] = s[i] * (1 - mix) + wet[i] * mix;
}

}  // namespace

std::vector<float> RenderEffect(const Json& recipe, int rate) {
  if (!recipe.contains("layers") || !recipe["layers"].is_array()) Fail("a sound needs \"layers\"");
  double seconds = Num(recipe, "seconds", 0);
  if (seconds <= 0) Fail("a sound needs \"seconds\" above 0");
  double loopFade = Num(recipe, "loop", 0);
  // A loop is made longer by its blend, which the seam then takes back.
  double total = seconds + loopFade;
  std::vector<double> mix(static_cast<size_t>(std::lround(total * rate)), 0);
  Rng seeds(recipe.contains("seed") ? recipe["seed"].get<uint64_t>() : 1);
  for (auto& layer : recipe["layers"]) RenderLayer(layer, rate, seeds.Bits(), total, mix);
  mix.resize(static_cast<size_t>(std::lround(total * rate)));
  if (recipe.contains("room")) {
    const Json& r = recipe["room"];
    if (!r.is_array() || r.size() != 2) Fail("\"room\" must be [mix, size]");
    Room(mix, rate, r[0].get<double>(), r[1].get<double>());
  }
  // Level: the loudest sample lands on "peak"; a DC offset would click at every start.
  double mean = 0;
  for (double v : mix) mean += v;
  mean /= std::max<size_t>(1, mix.size());
  double peak = 0;
  for (auto& v : mix) peak = std::max(peak, std::fabs(v -= mean));
  double want = Num(recipe, "peak", 0.7);
  std::vector<float> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<float>(peak > 0 ? mix[i] * want / peak : 0);
  if (loopFade > 0) {
    BlendLoopEnds(out, 1, static_cast<size_t>(std::lround(loopFade * rate)), recipe.value("loop_blend", "power") != "linear");
  } else {
    // A one-shot starts and ends at rest.
    size_t edge = std::min(out.size() / 2, static_cast<size_t>(rate / 500));
    for (size_t i = 0; i < edge; ++i) {
      float g = static_cast<float>(i) / static_cast<float>(edge);
      out[i] *= g;
      out[out.size() - 1 - i] *= g;
    }
  }
  return out;
}

void BlendLoopEnds(std::vector<float>& s, int channels, size_t fade, bool equalPower) {
  size_t ch = static_cast<size_t>(channels), frames = s.size() / ch;
  if (fade == 0 || frames < 2 * fade) return;
  size_t keep = frames - fade;
  for (size_t i = 0; i < fade; ++i) {
    double a = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
    double in = equalPower ? std::sin(a * kPi / 2) : a, outGain = equalPower ? std::cos(a * kPi / 2) : 1 - a;
    for (size_t c = 0; c < ch; ++c)
      s[i * ch + c] = static_cast<float>(s[i * ch + c] * in + s[(keep + i) * ch + c] * outGain);
  }
  s.resize(keep * ch);
}

std::string WavBytes(const std::vector<float>& samples, int channels, int rate) {
  std::string d;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) d.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  auto u16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) d.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  d += "RIFF";
  u32(36 + bytes);
  d += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(static_cast<uint32_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint32_t>(channels * 2));
  u16(16);
  d += "data";
  u32(bytes);
  for (float f : samples) {
    long v = std::lround(std::clamp(static_cast<double>(f), -1.0, 1.0) * 32767);
    u16(static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
  }
  return d;
}

int NoteNumber(const std::string& name) {
  static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  if (name.size() < 2 || !base.count(name[0])) return -1;
  int n = base.at(name[0]);
  size_t i = 1;
  if (name[i] == '#') ++n, ++i;
  else if (name[i] == 'b') --n, ++i;
  if (i >= name.size()) return -1;
  int octave = 0;
  bool negative = name[i] == '-';
  if (negative) ++i;
  if (i >= name.size()) return -1;
  for (; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    octave = octave * 10 + (name[i] - '0');
  }
  int key = (negative ? -octave : octave) * 12 + n + 12;
  return key >= 0 && key <= 127 ? key : -1;
}

std::vector<Step> ParseNotes(const std::string& text, int beatsPerBar) {
  std::vector<Step> steps;
  double beats = 0, barStart = 0;
  int bar = 1;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    std::string tok = text.substr(i, j - i);
    i = j;
    if (tok == "|") {
      if (std::fabs(beats - barStart - beatsPerBar) > 1e-9)
        Fail("bar " + std::to_string(bar) + " has " + std::to_string(beats - barStart) + " beats, not " + std::to_string(beatsPerBar));
      barStart = beats;
      ++bar;
      continue;
    }
    size_t colon = tok.find(':');
    if (colon == std::string::npos) Fail("\"" + tok + "\" needs \":beats\"");
    Step s;
    std::string keys = tok.substr(0, colon), len = tok.substr(colon + 1);
    size_t atSign = len.find('@');
    if (atSign != std::string::npos) {
      s.velocity = std::atoi(len.c_str() + atSign + 1);
      if (s.velocity < 1 || s.velocity > 127) Fail("\"" + tok + "\": the velocity must be 1..127");
      len = len.substr(0, atSign);
    }
    char* end = nullptr;
    s.beats = std::strtod(len.c_str(), &end);
    if (len.empty() || *end || s.beats <= 0) Fail("\"" + tok + "\": the beats must be a number above 0");
    if (keys != "r") {
      size_t k = 0;
      while (k <= keys.size()) {
        size_t plus = keys.find('+', k);
        std::string name = keys.substr(k, plus == std::string::npos ? std::string::npos : plus - k);
        int key = NoteNumber(name);
        if (key < 0) Fail("\"" + name + "\" in \"" + tok + "\" is not a note");
        s.keys.push_back(key);
        if (plus == std::string::npos) break;
        k = plus + 1;
      }
    }
    beats += s.beats;
    steps.push_back(std::move(s));
  }
  return steps;
}

namespace {

int BeatsPerBar(const Json& song) { return song.value("beats_per_bar", 4); }

double StepsBeats(const std::vector<Step>& steps) {
  double b = 0;
  for (auto& s : steps) b += s.beats;
  return b;
}

void Vlq(std::string& d, uint32_t v) {
  char buf[5];
  int n = 0;
  buf[n++] = static_cast<char>(v & 0x7F);
  while (v >>= 7) buf[n++] = static_cast<char>(0x80 | (v & 0x7F));
  while (n) d.push_back(buf[--n]);
}

void Be32(std::string& d, uint32_t v) {
  for (int i = 3; i >= 0; --i) d.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct Event {
  uint32_t tick;
  int order;  // at one tick: notes off, then settings, then notes on
  std::string bytes;
};

std::string Chunk(std::vector<Event> events, uint32_t endTick) {
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
  std::string d;
  uint32_t now = 0;
  for (auto& e : events) {
    Vlq(d, e.tick - now);
    now = e.tick;
    d += e.bytes;
  }
  Vlq(d, endTick - now);
  d += std::string("\xFF\x2F\x00", 3);
  std::string c = "MTrk";
  Be32(c, static_cast<uint32_t>(d.size()));
  return c + d;
}

}  // namespace

double SongBeats(const Json& song) {
  if (!song.contains("tracks") || !song["tracks"].is_array() || song["tracks"].empty()) Fail("a song needs \"tracks\"");
  double beats = -1;
  for (auto& t : song["tracks"]) {
    double b = StepsBeats(ParseNotes(t.value("notes", ""), BeatsPerBar(song)));
    if (beats >= 0 && std::fabs(b - beats) > 1e-9)
      Fail("the tracks of a song differ in length (" + std::to_string(beats) + " and " + std::to_string(b) + " beats)");
    beats = b;
  }
  return beats;
}

size_t FramesOf(const Json& song, double beats, int rate) {
  double us = song.value("tempo_us", 800000.0);
  return static_cast<size_t>(std::llround(beats * us * rate / 1e6));
}

std::string MidiBytes(const std::vector<const Json*>& songs, const std::vector<int>& repeat, double tailBeats) {
  constexpr int kDivision = 480;
  auto ticks = [](double beats) { return static_cast<uint32_t>(std::llround(beats * kDivision)); };
  std::vector<std::vector<Event>> tracks(1);
  double start = 0;
  for (size_t si = 0; si < songs.size(); ++si) {
    const Json& song = *songs[si];
    double length = SongBeats(song);
    uint32_t us = static_cast<uint32_t>(song.value("tempo_us", 800000));
    std::string tempo("\xFF\x51\x03", 3);
    for (int i = 2; i >= 0; --i) tempo.push_back(static_cast<char>((us >> (8 * i)) & 0xFF));
    tracks[0].push_back({ticks(start), 1, tempo});
    size_t ti = 0;
    for (auto& t : song["tracks"]) {
      if (tracks.size() < ti + 2) tracks.emplace_back();
      auto& ev = tracks[ti + 1];
      int ch = t.value("channel", static_cast<int>(ti < 9 ? ti : ti + 1));
      if (ch < 0 || ch > 15) Fail("a track's \"channel\" must be 0..15");
      auto status = [&](int s) { return static_cast<char>(s | ch); };
      auto cc = [&](int num, int val) { return std::string{status(0xB0), static_cast<char>(num), static_cast<char>(std::clamp(val, 0, 127))}; };
      uint32_t at = ticks(start);
      ev.push_back({at, 1, std::string{status(0xC0), static_cast<char>(t.value("program", 0))}});
      ev.push_back({at, 1, cc(7, t.value("volume", 100))});
      ev.push_back({at, 1, cc(10, t.value("pan", 64))});
      ev.push_back({at, 1, cc(91, t.value("reverb", 40))});
      ev.push_back({at, 1, cc(93, 0)});
      int velocity = t.value("velocity", 80);
      double legato = t.value("legato", 0.98);
      auto steps = ParseNotes(t.value("notes", ""), BeatsPerBar(song));
      for (int r = 0; r < repeat[si]; ++r) {
        double b = start + r * length;
        for (auto& s : steps) {
          for (int key : s.keys) {
            int v = s.velocity ? s.velocity : velocity;
            ev.push_back({ticks(b), 2, std::string{status(0x90), static_cast<char>(key), static_cast<char>(v)}});
            ev.push_back({ticks(b + s.beats * legato), 0, std::string{status(0x80), static_cast<char>(key), 0}});
          }
          b += s.beats;
        }
      }
      ++ti;
    }
    start += length * repeat[si];
  }
  uint32_t end = ticks(start + tailBeats);
  std::string d = "MThd";
  Be32(d, 6);
  d += std::string("\x00\x01", 2);
  d.push_back(static_cast<char>((tracks.size() >> 8) & 0xFF));
  d.push_back(static_cast<char>(tracks.size() & 0xFF));
  d.push_back(static_cast<char>(kDivision >> 8));
  d.push_back(static_cast<char>(kDivision & 0xFF));
  for (auto& t : tracks) d += Chunk(t, end);
  return d;
}

}  // namespace soundgen
