#include <sys/wait.h>
#include <unistd.h>

#include "another_game.hpp"
#include "scores/table_store.hpp"

bool enter_from_another_game(const std::filesystem::path& dir, const std::string& name,
                             std::int64_t score) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  // The child touches nothing of the test's own but the store, and leaves without its exit
  // handlers, which belong to the test.
  if (child == 0) ::_exit(save_highscore(dir, name, score) ? 0 : 1);
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
