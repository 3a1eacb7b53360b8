// Test helpers for tests that drive other programs' windows: the system's notepad started for one test
// (closed, or ended, when the test ends) and a message pump that waits for a condition.
#ifndef PLATFORM_FOCUSTAP_TESTING_NOTEPAD_PROGRAM_H
#define PLATFORM_FOCUSTAP_TESTING_NOTEPAD_PROGRAM_H

#include <windows.h>

#include <functional>

// Pumps this thread's messages until done() holds or timeout_ms passed; done()'s last answer.
inline bool QxPumpUntil(const std::function<bool()>& done, unsigned long timeout_ms = 5000) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

class QxNotepad {
 public:
  QxNotepad() {
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    char command[] = "notepad.exe";
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_process)) return;
    HWND window = nullptr;
    QxPumpUntil([&] {
      window = FindOwnWindow(m_process.dwProcessId);
      m_edit = window ? FindWindowExA(window, nullptr, "Edit", nullptr) : nullptr;
      return m_edit != nullptr;
    }, 15000);
    if (m_edit != nullptr) m_window = window;
  }
  ~QxNotepad() {
    if (m_process.hProcess == nullptr) return;
    // A changed text would make notepad ask whether to save it.
    if (IsWindow(m_window)) {
      if (const HWND edit = FindWindowExA(m_window, nullptr, "Edit", nullptr)) SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
      PostMessageA(m_window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(m_process.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(m_process.hProcess, 1);
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
  }
  QxNotepad(const QxNotepad&) = delete;
  QxNotepad& operator=(const QxNotepad&) = delete;

  // Null when notepad did not start or showed no window with its edit window in time.
  HWND Window() const { return m_window; }
  HWND Edit() const { return m_edit; }
  HANDLE Process() const { return m_process.hProcess; }

 private:
  static HWND FindOwnWindow(DWORD process_id) {
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, "Notepad", nullptr)) != nullptr) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == process_id) return window;
    }
    return nullptr;
  }

  PROCESS_INFORMATION m_process = {};
  HWND m_window = nullptr;
  HWND m_edit = nullptr;
};

#endif  // PLATFORM_FOCUSTAP_TESTING_NOTEPAD_PROGRAM_H
