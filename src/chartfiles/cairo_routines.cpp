/*
 * Opens libcairo.so.2 at run time and looks up the listed routines by name; the resulting table
 * sits in a function-local static, so a failed load is kept as well and not tried again.
 */
#include "chartfiles/cairo_routines.h"

#include <dlfcn.h>

namespace tarvo::chartfiles {

namespace {

CairoRoutines load() {
  CairoRoutines routines;
  void* library = dlopen("libcairo.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    routines.error = std::string("cairo cannot be loaded") + (why ? std::string(": ") + why : "");
    return routines;
  }
// Later lookups go on after a missing name, but only the first one is reported.
#define TARVO_CAIRO_TAKE(name)                                                      \
  routines.name = reinterpret_cast<decltype(routines.name)>(dlsym(library, #name)); \
  if (routines.name == nullptr && routines.error.empty())                           \
    routines.error = "cairo has no routine " #name;
  TARVO_CAIRO_ROUTINES(TARVO_CAIRO_TAKE)
#undef TARVO_CAIRO_TAKE
  return routines;
}

}  // namespace

const CairoRoutines& cairoRoutines() {
  static const CairoRoutines routines = load();
  return routines;
}

}  // namespace tarvo::chartfiles
