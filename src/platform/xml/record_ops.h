#pragma once
// Field-by-field operations on reflected records: deep copy, clone by registered type, equality.
#include <memory>
#include <string>

#include "platform/core/object.h"

namespace platform::xml {

// Copies every field of `from` into `to` (same type expected); owned records are cloned.
void CopyRecord(const Reflectable& from, Reflectable& to);
// A new record of the same registered type with the same fields; null for an unregistered type.
std::unique_ptr<Reflectable> CloneRecord(const Reflectable& from);
template <class T> std::unique_ptr<T> CloneAs(const T& from) { return OwnedAs<T>(CloneRecord(from)); }

// Same dynamic type and equal fields; floats compare by their bits (so -0 differs from 0 and a
// NaN equals itself). On a difference, `where` (when given) names the first differing field.
bool RecordsEqual(const Reflectable& a, const Reflectable& b, std::string* where = nullptr);

}  // namespace platform::xml
