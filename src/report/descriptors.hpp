#pragma once

// The two calls on file descriptors that the C libraries spell differently, for holding stderr
// while a library opens an output (report.cpp's `quietly`).

// A new descriptor whose writes go nowhere anyone reads, or -1.
int discarding_descriptor();

// A copy of `fd`, or -1.
int private_copy(int fd);
