#pragma once

namespace platform {

// The app's start-up call for this module: registers its component types
// and connects the UI captions to the localisation service, so the first
// caption that starts brings up the stored language.
void RegisterPlatformTypes();

// The end of an app run: drops the localisation and game services (they
// read the stored keys and the data directory again at their next use),
// disconnects the captions and resets the SDK stand-in. Lets one process
// run the game more than once (tests of the runner).
void ShutdownPlatformServices();

} // namespace platform
