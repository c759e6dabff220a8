#pragma once
// "Did you mean ...?" for a name that is not known: the closest known name within a small edit
// distance, so a typo points at its fix and an unrelated name suggests nothing.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Edit distance (insertions, deletions, substitutions; case counts as half a change so that
// "clickable" finds "Clickable" before "Clickables").
inline double EditDistance(std::string_view a, std::string_view b) {
  std::vector<double> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = static_cast<double>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = static_cast<double>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      char x = a[i - 1], y = b[j - 1];
      double sub = x == y ? 0 : (std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)) ? 0.5 : 1);
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + sub});
    }
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

// "Scene7" and "Scene1" are two names of one series, not a typo of each other.
inline bool OnlyNumbersDiffer(std::string_view a, std::string_view b) {
  auto letters = [](std::string_view s) {
    std::string out;
    for (char c : s)
      if (!std::isdigit(static_cast<unsigned char>(c))) out += c;
    return out;
  };
  return letters(a) == letters(b);
}

// The known name closest to `name` when it is near enough (a third of its length, at least one
// change, at most three), else empty.
template <class Names>
std::string ClosestName(std::string_view name, const Names& known) {
  const double limit = std::clamp(static_cast<double>(name.size()) / 3.0, 1.0, 3.0);
  std::string best;
  double bestDistance = limit + 0.01;
  for (const auto& k : known) {
    std::string_view cand(k);
    if (cand == name || cand.empty() || OnlyNumbersDiffer(name, cand)) continue;
    double d = EditDistance(name, cand);
    if (d < bestDistance) {
      bestDistance = d;
      best = std::string(cand);
    }
  }
  return best;
}

// " (did you mean 'X'?)" or nothing.
template <class Names>
std::string DidYouMean(std::string_view name, const Names& known) {
  std::string best = ClosestName(name, known);
  return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

}  // namespace platform
