/*
 * Compares, copies and clones reflected records without knowing their concrete classes. For
 * equality, each record's fields are gathered into a list of name and value pairs by running its
 * reflection, and the two lists are then walked in step. Values that hold others (optionals,
 * lists, structs, owned records) recurse, extending a path that names the place of a difference.
 * The first mismatch ends the whole walk. Cloning makes a fresh object through the type registry
 * and then fills it by the same copy that CopyRecord uses.
 */
#include "platform/xml/record_ops.h"

#include <cstring>

namespace platform::xml {

namespace {

// Holds references into the visited record, not copies of its values, so use it only while that
// record is alive and unchanged.
struct Collect : Reflector {
  std::vector<std::pair<std::string_view, ValueRef>> fields;
  void Visit(std::string_view name, ValueRef v) override { fields.emplace_back(name, v); }
};

Collect FieldsOf(const Reflectable& r) {
  Collect c;
  // reflect() is not const, but Collect only notes where the fields are and writes nothing through
  // them.
  const_cast<Reflectable&>(r).reflect(c);
  return c;
}
Collect FieldsOf(void* p, const TypeDesc* t) {
  Collect c;
  t->reflectStruct(p, c);
  return c;
}

bool Equal(const ValueRef& a, const ValueRef& b, const std::string& path, std::string* where);

bool EqualFields(const Collect& a, const Collect& b, const std::string& path, std::string* where) {
  // The loop below indexes both lists by a's size, so unequal sizes must stop here.
  if (a.fields.size() != b.fields.size()) {
    if (where) *where = path + ": different fields";
    return false;
  }
  for (size_t i = 0; i < a.fields.size(); ++i) {
    std::string p = path.empty() ? std::string(a.fields[i].first) : path + "." + std::string(a.fields[i].first);
    if (!Equal(a.fields[i].second, b.fields[i].second, p, where)) return false;
  }
  return true;
}

bool EqualRecords(const Reflectable& a, const Reflectable& b, const std::string& path, std::string* where) {
  // Fields are paired by position, which only makes sense between objects of one class.
  if (typeid(a) != typeid(b)) {
    if (where) *where = path + ": " + std::string(a.TypeName()) + " against " + std::string(b.TypeName());
    return false;
  }
  return EqualFields(FieldsOf(a), FieldsOf(b), path, where);
}

bool Equal(const ValueRef& a, const ValueRef& b, const std::string& path, std::string* where) {
  // Only a's descriptor is consulted; b must be of the same type, or its memory would be misread.
  const TypeDesc* t = a.type;
  bool same = true;
  switch (t->kind) {
    case ValueKind::Bool: same = a.as<bool>() == b.as<bool>(); break;
    case ValueKind::Int: same = a.as<int>() == b.as<int>(); break;
    case ValueKind::UInt: same = a.as<uint32_t>() == b.as<uint32_t>(); break;
    case ValueKind::Float: same = std::memcmp(a.ptr, b.ptr, sizeof(float)) == 0; break;
    case ValueKind::String: same = a.as<std::string>() == b.as<std::string>(); break;
    case ValueKind::Vec2: same = std::memcmp(a.ptr, b.ptr, sizeof(Vec2)) == 0; break;
    case ValueKind::Vec3: same = std::memcmp(a.ptr, b.ptr, sizeof(Vec3)) == 0; break;
    case ValueKind::Color: same = std::memcmp(a.ptr, b.ptr, sizeof(Color)) == 0; break;
    case ValueKind::Sprite: same = a.as<SpriteRef>() == b.as<SpriteRef>(); break;
    case ValueKind::Enum: same = t->enumGet(a.ptr) == t->enumGet(b.ptr); break;
    case ValueKind::ObjectRef:
    // Links are compared by what refGet returns and are not followed into their targets.
    case ValueKind::ComponentRef: same = t->refGet(a.ptr) == t->refGet(b.ptr); break;
    case ValueKind::Optional: {
      void* x = t->optGet(a.ptr);
      void* y = t->optGet(b.ptr);
      if (!x || !y) {
        same = !x && !y;
        break;
      }
      // Returns at once because the inner call has already filled `where`; leaving by `break`
      // would replace its deeper path with this one.
      return Equal({x, t->element}, {y, t->element}, path, where);
    }
    case ValueKind::List: {
      size_t n = t->listSize(a.ptr);
      if (n != t->listSize(b.ptr)) {
        if (where) *where = path + ": " + std::to_string(n) + " entries against " + std::to_string(t->listSize(b.ptr));
        return false;
      }
      // Order matters: entries pair by index. With path "items", a differing field "speed" in the
      // second entry is reported as "items[1].speed differs".
      for (size_t i = 0; i < n; ++i)
        if (!Equal({t->listAt(a.ptr, i), t->element}, {t->listAt(b.ptr, i), t->element}, path + "[" + std::to_string(i) + "]", where))
          return false;
      return true;
    }
    case ValueKind::Struct: return EqualFields(FieldsOf(a.ptr, t), FieldsOf(b.ptr, t), path, where);
    case ValueKind::Poly: {
      Reflectable* x = t->polyGet(a.ptr);
      Reflectable* y = t->polyGet(b.ptr);
      if (!x || !y) {
        same = !x && !y;
        break;
      }
      return EqualRecords(*x, *y, path, where);
    }
  }
  if (!same && where) *where = path + " differs";
  return same;
}

}  // namespace

void CopyRecord(const Reflectable& from, Reflectable& to) { CopyReflectedFields(const_cast<Reflectable&>(from), to); }

std::unique_ptr<Reflectable> CloneRecord(const Reflectable& from) {
  auto made = TypeRegistry::Get().Create(from.TypeName());
  // A registered name alone does not prove the class, so an object of another dynamic type is
  // refused before any field is copied.
  if (!made || typeid(*made) != typeid(from)) return nullptr;
  CopyRecord(from, *made);
  return made;
}

bool RecordsEqual(const Reflectable& a, const Reflectable& b, std::string* where) { return EqualRecords(a, b, "", where); }

}  // namespace platform::xml
