// CQxRegistryKey: one open registry key below the system's root "SOFTWARE\Vandrel\Lumetra Brevo",
// machine-wide (HKEY_LOCAL_MACHINE, key type 0) or per user (HKEY_CURRENT_USER, key type 1).
// The root is redirected, in this order, by the process-wide override (tests) or by qxrgroot.ini
// (section "Registry", key "Root") in the programs' folder. A path given to the constructor that
// begins with the default root is rebased onto the effective root. Never throws; the key closes
// when the object is destroyed.
#ifndef PLATFORM_BASALK_REGISTRY_KEY_H
#define PLATFORM_BASALK_REGISTRY_KEY_H

#include "platform/basalk/qx_string.h"

inline constexpr const char* kQxDefaultRegistryRoot = "SOFTWARE\\Vandrel\\Lumetra Brevo";
inline constexpr const char* kQxRegistryRootFile = "qxrgroot.ini";
// On/off switches are stored as these strings.
inline constexpr const char* kQxOn = "ON";
inline constexpr const char* kQxOff = "OFF";

class CQxRegistryKey : public CQxObject {
 public:
  enum KEY_TYPE { KEY_TYPE_MACHINE = 0, KEY_TYPE_USER = 1 };

  CQxRegistryKey() = default;
  // Opens (creating when missing) the key at root_path under the hive of key_type.
  CQxRegistryKey(const CQxString& root_path, int key_type);
  ~CQxRegistryKey() override;
  CQxRegistryKey(const CQxRegistryKey&) = delete;
  CQxRegistryKey& operator=(const CQxRegistryKey&) = delete;
  CQxString GetObjectType() const override { return "CQxRegistryKey"; }

  bool IsOpen() const { return m_key != nullptr; }
  // Opens the subkey name into out (closing what out held); with create 1 it is created when missing.
  // Nonzero when opened.
  unsigned long OpenSubKey(const CQxString& name, CQxRegistryKey& out, int create);
  // Each returns 0 for a missing or mistyped value and then leaves value untouched.
  unsigned long GetValue(const CQxString& name, long& value) const;
  unsigned long GetValue(const CQxString& name, unsigned long& value) const;
  unsigned long GetValue(const CQxString& name, CQxString& value) const;
  // A binary value: at most *length bytes into buffer, *length set to the bytes read. A value of another
  // type or longer than *length gives 0 and leaves buffer and *length untouched.
  unsigned long GetValue(const CQxString& name, void* buffer, unsigned long* length) const;
  // Nonzero on success.
  unsigned long SetValue(const CQxString& name, long value);
  unsigned long SetValue(const CQxString& name, unsigned long value);
  unsigned long SetValue(const CQxString& name, const CQxString& value);
  unsigned long SetValue(const CQxString& name, const char* value) { return SetValue(name, CQxString(value)); }
  unsigned long SetValue(const CQxString& name, const void* data, unsigned long length);
  // The name of value number index; 0 past the last value (name untouched).
  unsigned long EnumValues(unsigned long index, CQxString& name) const;
  // The name of subkey number index; 0 past the last subkey.
  unsigned long EnumSubKeys(unsigned long index, CQxString& name) const;
  unsigned long DeleteValue(const CQxString& name);
  // Deletes the subkey with everything below it; nonzero also when it did not exist.
  unsigned long DeleteSubKey(const CQxString& name);

  // The effective root path (override, else qxrgroot.ini, else the default).
  static CQxString GetRootPath();
  // Process-wide root override for tests; an empty path removes it.
  static void SetRootOverride(const CQxString& root_path);
  // The root named by qxrgroot.ini in folder (with trailing backslash); empty when none is named.
  static CQxString ReadRootFile(const CQxString& folder);

 private:
  void* m_key = nullptr;
};

#endif  // PLATFORM_BASALK_REGISTRY_KEY_H
