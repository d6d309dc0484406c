// Another game at the table, for table_store_win_test: takes the folder's lock as the store does,
// says "held" on stdout, keeps it for MILLISECONDS, then writes TABLE (when given) as that game's
// result landing just before it lets go, and ends.
//   hold_lock_win DIR MILLISECONDS [TABLE]
// Exits 0 after letting go, 1 when it could not take the lock, 2 on a wrong command line.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <string>
#include <thread>

#include "scores/table_files.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: hold_lock_win DIR MILLISECONDS [TABLE]\n", stderr);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const table_files::FolderLock lock(dir, std::chrono::seconds(10));
  if (lock.error() != 0) return 1;
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::wcstol(argv[2], nullptr, 10)));
  if (argc == 4) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, argv[3], -1, nullptr, 0, nullptr, nullptr);
    std::string table(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, argv[3], -1, table.data(), size, nullptr, nullptr);
    table.pop_back();  // the terminating NUL
    std::ofstream(dir / SCORE_FILE, std::ios::binary) << table;
  }
  return 0;
}
