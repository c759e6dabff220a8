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
#include <type_traits>
#include <typeindex>

#include "platform/core/object.h"

namespace platform {

struct MethodArgs {
  std::string stringArg;
  int intArg = 0;
  float floatArg = 0;
};

class Methods {
 public:
  using Handler = std::function<void(Component*, const MethodArgs&)>;
  using Fits = bool (*)(const Component*);
  // Registers `name` on the owning type `owner`; `fits` says whether a component is one.
  static bool Add(std::type_index owner, Fits fits, std::string name, Handler h);
  // Calls `name` on `target`; false (and one error line) when no such method fits it. A method
  // is keyed by its owning type: the target's own type is one lookup; a type deriving from the
  // owner is resolved once and remembered.
  static bool Call(Component* target, std::string_view name, const MethodArgs& args = {});
  static bool Has(std::string_view name);

  template <class T> static bool Register(std::string name, void (T::*fn)()) {
    return Add<T>(std::move(name), [fn](T* t, const MethodArgs&) { (t->*fn)(); });
  }
  template <class T> static bool Register(std::string name, void (T::*fn)(const std::string&)) {
    return Add<T>(std::move(name), [fn](T* t, const MethodArgs& a) { (t->*fn)(a.stringArg); });
  }
  template <class T> static bool Register(std::string name, void (T::*fn)(int)) {
    return Add<T>(std::move(name), [fn](T* t, const MethodArgs& a) { (t->*fn)(a.intArg); });
  }
  template <class T> static bool Register(std::string name, void (T::*fn)(float)) {
    return Add<T>(std::move(name), [fn](T* t, const MethodArgs& a) { (t->*fn)(a.floatArg); });
  }

 private:
  template <class T, class F> static bool Add(std::string name, F call) {
    static_assert(std::is_base_of_v<Component, T>, "methods belong to components");
    return Add(
        std::type_index(typeid(T)), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
        std::move(name), [call](Component* c, const MethodArgs& a) { call(static_cast<T*>(c), a); });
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
