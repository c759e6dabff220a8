#include "platform/core/methods.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace platform {

namespace {
struct Method {
  std::type_index owner;
  Methods::Fits fits;
  Methods::Handler handler;
};

using Key = std::pair<std::type_index, std::string>;

struct KeyLess {
  using is_transparent = void;
  template <class A, class B> bool operator()(const A& a, const B& b) const {
    if (a.first != b.first) return a.first < b.first;
    return std::string_view(a.second) < std::string_view(b.second);
  }
};

struct Table {
  // Methods by name, in registration order, for resolving a type that derives from the owner.
  std::map<std::string, std::vector<Method>, std::less<>> byName;
  // (type, name) -> the method it resolves to; holds each owner exactly and every derived type
  // once it has been called. Null records "none fits", so a wrong call is not searched again.
  std::map<Key, const Method*, KeyLess> resolved;
};

Table& TheTable() {
  static Table t;
  return t;
}
}  // namespace

bool Methods::Add(std::type_index owner, Fits fits, std::string name, Handler h) {
  auto& t = TheTable();
  t.byName[name].push_back(Method{owner, fits, std::move(h)});
  // Vectors moved on growth: resolve afresh from now on.
  t.resolved.clear();
  return true;
}

bool Methods::Has(std::string_view name) { return TheTable().byName.find(name) != TheTable().byName.end(); }

bool Methods::Call(Component* target, std::string_view name, const MethodArgs& args) {
  if (!target) return false;
  auto& t = TheTable();
  std::type_index type(typeid(*target));
  auto hit = t.resolved.find(std::pair<std::type_index, std::string_view>(type, name));
  const Method* m = nullptr;
  if (hit != t.resolved.end()) {
    m = hit->second;
  } else {
    if (auto named = t.byName.find(name); named != t.byName.end()) {
      // The target's own type first, then the first owner it derives from.
      for (const auto& cand : named->second)
        if (cand.owner == type) m = &cand;
      if (!m)
        for (const auto& cand : named->second)
          if (cand.fits(target)) {
            m = &cand;
            break;
          }
    }
    t.resolved.emplace(Key(type, std::string(name)), m);
  }
  if (m && m->fits(target)) {
    m->handler(target, args);
    return true;
  }
  Log::Error("No method '" + std::string(name) + "' on " + std::string(target->TypeName()) + " of '" + target->name() + "'");
  return false;
}

void PersistentCall::Invoke() const {
  if (auto* t = target.get()) Methods::Call(t, method, args);
}

}  // namespace platform
