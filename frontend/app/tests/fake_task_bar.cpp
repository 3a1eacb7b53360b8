// qxfaketaskbar: a stand-in for the shell's task bar, for tests of the notification-area icon. Its
// window of the class "Shell_TrayWnd" receives what Wine's Shell_NotifyIcon sends, one WM_COPYDATA per
// call (dwData 0 add, 1 modify, 2 delete), and appends one line per call to the log file:
//   action=<n> bytes=<n> window=<hex> id=<n> flags=<n> message=<n> icon=<width>x<height> tip=<text>
// It answers TRUE and ends when its window is closed.
//   qxfaketaskbar <log file>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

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

std::FILE* g_log = nullptr;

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

LRESULT CALLBACK TrayProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COPYDATA: LogCall(*reinterpret_cast<const COPYDATASTRUCT*>(l)); return TRUE;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, w, l);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qxfaketaskbar <log file>\n");
    return 2;
  }
  g_log = std::fopen(argv[1], "a");
  if (!g_log) return 1;
  WNDCLASSA tray_class{};
  tray_class.lpfnWndProc = &TrayProc;
  tray_class.hInstance = GetModuleHandleA(nullptr);
  tray_class.lpszClassName = "Shell_TrayWnd";
  if (!RegisterClassA(&tray_class)) return 1;
  if (!CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                       tray_class.hInstance, nullptr))
    return 1;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  std::fclose(g_log);
  return 0;
}
