/*
 * Implements the framework's number helpers: tolerant comparison, random draws, nearest values,
 * angles, rounding and time text. The functions keep no state between calls; each random helper
 * makes one generator through GetRandom and takes all its draws from it. The unique draws share
 * one routine, and Round builds on RoundHalfToEven.
 */
#include "framework/extensions/math_ext.h"

#include <cmath>
#include <functional>
#include <limits>

namespace Brindle {

bool MathExtensions::Approximately(float a, float b) {
  // The tolerance grows with the larger operand, about 0.001 at 1000. The tiny floor keeps it
  // above zero, without which the strict comparison would call 0 and 0 different.
  float tol = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8.f);
  return std::fabs(a - b) < tol;
}

platform::Rng MathExtensions::GetRandom() {
  return platform::Rng(std::hash<std::string>{}(platform::Random::NewGuid()));
}

std::vector<int> MathExtensions::GetRandomValue(int min, int max, int count) {
  auto rng = GetRandom();
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(rng.Range(min, max));
  return out;
}

std::vector<int> MathExtensions::GetUniqueRandomValueArr(int min, int max, int count, const std::vector<int>* exception) {
  count = Clamp(count, 0, std::max(max, 0));
  // Never ask for more values than the range holds outside the exceptions: drawing would not end.
  int available = 0;
  // Walks the range rather than subtracting the exception count, so repeated or out-of-range
  // exceptions do no harm. For [0, 5) without {1, 1, 3} it finds 3 values, and a request for 10
  // returns 3.
  for (int v = min; v < max; ++v)
    if (!exception || std::find(exception->begin(), exception->end(), v) == exception->end()) ++available;
  count = std::min(count, available);
  auto rng = GetRandom();
  std::vector<int> out;
  std::set<int> seen;
  while (static_cast<int>(out.size()) < count) {
    int v = rng.Range(min, max);
    if (exception && std::find(exception->begin(), exception->end(), v) != exception->end()) continue;
    // The set detects repeats while the vector keeps the order of drawing.
    if (seen.insert(v).second) out.push_back(v);
  }
  return out;
}

std::set<int> MathExtensions::GetUniqueRandomValue(int min, int max, int count, const std::vector<int>* exception) {
  auto arr = GetUniqueRandomValueArr(min, max, count, exception);
  // The set sorts the values, so the draw order is lost here.
  return std::set<int>(arr.begin(), arr.end());
}

float MathExtensions::GetNearestPointf(float candidate, const std::vector<float>& list) {
  if (list.empty()) return candidate;
  float best = list[0];
  // The strict comparison keeps the earlier entry on a tie: 5 against {3, 7} gives 3.
  for (float v : list)
    if (std::fabs(v - candidate) < std::fabs(best - candidate)) best = v;
  return best;
}

int MathExtensions::GetNearestPointi(int candidate, const std::vector<int>& list) {
  if (list.empty()) return candidate;
  int best = list[0];
  // Widened to long long because the difference of two distant ints can overflow.
  for (int v : list)
    if (std::abs(static_cast<long long>(v) - candidate) < std::abs(static_cast<long long>(best) - candidate)) best = v;
  return best;
}

float MathExtensions::AngleBetween(float x, float y, float angleOffset) {
  float a = std::atan2(y, x) * 180.f / 3.14159265358979f + angleOffset;
  if (a < 0) a += 360.f;
  // fmod keeps the sign, so a sum below -360 needs the second correction: -490 becomes -130 here,
  // then 230.
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  return a;
}

float MathExtensions::ClampAngle(float angle, float min, float max) {
  // Corrects by a single turn, so the input should lie within one turn of the range; -30 is
  // clamped as 330.
  if (angle < 0) angle += 360.f;
  if (angle > 360.f) angle -= 360.f;
  return Clamp(angle, min, max);
}

float MathExtensions::RoundHalfToEven(float f) {
  double x = f, r = std::floor(x), diff = x - r;
  if (diff > 0.5) return static_cast<float>(r + 1);
  if (diff < 0.5) return static_cast<float>(r);
  // Reached only on an exact half, where the even neighbour wins: 2.5 gives 2, 3.5 gives 4 and
  // -2.5 gives -2.
  return static_cast<float>(std::fmod(r, 2.0) == 0 ? r : r + 1);
}

float MathExtensions::Round(float f) { return RoundHalfToEven(f * 100.f) / 100.f; }

std::string MathExtensions::SecToString(float sec) {
  long long s = static_cast<long long>(std::floor(sec));
  // The added hour keeps the remainder positive for negative times: -1 reads "59:59". Whole hours
  // are dropped, so 3725 reads "2:05".
  long long minutes = ((s % 3600) + 3600) % 3600 / 60;
  long long seconds = ((s % 60) + 60) % 60;
  std::string ss = std::to_string(seconds);
  if (ss.size() < 2) ss = "0" + ss;
  return std::to_string(minutes) + ":" + ss;
}

unsigned int IntExt::PrevPowerOfTwo(unsigned int v) {
  if (v == 0) return 0;
  unsigned int p = 1;
  while (v >>= 1) p <<= 1;
  return p;
}

}  // namespace Brindle
