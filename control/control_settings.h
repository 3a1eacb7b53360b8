// The control server's settings, read from the key "ControlServer" of the system's registry root each
// time they are asked for; a missing key or value gives the default. Switches are strings, on exactly
// when "ON". Nothing here writes. Three readers as the server's parts use them: the program and server
// (CQxControlRegistry), the control core (CQxCtlcorRegistry) and the device windows (CQxCWRegistry).
#ifndef CONTROL_CONTROL_SETTINGS_H
#define CONTROL_CONTROL_SETTINGS_H

#include "platform/basalk.h"

inline constexpr const char* kQxControlServerKey = "ControlServer";
inline constexpr const char* kQxControlLogfile = "Logfile";
inline constexpr const char* kQxControlDeleteLogfile = "DeleteLogfile";
inline constexpr const char* kQxControlLogfileName = "LogfileName";
inline constexpr const char* kQxControlMaxLogfileSize = "MaxLogfileSize";
inline constexpr const char* kQxControlDeviceName = "DeviceName";
inline constexpr const char* kQxControlVisible = "Visible";
inline constexpr const char* kQxControlMinimize = "Minimize";
inline constexpr const char* kQxControlDebugOutput = "DebugOutput";
inline constexpr const char* kQxControlMaxDebugLines = "MaxDebugLines";
inline constexpr const char* kQxControlPort = "Port";
inline constexpr const char* kQxControlTester = "Tester";
inline constexpr const char* kQxControlHandleException = "HandleException";
inline constexpr const char* kQxControlConfiguration = "Configuration";
inline constexpr const char* kQxControlCounter = "Counter";
inline constexpr const char* kQxControlDelta = "Delta";
inline constexpr const char* kQxControlMessageHandling = "MessageHandling";
inline constexpr const char* kQxControlUseMCI = "UseMCI";
inline constexpr const char* kQxControlShowMessageBox = "ShowMessageBoxIfCheckInstallationFailed";
inline constexpr const char* kQxControlPollingInterval = "PollingInterval";
inline constexpr const char* kQxControlConfigure = "Configure";

inline constexpr const char* kQxControlDefaultDeviceName = "VandrelDigitalGameportMic";
inline constexpr unsigned long kQxControlMinPollingMs = 100;

class CQxControlRegistry : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxControlRegistry"; }
  bool Logfile() const;
  bool DeleteLogfile() const;
  // The stored name; with an empty name part "Tactoria.LOG".
  CQxString LogfileName() const;
  // Where the log file lives: only the name part of LogfileName, in folder (trailing backslash), so that a
  // setting cannot make the server clear or delete a file elsewhere.
  CQxString LogfilePath(const CQxString& folder) const;
  unsigned long MaxLogfileSize() const;
  CQxString DeviceName() const;
  // DeviceName through the device-type table (0 for anything unknown).
  unsigned long DeviceType() const;
  bool Visible() const;
  bool Minimize() const;
  bool DebugOutput() const;
  unsigned long MaxDebugLines() const;
  // In the subkey named by DeviceName.
  CQxString Port() const;
  bool Tester() const;
  bool HandleException() const;
  // In the subkey of the device type's name (1, 2, 3; any other type "<none>").
  CQxString Configuration(unsigned long device_type) const;
  bool Counter() const;
  bool Delta() const;
  long MessageHandling() const;
  bool UseMCI() const;
  bool ShowMessageBoxIfCheckInstallationFailed() const;
};

class CQxCtlcorRegistry : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxCtlcorRegistry"; }
  bool UseMCI() const;
};

class CQxCWRegistry : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxCWRegistry"; }
  // In the subkey "VandrelDigitalGameportMic"; at least 100 ms.
  unsigned long PollingInterval() const;
  long MessageHandling() const;
  bool Configure() const;
};

// The MessageHandling value as the server, manager and device windows hold it: read once per process.
long QxControlProcessMessageHandling();

#endif  // CONTROL_CONTROL_SETTINGS_H
