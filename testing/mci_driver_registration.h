// Registers one of our MCI drivers (a DLL beside the tests) for its device type in the MCI configuration
// for the lifetime of the object, and removes the entry again.
#ifndef TESTING_MCI_DRIVER_REGISTRATION_H
#define TESTING_MCI_DRIVER_REGISTRATION_H

#include <windows.h>

#include <string>

class QxMciDriverRegistration {
 public:
  explicit QxMciDriverRegistration(const char* deviceType = "Vocarell", const char* driverFile = "vocarell.dll")
      : m_deviceType(deviceType) {
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\MCI", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &m_key, nullptr) != ERROR_SUCCESS) {
      m_key = nullptr;
      return;
    }
    RegSetValueExA(m_key, deviceType, 0, REG_SZ, reinterpret_cast<const BYTE*>(driverFile),
                   static_cast<DWORD>(lstrlenA(driverFile) + 1));
  }
  ~QxMciDriverRegistration() {
    if (m_key == nullptr) return;
    RegDeleteValueA(m_key, m_deviceType.c_str());
    RegCloseKey(m_key);
  }
  QxMciDriverRegistration(const QxMciDriverRegistration&) = delete;
  QxMciDriverRegistration& operator=(const QxMciDriverRegistration&) = delete;
  bool IsRegistered() const { return m_key != nullptr; }

 private:
  std::string m_deviceType;
  HKEY m_key = nullptr;
};

#endif  // TESTING_MCI_DRIVER_REGISTRATION_H
