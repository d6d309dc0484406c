// Lays a window of its own over another one, as a dialog or a window dragged across does, and
// takes it away when its standard input ends. With no compositor and no backing store the X
// server keeps no copy of what was under it, so the covered window shows the cover's pixels until
// its owner presents its picture again.
//   cover_window WINDOW_ID
// Prints the cover's position on the screen, "X Y", once it is mapped and filled with magenta
// (a colour the game never draws); ends after unmapping it, once the server has done so.

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cover_window WINDOW_ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cover_window: cannot open the display\n");
    return 1;
  }
  const Window target = std::strtoul(argv[1], nullptr, 0);
  const Window root = DefaultRootWindow(display);
  XWindowAttributes geometry{};
  int x = 0;
  int y = 0;
  Window child = 0;
  if (XGetWindowAttributes(display, target, &geometry) == 0 ||
      XTranslateCoordinates(display, target, root, 0, 0, &x, &y, &child) == 0) {
    std::fprintf(stderr, "cover_window: no window %s\n", argv[1]);
    return 1;
  }

  XColor magenta{};
  magenta.red = 0xffff;
  magenta.blue = 0xffff;
  if (XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &magenta) == 0) {
    std::fprintf(stderr, "cover_window: cannot allocate the colour\n");
    return 1;
  }
  // Override-redirect: placed exactly where asked, whatever window manager there is. The server
  // fills a mapped window with its background pixel itself, so no drawing is needed.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = magenta.pixel;
  const Window cover =
      XCreateWindow(display, root, x, y, static_cast<unsigned>(geometry.width),
                    static_cast<unsigned>(geometry.height), 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XSelectInput(display, cover, StructureNotifyMask);
  XMapRaised(display, cover);
  XEvent event{};
  do {
    XWindowEvent(display, cover, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  XSync(display, False);
  XWindowAttributes shown{};
  XGetWindowAttributes(display, cover, &shown);
  if (shown.map_state != IsViewable) {
    std::fprintf(stderr, "cover_window: the cover is not viewable\n");
    return 1;
  }
  std::printf("%d %d\n", x, y);
  std::fflush(stdout);

  // Watching the server too: if it goes away (a test that failed and stopped it), Xlib ends the
  // program instead of leaving it waiting for input that may never end.
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
  for (char buffer[64];;) {
    if (poll(watched, 2, -1) < 0) continue;
    if (watched[1].revents != 0) {
      while (XPending(display) > 0) XNextEvent(display, &event);
    }
    if (watched[0].revents != 0 && read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
  }
  XUnmapWindow(display, cover);
  XDestroyWindow(display, cover);
  // Returns once the server has taken the cover away and sent the exposures.
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
