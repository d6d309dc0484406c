// The store's cases that only Windows can set up: folders named in other scripts than Latin
// through the wide calls, the folder's lock held by another process, and the read-only
// attribute. The rest are table_store_test.cpp's, run here as on Linux.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "scores/score_folder.hpp"
#include "scores/table_rows.hpp"
#include "scores/table_store.hpp"

// The rows that need it (a file or a folder that its mode keeps from its owner) are POSIX's.
bool reads_and_writes_anything() { return false; }

namespace {

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// A folder whose name no code page but UTF-16 holds: each step of a save reaches it through
// the wide calls, or the table lands elsewhere (a folder of question marks) or nowhere.
struct ForeignRow {
  std::string label;
  std::wstring folder;
};

class ForeignFolder : public ScoreFolder, public testing::WithParamInterface<ForeignRow> {};

TEST_P(ForeignFolder, HoldsTheTableAndItsKeptFile) {
  const fs::path folder = dir / GetParam().folder;
  ASSERT_TRUE(fs::create_directory(folder));
  write_bytes(folder / SCORE_FILE, "damaged,");

  testing::internal::CaptureStderr();
  ASSERT_TRUE(save_highscore(folder, "ace", 5));
  const std::string message = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(save_highscore(folder, "bob", 9));

  EXPECT_EQ(load_highscores(folder), (Table{{"BOB", 9}, {"ACE", 5}}));
  EXPECT_EQ(read_bytes(folder / SCORE_FILE),
            R"([{"name": "BOB", "score": 9}, {"name": "ACE", "score": 5}])");
  const auto kept = kept_aside(folder);
  ASSERT_EQ(kept.size(), 1u) << message;
  EXPECT_EQ(kept.begin()->second, "damaged,");
  EXPECT_EQ(snapshot(dir).size(), 3u) << "the folder, its table and the kept file";
  // The line names the folder as UTF-8, as a terminal shows it.
  const std::string full = utf8(fs::canonical(folder) / SCORE_FILE);
  EXPECT_EQ(message.rfind("gluttle: " + full + " ", 0), 0u) << message;

  HighScoreCache cache(std::chrono::nanoseconds(0));
  EXPECT_EQ(cache.table(folder), (Table{{"BOB", 9}, {"ACE", 5}}));
  ASSERT_TRUE(save_highscore(folder, "cid", 7));
  EXPECT_EQ(cache.table(folder), (Table{{"BOB", 9}, {"CID", 7}, {"ACE", 5}}));
}

INSTANTIATE_TEST_SUITE_P(Highscores, ForeignFolder,
                         testing::Values(ForeignRow{"Cyrillic", L"Рекорды"},
                                         ForeignRow{"Hebrew", L"שיאים"},
                                         ForeignRow{"Han", L"高分榜"},
                                         ForeignRow{"BeyondTheBasicPlane", L"\U0001F3C6 scores"}),
                         label_of<ForeignRow>);

// No move replaces a read-only file; the table's owner may write it, so the save does, and the
// table it leaves can be written again.
TEST_F(ScoreFolder, AReadOnlyTableIsReplaced) {
  write_bytes(file(), R"([{"name": "OLD", "score": 9}])");
  ASSERT_TRUE(::SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(save_highscore(dir, "ace", 5));
  EXPECT_EQ(read_bytes(file()), R"([{"name": "OLD", "score": 9}, {"name": "ACE", "score": 5}])");
  EXPECT_EQ(::GetFileAttributesW(file().c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_TRUE(save_highscore(dir, "bob", 1));
  EXPECT_EQ(snapshot(dir).size(), 1u);
}

// Another game, in a process of its own: hold_lock_win, beside this program.
class OtherGame {
 public:
  // Starts it and returns once it holds the folder's lock.
  OtherGame(const fs::path& dir, int hold_ms, const std::wstring& table = L"") {
    std::vector<wchar_t> self(32768);
    const DWORD length = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    const fs::path holder = fs::path(std::wstring(self.data(), length)).parent_path() /
                            L"hold_lock_win.exe";
    std::wstring command = L"\"" + holder.wstring() + L"\" \"" + dir.wstring() + L"\" " +
                           std::to_wstring(hold_ms);
    if (!table.empty()) {
      std::wstring quoted;
      for (const wchar_t c : table) quoted += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
      command += L" \"" + quoted + L"\"";
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, &inherit, 0)) return;
    ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION started{};
    const bool ok = ::CreateProcessW(holder.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                     nullptr, nullptr, &startup, &started);
    ::CloseHandle(write_end);
    if (ok) {
      ::CloseHandle(started.hThread);
      process_ = started.hProcess;
      char said[8] = {};
      DWORD count = 0;
      held_ = ::ReadFile(read_end, said, 4, &count, nullptr) && count == 4 &&
              std::string(said, 4) == "held";
    }
    ::CloseHandle(read_end);
  }
  OtherGame(const OtherGame&) = delete;
  OtherGame& operator=(const OtherGame&) = delete;
  ~OtherGame() {
    if (process_ == nullptr) return;
    ::TerminateProcess(process_, 9);
    ::WaitForSingleObject(process_, INFINITE);
    ::CloseHandle(process_);
  }

  bool holds() const { return held_; }

  // Ends it as a crash would, while it holds the lock.
  void kill() const {
    ::TerminateProcess(process_, 9);
    ::WaitForSingleObject(process_, INFINITE);
  }

  // Its exit status once it has ended by itself.
  DWORD wait() const {
    ::WaitForSingleObject(process_, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process_, &status);
    return status;
  }

 private:
  HANDLE process_ = nullptr;
  bool held_ = false;
};

// This game waits for its turn: the other one's result, written just before it lets go, is in
// the table this one reads. A save that went ahead would be replaced by the other's older table.
TEST_F(ScoreFolder, SaveWaitsForAnotherProcessHoldingTheLock) {
  write_bytes(file(), R"([{"name": "OTHER", "score": 7}])");
  const OtherGame other(dir, 500, LR"([{"name": "OTHER", "score": 7}, {"name": "LATE", "score": 3}])");
  ASSERT_TRUE(other.holds());
  EXPECT_TRUE(save_highscore(dir, "ace", 5));
  EXPECT_EQ(other.wait(), 0u);
  EXPECT_EQ(load_highscores(dir), (Table{{"OTHER", 7}, {"ACE", 5}, {"LATE", 3}}));
}

// A game that keeps the lock past the wait costs this result, never the ones in the table, and
// one line says so.
TEST_F(ScoreFolder, SaveGivesUpOnAnotherProcessHoldingTheLockPastTheWait) {
  write_bytes(file(), R"([{"name": "OTHER", "score": 7}])");
  const OtherGame other(dir, 60000);
  ASSERT_TRUE(other.holds());
  const auto before = snapshot(dir);
  testing::internal::CaptureStderr();
  const bool saved = save_highscore(dir, "ace", 5, std::chrono::milliseconds(300));
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(saved);
  EXPECT_EQ(snapshot(dir), before);
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(message.rfind("gluttle: could not store the high score in " +
                              (fs::canonical(dir) / SCORE_FILE).string() + ": ",
                          0),
            0u)
      << message;
  EXPECT_NE(message.find("not stored"), std::string::npos) << message;
}

// A game killed while it holds the lock holds no turn: the next save goes ahead at once rather
// than after the wait, whose end would cost its result.
TEST_F(ScoreFolder, AKilledHolderLetsTheNextSaveGoAhead) {
  const OtherGame other(dir, 60000);
  ASSERT_TRUE(other.holds());
  other.kill();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(save_highscore(dir, "ace", 5, std::chrono::seconds(5)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(load_highscores(dir), (Table{{"ACE", 5}}));
}

// The same folder under two names (relative and in full) is one table to take turns at.
TEST_F(ScoreFolder, TheLockIsTheFoldersWhateverItsName) {
  const OtherGame other(dir, 60000);
  ASSERT_TRUE(other.holds());
  const fs::path was = fs::current_path();
  fs::current_path(dir);
  testing::internal::CaptureStderr();
  const bool saved = save_highscore(".", "ace", 5, std::chrono::milliseconds(300));
  testing::internal::GetCapturedStderr();
  fs::current_path(was);
  EXPECT_FALSE(saved) << "the save went ahead under the other game's lock";
}

}  // namespace
