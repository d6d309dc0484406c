// Emscripten's C library declares memfd_create and leaves it out. In a page stderr is the
// console, which no library floods, so there is nothing to hold: the call fails as on a kernel
// without it, and `quietly` runs its attempt with stderr as it is.

#include <sys/mman.h>

#include <cerrno>

extern "C" int memfd_create(const char* /*name*/, unsigned /*flags*/) {
  errno = ENOSYS;
  return -1;
}
