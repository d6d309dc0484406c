#include <windows.h>

#include <cerrno>

#include "scores/rename_aside.hpp"
#include "scores/win_errors.hpp"

// MoveFileExW without MOVEFILE_REPLACE_EXISTING refuses a name that is taken, whatever stands
// there, in the same step as the move; write-through, so the kept file's name is on disk before
// the new table takes the old one's.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  errno = errno_of(::GetLastError());
  return -1;
}
