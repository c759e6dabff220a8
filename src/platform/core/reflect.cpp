#include "platform/core/reflect.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_map>

#include "platform/core/log.h"

namespace platform {

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
}  // namespace

EnumTable EnumTable::Parse(std::string_view list) {
  EnumTable t;
  int64_t next = 0;
  size_t i = 0;
  while (i <= list.size()) {
    size_t j = list.find(',', i);
    if (j == std::string_view::npos) j = list.size();
    std::string_view item = Trim(list.substr(i, j - i));
    i = j + 1;
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string_view name = Trim(item.substr(0, eq));
    if (eq != std::string_view::npos) {
      std::string num(Trim(item.substr(eq + 1)));
      next = std::strtoll(num.c_str(), nullptr, 0);
    }
    t.entries_.push_back({next, std::string(name)});
    ++next;
  }
  return t;
}

const std::string* EnumTable::NameOf(int64_t value) const {
  for (auto& e : entries_)
    if (e.value == value) return &e.name;
  return nullptr;
}

std::optional<int64_t> EnumTable::ValueOf(std::string_view name) const {
  for (auto& e : entries_)
    if (e.name == name) return e.value;
  return std::nullopt;
}

std::string DemangledName(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : t.name();
  std::free(d);
  if (out.rfind("platform::", 0) == 0) out = out.substr(10);
  return out;
}

std::string_view Reflectable::TypeName() const {
  auto* e = TypeRegistry::Get().Find(std::type_index(typeid(*this)));
  return e ? std::string_view(e->name) : std::string_view();
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

namespace {
// Serialisers ask for the name of each object's type, so a type is found by hash rather than by
// comparing it with every registered type (a type_info comparison may compare mangled names).
// Never freed, so that a name can still be asked for while statics are destroyed.
std::unordered_map<std::type_index, size_t>& IndexByType() {
  static auto* index = new std::unordered_map<std::type_index, size_t>();
  return *index;
}
// Readers create a record by name for every element that holds one.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
std::unordered_map<std::string, size_t, NameHash, std::equal_to<>>& IndexByName() {
  static auto* index = new std::unordered_map<std::string, size_t, NameHash, std::equal_to<>>();
  return *index;
}
}  // namespace

bool TypeRegistry::Add(Entry e) {
  for (auto& x : entries_) {
    if (x.name == e.name) {
      if (x.type != e.type) Log::Error("TypeRegistry: two types registered as '" + e.name + "'");
      return false;
    }
  }
  byName_.emplace(e.name, entries_.size());
  if (this == &Get()) {
    IndexByType().emplace(e.type, entries_.size());
    IndexByName().emplace(e.name, entries_.size());
  }
  entries_.push_back(std::move(e));
  return true;
}

const TypeRegistry::Entry* TypeRegistry::Find(std::string_view name) const {
  if (this == &Get()) {
    // Readers ask for the same few names again and again: the last ones found are kept at hand,
    // per thread, checked against the entry's own name (entries are only ever added).
    thread_local size_t recent[32];
    thread_local bool filled[32];
    size_t h = name.size() * 0x9E37u;
    if (!name.empty()) h ^= static_cast<uint8_t>(name[0]) * 31u ^ static_cast<uint8_t>(name[name.size() / 2]) * 7u ^ static_cast<uint8_t>(name.back()) * 131u;
    h &= 31;
    if (filled[h] && recent[h] < entries_.size() && entries_[recent[h]].name == name) return &entries_[recent[h]];
    auto& index = IndexByName();
    auto it = index.find(name);
    if (it == index.end()) return nullptr;
    recent[h] = it->second;
    filled[h] = true;
    return &entries_[it->second];
  }
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

const TypeRegistry::Entry* TypeRegistry::Find(std::type_index type) const {
  if (this == &Get()) {
    auto& index = IndexByType();
    auto it = index.find(type);
    return it == index.end() ? nullptr : &entries_[it->second];
  }
  for (auto& e : entries_)
    if (e.type == type) return &e;
  return nullptr;
}

std::unique_ptr<Reflectable> TypeRegistry::Create(std::string_view name) const {
  auto* e = Find(name);
  return e ? e->create() : nullptr;
}

std::vector<const TypeRegistry::Entry*> TypeRegistry::All() const {
  std::vector<const Entry*> out;
  for (auto& e : entries_) out.push_back(&e);
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

}  // namespace platform
