// A program for the hook's tests: a top-level window titled by the first argument with one child
// (identifier 7). The top-level window shows each WM_NOTIFY it gets in its title ("notify <sender>
// <identifier> <code>") and answers 42. With the second argument "reserve" the program first takes the
// address where the hook's shared block belongs.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/focustap.h"

namespace {

LRESULT CALLBACK ParentProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(l);
    char title[128];
    std::snprintf(title, sizeof(title), "notify %llx %llu %d", static_cast<unsigned long long>(
                  reinterpret_cast<UINT_PTR>(header->hwndFrom)), static_cast<unsigned long long>(header->idFrom),
                  static_cast<int>(header->code));
    SetWindowTextA(window, title);
    return 42;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc > 2 && std::strcmp(argv[2], "reserve") == 0 &&
      VirtualAlloc(reinterpret_cast<void*>(kQxMessageDataAreaBase), 0x10000, MEM_RESERVE, PAGE_NOACCESS) == nullptr) {
    return 3;
  }
  WNDCLASSA parent_class = {};
  parent_class.lpfnWndProc = ParentProcedure;
  parent_class.hInstance = GetModuleHandleA(nullptr);
  parent_class.lpszClassName = "QxTapPeerParent";
  RegisterClassA(&parent_class);
  const HWND parent = CreateWindowA("QxTapPeerParent", argv[1], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                    nullptr, nullptr, parent_class.hInstance, nullptr);
  CreateWindowA("Static", "child", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, reinterpret_cast<HMENU>(7),
                parent_class.hInstance, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
