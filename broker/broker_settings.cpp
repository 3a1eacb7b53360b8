/*
 * Reads the broker's settings from the machine part of the registry, with OpenBrokerKey as the
 * shared way in. Load and ServerManagerName start from a default and read the stored value over
 * it, so they need GetValue to leave its target alone when it fails. The watchdog period is also
 * clamped before it is kept.
 */
#include "broker/broker_settings.h"

#include <algorithm>

bool OpenBrokerKey(CQxRegistryKey* root, CQxRegistryKey* broker, int create) {
  return root->IsOpen() && root->OpenSubKey(kQxBrokerKey, *broker, create);
}

// Zero must pass unchanged because it means off: 0 gives 0, 5000 gives 20000 and 30000 stays.
unsigned long BrokerSettings::ClampWatchDogPeriod(unsigned long stored_ms) {
  return stored_ms != 0 && stored_ms < kDefaultWatchDogPeriodMs ? kDefaultWatchDogPeriodMs : stored_ms;
}

void BrokerSettings::Load() {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker;
  if (!OpenBrokerKey(&root, &broker, 0)) return;
  unsigned long period = kDefaultWatchDogPeriodMs;
  broker.GetValue(kWatchDogPeriodValue, period);
  watchdog_period_ms = ClampWatchDogPeriod(period);
  broker.GetValue(kUseTcpipValue, use_tcpip);
  broker.GetValue(kUseNetbiosValue, use_netbios);
  broker.GetValue(kDumpMessagesValue, dump_messages);
  CQxString interface_address;
  if (broker.GetValue(kTcpipInterfaceValue, interface_address) && !interface_address.Trim(1, 1).IsEmpty())
    tcpip_interface = interface_address;
  CQxRegistryKey hosts;
  if (broker.OpenSubKey(kTcpipHostsKey, hosts, 0)) {
    CQxString name, host;
    for (unsigned long i = 0; hosts.EnumValues(i, name); ++i) {
      // The value's name only serves to fetch its data, which is the host; empty and repeated
      // hosts are left out.
      if (!hosts.GetValue(name, host) || host.IsEmpty()) continue;
      if (std::find(tcpip_hosts.begin(), tcpip_hosts.end(), host) == tcpip_hosts.end()) tcpip_hosts.push_back(host);
    }
  }
}

unsigned long BrokerSettings::ServerManagerName(unsigned long system_type, CQxString* name) {
  const char* value;
  if (system_type == 1) {
    value = kServerManager95Value;
    *name = kDefaultServerManager95;
  } else if (system_type == 2) {
    value = kServerManagerNTValue;
    *name = kDefaultServerManagerNT;
  } else {
    return 0;
  }
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker;
  if (OpenBrokerKey(&root, &broker, 0)) broker.GetValue(value, *name);
  return 1;
}
