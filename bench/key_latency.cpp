// From a key press to the first change of a window's content, seen from outside the program:
// the key is sent through XTest, as if typed, to whatever window holds the focus, and the
// window's change is seen through the DAMAGE extension, which the X server reports as soon as
// anything is drawn into the window. Each press falls a random time after the window's last
// change (and at least 25 ms after it, once the window has kept still), so that presses fall at
// every phase of a program's frames and at every distance from its last one. Prints one line a
// press: the key and the milliseconds until the window changed.
//   gluttle_key_latency [--spread MS] [--settle MS] [--region X,Y,W,H] WINDOW KEY[,KEY...] COUNT
// WINDOW is the window's id (decimal or 0x hex); the keys are X keysym names, pressed in turn,
// COUNT presses in all; --spread is the range of the random wait after the last change (1000 ms),
// --settle how long the window must stay unchanged before the first press (500 ms). --region
// counts only the changes that meet that rectangle of the window, for a window that changes
// elsewhere all the time (in play, the chasers) but not there until a key moves something into
// it. Fails when the window never keeps still, or a press changes nothing within two seconds.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

struct Watch {
  Display* display;
  Damage damage;
  int damage_event;
  // Raw rectangles are reported when a region is watched; else only that the window changed.
  bool region;
  int x, y, w, h;
};

