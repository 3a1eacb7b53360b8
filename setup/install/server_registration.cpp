/*
 * Writes the installation's registry values by two routes: the broker and data-root values go
 * through CQxRegistryKey and stop at the first failure, while the MCI drivers go through Win32
 * calls that try every driver before answering.
 */
#include "setup/install/server_registration.h"

#include <windows.h>

#include "platform/telvancore/broker_registry.h"
#include "recognition/store/persistent_data_root.h"

unsigned long QxRegisterServers(const CQxString& data_folder, const CQxString& programs_folder) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker, servers, store, acoustic;
  if (!root.OpenSubKey(kQxBrokerKey, broker, 1) || !broker.OpenSubKey(kQxBrokerServersKey, servers, 1)) return 0;
  for (const QxServerProgram& entry : kQxServerPrograms) {
    // Values written before a failure stay in place; nothing is rolled back.
    if (!servers.SetValue(entry.server, QxQuoteArgument(programs_folder + CQxString(entry.program)))) return 0;
  }
  return root.OpenSubKey(kQxPersistentDataServerKey, store, 1) && store.SetValue(kQxDataRootValue, data_folder) &&
         root.OpenSubKey(kQxAcousticServerKey, acoustic, 1) && acoustic.SetValue(kQxDataRootValue, data_folder);
}

unsigned long QxRegisterMciDrivers() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kQxMciConfigurationKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return 0;
  unsigned long written = 1;
  for (const QxMciDriver& driver : kQxMciDrivers) {
    // REG_SZ data is counted in bytes with its terminating zero: "vocarell.dll" gives 12 + 1 = 13.
    const DWORD size = static_cast<DWORD>(lstrlenA(driver.driver_file) + 1);
    if (RegSetValueExA(key, driver.device_type, 0, REG_SZ, reinterpret_cast<const BYTE*>(driver.driver_file),
                       size) != ERROR_SUCCESS)
      written = 0;
  }
  RegCloseKey(key);
  return written;
}
