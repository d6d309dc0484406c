#include <cerrno>

#include "scores/rename_aside.hpp"

// Emscripten's file systems have no rename that refuses to replace; one page runs one game, so
// the caller's look before renaming is enough.
int rename_no_replace(const std::filesystem::path& /*from*/, const std::filesystem::path& /*to*/) {
  errno = ENOSYS;
  return -1;
}
