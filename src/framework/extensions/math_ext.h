#pragma once
// Number helpers shared by the framework: clamping, random draws, angles, rounding, time text.
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace Brindle {

struct MathExtensions {
  template <class T>
  static T Clamp(T val, T lower, T upper) {
    if (val < lower) return lower;
    if (val > upper) return upper;
    return val;
  }
  template <class T>
  static bool IsWithin(T val, T lower, T upper) { return lower <= val && val <= upper; }
  static int Flip(int i) { return -i; }
  static float Flip(float f) { return -f; }

  // |a - b| below a relative tolerance of 1e-6, or below 8 times the smallest positive float.
  static bool Approximately(float a, float b);

  // A new generator seeded from the hash of a freshly generated identifier.
  static platform::Rng GetRandom();
  // `count` integers from [min, max), repeats allowed.
  static std::vector<int> GetRandomValue(int min, int max, int count);
  // Distinct integers from [min, max) outside `exception`; count is clamped to [0, max].
  static std::set<int> GetUniqueRandomValue(int min, int max, int count, const std::vector<int>* exception = nullptr);
  static std::vector<int> GetUniqueRandomValueArr(int min, int max, int count, const std::vector<int>* exception = nullptr);

  static float GetNearestPointf(float candidate, const std::vector<float>& list);
  static int GetNearestPointi(int candidate, const std::vector<int>& list);

  // atan2(y, x) in degrees plus the offset, in [0, 360).
  static float AngleBetween(float x, float y, float angleOffset);
  static float ClampAngle(float angle, float min, float max);

  // Nearest whole number, halves to even.
  static float RoundHalfToEven(float f);
  // Two decimals, halves to even.
  static float Round(float f);
  // "m:ss" of the time within the hour.
  static std::string SecToString(float sec);
};

struct IntExt {
  static bool IsPowerOfTwo(unsigned int x) { return x != 0 && (x & (x - 1)) == 0; }
  static unsigned int PrevPowerOfTwo(unsigned int v);
};

}  // namespace Brindle
