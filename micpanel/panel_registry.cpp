/*
 * Reads and writes the panel's registry values through OpenExisting, which picks the hive and
 * opens the key without creating it. A missing key therefore makes each operation return false,
 * and callers need no separate check.
 */
#include "micpanel/panel_registry.h"

#include "micpanel/panel_system.h"

namespace {

// Opens an existing key below the hive of key_type; false when it does not exist.
bool OpenExisting(int key_type, const CQxString& path, CQxRegistryKey* key) {
  const CQxString& hives = ThePanelSystem().hives;
  CQxString hive_path;
  // With a replacement path such as "T", user keys are looked up below "T\HKCU" and machine keys
  // below "T\HKLM".
  if (!hives.IsEmpty()) hive_path = hives + (key_type == CQxRegistryKey::KEY_TYPE_USER ? "\\HKCU" : "\\HKLM");
  CQxRegistryKey hive(hive_path, key_type);
  return hive.OpenSubKey(path, *key, 0) != 0;
}

}  // namespace

CQxString QxPositionKeyPath() { return CQxString(kQxVolumeControlPath) + kQxPlaybackDeviceName; }
CQxString QxVolKeyPath() { return QxPositionKeyPath() + "\\Vol"; }

bool QxIsTaskbarIconWanted() {
  CQxRegistryKey key;
  unsigned long taskbar = 0;
  // A missing key, a missing value and any number other than 1 all mean no icon.
  return OpenExisting(CQxRegistryKey::KEY_TYPE_USER, QxVolKeyPath(), &key) && key.GetValue(kQxTaskbarValue, taskbar) &&
         taskbar == 1;
}

bool QxIsMciDeviceRegistered() {
  CQxRegistryKey key;
  return OpenExisting(CQxRegistryKey::KEY_TYPE_MACHINE, kQxMciDevicePath, &key);
}

bool QxDeleteStartEntry() {
  CQxRegistryKey key;
  return OpenExisting(CQxRegistryKey::KEY_TYPE_MACHINE, kQxRunPath, &key) && key.DeleteValue(kQxRunValue) != 0;
}

bool QxReadDialogPosition(long* x, long* y) {
  CQxRegistryKey key;
  // Both numbers are read into locals first, so a failure on y does not leave the caller with a
  // new x alone.
  long read_x = 0, read_y = 0;
  if (!OpenExisting(CQxRegistryKey::KEY_TYPE_USER, QxPositionKeyPath(), &key) || !key.GetValue(kQxPositionX, read_x) ||
      !key.GetValue(kQxPositionY, read_y)) {
    return false;
  }
  *x = read_x;
  *y = read_y;
  return true;
}

bool QxWriteDialogPosition(long x, long y) {
  CQxRegistryKey key;
  return OpenExisting(CQxRegistryKey::KEY_TYPE_USER, QxPositionKeyPath(), &key) && key.SetValue(kQxPositionX, x) &&
         key.SetValue(kQxPositionY, y);
}
