#include "screens/quiet_sound_library.h"

#include <dlfcn.h>

namespace tarvo::platform {

namespace {

// The shape of libasound's error handler: file, line, function, error, format, ...
extern "C" void ignoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

}  // namespace

void silenceSoundLibraryErrors() {
  // Kept loaded for the life of the process: the handler must outlive SDL's use of it.
  void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) return;
  const auto setHandler =
      reinterpret_cast<SetErrorHandler>(::dlsym(library, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(ignoreSoundLibraryError);
}

}  // namespace tarvo::platform
