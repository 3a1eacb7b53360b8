/*
 * Fills the table of system calls the panel goes through, using thin wrappers over the Windows
 * functions.
 */
#include "micpanel/panel_system.h"

namespace {

BOOL ReadVersion(OSVERSIONINFOA* version) {
  // GetVersionExA fails unless the structure's size is set beforehand.
  version->dwOSVersionInfoSize = sizeof(*version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return GetVersionExA(version);
#pragma GCC diagnostic pop
}

UINT WaveOutputCount() { return waveOutGetNumDevs(); }

BOOL NotifyIcon(DWORD message, NOTIFYICONDATAA* data) { return Shell_NotifyIconA(message, data); }

}  // namespace

QxPanelSystem QxRealPanelSystem() { return {&ReadVersion, &WaveOutputCount, &NotifyIcon, &SendDriverMessage, ""}; }

QxPanelSystem& ThePanelSystem() {
  // Built on the first call and returned by reference, so a replaced entry holds for later
  // callers.
  static QxPanelSystem system = QxRealPanelSystem();
  return system;
}
