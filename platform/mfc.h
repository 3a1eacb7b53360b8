// The thin application and window layer the programs are written on: an application object with
// InitInstance, Run and ExitInstance, and windows whose messages reach virtual handlers. It covers
// what the programs use: a hidden main frame with a title, timers, a menu and dialogs.
#ifndef PLATFORM_MFC_H
#define PLATFORM_MFC_H

#include "platform/mfc/app.h"
#include "platform/mfc/control_wnd.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/gdi.h"
#include "platform/mfc/hidden_window.h"
#include "platform/mfc/minimised_icon.h"
#include "platform/mfc/wnd.h"

#endif  // PLATFORM_MFC_H
