// A program for the engine's tests: the windows of a desktop that the null graphics driver lacks, and
// two programs' windows, until it is closed:
//   "Progman" > "SHELLDLL_DefView" > "SysListView32"       the desktop
//   "Shell_TrayWnd" > "TrayNotifyWnd"                        the task bar
//   "Notepad" > "Edit"                                      a notepad
//   "QxPeerOwner" > "QxPeerOwnerChild" > "Edit"             a window that owns its interface
//   "QxPeerEditor" > "Edit"                                 any program
// Every window is titled by its class. Closing "QxPeerEditor" ends the program.
#include <windows.h>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY && GetParent(window) == nullptr) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    if (lstrcmpA(name, "QxPeerEditor") == 0) PostQuitMessage(0);
  }
  return DefWindowProcA(window, message, w, l);
}

HWND Make(const char* class_name, HWND parent) {
  WNDCLASSA window_class = {};
  // The system's classes (Edit) stay as they are.
  if (!GetClassInfoA(nullptr, class_name, &window_class)) {
    window_class.lpfnWndProc = Procedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = class_name;
    RegisterClassA(&window_class);
  }
  const DWORD style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
  return CreateWindowA(class_name, class_name, style, 0, 0, 200, 100, parent, nullptr, GetModuleHandleA(nullptr),
                       nullptr);
}

}  // namespace

int main() {
  Make("SysListView32", Make("SHELLDLL_DefView", Make("Progman", nullptr)));
  Make("TrayNotifyWnd", Make("Shell_TrayWnd", nullptr));
  Make("Edit", Make("Notepad", nullptr));
  Make("Edit", Make("QxPeerOwnerChild", Make("QxPeerOwner", nullptr)));
  Make("Edit", Make("QxPeerEditor", nullptr));
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
