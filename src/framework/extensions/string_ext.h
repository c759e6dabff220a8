#pragma once
// String helpers. `IsEqual` is the id comparison used by tween chains and screens.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect.h"

namespace Brindle {

PLATFORM_ENUM(ComparisonType, Match, Contain, StartsWith, EndsWith, NotEqual)

struct StringExt {
  // Both non-empty, same length, equal ignoring letter case.
  static bool IsEqual(std::string_view lhs, std::string_view rhs);
  static bool Matches(std::string_view lhs, std::string_view rhs, ComparisonType type);
  // Trimmed and lower-cased.
  static std::string Standardize(std::string_view str);
  static bool CheckEquals(std::string_view str, std::string_view other);
  static bool IsEmpty(std::string_view str) { return str.empty(); }
  static bool EndsWithMulti(std::string_view str, const std::vector<std::string>& candidates);
  // The first maxLength characters followed by "..." once the text reaches maxLength.
  static std::string Ellipsis(std::string_view str, int maxLength);
};

}  // namespace Brindle
