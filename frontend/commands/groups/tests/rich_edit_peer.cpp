// A program with a rich-edit control of class "RichEdit20A", for the rich-edit commands' tests: a
// top-level window titled by the first argument holding the control, which holds the text
// "some words here" with all of it selected and has the focus. The window's title counts the format
// requests the control got: "<title> char <n> para <m>" once one came. With the second argument
// "reserve" the program first takes the address where the hook's shared block belongs, so that the
// block's records are not valid here; with "busy <ms>" the control takes ms over each format request.
#include <windows.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/focustap.h"

namespace {

std::string g_title;
int g_char_requests = 0, g_para_requests = 0;
DWORD g_busy_ms = 0;
WNDPROC g_rich_edit_procedure = nullptr;

LRESULT CALLBACK RichEditProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == EM_SETCHARFORMAT || message == EM_SETPARAFORMAT) {
    Sleep(g_busy_ms);
    (message == EM_SETCHARFORMAT ? g_char_requests : g_para_requests) += 1;
    char title[256];
    std::snprintf(title, sizeof(title), "%s char %d para %d", g_title.c_str(), g_char_requests, g_para_requests);
    SetWindowTextA(GetParent(window), title);
  }
  return CallWindowProcA(g_rich_edit_procedure, window, message, w, l);
}

LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_title = argv[1];
  if (argc > 2 && std::strcmp(argv[2], "reserve") == 0 &&
      VirtualAlloc(reinterpret_cast<void*>(kQxMessageDataAreaBase), 0x10000, MEM_RESERVE, PAGE_NOACCESS) == nullptr) {
    return 3;
  }
  if (argc > 3 && std::strcmp(argv[2], "busy") == 0) g_busy_ms = static_cast<DWORD>(std::atol(argv[3]));
  if (LoadLibraryA("riched20.dll") == nullptr) return 4;
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA frame_class = {};
  frame_class.lpfnWndProc = FrameProcedure;
  frame_class.hInstance = instance;
  frame_class.lpszClassName = "QxRichEditPeer";
  RegisterClassA(&frame_class);
  const HWND frame = CreateWindowA("QxRichEditPeer", g_title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                   300, nullptr, nullptr, instance, nullptr);
  const HWND rich_edit = CreateWindowA("RichEdit20A", "some words here", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0,
                                       400, 300, frame, nullptr, instance, nullptr);
  if (frame == nullptr || rich_edit == nullptr) return 5;
  g_rich_edit_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(rich_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RichEditProcedure)));
  SendMessageA(rich_edit, EM_SETSEL, 0, -1);
  SetFocus(rich_edit);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
