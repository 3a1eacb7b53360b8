// The hidden windows that servers, drivers and device threads make to receive messages (broker
// notices, MCI and mixer notifications, timers): one class per purpose, its windows never shown.
#ifndef PLATFORM_MFC_HIDDEN_WINDOW_H
#define PLATFORM_MFC_HIDDEN_WINDOW_H

#include <windows.h>

// Registers class_name with procedure in the program's module (a later call finds it registered and
// keeps the first procedure) and makes a hidden window of it, titled with the class name, owned by the
// calling thread. Answers the window, or null with GetLastError's code when it cannot be made.
HWND QxCreateHiddenWindow(const char* class_name, WNDPROC procedure);

#endif  // PLATFORM_MFC_HIDDEN_WINDOW_H
