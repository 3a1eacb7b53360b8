// Test helpers for tests that drive other programs' windows: the system's programs (notepad and others)
// started for one test (closed, or ended, when the test ends).
#ifndef PLATFORM_FOCUSTAP_TESTING_NOTEPAD_PROGRAM_H
#define PLATFORM_FOCUSTAP_TESTING_NOTEPAD_PROGRAM_H

#include <windows.h>

#include <string>

#include "platform/focustap/testing/start_within_wine.h"
#include "testing/message_pump.h"

// A program of the system (notepad, wordpad, regedit) started for one test, with its top-level window
// and the control of a class inside it that tests type into or focus; closed, or ended, when the test
// ends.
class QxDesktopProgram {
 public:
  // Starts command_line and waits up to 15 s for its top-level window of window_class that holds a
  // control of control_class (at any depth), then until the program waits for input.
  QxDesktopProgram(std::string command_line, const char* window_class, const char* control_class)
      : m_window_class(window_class), m_control_class(control_class) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    if (!QxStartWithinWine(command_line, [&] {
          return CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                &m_process);
        }))
      return;
    HWND window = nullptr;
    QxPumpUntil([&] {
      window = FindOwnWindow();
      m_control = window ? FindControl(window) : nullptr;
      return m_control != nullptr;
    }, 15000);
    if (m_control == nullptr) return;
    // The window is there before the program shows and activates it: a test that brings another
    // window forward before then would lose it to the program.
    WaitForInputIdle(m_process.hProcess, 15000);
    m_window = window;
  }
  ~QxDesktopProgram() {
    if (m_process.hProcess == nullptr) return;
    // A changed text would make the program ask whether to save it.
    if (IsWindow(m_window)) {
      if (const HWND control = FindControl(m_window)) SendMessageA(control, EM_SETMODIFY, FALSE, 0);
      PostMessageA(m_window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(m_process.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(m_process.hProcess, 1);
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
  }
  QxDesktopProgram(const QxDesktopProgram&) = delete;
  QxDesktopProgram& operator=(const QxDesktopProgram&) = delete;

  // Null when the program did not start or showed no window with its control in time.
  HWND Window() const { return m_window; }
  // The control found at the start (a program may replace it later: FindControl finds the current one).
  HWND Control() const { return m_control; }
  HANDLE Process() const { return m_process.hProcess; }
  // The first control of the class inside window, at any depth; null when there is none.
  HWND FindControl(HWND window) const {
    struct Search {
      const char* control_class;
      HWND found;
    } search{m_control_class, nullptr};
    EnumChildWindows(window, [](HWND child, LPARAM l) -> BOOL {
      auto* s = reinterpret_cast<Search*>(l);
      char name[64] = {};
      GetClassNameA(child, name, sizeof(name));
      if (lstrcmpiA(name, s->control_class) != 0) return TRUE;
      s->found = child;
      return FALSE;
    }, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

 private:
  HWND FindOwnWindow() const {
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, m_window_class, nullptr)) != nullptr) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == m_process.dwProcessId) return window;
    }
    return nullptr;
  }

  const char* m_window_class;
  const char* m_control_class;
  PROCESS_INFORMATION m_process = {};
  HWND m_window = nullptr;
  HWND m_control = nullptr;
};

class QxNotepad : public QxDesktopProgram {
 public:
  QxNotepad() : QxDesktopProgram("notepad.exe", "Notepad", "Edit") {}
  HWND Edit() const { return Control(); }
};

// Regedit opens at the key it showed last ("LastKey", written when it closes); without it, it opens with
// the root keys below "My Computer". Forgotten while the object lives and when it goes.
class QxRegeditLastKeyForgotten {
 public:
  QxRegeditLastKeyForgotten() { Forget(); }
  ~QxRegeditLastKeyForgotten() { Forget(); }

 private:
  static void Forget() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit", 0,
                      KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
      return;
    }
    RegDeleteValueA(key, "LastKey");
    RegCloseKey(key);
  }
};

// Regedit opened at its root, with its tree view; its last key is forgotten before it starts and after
// it closed.
class QxRegedit : private QxRegeditLastKeyForgotten, public QxDesktopProgram {
 public:
  QxRegedit() : QxDesktopProgram("regedit.exe", "RegEdit_RegEdit", "SysTreeView32") {}
  HWND Tree() const { return Control(); }
};

#endif  // PLATFORM_FOCUSTAP_TESTING_NOTEPAD_PROGRAM_H