// Waits until the window changes or the clock reaches `until`; the time of the change, or -1.
// The damage is taken away at once, so that the next drawing reports again.
std::int64_t next_change(const Watch& watch, std::int64_t until) {
  const int fd = ConnectionNumber(watch.display);
  for (;;) {
    while (XPending(watch.display) > 0) {
      XEvent event;
      XNextEvent(watch.display, &event);
      if (event.type == watch.damage_event + XDamageNotify) {
        // Read before the round trip of the subtraction, which would add its own delay.
        const std::int64_t at = now_ns();
        if (watch.region) {
          const XRectangle& r = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
          if (r.x < watch.x + watch.w && watch.x < r.x + r.width && r.y < watch.y + watch.h &&
              watch.y < r.y + r.height) {
            return at;
          }
          continue;
        }
        XDamageSubtract(watch.display, watch.damage, None, None);
        XFlush(watch.display);
        return at;
      }
    }
    const std::int64_t left = until - now_ns();
    if (left <= 0) return -1;
    pollfd ready{fd, POLLIN, 0};
    // To the nanosecond: poll's whole milliseconds, counted from a wake-up by the program's last
    // frame, would put every press a whole number of milliseconds after a frame.
    const timespec wait{static_cast<time_t>(left / 1'000'000'000),
                        static_cast<long>(left % 1'000'000'000)};
    ::ppoll(&ready, 1, &wait, nullptr);
  }
}

// The time of the window's last change once it has kept still for `still_ns`, -1 when it never
// does before `until`.
std::int64_t settle(const Watch& watch, std::int64_t last, std::int64_t still_ns,
                    std::int64_t until) {
  for (;;) {
    const std::int64_t end = last + still_ns;
    if (end > until) return -1;
    const std::int64_t change = next_change(watch, end);
    if (change < 0) return last;
    last = change;
  }
}

std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> parts;
  std::stringstream in(list);
  std::string part;
  while (std::getline(in, part, ',')) parts.push_back(part);
  return parts;
}

int usage() {
  std::fprintf(stderr,
               "usage: gluttle_key_latency [--spread MS] [--settle MS] [--region X,Y,W,H] WINDOW "
               "KEY[,KEY...] COUNT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t spread_ms = 1000;
  std::int64_t settle_ms = 500;
  bool region = false;
  int rx = 0, ry = 0, rw = 0, rh = 0;
  int arg = 1;
  for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
    if (std::strcmp(argv[arg], "--spread") == 0) {
      spread_ms = std::atoll(argv[arg + 1]);
    } else if (std::strcmp(argv[arg], "--settle") == 0) {
      settle_ms = std::atoll(argv[arg + 1]);
    } else if (std::strcmp(argv[arg], "--region") == 0) {
      region = std::sscanf(argv[arg + 1], "%d,%d,%d,%d", &rx, &ry, &rw, &rh) == 4;
      if (!region || rw <= 0 || rh <= 0) return usage();
    } else {
      return usage();
    }
  }
  if (argc - arg != 3 || spread_ms <= 0 || settle_ms <= 0) return usage();
  const Window window = std::strtoul(argv[arg], nullptr, 0);
  const std::vector<std::string> names = split(argv[arg + 1]);
  const int count = std::atoi(argv[arg + 2]);
  if (window == 0 || names.empty() || count <= 0) return usage();

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "gluttle_key_latency: cannot open the display\n");
    return 1;
  }
  int damage_event = 0;
  int damage_error = 0;
  int xtest_event = 0;
  int xtest_error = 0;
  int major = 0;
  int minor = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
    std::fprintf(stderr, "gluttle_key_latency: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  std::vector<KeyCode> keys;
  for (const std::string& name : names) {
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
      std::fprintf(stderr, "gluttle_key_latency: no key for \"%s\"\n", name.c_str());
      return 1;
    }
    keys.push_back(code);
  }
  const Watch watch{
      display,
      XDamageCreate(display, window, region ? XDamageReportRawRectangles : XDamageReportNonEmpty),
      damage_event,
      region,
      rx,
      ry,
      rw,
      rh};
  XSync(display, False);

  // Each press at its own phase; the seed varies, so runs do not share their phases.
  std::mt19937_64 random(std::random_device{}());
  std::uniform_int_distribution<std::int64_t> wait_ns(0, spread_ms * 1'000'000 - 1);
  const std::int64_t settle_ns = settle_ms * 1'000'000;
  std::int64_t last = settle(watch, now_ns(), settle_ns, now_ns() + 10'000'000'000);
  if (last < 0) {
    std::fprintf(stderr, "gluttle_key_latency: the window kept changing for ten seconds\n");
    return 1;
  }
  // Changes between presses that no press caused: a state that is not still.
  int unasked = 0;
  for (int i = 0; i < count; ++i) {
    const std::size_t which = static_cast<std::size_t>(i) % keys.size();
    // The press falls a random time after the window's last change; a change meanwhile, which
    // should not come, starts the wait again.
    std::int64_t press_at = last + wait_ns(random);
    for (std::int64_t change; (change = next_change(watch, press_at)) >= 0;) {
      ++unasked;
      last = change;
      press_at = last + wait_ns(random);
    }
    const std::int64_t sent = now_ns();
    XTestFakeKeyEvent(display, keys[which], True, CurrentTime);
    XFlush(display);
    const std::int64_t shown = next_change(watch, sent + 2'000'000'000);
    XTestFakeKeyEvent(display, keys[which], False, CurrentTime);
    XFlush(display);
    if (shown < 0) {
      std::fprintf(stderr, "gluttle_key_latency: \"%s\" changed nothing within 2 s\n",
                   names[which].c_str());
      return 1;
    }
    std::printf("%s %.3f\n", names[which].c_str(), static_cast<double>(shown - sent) / 1e6);
    std::fflush(stdout);
    // The rest of what the press draws, over the next frames, is part of its answer, not a
    // change of its own: the window keeps still for a frame and a half before the next wait.
    last = settle(watch, shown, 25'000'000, shown + 10'000'000'000);
    if (last < 0) {
      std::fprintf(stderr, "gluttle_key_latency: the window kept changing after \"%s\"\n",
                   names[which].c_str());
      return 1;
    }
  }
  if (unasked > 0) std::fprintf(stderr, "gluttle_key_latency: %d changes with no key\n", unasked);
  XDamageDestroy(display, watch.damage);
  XCloseDisplay(display);
  return 0;
}
