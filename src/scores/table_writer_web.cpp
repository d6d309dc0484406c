// The writer in a browser tab: a page has one thread, so each result is entered in the frame
// that ends the game, into the table's folder, which lives in memory over IndexedDB (mounted by
// the page's start-up). The write reaches IndexedDB only once FS.syncfs has finished; it is
// started at once, and a page closed before it finishes loses that result.

#include <emscripten.h>

#include "scores/table_store.hpp"
#include "scores/table_writer.hpp"

TableWriter::TableWriter(std::filesystem::path dir) : dir_(std::move(dir)) {}

TableWriter::~TableWriter() = default;

// By value as the header has it: the desktop's writer moves the name into its queue.
// cppcheck-suppress passedByValue
void TableWriter::enter(std::string name, std::int64_t score) {
  save_highscore(dir_, name, score);
  // clang-format off
  EM_ASM({
    FS.syncfs(false, function(error) {
      if (error) console.error("gluttle: the high-score table was not kept in IndexedDB: " + error);
    });
  });
  // clang-format on
}

bool TableWriter::finish(std::chrono::milliseconds /*bound*/) { return true; }
