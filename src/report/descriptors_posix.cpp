#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "report/descriptors.hpp"

// A file in memory, dropped with its last descriptor: nothing reaches a disk.
int discarding_descriptor() { return ::memfd_create("gluttle-stderr", MFD_CLOEXEC); }

// Closed in any program the game were to start.
int private_copy(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }
