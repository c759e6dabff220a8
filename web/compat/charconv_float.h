#pragma once
// The floating-point forms of std::to_chars and std::from_chars, which the browser build's C++
// library does not have yet. Force-included into every file of that build only. The save files
// write their numbers through these, so they must give the very bytes the desktop's library
// gives: the shortest digits that read back to the same float, the nearest of them when several
// are as short, and the same refusals when reading.
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

#if !defined(ESCAPE_HAVE_FLOAT_CHARCONV)
namespace escape_charconv {

inline bool ReadsBackAs(const char* text, float v) { return std::strtof(text, nullptr) == v; }

// Shortest round-trip decimal of a finite float, as "d.ddde+XX" (what scientific gives).
inline int ShortestScientific(float v, char* out, size_t size) {
  char buf[64];
  for (int p = 0; p <= 9; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p, static_cast<double>(v));
    if (ReadsBackAs(buf, v)) return std::snprintf(out, size, "%s", buf);
    // Just above a power of two the float below is nearer than the one above, so the nearest
    // decimal of this length may miss while its neighbour reads back.
    const char* e = std::strchr(buf, 'e');
    bool neg = buf[0] == '-';
    long long m = 0;
    for (const char* c = buf + (neg ? 1 : 0); c < e; ++c)
      if (*c != '.') m = m * 10 + (*c - '0');
    int exp = std::atoi(e + 1);
    const char* best = nullptr;
    char cand[2][64];
    double bestDist = 0;
    for (int k = 0; k < 2; ++k) {
      long long n = m + (k == 0 ? -1 : 1);
      if (n <= 0) continue;
      std::snprintf(cand[k], sizeof cand[k], "%s%lld.e%d", neg ? "-" : "", n, exp - p);
      float back = std::strtof(cand[k], nullptr);
      if (back != v) continue;
      double d = std::fabs(std::strtod(cand[k], nullptr) - static_cast<double>(v));
      if (!best || d < bestDist) {
        best = cand[k];
        bestDist = d;
      }
    }
    if (best) {
      double exact = std::strtod(best, nullptr);
      std::snprintf(buf, sizeof buf, "%.*e", p, exact);
      return std::snprintf(out, size, "%s", buf);
    }
  }
  return std::snprintf(out, size, "%.8e", static_cast<double>(v));
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool NoCaseAt(const char* p, const char* last, const char* word) {
  for (; *word; ++p, ++word) {
    if (p == last) return false;
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return true;
}

// The pattern of chars_format::general (no leading '+', no white space, no hexadecimal).
template <class T>
from_chars_result Read(const char* first, const char* last, T& value) {
  const char* p = first;
  bool neg = p != last && *p == '-';
  if (neg) ++p;
  if (NoCaseAt(p, last, "inf")) {
    const char* end = p + 3;
    if (NoCaseAt(end, last, "inity")) end += 5;
    value = neg ? -HUGE_VAL : HUGE_VAL;
    return {end, errc()};
  }
  if (NoCaseAt(p, last, "nan")) {
    const char* end = p + 3;
    // "nan(chars)" takes its parenthesised part when it is whole.
    if (end != last && *end == '(') {
      const char* q = end + 1;
      while (q != last && (IsDigit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_')) ++q;
      if (q != last && *q == ')') end = q + 1;
    }
    value = neg ? -static_cast<T>(NAN) : static_cast<T>(NAN);
    return {end, errc()};
  }
  const char* digits = p;
  bool nonZero = false;
  size_t count = 0;
  while (p != last && IsDigit(*p)) nonZero |= *p++ != '0', ++count;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && IsDigit(*p)) nonZero |= *p++ != '0', ++count;
  }
  if (count == 0) return {first, errc::invalid_argument};
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  (void)digits;
  size_t n = static_cast<size_t>(p - first);
  char stackBuf[128];
  char* text = n < sizeof stackBuf ? stackBuf : static_cast<char*>(std::malloc(n + 1));
  if (!text) return {first, errc::not_enough_memory};
  std::memcpy(text, first, n);
  text[n] = 0;
  T v;
  if constexpr (sizeof(T) == sizeof(float)) v = std::strtof(text, nullptr);
  else v = std::strtod(text, nullptr);
  if (text != stackBuf) std::free(text);
  if (std::isinf(v) || (v == 0 && nonZero)) return {p, errc::result_out_of_range};
  value = v;
  return {p, errc()};
}

}  // namespace escape_charconv

inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
  char buf[64];
  int n;
  if (std::isnan(value)) n = std::snprintf(buf, sizeof buf, "%s", std::signbit(value) ? "-nan" : "nan");
  else if (std::isinf(value)) n = std::snprintf(buf, sizeof buf, "%s", value < 0 ? "-inf" : "inf");
  else if (fmt == chars_format::scientific) n = escape_charconv::ShortestScientific(value, buf, sizeof buf);
  else return {last, errc::not_supported};  // the game writes scientific only
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  std::memcpy(first, buf, static_cast<size_t>(n));
  return {first + n, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
  if (fmt != chars_format::general) return {first, errc::not_supported};
  return escape_charconv::Read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  if (fmt != chars_format::general) return {first, errc::not_supported};
  return escape_charconv::Read(first, last, value);
}
#endif

}  // namespace std
