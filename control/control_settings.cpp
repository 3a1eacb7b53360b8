/*
 * Answers each settings query by opening the registry path afresh and reading one value, so a
 * change in the registry shows at the next call. Two readers, one for text and one for numbers, do
 * the lookups; switches and the message-handling value are built on the text reader. The class
 * methods mostly just pair a value name with its default. Port first needs another setting, the
 * device name, to know which subkey to look in. The free function at the end is the exception: it
 * keeps its first answer.
 */
#include "control/control_settings.h"

#include <string>

#include "control/control_names.h"

namespace {

// A null subkey reads straight from the server key, otherwise from the named subkey below it. The
// fallback is put into value first, so each failed open returns it. GetValue's result is not
// checked: the default for a missing value relies on value being left alone.
CQxString ReadString(const char* subkey, const char* name, const char* fallback) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key, sub;
  CQxString value = fallback;
  if (!root.IsOpen() || !root.OpenSubKey(kQxControlServerKey, key, 0)) return value;
  if (!subkey) {
    key.GetValue(name, value);
  } else if (key.OpenSubKey(subkey, sub, 0)) {
    sub.GetValue(name, value);
  }
  return value;
}

unsigned long ReadNumber(const char* subkey, const char* name, unsigned long fallback) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key, sub;
  unsigned long value = fallback;
  if (!root.IsOpen() || !root.OpenSubKey(kQxControlServerKey, key, 0)) return value;
  if (!subkey) {
    key.GetValue(name, value);
  } else if (key.OpenSubKey(subkey, sub, 0)) {
    sub.GetValue(name, value);
  }
  return value;
}

// Text other than kQxOn counts as off, even where the default is on: a stored "1" turns Visible
// off.
bool Switch(const char* name, const char* fallback) { return ReadString(nullptr, name, fallback) == kQxOn; }

// Text the lookup does not know comes back negative and becomes the opener mode, so callers never
// get a negative value.
long MessageHandlingSetting() {
  const long value = QxControlMessageHandlingValue(ReadString(nullptr, kQxControlMessageHandling, "1"));
  return value < 0 ? static_cast<long>(QXCTRL_MESSAGEHANDLING_OPENER) : value;
}

}  // namespace

bool CQxControlRegistry::Logfile() const { return Switch(kQxControlLogfile, kQxOff); }
bool CQxControlRegistry::DeleteLogfile() const { return Switch(kQxControlDeleteLogfile, kQxOn); }

// The fallback covers a missing value, while the test below covers a stored value without a name
// part, which would otherwise give a log file with no name.
CQxString CQxControlRegistry::LogfileName() const {
  CQxFileName name(ReadString(nullptr, kQxControlLogfileName, "tactoria.log"));
  if (name.GetName().IsEmpty()) {
    name.SetName("Tactoria");
    name.SetExtension("LOG");
  }
  return name.GetOSString();
}

// Only name and extension are taken over, so a stored "D:\x\trace.txt" with folder "C:\Logs\"
// gives "C:\Logs\trace.txt".
CQxString CQxControlRegistry::LogfilePath(const CQxString& folder) const {
  CQxFileName name(LogfileName());
  CQxFileName path(folder);
  path.SetName(name.GetName());
  path.SetExtension(name.GetExtension());
  return path.GetOSString();
}

unsigned long CQxControlRegistry::MaxLogfileSize() const { return ReadNumber(nullptr, kQxControlMaxLogfileSize, 0); }
CQxString CQxControlRegistry::DeviceName() const {
  return ReadString(nullptr, kQxControlDeviceName, kQxControlDefaultDeviceName);
}
unsigned long CQxControlRegistry::DeviceType() const { return QxControlDeviceType(DeviceName()); }
bool CQxControlRegistry::Visible() const { return Switch(kQxControlVisible, kQxOn); }
bool CQxControlRegistry::Minimize() const { return Switch(kQxControlMinimize, kQxOn); }
bool CQxControlRegistry::DebugOutput() const { return Switch(kQxControlDebugOutput, kQxOff); }
unsigned long CQxControlRegistry::MaxDebugLines() const { return ReadNumber(nullptr, kQxControlMaxDebugLines, 0); }
CQxString CQxControlRegistry::Port() const {
  // The temporary device name lives until the end of the full expression, so its text stays valid
  // during the read.
  return ReadString(DeviceName().GetText(), kQxControlPort, "COM2");
}
bool CQxControlRegistry::Tester() const { return Switch(kQxControlTester, kQxOff); }
bool CQxControlRegistry::HandleException() const { return Switch(kQxControlHandleException, kQxOff); }

CQxString CQxControlRegistry::Configuration(unsigned long device_type) const {
  const bool named = device_type >= QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC && device_type <= QXCTRL_DEVICE_SERIAL_MIC;
  const CQxString subkey = named ? QxControlDeviceName(device_type) : CQxString("<none>");
  return ReadString(subkey.GetText(), kQxControlConfiguration, "old2");
}

bool CQxControlRegistry::Counter() const { return Switch(kQxControlCounter, kQxOff); }
bool CQxControlRegistry::Delta() const { return Switch(kQxControlDelta, kQxOff); }
long CQxControlRegistry::MessageHandling() const { return MessageHandlingSetting(); }
bool CQxControlRegistry::UseMCI() const { return Switch(kQxControlUseMCI, kQxOff); }
bool CQxControlRegistry::ShowMessageBoxIfCheckInstallationFailed() const {
  return Switch(kQxControlShowMessageBox, kQxOff);
}

bool CQxCtlcorRegistry::UseMCI() const { return Switch(kQxControlUseMCI, kQxOff); }

unsigned long CQxCWRegistry::PollingInterval() const {
  const unsigned long ms = ReadNumber(kQxControlDefaultDeviceName, kQxControlPollingInterval, 1000);
  // Raises short intervals to the minimum: 50 gives 100, while 250 stays 250.
  return ms <= kQxControlMinPollingMs ? kQxControlMinPollingMs : ms;
}
long CQxCWRegistry::MessageHandling() const { return MessageHandlingSetting(); }
bool CQxCWRegistry::Configure() const { return Switch(kQxControlConfigure, kQxOff); }

long QxControlProcessMessageHandling() {
  // The static is set by the first call, so a later registry change has no effect here until the
  // process restarts, unlike with the MessageHandling methods.
  static const long value = MessageHandlingSetting();
  return value;
}
