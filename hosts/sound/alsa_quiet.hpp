// Where SDL's audio runs on the ALSA library, that library prints its own diagnostics on
// stderr (a missing card gives eight lines), ahead of our one line about the sound
// device. The game speaks for itself: this turns them off.
#pragma once

namespace trivelo {

// Before SDL's audio starts. Does nothing where the ALSA library is not there.
void silenceAlsaDiagnostics();

} // namespace trivelo
