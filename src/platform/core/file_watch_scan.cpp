// The file watcher where the kernel reports no changes (or in the browser): the folder is
// scanned every `pollSeconds` instead.
#include "platform/core/file_watch.h"

namespace platform {

void FileWatcher::OpenEvents() {}
void FileWatcher::CloseEvents() {}
void FileWatcher::AddWatches(const std::string&) {}
void FileWatcher::ReadEvents(double) {}

}  // namespace platform
