// The registry values the driver control panel reads and writes. They belong to Windows and to the
// driver, not to the system, so they lie outside the system's root; the panel creates none of these
// keys. The hives come from ThePanelSystem(). Values are 32-bit numbers.
#ifndef MICPANEL_PANEL_REGISTRY_H
#define MICPANEL_PANEL_REGISTRY_H

#include "platform/basalk.h"

// HKEY_CURRENT_USER: the driver's volume-control settings; the dialog's position key is this path
// joined with the device name, its "Vol" key one below.
inline constexpr const char* kQxVolumeControlPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Volume Control\\";
inline constexpr const char* kQxPlaybackDeviceName = "Vandrel Extensions Playback";
inline constexpr const char* kQxTaskbarValue = "Taskbar";  // in "Vol": 1 shows the tray icon
inline constexpr const char* kQxPositionX = "x";
inline constexpr const char* kQxPositionY = "y";
// HKEY_LOCAL_MACHINE: the dictation driver's MCI device, and the program's start entry.
inline constexpr const char* kQxMciDevicePath = "SYSTEM\\CurrentControlSet\\Control\\MediaResources\\mci\\Vocarell";
inline constexpr const char* kQxRunPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kQxRunValue = "Micadra";

CQxString QxPositionKeyPath();
CQxString QxVolKeyPath();

// The "Vol" key exists and its value "Taskbar" reads 1.
bool QxIsTaskbarIconWanted();
// The key of the dictation driver's MCI device exists.
bool QxIsMciDeviceRegistered();
// True when the Run key opens and its value "Micadra" was deleted.
bool QxDeleteStartEntry();
// True when the position key opens and both values read; *x and *y unchanged otherwise.
bool QxReadDialogPosition(long* x, long* y);
// True when the position key opens (it is not created) and both values were written.
bool QxWriteDialogPosition(long x, long y);

#endif  // MICPANEL_PANEL_REGISTRY_H
