#include "hosts/sound/alsa_quiet.hpp"

#include <dlfcn.h>

namespace trivelo {

namespace {

// The library's handler type (snd_lib_error_handler_t), written out so that building
// needs no ALSA header: SDL may load the library at run time or not at all.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void dropDiagnostic(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void silenceAlsaDiagnostics()
{
    // The same soname that SDL loads, so that the handler lands in the one copy SDL uses;
    // the handle stays open so that the library keeps the handler until the end.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return;
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(&dropDiagnostic);
}

} // namespace trivelo
