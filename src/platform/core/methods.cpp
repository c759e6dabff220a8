#include "platform/core/methods.h"

#include <map>

#include "platform/core/log.h"

namespace platform {

namespace {
std::multimap<std::string, Methods::Handler, std::less<>>& Table() {
  static std::multimap<std::string, Methods::Handler, std::less<>> t;
  return t;
}
}  // namespace

bool Methods::Add(std::string name, Handler h) {
  Table().emplace(std::move(name), std::move(h));
  return true;
}

bool Methods::Has(std::string_view name) { return Table().find(name) != Table().end(); }

bool Methods::Call(Component* target, std::string_view name, const MethodArgs& args) {
  if (!target) return false;
  auto [lo, hi] = Table().equal_range(name);
  for (auto it = lo; it != hi; ++it)
    if (it->second(target, args)) return true;
  Log::Error("No method '" + std::string(name) + "' on " + std::string(target->TypeName()) + " of '" + target->name() + "'");
  return false;
}

void PersistentCall::Invoke() const {
  if (auto* t = target.get()) Methods::Call(t, method, args);
}

}  // namespace platform
