/*
 * Draws from a 64-bit Mersenne Twister, with the global functions all sharing one generator.
 * Identifiers advance that same sequence, so making one shifts every later draw.
 */
#include "platform/core/random.h"

namespace platform {

float Rng::Value() { return std::uniform_real_distribution<float>(0.f, 1.f)(engine_); }

float Rng::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return min + (max - min) * Value();
}

int Rng::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // This distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
}

Rng& Random::Global() {
  static Rng rng{std::random_device{}()};
  return rng;
}
void Random::InitState(uint64_t seed) { Global().Seed(seed); }
float Random::Value() { return Global().Value(); }
float Random::Range(float min, float max) { return Global().Range(min, max); }
int Random::Range(int min, int maxExclusive) { return Global().Range(min, maxExclusive); }

std::string Random::NewGuid() {
  uint64_t hi = Global().Next(), lo = Global().Next();
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
  static const char* hex = "0123456789abcdef";
  std::string s;
  s.reserve(36);
  // Writes only the lowest `nibbles` hex digits, highest first, so callers shift the wanted part
  // down and needn't mask what lies above it.
  auto put = [&](uint64_t v, int nibbles) {
    for (int i = nibbles - 1; i >= 0; --i) s.push_back(hex[(v >> (i * 4)) & 0xF]);
  };
  put(hi >> 32, 8);
  s.push_back('-');
  put(hi >> 16, 4);
  s.push_back('-');
  put(hi, 4);
  s.push_back('-');
  put(lo >> 48, 4);
  s.push_back('-');
  put(lo, 12);
  return s;
}

}  // namespace platform
