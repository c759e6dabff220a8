#pragma once
// Field reflection. Every component and record class declares its fields once:
//
//   void reflect(platform::Reflector& r) override { r.field("_uniqueName", _uniqueName); ... }
//
// A Reflector visits each field as a type-erased ValueRef; the JSON loader, the XML record
// serialiser, cloning, the scene builder and the content linter are all Reflectors, so no
// other code knows a field by name.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Object;
class GameObject;
class Component;
class Reflector;
struct Sprite;
using SpriteRef = std::shared_ptr<Sprite>;
template <class T> class Ref;

// A string that can also be absent. Save records need both: an attribute left out of a file
// must be left out again when the file is written back, while one written as "" stays "". It is
// a std::string for every other use, and reads as "" when absent; anything assigned to it, or
// any text put in it, makes it present.
class NullableString : public std::string {
 public:
  NullableString() = default;
  NullableString(std::string s) : std::string(std::move(s)), present_(true) {}
  NullableString(const char* s) : std::string(s), present_(true) {}
  NullableString& operator=(std::string s) {
    std::string::operator=(std::move(s));
    present_ = true;
    return *this;
  }
  NullableString& operator=(const char* s) { return *this = std::string(s); }

  bool has_value() const { return present_ || !empty(); }
  std::string& emplace() {
    present_ = true;
    return *this;
  }
  void reset() {
    clear();
    present_ = false;
  }

 private:
  bool present_ = false;
};

// Base of everything that can be created by type name and reflected.
class Reflectable {
 public:
  virtual ~Reflectable() = default;
  virtual void reflect(Reflector&) {}
  // The registered name of the dynamic type ("" when unregistered).
  std::string_view TypeName() const;
};

// ---- enumerations ---------------------------------------------------------------------------

struct EnumEntry {
  int64_t value;
  std::string name;
};

class EnumTable {
 public:
  // Parses the text of an enumerator list ("A, B = 4, C") as the compiler numbers it.
  static EnumTable Parse(std::string_view list);
  const std::vector<EnumEntry>& entries() const { return entries_; }
  const std::string* NameOf(int64_t value) const;
  std::optional<int64_t> ValueOf(std::string_view name) const;

 private:
  std::vector<EnumEntry> entries_;
};

