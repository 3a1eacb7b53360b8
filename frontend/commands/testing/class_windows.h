// Windows of the test's own process under the class names of other programs (a class that does not exist
// is registered with the default procedure); all destroyed when the owner goes.
#ifndef FRONTEND_COMMANDS_TESTING_CLASS_WINDOWS_H
#define FRONTEND_COMMANDS_TESTING_CLASS_WINDOWS_H

#include <windows.h>

#include <vector>

class QxClassWindows {
 public:
  QxClassWindows() = default;
  ~QxClassWindows() {
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) DestroyWindow(*it);
  }
  QxClassWindows(const QxClassWindows&) = delete;
  QxClassWindows& operator=(const QxClassWindows&) = delete;

  // A pop-up window, or a child of parent with control id; style is added to WS_POPUP or WS_CHILD.
  HWND Make(const char* class_name, const char* title = "", HWND parent = nullptr, int id = 0, DWORD style = 0) {
    WNDCLASSA window_class = {};
    if (!GetClassInfoA(GetModuleHandleA(nullptr), class_name, &window_class)) {
      window_class.lpfnWndProc = DefWindowProcA;
      window_class.hInstance = GetModuleHandleA(nullptr);
      window_class.lpszClassName = class_name;
      RegisterClassA(&window_class);
    }
    style |= parent != nullptr ? WS_CHILD : WS_POPUP;
    const HWND window = CreateWindowA(class_name, title, style, 0, 0, 200, 100, parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                      nullptr);
    m_windows.push_back(window);
    return window;
  }
  // An edit control (id) below a chain of windows: the top-level window of top_class titled title, then
  // levels - 1 plain windows.
  HWND EditBelow(const char* top_class, const char* title, int levels, int id) {
    HWND parent = Make(top_class, title);
    for (int i = 1; i < levels; ++i) parent = Make("QxLevel", "", parent);
    return Make("Edit", "", parent, id);
  }

 private:
  std::vector<HWND> m_windows;
};

#endif  // FRONTEND_COMMANDS_TESTING_CLASS_WINDOWS_H
