// How long programs take from being started to their window showing: each given program is
// started in turn, ROUNDS times over, in a fresh working folder of its own, and the time from
// its start to the X server mapping its first window is taken (a MapNotify on the root window,
// which with no window manager comes as the window shows); then it is ended. Prints each
// program's median and range, in milliseconds. Interleaving the programs round by round lets
// them share whatever else the machine is doing.
//   gluttle_map_time ROUNDS PROGRAM [PROGRAM...]

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from the program's start to its first window mapped; negative when it showed none
// within ten seconds.
double time_to_map(Display* display, const std::string& name) {
  // Found from where this tool runs, before the program starts in a folder of its own.
  const std::string program = std::filesystem::absolute(name).string();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gluttle-map-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const Clock::time_point start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  double took = -1;
  const int fd = ConnectionNumber(display);
  while (Clock::now() - start < std::chrono::seconds(10) && took < 0) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && took < 0)
        took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    if (took >= 0) break;
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    timeval wait{0, 1000};
    ::select(fd + 1, &ready, nullptr, nullptr, &wait);
  }
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  // What was mapped and unmapped meanwhile is no concern of the next round.
  XSync(display, True);
  std::filesystem::remove_all(folder);
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gluttle_map_time ROUNDS PROGRAM [PROGRAM...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "gluttle_map_time: cannot open the display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);
  const int rounds = std::atoi(argv[1]);
  std::vector<std::vector<double>> times(static_cast<std::size_t>(argc - 2));
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < times.size(); ++i) {
      const double took = time_to_map(display, argv[i + 2]);
      if (took < 0) {
        std::fprintf(stderr, "gluttle_map_time: %s showed no window\n", argv[i + 2]);
        return 1;
      }
      times[i].push_back(took);
    }
  }
  for (std::size_t i = 0; i < times.size(); ++i) {
    std::vector<double>& t = times[i];
    std::sort(t.begin(), t.end());
    std::printf("%s: median %.1f ms, %.1f to %.1f ms over %zu starts\n", argv[i + 2],
                t[t.size() / 2], t.front(), t.back(), t.size());
  }
  XCloseDisplay(display);
  return 0;
}
