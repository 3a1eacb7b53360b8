// Registers our "Vocarell" driver (vocarell.dll beside the tests) in the MCI configuration for the
// lifetime of the object, and removes the entry again.
#ifndef AUDIO_CORE_TESTS_MCI_DRIVER_REGISTRATION_H
#define AUDIO_CORE_TESTS_MCI_DRIVER_REGISTRATION_H

#include <windows.h>

class QxMciDriverRegistration {
 public:
  QxMciDriverRegistration() {
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\MCI", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &m_key, nullptr) != ERROR_SUCCESS) {
      m_key = nullptr;
      return;
    }
    const char driver[] = "vocarell.dll";
    RegSetValueExA(m_key, "Vocarell", 0, REG_SZ, reinterpret_cast<const BYTE*>(driver), sizeof driver);
  }
  ~QxMciDriverRegistration() {
    if (m_key == nullptr) return;
    RegDeleteValueA(m_key, "Vocarell");
    RegCloseKey(m_key);
  }
  QxMciDriverRegistration(const QxMciDriverRegistration&) = delete;
  QxMciDriverRegistration& operator=(const QxMciDriverRegistration&) = delete;
  bool IsRegistered() const { return m_key != nullptr; }

 private:
  HKEY m_key = nullptr;
};

#endif  // AUDIO_CORE_TESTS_MCI_DRIVER_REGISTRATION_H
