#include "shell/lost_display.hpp"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "report/report.hpp"
#include "scores/table_store.hpp"

namespace {

// Xlib's own lines would come before ours; display_lost does the telling.
int quiet_io_error(Display* /*display*/) { return 0; }

// SDL wakes its wait for events by sending the window an event, on a connection of its own, from
// the thread that queued one. When that comes as the window closes, the server may see the
// window gone first: that error means nothing, where the handler before ours (Xlib's, which
// ends the program) would end the game. It is read only when SDL closes that connection, after
// it has put back the handler it found at its start: so ours comes before SDL's start.
XErrorHandler handler_before = nullptr;
int ignore_late_wake_ups(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return handler_before != nullptr ? handler_before(display, error) : 0;
}

// Xlib's exit handler, called after the error handler in place of its exit(1).
[[noreturn]] void display_lost(Display* /*display*/, void* writer) {
  report("the display went away, so the game ends");
  static_cast<TableWriter*>(writer)->finish(LAST_RESULT_WAIT);
  std::exit(1);
}

}  // namespace

void let_late_wake_ups_pass() { handler_before = XSetErrorHandler(ignore_late_wake_ups); }

void finish_results_when_the_display_goes(SDL_Window* window, TableWriter& writer) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(quiet_io_error);
  XSetIOErrorExitHandler(info.info.x11.display, display_lost, &writer);
}
