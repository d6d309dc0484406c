#include <fcntl.h>
#include <io.h>

#include "report/descriptors.hpp"

// Windows' null device takes every write and keeps none.
int discarding_descriptor() { return ::_open("NUL", _O_WRONLY | _O_NOINHERIT); }

int private_copy(int fd) { return ::_dup(fd); }
