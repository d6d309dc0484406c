#include <windows.h>

#include <string>
#include <vector>

#include "another_game.hpp"

// enter_result, beside this program.
bool enter_from_another_game(const std::filesystem::path& dir, const std::string& name,
                             std::int64_t score) {
  std::vector<wchar_t> self(32768);
  const DWORD length = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  const std::filesystem::path program =
      std::filesystem::path(std::wstring(self.data(), length)).parent_path() / L"enter_result.exe";
  std::wstring command = L"\"" + program.wstring() + L"\" \"" + dir.wstring() + L"\" " +
                         std::filesystem::path(name).wstring() + L" " + std::to_wstring(score);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started)) {
    return false;
  }
  ::CloseHandle(started.hThread);
  DWORD status = 1;
  const bool ended = ::WaitForSingleObject(started.hProcess, 60'000) == WAIT_OBJECT_0 &&
                     ::GetExitCodeProcess(started.hProcess, &status);
  ::CloseHandle(started.hProcess);
  return ended && status == 0;
}