// Declares an enum class and its name table in one go:
//   PLATFORM_ENUM(ContainerType, NONE, PICKABLE, ...)
#define PLATFORM_ENUM(E, ...)                                            \
  enum class E : int { __VA_ARGS__ };                                    \
  inline const ::platform::EnumTable& EnumTableOf(E*) {                  \
    static const ::platform::EnumTable t = ::platform::EnumTable::Parse(#__VA_ARGS__); \
    return t;                                                            \
  }
// The same for an enum declared inside a class.
#define PLATFORM_NESTED_ENUM(E, ...)                                     \
  enum class E : int { __VA_ARGS__ };                                    \
  friend const ::platform::EnumTable& EnumTableOf(E*) {                  \
    static const ::platform::EnumTable t = ::platform::EnumTable::Parse(#__VA_ARGS__); \
    return t;                                                            \
  }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) { { EnumTableOf(e) } -> std::same_as<const EnumTable&>; };

template <NamedEnum E>
const EnumTable& EnumTableFor() { return EnumTableOf(static_cast<E*>(nullptr)); }

template <NamedEnum E>
std::string EnumName(E value) {
  auto* n = EnumTableFor<E>().NameOf(static_cast<int64_t>(value));
  return n ? *n : std::to_string(static_cast<int64_t>(value));
}

template <NamedEnum E>
std::optional<E> EnumParse(std::string_view name) {
  auto v = EnumTableFor<E>().ValueOf(name);
  if (!v) return std::nullopt;
  return static_cast<E>(*v);
}

// ---- value descriptors ----------------------------------------------------------------------

enum class ValueKind { Bool, Int, Float, String, Enum, Vec2, Vec3, Color, ObjectRef, ComponentRef, Sprite, List, Struct, Poly,
                       UInt, Optional };

struct TypeDesc {
  ValueKind kind;
  std::string name;  // readable name for messages: "float", "Ref<Image>", "list of int"
  // Enum
  const EnumTable* enumTable = nullptr;
  int64_t (*enumGet)(const void*) = nullptr;
  void (*enumSet)(void*, int64_t) = nullptr;
  // List
  const TypeDesc* element = nullptr;
  size_t (*listSize)(const void*) = nullptr;
  void (*listResize)(void*, size_t) = nullptr;
  void* (*listAt)(void*, size_t) = nullptr;
  // Struct
  void (*reflectStruct)(void*, Reflector&) = nullptr;
  // ObjectRef / ComponentRef: get the target, set it (false when the target has the wrong type)
  Object* (*refGet)(const void*) = nullptr;
  bool (*refSet)(void*, Object*) = nullptr;
  // Finds a component of the referenced type on an object (ComponentRef only).
  Component* (*refFind)(GameObject*) = nullptr;
  // Poly: std::unique_ptr<Base>
  Reflectable* (*polyGet)(const void*) = nullptr;
  bool (*polyCreate)(void*, std::string_view typeName) = nullptr;  // false: unknown or not a Base
  void (*polyReset)(void*) = nullptr;
  // Optional: std::optional<T>; `element` describes T
  bool (*optHas)(const void*) = nullptr;
  void* (*optGet)(void*) = nullptr;      // the held value, or null when empty
  void* (*optEmplace)(void*) = nullptr;  // makes a value (default when empty) and returns it
  void (*optReset)(void*) = nullptr;
};

// How a field is written by serialisers that need more than its name (XML: the element name of
// a list's entries, or a plain value written as a child element instead of an attribute).
struct FieldOptions {
  std::string_view item;
  bool element = false;
};

struct ValueRef {
  void* ptr = nullptr;
  const TypeDesc* type = nullptr;
  FieldOptions options{};
  template <class T> T& as() const { return *static_cast<T*>(ptr); }
};

class Reflector {
 public:
  virtual ~Reflector() = default;
  template <class T> void field(std::string_view name, T& value);
  template <class T> void field(std::string_view name, T& value, FieldOptions options);
  virtual void Visit(std::string_view name, ValueRef value) = 0;
};

// Collects the fields of an object in declaration order.
class FieldList : public Reflector {
 public:
  struct Field {
    std::string name;
    ValueRef value;
  };
  explicit FieldList(Reflectable& r) { r.reflect(*this); }
  FieldList(void* structPtr, const TypeDesc* t) { t->reflectStruct(structPtr, *this); }
  void Visit(std::string_view name, ValueRef value) override { fields.push_back({std::string(name), value}); }
  const Field* Find(std::string_view name) const {
    for (auto& f : fields)
      if (f.name == name) return &f;
    return nullptr;
  }
  std::vector<Field> fields;
};

// ---- registry of types by name --------------------------------------------------------------

// `p` as an owned T when it is one; otherwise null, and what it held is freed.
template <class T, class B>
std::unique_ptr<T> OwnedAs(std::unique_ptr<B> p) {
  if (auto* t = dynamic_cast<T*>(p.get())) {
    p.release();
    return std::unique_ptr<T>(t);
  }
  return nullptr;
}

class TypeRegistry {
 public:
  struct Entry {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Reflectable>()> create;
    bool isComponent;
    // A new instance as a T; null when the registered type is not one.
    template <class T> std::unique_ptr<T> CreateAs() const { return OwnedAs<T>(create()); }
  };
  static TypeRegistry& Get();

  template <class T> bool Register(std::string name);
  const Entry* Find(std::string_view name) const;
  const Entry* Find(std::type_index type) const;
  std::unique_ptr<Reflectable> Create(std::string_view name) const;
  // A new instance of the type registered as `name`; null when there is none or it is no T.
  template <class T> std::unique_ptr<T> CreateAs(std::string_view name) const { return OwnedAs<T>(Create(name)); }
  std::vector<const Entry*> All() const;  // sorted by name

 private:
  bool Add(Entry e);
  std::vector<Entry> entries_;
  std::map<std::string, size_t, std::less<>> byName_;  // index into entries_: readers look names up per record
};

// Deep copy of a reflected value into another of the same type: lists are rebuilt, owned records
// made afresh by their registered type. `remap` (when given) maps every referenced object (a copy
// of a tree points into the copy); without it references are kept.
using ObjectRemap = std::function<Object*(Object*)>;
void CopyReflectedValue(const ValueRef& src, const ValueRef& dst, const ObjectRemap& remap = nullptr);
// The same for every field of `from` into `to`, paired by position.
void CopyReflectedFields(Reflectable& from, Reflectable& to, const ObjectRemap& remap = nullptr);

std::string DemangledName(const std::type_info& t);
template <class T> std::string TypeNameOf() {
  if (auto* e = TypeRegistry::Get().Find(std::type_index(typeid(T)))) return e->name;
  return DemangledName(typeid(T));
}

#define PLATFORM_CONCAT_(a, b) a##b
#define PLATFORM_CONCAT(a, b) PLATFORM_CONCAT_(a, b)
// Registers a reflectable type under a name, from a .cpp file at namespace scope.
#define PLATFORM_REGISTER_TYPE(T, NAME) \
  static const bool PLATFORM_CONCAT(platform_registered_, __COUNTER__) = ::platform::TypeRegistry::Get().Register<T>(NAME)
#define PLATFORM_REGISTER(T) PLATFORM_REGISTER_TYPE(T, #T)

// ---- descriptors for C++ types --------------------------------------------------------------

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Elem = T; };
template <class T> struct IsUniquePtr : std::false_type {};
template <class T> struct IsUniquePtr<std::unique_ptr<T>> : std::true_type { using Elem = T; };
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type { using Elem = T; };
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Elem = T; };

template <class T>
concept HasReflect = requires(T& t, Reflector& r) { t.reflect(r); };

template <class T> const TypeDesc* Describe();

namespace detail {
Object* AsObject(Component* c);
template <class T> Object* ToObject(T* p);
template <class T> T* FromObject(Object* o);
template <class T> Component* FindOn(GameObject* go);
}  // namespace detail

}  // namespace platform
