#pragma once
// Methods content can call by name: a button's click or another content-made event names a
// component and one of its registered methods.
//
//   void GameplaySubsceneController::OnPause() { ... }
//   PLATFORM_METHOD(GameplaySubsceneController, OnPause);   // in the .cpp
//
// A method may take nothing, a const std::string&, an int or a float.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace platform {

struct MethodArgs {
  std::string stringArg;
  int intArg = 0;
  float floatArg = 0;
};

class Methods {
 public:
  using Handler = std::function<bool(Component*, const MethodArgs&)>;
  static bool Add(std::string name, Handler h);
  // Calls `name` on `target`; false (and one error line) when no such method fits it.
  static bool Call(Component* target, std::string_view name, const MethodArgs& args = {});
  static bool Has(std::string_view name);

  template <class T> static bool Register(std::string name, void (T::*fn)()) {
    return Add(std::move(name), [fn](Component* c, const MethodArgs&) { return With<T>(c, [&](T* t) { (t->*fn)(); }); });
  }
  template <class T> static bool Register(std::string name, void (T::*fn)(const std::string&)) {
    return Add(std::move(name), [fn](Component* c, const MethodArgs& a) { return With<T>(c, [&](T* t) { (t->*fn)(a.stringArg); }); });
  }
  template <class T> static bool Register(std::string name, void (T::*fn)(int)) {
    return Add(std::move(name), [fn](Component* c, const MethodArgs& a) { return With<T>(c, [&](T* t) { (t->*fn)(a.intArg); }); });
  }
  template <class T> static bool Register(std::string name, void (T::*fn)(float)) {
    return Add(std::move(name), [fn](Component* c, const MethodArgs& a) { return With<T>(c, [&](T* t) { (t->*fn)(a.floatArg); }); });
  }

 private:
  template <class T, class F> static bool With(Component* c, F&& f) {
    auto* t = dynamic_cast<T*>(c);
    if (!t) return false;
    f(t);
    return true;
  }
};

// A call set up in content: a target component, a method name and its argument.
struct PersistentCall {
  Ref<Component> target;
  std::string method;
  MethodArgs args;
  void reflect(Reflector& r) {
    r.field("target", target);
    r.field("method", method);
    r.field("string", args.stringArg);
    r.field("int", args.intArg);
    r.field("float", args.floatArg);
  }
  // A destroyed target is skipped silently.
  void Invoke() const;
};

#define PLATFORM_METHOD(T, METHOD) \
  static const bool PLATFORM_CONCAT(platform_method_, __COUNTER__) = ::platform::Methods::Register<T>(#METHOD, &T::METHOD)

}  // namespace platform
