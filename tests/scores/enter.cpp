// Enters one result the way the game does, for the scripts that watch a write from outside
// (its system calls, a slowed disk, a second writer):
//   enter DIR NAME SCORE
// Exits 0 when the result was stored, 1 when not (after the store's own line on stderr).

#include <cstdio>
#include <cstdlib>

#include "scores/table_store.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: enter DIR NAME SCORE\n", stderr);
    return 2;
  }
  return save_highscore(argv[1], argv[2], std::strtoll(argv[3], nullptr, 10)) ? 0 : 1;
}
