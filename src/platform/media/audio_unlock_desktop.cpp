// A desktop audio device plays as soon as it is open.
#include "platform/media/audio_unlock.h"

namespace platform {

void UnlockAudioAtFirstTap() {}

}  // namespace platform
