/*
 * Compares, trims and shortens text without changing its input. Matches sends its Match and
 * NotEqual modes through IsEqual, so those ignore letter case, while its other modes compare exact
 * bytes. CheckEquals compares standardized copies, so outer whitespace is ignored as well.
 */
#include "framework/extensions/string_ext.h"

#include <cctype>

namespace Brindle {

namespace {
// tolower needs a value in the unsigned char range, and bytes above 127 are negative where char is
// signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

bool StringExt::IsEqual(std::string_view lhs, std::string_view rhs) {
  // Two empty strings count as different here, so NotEqual accepts them, although CheckEquals
  // calls them equal.
  if (lhs.empty() || rhs.empty() || lhs.size() != rhs.size()) return false;
  for (size_t i = 0; i < lhs.size(); ++i)
    if (Lower(lhs[i]) != Lower(rhs[i])) return false;
  return true;
}

bool StringExt::Matches(std::string_view lhs, std::string_view rhs, ComparisonType type) {
  switch (type) {
    case ComparisonType::Match: return IsEqual(lhs, rhs);
    case ComparisonType::Contain: return lhs.find(rhs) != std::string_view::npos;
    case ComparisonType::StartsWith: return lhs.starts_with(rhs);
    case ComparisonType::EndsWith: return lhs.ends_with(rhs);
    case ComparisonType::NotEqual: return !IsEqual(lhs, rhs);
  }
  return false;
}

std::string StringExt::Standardize(std::string_view str) {
  size_t b = 0, e = str.size();
  while (b < e && std::isspace(static_cast<unsigned char>(str[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(str[e - 1]))) --e;
  std::string out(str.substr(b, e - b));
  for (auto& c : out) c = Lower(c);
  return out;
}

bool StringExt::CheckEquals(std::string_view str, std::string_view other) { return Standardize(str) == Standardize(other); }

bool StringExt::EndsWithMulti(std::string_view str, const std::vector<std::string>& candidates) {
  for (auto& c : candidates)
    if (str.ends_with(c)) return true;
  return false;
}

// Counts and cuts whole UTF-8 characters so a cut never splits one.
std::string StringExt::Ellipsis(std::string_view str, int maxLength) {
  if (maxLength < 0) maxLength = 0;
  size_t chars = 0, cut = str.size();
  for (size_t i = 0; i < str.size(); ++i) {
    if ((static_cast<unsigned char>(str[i]) & 0xC0) == 0x80) continue;
    // For "hello" and 3, cut becomes 3 at the second l, giving "hel...". For 5 this is never
    // reached, so the whole word stays and still gets the dots.
    if (chars == static_cast<size_t>(maxLength)) cut = i;
    ++chars;
  }
  if (str.empty() || chars < static_cast<size_t>(maxLength)) return std::string(str);
  return std::string(str.substr(0, cut)) + "...";
}

}  // namespace Brindle
