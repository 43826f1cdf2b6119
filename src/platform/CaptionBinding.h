#pragma once

namespace platform {

// Installs the localisation service as the UI captions' text lookup and
// makes every caption show its key's text now. The service is created at the
// first lookup if nothing created it before. Called after every language
// change; the app calls it once at start (through RegisterPlatformTypes).
void ShowLanguageInCaptions();

} // namespace platform
