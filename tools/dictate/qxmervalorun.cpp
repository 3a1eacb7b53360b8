// qxmervalorun: starts the front-end program Mervalo.exe (beside this tool) for a user of the store, as a
// person does, and follows it (a client of the running system, not part of it). Usage:
//   qxmervalorun <user> [close]
// The user, from the store's server, becomes the current user; a user key without "Execution Number"
// gets 1, so that Mervalo takes the user as it is instead of running its first start's new-user
// wizard. Mervalo.exe is started and the tool waits until its bar is shown where it was last left (an
// edge of the screen, or floating) and the recognizer is idle (with or without a document), then
// prints "Mervalo: <where>, <title>, ready", <where> being "docked at the top" (the first start's
// place), "docked at the left", ... or "floating". A bar that does not get ready is read, then closed
// as a user closes it (so that its edge of the screen is given back), and ended only when it does not
// end then. With "close" it then gives the bar the Exit command of
// its right-click menu, as a user does; without, it waits until the person ends Mervalo. Mervalo
// must end with 0, and after it the servers it used (Auralith.exe, Sonavel.exe) and the broker, which
// this tool keeps up until then as an application of its own. Errors go to standard error as one
// line; exit code 0 on success.
#include <windows.h>

#include <cstdio>
#include <string>

#include "clients/clientel.h"
#include "protocols/persistent_data_protocol.h"
#include "frontend/app/mervalo_bar_window.h"
#include "tools/dictate/testing/running_program.h"
#include "tools/dictate/tool_client.h"

namespace {

// How long Mervalo may take to show its bar and make the recognizer ready, and to end once closed.
constexpr unsigned long kStartMs = 120000, kEndMs = 60000;

int Fail(int code, const std::string& text) { return QxToolFail("qxmervalorun", code, text); }

// Handles this thread's messages until done() holds or wait_ms passed; whether done() held.
template <typename Done>
bool PumpUntil(Done done, unsigned long wait_ms) {
  for (const ULONGLONG end = GetTickCount64() + wait_ms; !done(); Sleep(50)) {
    if (GetTickCount64() > end) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  return true;
}

// Where the bar is: docked at one of the screen's edges (the whole width or height along it), else
// floating.
std::string Place(HWND bar) {
  RECT rect{};
  GetWindowRect(bar, &rect);
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const bool across = rect.left == 0 && rect.right == width, along = rect.top == 0 && rect.bottom == height;
  if (across && rect.top == 0 && rect.bottom < height / 2) return "docked at the top";
  if (across && rect.bottom == height && rect.top > height / 2) return "docked at the bottom";
  if (along && rect.left == 0 && rect.right < width / 2) return "docked at the left";
  if (along && rect.right == width && rect.left > width / 2) return "docked at the right";
  return "floating";
}

// Closes Mervalo as its user does (the bar's Exit command); ends it only when it has not ended after
// wait_ms. Whether it ended by itself.
bool Close(HWND bar, HANDLE process, unsigned long wait_ms) {
  if (bar != nullptr) PostMessageA(bar, WM_COMMAND, MAKEWPARAM(ID_BAR_CLOSE, 0), 0);
  if (PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, wait_ms)) return true;
  TerminateProcess(process, 1);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool close = argc == 3 && std::string(argv[2]) == "close";
  if (argc != 2 && !close) return Fail(2, "usage: qxmervalorun <user> [close]");

  // This application keeps the broker up until Mervalo has gone: the broker ends with its last one.
  CQxApplication client("QXMERVALORUN", 0, kQxToolWaitMs);
  CQxUser user;
  if (!client.RegisterWithBroker() || !CQxDataStorage("DataStorage", &client).LoadUser(argv[1], &user))
    return Fail(3, std::string("the store's server did not give the user ") + argv[1]);
  client.DisconnectServer(kQxPersistentDataServerName);
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER);
  long starts = 0;
  if (CQxSystem().SetCurrentUser(user) != 1 ||
      (root.GetValue("Execution Number", starts) == 0 && root.SetValue("Execution Number", 1L) == 0))
    return Fail(3, "the user's settings cannot be written");

  // Started by its quoted path, as the shell starts a program.
  const std::string command = "\"" + std::string(QxGetProgramFolder().GetText()) + "Mervalo.exe\"";
  std::string line = command;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return Fail(4, command + " did not start: error " + std::to_string(GetLastError()));
  CloseHandle(process.hThread);
  HWND bar = nullptr;
  const bool ready = PumpUntil([&] {
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) return true;
    if (bar == nullptr) bar = QxMervaloBarWindow(process.dwProcessId);
    return bar != nullptr && QxMervaloBarState(bar).rfind("Ready", 0) == 0;
  }, kStartMs);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process.hProcess, &code);
  if (code != STILL_ACTIVE) return Fail(5, "Mervalo.exe ended at its start with " + std::to_string(code));
  if (!ready) {
    // Read while the bar is there.
    const std::string what =
        bar == nullptr ? "Mervalo.exe showed no bar" : Place(bar) + ", state: " + QxMervaloBarState(bar);
    Close(bar, process.hProcess, kEndMs);
    return Fail(5, what + "; not ready within " + std::to_string(kStartMs / 1000) + " s");
  }
  char title[256] = {};
  GetWindowTextA(bar, title, sizeof(title));
  std::printf("Mervalo: %s, %s, ready\n", Place(bar).c_str(), title);
  std::fflush(stdout);

  if (close ? !Close(bar, process.hProcess, kEndMs)
            : !PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, INFINITE))
    return Fail(6, "Mervalo.exe did not end when closed");
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (code != 0) return Fail(6, "Mervalo.exe ended with " + std::to_string(code));
  client.Unregister();
  std::string left;
  if (!PumpUntil([&] { return (left = QxRunningOf({"Auralith.exe", "Sonavel.exe", "Mediast.exe"})).empty(); }, kEndMs))
    return Fail(7, left + " did not end after Mervalo.exe");
  return 0;
}
