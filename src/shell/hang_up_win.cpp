// Windows ends a session in two ways the game sees. A window gets WM_ENDSESSION, sent to its
// window procedure (SDL's message hook sees only the messages taken from the queue, so the
// window's procedure is wrapped here), and the process may be ended as soon as it returns: the
// result on its way is stored before it does. Where the game has a console (a windows-subsystem
// program has one only when it makes or attaches one), its close, a logoff or a shutdown calls the
// console's handlers on a thread of their own and ends the process when they return: the handler
// asks SDL for a close and waits, so that the game ends its usual way, the result stored, before
// Windows ends it.

#include <SDL2/SDL_syswm.h>
#include <windows.h>

#include "shell/hang_up.hpp"

namespace {

constexpr const wchar_t* WRITER = L"gluttle-table-writer";
constexpr const wchar_t* WRAPPED = L"gluttle-wrapped-procedure";

LRESULT CALLBACK ending_session(HWND window, UINT message, WPARAM w, LPARAM l) {
  const auto wrapped = reinterpret_cast<WNDPROC>(::GetPropW(window, WRAPPED));
  if (message == WM_ENDSESSION && w != FALSE) {
    static_cast<TableWriter*>(::GetPropW(window, WRITER))->finish(LAST_RESULT_WAIT);
  }
  return ::CallWindowProcW(wrapped, window, message, w, l);
}

BOOL WINAPI console_closing(DWORD event) {
  if (event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT) {
    return FALSE;  // Ctrl+C and Ctrl+Break: SDL's own handler makes them a close
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // The process ends when main returns, with this thread in it.
  ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void close_when_the_session_ends(SDL_Window* window, TableWriter& writer) {
  ::SetConsoleCtrlHandler(console_closing, TRUE);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) {
    return;
  }
  HWND hwnd = info.info.win.window;
  ::SetPropW(hwnd, WRITER, &writer);
  ::SetPropW(hwnd, WRAPPED, reinterpret_cast<HANDLE>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)));
  ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ending_session));
}
