// In the browser the per-user folder is emscripten's IndexedDB file system, mounted and read back
// by web/storage.js before main() runs. Copying it back is asynchronous; the script runs one
// copy at a time and one more when saves came in meanwhile, so the last save always lands.
#include "platform/core/storage.h"

extern "C" void escape_persist();
extern "C" int escape_storage_persistent();

namespace platform::storage {

// The mount point web/storage.js uses.
std::string PersistentFolder() { return "/data"; }

void Persist() { escape_persist(); }

bool Persistent() { return escape_storage_persistent() != 0; }

}  // namespace platform::storage
