#include "app/audio/AlsaQuiet.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace app {

namespace {
// ALSA's error handler type (alsa/error.h); ALSA is loaded at run time by
// the sound library, so we find it the same way rather than link it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using SetHandler = int (*)(AlsaErrorHandler);

std::string g_FirstError;

void KeepFirst(const char*, int, const char* function, int, const char* format, ...) {
    if (!g_FirstError.empty()) {
        return;
    }
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    g_FirstError = std::string(function != nullptr ? function : "alsa") + ": " + message;
}
} // namespace

void QuietAlsaErrors() {
    // The sound library repeats the same complaint as "AL lib: (EE)"; it
    // reads this on its first call. A developer's own setting wins.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Kept loaded for the process so the handler stays in the copy the
    // sound library opens later.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) {
        return;
    }
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&KeepFirst);
    }
}

const std::string& FirstAlsaError() {
    return g_FirstError;
}

} // namespace app
