#pragma once

// What the Linux and the Windows watch share: the event they push, their one line when the folder
// cannot be watched, and the start of their thread. Each platform's file keeps only how it
// watches.

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <thread>

namespace table_watch {

// The type of the event the watch pushes, registered at the first call: the watch makes it on
// the main thread, before its own thread can push one.
Uint32 changed_event();
void wake_the_loop();

// The one line for a folder that cannot be watched: which call failed, and why.
void report_unwatched(const std::filesystem::path& dir, const char* call, const char* reason);

// Starts `body` as the watch's thread ("gluttle-watch"); false, with the folder's one line, when
// no thread starts.
bool start(const std::filesystem::path& dir, std::thread& thread, std::function<void()> body);

}  // namespace table_watch
