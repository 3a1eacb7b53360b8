// How a program beside Mervalo.exe finds its control bar: the top-level window of Mervalo's process
// that holds the level meter (the bar's other top-level windows, the splash and the tip, hold none).
#ifndef FRONTEND_APP_MERVALO_BAR_WINDOW_H
#define FRONTEND_APP_MERVALO_BAR_WINDOW_H

#include <windows.h>

#include "frontend/app/mervalo_resources.h"

// The bar's window among the top-level windows of process_id; null when none holds the level meter.
inline HWND QxMervaloBarWindow(DWORD process_id) {
  struct Search {
    DWORD process_id;
    HWND found;
  } search{process_id, nullptr};
  EnumWindows([](HWND window, LPARAM l) -> BOOL {
    auto* s = reinterpret_cast<Search*>(l);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != s->process_id || GetDlgItem(window, IDC_BAR_LEVEL_METER) == nullptr) return TRUE;
    s->found = window;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

#endif  // FRONTEND_APP_MERVALO_BAR_WINDOW_H
