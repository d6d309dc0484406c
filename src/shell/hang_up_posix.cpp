#include <csignal>

#include "shell/hang_up.hpp"

namespace {

// A hang-up (the terminal closed, the session ended) ends the game as SIGTERM does: through SDL's
// quit event, so the window closes and a result on its way is still stored.
void hang_up_as_terminate(int /*signal*/) { std::raise(SIGTERM); }

}  // namespace

void close_when_the_session_ends(SDL_Window* /*window*/, TableWriter& /*writer*/) {
  struct sigaction terminate {};
  struct sigaction hang_up {};
  if (::sigaction(SIGTERM, nullptr, &terminate) != 0 ||
      ::sigaction(SIGHUP, nullptr, &hang_up) != 0) {
    return;
  }
  // Only where SDL turns SIGTERM into its quit event, and not where the player asked for
  // hang-ups to be ignored (nohup).
  if (terminate.sa_handler == SIG_DFL || terminate.sa_handler == SIG_IGN ||
      hang_up.sa_handler != SIG_DFL) {
    return;
  }
  hang_up.sa_handler = hang_up_as_terminate;
  sigemptyset(&hang_up.sa_mask);
  hang_up.sa_flags = SA_RESTART;
  ::sigaction(SIGHUP, &hang_up, nullptr);
}
