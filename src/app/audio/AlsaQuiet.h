#pragma once

#include <string>

namespace app {

// Without a sound card the ALSA library prints a screen of its own errors
// on every start while the sound device is probed. This routes them away
// from the terminal and keeps the first one for our own "no sound device"
// line; the sound library's echo of it is switched off unless
// ALSOFT_LOGLEVEL is set. Our own messages are untouched. Call before the
// first OpenAL call; safe when ALSA is absent.
void QuietAlsaErrors();
// The first ALSA error seen since QuietAlsaErrors (empty if none).
const std::string& FirstAlsaError();

} // namespace app
