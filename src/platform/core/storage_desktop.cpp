// On the desktop the per-user folder is on the disk: a completed atomic write is already kept.
#include "platform/core/storage.h"

namespace platform::storage {

std::string PersistentFolder() { return {}; }
void Persist() {}
bool Persistent() { return true; }

}  // namespace platform::storage
