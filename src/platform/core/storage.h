#pragma once
// Where the per-user folder lives between runs. On the desktop it is a folder on the disk and a
// written file is kept once it is written. In the browser the folder is in memory, filled from
// the page's persistent storage (IndexedDB) before the program starts, and copied back after
// every completed save.
#include <string>

namespace platform::storage {

// The folder the platform keeps between runs; empty where the per-user data path (SDL's pref
// path) is that folder already.
std::string PersistentFolder();
// After a save (or a removal) in that folder has completed: makes it last past the page.
void Persist();
// Whether saves outlast this run (false in a browser tab that refuses storage).
bool Persistent();

}  // namespace platform::storage
