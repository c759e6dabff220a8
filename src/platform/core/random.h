#pragma once
// Random numbers. `Rng` is a seedable generator; `Random` is the global one that every service
// uses, so seeding it once (Random::InitState) makes a whole run repeatable.
#include <cstdint>
#include <random>
#include <string>

namespace platform {

class Rng {
 public:
  explicit Rng(uint64_t seed = 0x5eed) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  float Value();                           // [0, 1]
  float Range(float min, float max);       // [min, max]
  int Range(int min, int maxExclusive);    // [min, maxExclusive); min when the range is empty
  uint64_t Next() { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

class Random {
 public:
  static void InitState(uint64_t seed);
  static float Value();
  static float Range(float min, float max);
  static int Range(int min, int maxExclusive);
  static Rng& Global();
  // A version-4 identifier in the standard 36-character hyphenated form.
  static std::string NewGuid();
};

}  // namespace platform
