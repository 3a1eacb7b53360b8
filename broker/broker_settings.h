// The broker's registry values below "Broker" of the registry root, read once at start with their
// defaults and range rules. Nothing else in the broker names a value.
#ifndef BROKER_BROKER_SETTINGS_H
#define BROKER_BROKER_SETTINGS_H

#include <vector>

#include "platform/basalk.h"
#include "platform/telvancore/broker_registry.h"

inline constexpr const char* kServerManager95Value = "ServerManager95";
inline constexpr const char* kServerManagerNTValue = "ServerManagerNT";
inline constexpr const char* kDumpMessagesValue = "Dump_Messages";
inline constexpr const char* kWatchDogPeriodValue = "WatchDogPeriod(ms)";
inline constexpr const char* kUseTcpipValue = "Use_TCPIP";
inline constexpr const char* kUseNetbiosValue = "Use_Netbios";
// Interface the broker link listens on (an IP address text); loopback when missing.
inline constexpr const char* kTcpipInterfaceValue = "TCPIP_Interface";
inline constexpr const char* kTcpipHostsKey = "TCPIP hosts";
inline constexpr const char* kNetbiosHostsKey = "Netbios hosts";

inline constexpr const char* kDefaultServerManager95 = "QxSrvM95.dll";
inline constexpr const char* kDefaultServerManagerNT = "QxSrvMNT.dll";
inline constexpr unsigned long kDefaultWatchDogPeriodMs = 20000;

struct BrokerSettings {
  // 0 switches the watchdog off; 1 to 19999 and a missing value become 20000.
  unsigned long watchdog_period_ms = kDefaultWatchDogPeriodMs;
  unsigned long use_tcpip = 0;
  unsigned long use_netbios = 0;
  CQxString tcpip_interface = "127.0.0.1";
  std::vector<CQxString> tcpip_hosts;  // each once, in value order
  unsigned long dump_messages = 0;

  // Reads the values of the link and watchdog settings (defaults where a value or the key is missing).
  void Load();
  // The server-manager library's file name for the system type (1: 95, 2: NT). Returns 0 for any
  // other type; a present but empty value gives an empty name.
  static unsigned long ServerManagerName(unsigned long system_type, CQxString* name);
  // Clamps a stored watchdog period.
  static unsigned long ClampWatchDogPeriod(unsigned long stored_ms);
};

// Opens "Broker" (created when create is 1); false when it cannot be opened.
bool OpenBrokerKey(CQxRegistryKey* root, CQxRegistryKey* broker, int create);

#endif  // BROKER_BROKER_SETTINGS_H
