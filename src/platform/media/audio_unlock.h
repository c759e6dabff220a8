#pragma once
// Browsers start a page's sound muted until the player first touches the page. The desktop's
// device plays at once; in the browser the device opened for the game is resumed at the first
// tap, click or key press.
namespace platform {

// Call once the audio device is open.
void UnlockAudioAtFirstTap();

}  // namespace platform
