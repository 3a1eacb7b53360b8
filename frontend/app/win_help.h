// The front-end's help: every call of the help engine goes through QxWinHelp, which a test can
// capture instead of starting the help program.
#ifndef FRONTEND_APP_WIN_HELP_H
#define FRONTEND_APP_WIN_HELP_H

#include <windows.h>

#include <functional>

#include "platform/basalk.h"

// The help file: the running program's path with the extension "hlp".
CQxString QxHelpFilePath();

// WinHelp for window with the help file; the hook's answer while one is set.
BOOL QxWinHelp(HWND window, UINT command, ULONG_PTR data);

using QxWinHelpHook = std::function<BOOL(HWND window, UINT command, ULONG_PTR data)>;
// Sets (or, empty, removes) the hook. User-interface thread.
void QxSetWinHelpHook(QxWinHelpHook hook);

#endif  // FRONTEND_APP_WIN_HELP_H
