#pragma once
// Global services are single-instance components reached through a static Instance. The first
// one to wake takes the place; a later copy (a scene that carries its own) destroys its object.
#include "platform/core/object.h"

namespace platform {

// True when `self` is now `instance`; false when another live one holds it and `self`'s object
// was destroyed (the caller's hook should stop there).
template <class T>
bool BecomeSingleInstance(T*& instance, T* self) {
  if (instance && instance != self) {
    Destroy(self->gameObject());
    return false;
  }
  instance = self;
  return true;
}

}  // namespace platform
