// The save files' numbers as text, printed the same way by the desktop and the browser build:
// a test runs both and compares what they print. A digest covers a spread of a million floats
// (and every float whose significand is a power of two, where the gap to the float below is half
// the gap above); the named values and the texts read back are printed for a person to read.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/xml/xml_records.h"

namespace {

uint64_t g_digest = 1469598103934665603ull;
long g_count = 0, g_unreadable = 0;

void Digest(const std::string& text) {
  for (char c : text) g_digest = (g_digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  g_digest = (g_digest ^ '\n') * 1099511628211ull;
}

void One(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  std::string text = platform::xml::FormatFloat(f);
  Digest(text);
  ++g_count;
  auto back = platform::xml::ParseFloat(text);
  bool same = back && (std::isnan(f) ? std::isnan(*back) : std::memcmp(&*back, &f, sizeof f) == 0);
  if (!same) {
    if (++g_unreadable <= 5) std::printf("does not read back: %08x as '%s'\n", bits, text.c_str());
  }
}

}  // namespace

int main() {
  for (uint32_t sign = 0; sign < 2; ++sign)
    for (uint32_t e = 0; e < 256; ++e)
      for (uint32_t m : {0u, 1u, 2u, 0x7FFFFFu, 0x400000u}) One(sign << 31 | e << 23 | m);
  for (uint64_t b = 0; b < (1ull << 32); b += 4093) One(static_cast<uint32_t>(b));
  std::printf("floats %ld digest %016llx unreadable %ld\n", g_count, static_cast<unsigned long long>(g_digest), g_unreadable);

  const float named[] = {0.1f, 1.f / 3, 1e-7f, 123456.7f, -0.f, 0.5f, 100.f, 1e15f, 1e14f, 2.5e-5f,
                         16777216.f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f, -7.25f, 0.3f, 2.f / 3};
  for (float f : named) std::printf("%.9g -> %s\n", static_cast<double>(f), platform::xml::FormatFloat(f).c_str());
  const char* texts[] = {"0.1", "1E-07", "-0", "INF", "-INF", "NaN", "1e-50", "1e39", "3.4028236e38", "3.5e38",
                         "1e-40", "0x1p3", "1e", "1.5x", ".5", "5.", " 2 ", "+3", "++3", "-", ".", "", "1,5",
                         "inf", "nan", "1e+5", "7E2"};
  for (const char* t : texts) {
    auto v = platform::xml::ParseFloat(t);
    std::printf("'%s' -> %s\n", t, v ? platform::xml::FormatFloat(*v).c_str() : "refused");
  }
  return g_unreadable == 0 ? 0 : 1;
}
