#include "scores/table_watch_shared.hpp"

#include <system_error>

#include "report/report.hpp"
#include "scores/table_files.hpp"
#include "thread/quit_signals.hpp"

namespace table_watch {

Uint32 changed_event() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

void wake_the_loop() {
  SDL_Event changed{};
  changed.type = changed_event();
  SDL_PushEvent(&changed);
}

void report_unwatched(const std::filesystem::path& dir, const char* call, const char* reason) {
  const table_files::FullFolder folder(dir);
  report(
      "cannot watch %s for other games' results (%s: %s); the menu shows them at its next "
      "frame",
      folder.path, call, reason);
}

bool start(const std::filesystem::path& dir, std::thread& thread, std::function<void()> body) {
  try {
    thread = thread_without_quit_signals("gluttle-watch", std::move(body));
    return true;
  } catch (const std::system_error& e) {
    report_unwatched(dir, "a thread", e.what());
    return false;
  }
}

}  // namespace table_watch
