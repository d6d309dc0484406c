// The error the X server gives for an event sent to a window that is gone, which SDL's wake-up
// from another thread meets when the window closes under it, must not end the game, neither
// while SDL runs nor when SDL closes the connection it sent it on, after SDL_Quit; any other
// error still goes to Xlib's handler, which ends the program.
//   late_wake_up send|map     (under an X display; exits 0 when the errors passed quietly)

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "scores/table_writer.hpp"
#include "shell/lost_display.hpp"

namespace {

// What SDL's wake-up does, on a connection of its own as SDL's is; `map` fails otherwise.
void fail_a_request(Display* own, Window gone, bool map) {
  if (map) {
    XMapWindow(own, gone);
  } else {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 32;
    XSendEvent(own, gone, False, NoEventMask, &event);
  }
  XFlush(own);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: late_wake_up send|map\n");
    return 2;
  }
  const bool map = std::strcmp(argv[1], "map") == 0;
  let_late_wake_ups_pass();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "late_wake_up: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window = SDL_CreateWindow("late", 0, 0, 64, 64, 0);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return 2;
  TableWriter writer(".");
  finish_results_when_the_display_goes(window, writer);

  Display* display = info.info.x11.display;
  Display* own = XOpenDisplay(nullptr);
  if (own == nullptr) return 2;
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(display, gone);
  XSync(display, False);
  // One error read while SDL runs, one only when the connection closes after SDL has ended.
  fail_a_request(own, gone, map);
  XSync(own, False);
  fail_a_request(own, gone, map);
  SDL_DestroyWindow(window);
  SDL_Quit();
  XCloseDisplay(own);
  return 0;
}
