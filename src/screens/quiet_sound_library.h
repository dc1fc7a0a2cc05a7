#pragma once
// The sound library SDL uses on Linux (ALSA's libasound) writes its own error lines to
// standard error when it finds no sound card, over the terminal the program was started
// from. This gives it a handler that writes nothing, before SDL opens the audio.

namespace tarvo::platform {

// Loads libasound when it is installed (SDL loads the same instance later) and makes
// its error reports silent; does nothing where it is missing. Sound itself works as
// before where a device exists.
void silenceSoundLibraryErrors();

}  // namespace tarvo::platform
