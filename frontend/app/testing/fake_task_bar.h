// The messages of the fake task bar's Start menu (see fake_task_bar.cpp), sent to its "Shell_TrayWnd".
#ifndef FRONTEND_APP_TESTING_FAKE_TASK_BAR_H
#define FRONTEND_APP_TESTING_FAKE_TASK_BAR_H

#include <windows.h>

// Answers the Start menu's handle.
constexpr UINT kQxFakeStartMenu = WM_APP + 1;
// wParam 0 the Start menu, 1 its Programs popup; lParam the position to highlight, -1 none.
constexpr UINT kQxFakeHighlight = WM_APP + 2;
// Post it: the Start menu opens; its chosen command is logged when it closes.
constexpr UINT kQxFakeOpenStartMenu = WM_APP + 3;
// Send it: the task bar answers at once, then hangs for wParam milliseconds.
constexpr UINT kQxFakeHang = WM_APP + 4;

#endif  // FRONTEND_APP_TESTING_FAKE_TASK_BAR_H
