// qxfaketaskbar: a stand-in for the shell's task bar, for tests of the notification-area icon and of the
// task switch. Its window of the class "Shell_TrayWnd" receives what Wine's Shell_NotifyIcon sends, one
// WM_COPYDATA per call (dwData 0 add, 1 modify, 2 delete), and appends one line per call to the log file:
//   action=<n> bytes=<n> window=<hex> id=<n> flags=<n> message=<n> icon=<width>x<height> tip=<text>
// It answers TRUE and ends when its window is closed.
// Given a tab count, the tray window holds a task-switch window ("MSTaskSwWClass") with a tab control
// ("SysTabControl32", identifier kTaskTabId) of that many items, the given one selected, and every
// WM_NOTIFY the task-switch window receives is one line:
//   notify id=<n> code=<n> from=<tab|other> selected=<tab control's selection when it arrived>
//   qxfaketaskbar <log file> [<tab count> [<selected tab>]]
// The tray window owns a Start menu of owner-drawn items without texts, as the shell's is:
//   0 Programs (popup: 0 Accessories (popup: one item 321), 1 item 322, 2 item 323), 1 Documents (popup:
//   one item 331), 2 item 302, 3 a separator, 4 item 303 grayed, 5 item 304, 6 item 305, 7 the text item
//   "&Favorites" (popup: "&Links" 311).
// kQxFakeStartMenu answers the Start menu's handle; kQxFakeHighlight (wParam 0 the Start menu, 1 Programs;
// lParam a position, -1 none) highlights one item; kQxFakeOpenStartMenu opens the Start menu and, when it
// closes, logs "start menu command=<n>" (0: none chosen).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/app/testing/fake_task_bar.h"

namespace {

// The record Wine's shell sends, the same for 32-bit and 64-bit callers; icon bits follow it.
struct WineNotifyData {
  LONG window;
  UINT id;
  UINT flags;
  UINT callback_message;
  WCHAR tip[128];
  DWORD state;
  DWORD state_mask;
  WCHAR info[256];
  UINT timeout_or_version;
  WCHAR info_title[64];
  DWORD info_flags;
  GUID item;
  UINT icon_width;
  UINT icon_height;
  UINT icon_planes;
  UINT icon_bits;
};

constexpr UINT_PTR kTaskTabId = 0x130;

std::FILE* g_log = nullptr;
HWND g_tabs = nullptr;

void LogCall(const COPYDATASTRUCT& data) {
  char line[512];
  int length = std::snprintf(line, sizeof(line), "action=%lu bytes=%lu", static_cast<unsigned long>(data.dwData),
                             static_cast<unsigned long>(data.cbData));
  if (data.cbData >= sizeof(WineNotifyData) && data.lpData) {
    WineNotifyData record;
    std::memcpy(&record, data.lpData, sizeof(record));
    char tip[256] = {};
    record.tip[127] = 0;
    WideCharToMultiByte(CP_ACP, 0, record.tip, -1, tip, sizeof(tip), nullptr, nullptr);
    std::snprintf(line + length, sizeof(line) - length, " window=%lx id=%u flags=%u message=%u icon=%ux%u tip=%s",
                  static_cast<unsigned long>(record.window), record.id, record.flags, record.callback_message,
                  record.icon_width, record.icon_height, tip);
  }
  std::fprintf(g_log, "%s\n", line);
  std::fflush(g_log);
}

void LogNotify(const NMHDR& header) {
  std::fprintf(g_log, "notify id=%llu code=%d from=%s selected=%d\n",
               static_cast<unsigned long long>(header.idFrom), static_cast<int>(header.code),
               header.hwndFrom == g_tabs ? "tab" : "other",
               static_cast<int>(SendMessageA(g_tabs, TCM_GETCURSEL, 0, 0)));
  std::fflush(g_log);
}

LRESULT CALLBACK TaskSwitchProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NOTIFY && l) {
    LogNotify(*reinterpret_cast<const NMHDR*>(l));
    return 0;
  }
  return DefWindowProcA(hwnd, message, w, l);
}

