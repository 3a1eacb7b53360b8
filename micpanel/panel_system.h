// What the driver control panel asks of the system, gathered in one place so that tests can answer in
// its stead: the Windows version, the wave output devices, the taskbar's notification area, the driver
// message and the registry hives that hold the keys of Windows and of the driver. The program uses the
// real calls and hives throughout.
#ifndef MICPANEL_PANEL_SYSTEM_H
#define MICPANEL_PANEL_SYSTEM_H

#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

#include "platform/basalk.h"

struct QxPanelSystem {
  BOOL (*get_version)(OSVERSIONINFOA* version);  // FALSE when the version cannot be read
  UINT (*wave_output_count)();
  BOOL (*notify_icon)(DWORD message, NOTIFYICONDATAA* data);
  LRESULT (*send_driver_message)(HDRVR driver, UINT message, LPARAM parameter1, LPARAM parameter2);
  // Empty: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE themselves. Otherwise a path below the system's
  // registry root whose subkeys "HKCU" and "HKLM" stand for the hives (tests: below their private root).
  CQxString hives;
};

// The process's answers; the real calls unless a test replaced them.
QxPanelSystem& ThePanelSystem();

// The real calls.
QxPanelSystem QxRealPanelSystem();

#endif  // MICPANEL_PANEL_SYSTEM_H
