// A program with a list view ("SysListView32", report view, labels editable), for the list-view
// commands' tests. Arguments: title, top index and items per page (-1: the control's own answers, any
// other value is what the control answers instead), a mode, then the items' texts; "#n" stands for n
// items "Entry 0" to "Entry n-1". Modes: "plain"; "vanish:k" destroys the list when item k's text is
// asked for; "hang:k" stops answering for 3 s at that request; "elsewhere:k" answers that request with
// a text pointer into the program's own memory instead of the buffer given; "busyopen" takes 3 s over
// each double click. The window's title reports double clicks on items: "<title> open <item>"; the title
// comes once the list is filled.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_title;
long g_top = -1, g_per_page = -1;
std::string g_mode;
long g_mode_item = -1;
WNDPROC g_list_procedure = nullptr;

LRESULT CALLBACK ListProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == LVM_GETTOPINDEX && g_top >= 0) return g_top;
  if (message == LVM_GETCOUNTPERPAGE && g_per_page >= 0) return g_per_page;
  if (message == LVM_GETITEMA && reinterpret_cast<const LVITEMA*>(l)->iItem == g_mode_item) {
    if (g_mode == "vanish") {
      DestroyWindow(window);
      return 0;
    }
    if (g_mode == "hang") Sleep(3000);
    if (g_mode == "elsewhere") {
      // At an address of its own, which the asking process does not have.
      static char* const own_text = static_cast<char*>(VirtualAlloc(
          reinterpret_cast<void*>(0x200000000000), 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
      if (own_text == nullptr) return FALSE;
      lstrcpyA(own_text, "Own memory");
      reinterpret_cast<LVITEMA*>(l)->pszText = own_text;
      return TRUE;
    }
  }
  return CallWindowProcA(g_list_procedure, window, message, w, l);
}

LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == NM_DBLCLK) {
    if (g_mode == "busyopen") Sleep(3000);
    char title[256];
    std::snprintf(title, sizeof(title), "%s open %d", g_title.c_str(),
                  reinterpret_cast<const NMITEMACTIVATE*>(l)->iItem);
    SetWindowTextA(window, title);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  g_title = argv[1];
  g_top = std::atol(argv[2]);
  g_per_page = std::atol(argv[3]);
  const std::string mode = argv[4];
  const std::size_t colon = mode.find(':');
  g_mode = mode.substr(0, colon);
  if (colon != std::string::npos) g_mode_item = std::atol(mode.c_str() + colon + 1);
  std::vector<std::string> items;
  for (int i = 5; i < argc; ++i) {
    if (argv[i][0] == '#') {
      for (long n = 0; n < std::atol(argv[i] + 1); ++n) items.push_back("Entry " + std::to_string(n));
    } else {
      items.push_back(argv[i]);
    }
  }
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA frame_class = {};
  frame_class.lpfnWndProc = FrameProcedure;
  frame_class.hInstance = instance;
  frame_class.lpszClassName = "QxListViewPeer";
  RegisterClassA(&frame_class);
  const HWND frame = CreateWindowA("QxListViewPeer", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                   400, nullptr, nullptr, instance, nullptr);
  const HWND list = CreateWindowA(WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, 0, 0, 400,
                                  400, frame, reinterpret_cast<HMENU>(1), instance, nullptr);
  if (frame == nullptr || list == nullptr) return 5;
  LVCOLUMNA column = {};
  column.mask = LVCF_WIDTH;
  column.cx = 300;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  for (std::size_t i = 0; i < items.size(); ++i) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = items[i].data();
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  g_list_procedure =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProcedure)));
  SetFocus(list);
  SetWindowTextA(frame, g_title.c_str());  // ready
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
