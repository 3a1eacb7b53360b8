// Keeps the MCI configuration's entries of our drivers as they were before a test that installs the
// servers (which registers the drivers machine-wide): restores or removes each entry at the end.
#ifndef SETUP_TESTS_MCI_CONFIGURATION_GUARD_H
#define SETUP_TESTS_MCI_CONFIGURATION_GUARD_H

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "setup/install/server_registration.h"

class QxMciConfigurationGuard {
 public:
  QxMciConfigurationGuard() {
    for (const QxMciDriver& driver : kQxMciDrivers) m_before.push_back(Read(driver.device_type));
  }
  ~QxMciConfigurationGuard() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kQxMciConfigurationKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    for (std::size_t i = 0; i < m_before.size(); ++i) {
      const char* name = kQxMciDrivers[i].device_type;
      if (m_before[i])
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_before[i]->c_str()),
                       static_cast<DWORD>(m_before[i]->size() + 1));
      else
        RegDeleteValueA(key, name);
    }
    RegCloseKey(key);
  }
  QxMciConfigurationGuard(const QxMciConfigurationGuard&) = delete;
  QxMciConfigurationGuard& operator=(const QxMciConfigurationGuard&) = delete;

  // The entry's driver file, or none.
  static std::optional<std::string> Read(const char* device_type) {
    char value[MAX_PATH] = {};
    DWORD size = sizeof(value) - 1;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, kQxMciConfigurationKey, device_type, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
      return std::nullopt;
    return std::string(value);
  }

 private:
  std::vector<std::optional<std::string>> m_before;
};

#endif  // SETUP_TESTS_MCI_CONFIGURATION_GUARD_H
