#pragma once

// The game's own lines on stderr, and the libraries' lines kept off it.
//
// stderr is one file descriptor for the whole process, so holding back what the sound libraries
// print while an output opens would hold back every other thread's lines too: a result that could
// not be stored, the display going away just before the process ends. The game's own lines
// therefore never go through a held stderr: they are written to where stderr went before it was
// held, at once and whole.

#include <functional>

// Writes one line, "gluttle: " and the formatted text, to stderr as it was before any hold.
// Allocates nothing, so it may be called after an exception or from Xlib's exit handler.
[[gnu::format(printf, 1, 2)]] void report(const char* format, ...);

// Runs the attempt with stderr held: what the libraries print meanwhile is dropped, while the
// game's own lines (report) still reach stderr as they are written.
bool quietly(const std::function<bool()>& attempt);
