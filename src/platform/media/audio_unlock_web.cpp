// The browser's audio starts at the player's first gesture (web/platform.js).
#include "platform/media/audio_unlock.h"

extern "C" void escape_unlock_audio_at_first_tap();

namespace platform {

void UnlockAudioAtFirstTap() { escape_unlock_audio_at_first_tap(); }

}  // namespace platform