// The task-switch window in tray with its tab control of count items, selected chosen.
bool CreateTaskSwitch(HWND tray, int count, int selected) {
  const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES};
  if (!InitCommonControlsEx(&controls)) return false;
  WNDCLASSA task_class{};
  task_class.lpfnWndProc = &TaskSwitchProc;
  task_class.hInstance = GetModuleHandleA(nullptr);
  task_class.lpszClassName = "MSTaskSwWClass";
  if (!RegisterClassA(&task_class)) return false;
  const HWND task_switch = CreateWindowExA(0, "MSTaskSwWClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 30, tray,
                                           nullptr, task_class.hInstance, nullptr);
  if (!task_switch) return false;
  g_tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 30, task_switch,
                           reinterpret_cast<HMENU>(kTaskTabId), task_class.hInstance, nullptr);
  if (!g_tabs) return false;
  for (int i = 0; i < count; ++i) {
    char text[16];
    std::snprintf(text, sizeof(text), "task %d", i);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    if (SendMessageA(g_tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item)) != i) return false;
  }
  SendMessageA(g_tabs, TCM_SETCURSEL, selected, 0);
  return true;
}

HMENU g_start_menu = nullptr;
HMENU g_programs_menu = nullptr;

void AppendOwnerDrawn(HMENU menu, UINT flags, UINT_PTR id_or_popup) {
  AppendMenuA(menu, MF_OWNERDRAW | flags, id_or_popup, reinterpret_cast<LPCSTR>(id_or_popup));
}

void CreateStartMenu() {
  const HMENU accessories = CreatePopupMenu();
  AppendOwnerDrawn(accessories, 0, 321);
  g_programs_menu = CreatePopupMenu();
  AppendOwnerDrawn(g_programs_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(accessories));
  AppendOwnerDrawn(g_programs_menu, 0, 322);
  AppendOwnerDrawn(g_programs_menu, 0, 323);
  const HMENU documents = CreatePopupMenu();
  AppendOwnerDrawn(documents, 0, 331);
  const HMENU favorites = CreatePopupMenu();
  AppendMenuA(favorites, MF_STRING, 311, "&Links");
  g_start_menu = CreatePopupMenu();
  AppendOwnerDrawn(g_start_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(g_programs_menu));
  AppendOwnerDrawn(g_start_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(documents));
  AppendOwnerDrawn(g_start_menu, 0, 302);
  AppendMenuA(g_start_menu, MF_SEPARATOR, 0, nullptr);
  AppendOwnerDrawn(g_start_menu, MF_GRAYED, 303);
  AppendOwnerDrawn(g_start_menu, 0, 304);
  AppendOwnerDrawn(g_start_menu, 0, 305);
  AppendMenuA(g_start_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(favorites), "&Favorites");
}

void Highlight(HMENU menu, int position) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    if (!GetMenuItemInfoA(menu, i, TRUE, &info)) continue;
    info.fState = i == position ? info.fState | MFS_HILITE : info.fState & ~MFS_HILITE;
    SetMenuItemInfoA(menu, i, TRUE, &info);
  }
}

LRESULT CALLBACK TrayProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COPYDATA: LogCall(*reinterpret_cast<const COPYDATASTRUCT*>(l)); return TRUE;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      item->itemWidth = 120;
      item->itemHeight = 20;
      return TRUE;
    }
    case WM_DRAWITEM: return TRUE;
    case kQxFakeStartMenu: return reinterpret_cast<LRESULT>(g_start_menu);
    case kQxFakeHighlight:
      Highlight(w == 0 ? g_start_menu : g_programs_menu, static_cast<int>(l));
      return 0;
    case kQxFakeOpenStartMenu: {
      SetForegroundWindow(hwnd);
      const int command = TrackPopupMenu(g_start_menu, TPM_RETURNCMD, 0, 0, 0, hwnd, nullptr);
      std::fprintf(g_log, "start menu command=%d\n", command);
      std::fflush(g_log);
      return 0;
    }
    case kQxFakeHang:
      ReplyMessage(1);
      Sleep(static_cast<DWORD>(w));
      return 1;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, w, l);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: qxfaketaskbar <log file> [<tab count> [<selected tab>]]\n");
    return 2;
  }
  g_log = std::fopen(argv[1], "a");
  if (!g_log) return 1;
  WNDCLASSA tray_class{};
  tray_class.lpfnWndProc = &TrayProc;
  tray_class.hInstance = GetModuleHandleA(nullptr);
  tray_class.lpszClassName = "Shell_TrayWnd";
  if (!RegisterClassA(&tray_class)) return 1;
  const HWND tray = CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    tray_class.hInstance, nullptr);
  if (!tray) return 1;
  CreateStartMenu();
  if (argc >= 3 && !CreateTaskSwitch(tray, std::atoi(argv[2]), argc == 4 ? std::atoi(argv[3]) : 0)) return 1;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  std::fclose(g_log);
  return 0;
}
