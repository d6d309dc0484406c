// The writer in a browser tab. A page has one thread and its frame must not wait, so a result is
// handed to the page's script and entered later, in a turn: under the Web Locks API's lock, which
// every tab of the game's origin asks for by one name, the table's folder is read afresh from
// IndexedDB (another tab may have entered a result since this one read it), the result entered
// with save_highscore as on the desktop, and the folder written back to IndexedDB; the lock goes
// only once that write has finished, so the next tab's read sees it. A result counts as waiting
// until then (finish), so that the page can hold the end of a game back until it is stored. A
// page closed before its turn has finished loses that result.

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "scores/table_store.hpp"
#include "scores/table_writer.hpp"

namespace {

using OfWriter = void (*)(TableWriter*);

// clang-format off
// enter_first and stored: functions of the page's table (dynCall's 'vi') that enter the writer's
// oldest waiting result into the folder in memory, and let it go once IndexedDB holds it.
EM_JS(void, take_turn_at_table, (OfWriter enter_first, OfWriter stored, TableWriter* writer), {
  var turn = function() {
    return new Promise(function(done) {
      FS.syncfs(true, function(error) {
        if (error) console.error("gluttle: the high-score table could not be read again from IndexedDB: " + error);
        dynCall("vi", enter_first, [writer]);
        FS.syncfs(false, function(error) {
          if (error) console.error("gluttle: the high-score table was not kept in IndexedDB: " + error);
          dynCall("vi", stored, [writer]);
          done();
        });
      });
    });
  };
  // A page served over plain http from another host than this machine has no locks (they are
  // only for secure contexts): there the tabs do not take turns.
  var in_turn = function(then) {
    if (navigator.locks) return navigator.locks.request("gluttle-highscores", then);
    return then();
  };
  in_turn(turn);
});
// clang-format on

}  // namespace

TableWriter::TableWriter(std::filesystem::path dir) : dir_(std::move(dir)) {}

TableWriter::~TableWriter() = default;

// By value as the header has it: the desktop's writer moves the name into its queue.
// cppcheck-suppress passedByValue
void TableWriter::enter(std::string name, std::int64_t score) {
  waiting_.emplace_back(std::move(name), score);
  // Turns come in the order they were asked for, so each takes the oldest result.
  OfWriter enter_first = [](TableWriter* writer) {
    const auto& [first_name, first_score] = writer->waiting_.front();
    save_highscore(writer->dir_, first_name, first_score);
  };
  OfWriter stored = [](TableWriter* writer) {
    writer->waiting_.pop_front();
    // The page runs no frames while a result waits: an event of no other meaning wakes it.
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  };
  take_turn_at_table(enter_first, stored, this);
}

// A page cannot wait: only says whether every result handed over is in IndexedDB.
bool TableWriter::finish(std::chrono::milliseconds /*bound*/) { return waiting_.empty(); }
