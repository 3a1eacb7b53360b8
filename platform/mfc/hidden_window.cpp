/*
 * Registers a window class on demand and makes a window of it for receiving messages.
 */
#include "platform/mfc/hidden_window.h"

HWND QxCreateHiddenWindow(const char* class_name, WNDPROC procedure) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = class_name;
  RegisterClassA(&window_class);  // fails harmlessly when the class is registered already
  // No WS_VISIBLE, so nothing shows; as a top-level window it still receives broadcasts.
  return CreateWindowA(class_name, class_name, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                       CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
}
