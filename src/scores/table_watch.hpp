#pragma once

// A still menu runs no frame until an event comes, yet another game started from the same folder
// may enter a result meanwhile, and the menu lists the table as the file holds it. The watch
// wakes the loop when the table's file changes: it pushes an SDL event of a type of its own,
// which no rule reads; any event runs a frame, and the menu's cache then reads the new file.
// One file per platform: inotify on Linux, ReadDirectoryChangesW on Windows, none in the page.

#include <filesystem>
#include <memory>

class TableWatch {
 public:
  // Watches `dir`, where highscores.json lives, from a thread of its own. When the folder cannot
  // be watched it says so in one line and watches nothing: the game goes on, and the menu shows
  // a change at its next frame.
  explicit TableWatch(const std::filesystem::path& dir);
  // Ends the thread at once, whatever the folder does.
  ~TableWatch();
  TableWatch(const TableWatch&) = delete;
  TableWatch& operator=(const TableWatch&) = delete;

  // Whether changes are being watched for.
  bool watching() const { return watcher_ != nullptr; }

 private:
  struct Watcher;
  std::unique_ptr<Watcher> watcher_;
};
