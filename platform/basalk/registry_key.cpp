/*
 * Wraps an open registry key in an object that owns the handle m_key, and lets a whole
 * installation move to another root. The constructor passes its path through Rebase, which asks
 * GetRootPath for the effective root: the override set in this process, else the root file beside
 * the program, else the default. OpenSubKey steps down from an open key. After a failed open m_key
 * is null, and the later calls then return 0. The getters leave the caller's output unchanged when
 * they fail.
 */
#include "platform/basalk/registry_key.h"

#include <windows.h>

#include <cstring>
#include <mutex>

#include "platform/basalk/ini_file.h"
#include "platform/basalk/process.h"

namespace {

// Guards g_root_override, which all threads of the process share.
std::mutex g_root_mutex;
CQxString g_root_override;

HKEY AsKey(void* key) { return static_cast<HKEY>(key); }

// Replaces a leading default root (compared without case) with the effective root.
CQxString Rebase(const CQxString& path) {
  CQxString lowered_path = path, lowered_root = kQxDefaultRegistryRoot;
  lowered_path.toLower();
  lowered_root.toLower();
  const std::string& p = lowered_path.str();
  const std::string& r = lowered_root.str();
  // The match must end at a backslash or at the end of the path. With default root "A\B", the path
  // "a\b\C" is moved, while "A\BC" is another key and stays.
  if (p.compare(0, r.size(), r) != 0 || (p.size() > r.size() && p[r.size()] != '\\')) return path;
  // Lowering keeps the length, so r.size() also cuts the original path at the right place, and the
  // remainder keeps its case and leading backslash.
  return CQxRegistryKey::GetRootPath() + CQxString(path.str().substr(r.size()));
}

}  // namespace

CQxString CQxRegistryKey::GetRootPath() {
  {
    // The inner block frees the lock before the root file is read, so file access does not hold up
    // other threads.
    std::lock_guard<std::mutex> lock(g_root_mutex);
    if (!g_root_override.IsEmpty()) return g_root_override;
  }
  CQxString root = ReadRootFile(QxGetProgramFolder());
  return root.IsEmpty() ? CQxString(kQxDefaultRegistryRoot) : root;
}

CQxString CQxRegistryKey::ReadRootFile(const CQxString& folder) {
  CQxString root;
  // A missing file, section or key gives the empty default, which GetRootPath takes as no root
  // set.
  CQxIniFile(CQxFileName(folder + CQxString(kQxRegistryRootFile)), "Registry").Read("Root", "", root);
  return root.Trim(1, 1);
}

void CQxRegistryKey::SetRootOverride(const CQxString& root_path) {
  std::lock_guard<std::mutex> lock(g_root_mutex);
  // An empty path removes the override, since GetRootPath ignores an empty one.
  g_root_override = root_path;
}

CQxRegistryKey::CQxRegistryKey(const CQxString& root_path, int key_type) {
  // Any key_type other than KEY_TYPE_USER selects the machine hive.
  HKEY hive = key_type == KEY_TYPE_USER ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  HKEY key = nullptr;
  // Creates the key when it is missing, so building this object can change the registry.
  if (RegCreateKeyExA(hive, Rebase(root_path).GetText(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS)
    m_key = key;
}

CQxRegistryKey::~CQxRegistryKey() {
  if (m_key) RegCloseKey(AsKey(m_key));
}

unsigned long CQxRegistryKey::OpenSubKey(const CQxString& name, CQxRegistryKey& out, int create) {
  if (!m_key) return 0;
  // The old handle is closed first or it would leak, so out holds no key after a failed open. out
  // must be a different object from this key, whose handle is still needed as the parent.
  if (out.m_key) {
    RegCloseKey(AsKey(out.m_key));
    out.m_key = nullptr;
  }
  HKEY key = nullptr;
  LONG result = create ? RegCreateKeyExA(AsKey(m_key), name.GetText(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                         &key, nullptr)
                       : RegOpenKeyExA(AsKey(m_key), name.GetText(), 0, KEY_ALL_ACCESS, &key);
  if (result != ERROR_SUCCESS) return 0;
  out.m_key = key;
  return 1;
}

unsigned long CQxRegistryKey::GetValue(const CQxString& name, unsigned long& value) const {
  if (!m_key) return 0;
  DWORD type = 0, data = 0, size = sizeof(data);
  // A longer value does not fit the four bytes and fails in the query; a shorter or equal one of
  // another type is refused by the type test.
  if (RegQueryValueExA(AsKey(m_key), name.GetText(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD)
    return 0;
  value = data;
  return 1;
}

unsigned long CQxRegistryKey::GetValue(const CQxString& name, long& value) const {
  unsigned long data = 0;
  if (!GetValue(name, data)) return 0;
  // The step through 32 signed bits restores the sign: stored 0xFFFFFFFF gives -1, whatever the
  // width of long.
  value = static_cast<long>(static_cast<int32_t>(data));
  return 1;
}

unsigned long CQxRegistryKey::GetValue(const CQxString& name, CQxString& value) const {
  if (!m_key) return 0;
  DWORD type = 0, size = 0;
  // The first query has no buffer and only fetches the type and size. REG_EXPAND_SZ text is
  // returned with its variables unexpanded.
  if (RegQueryValueExA(AsKey(m_key), name.GetText(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return 0;
  std::string data(size, '\0');
  if (RegQueryValueExA(AsKey(m_key), name.GetText(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS)
    return 0;
  // Stored text may or may not carry its terminator, so trailing NULs are stripped after the size
  // is cut to what was read.
  data.resize(std::min<std::size_t>(size, data.size()));
  while (!data.empty() && data.back() == '\0') data.pop_back();
  value = CQxString(data);
  return 1;
}

unsigned long CQxRegistryKey::GetValue(const CQxString& name, void* buffer, unsigned long* length) const {
  if (!m_key || length == nullptr) return 0;
  DWORD type = 0, size = 0;
  // *length is the buffer's capacity on entry and the byte count on success; a value of 10 bytes
  // with *length 8 is refused and *length stays 8.
  if (RegQueryValueExA(AsKey(m_key), name.GetText(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY || size > *length)
    return 0;
  std::string data(size, '\0');
  // The value can change between the two queries, so type and size are tested again before the
  // caller's buffer is written.
  if (RegQueryValueExA(AsKey(m_key), name.GetText(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS ||
      type != REG_BINARY || size > data.size())
    return 0;
  // An empty value copies nothing, so buffer may then be null.
  if (size != 0) memcpy(buffer, data.data(), size);
  *length = size;
  return 1;
}

unsigned long CQxRegistryKey::SetValue(const CQxString& name, const void* data, unsigned long length) {
  return m_key && RegSetValueExA(AsKey(m_key), name.GetText(), 0, REG_BINARY, static_cast<const BYTE*>(data),
                                 length) == ERROR_SUCCESS;
}

unsigned long CQxRegistryKey::SetValue(const CQxString& name, unsigned long value) {
  DWORD data = static_cast<DWORD>(value);
  return m_key && RegSetValueExA(AsKey(m_key), name.GetText(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                 sizeof(data)) == ERROR_SUCCESS;
}

unsigned long CQxRegistryKey::SetValue(const CQxString& name, long value) {
  // -1 is stored as 0xFFFFFFFF, which the GetValue for long turns back into -1.
  return SetValue(name, static_cast<unsigned long>(static_cast<uint32_t>(value)));
}

unsigned long CQxRegistryKey::SetValue(const CQxString& name, const CQxString& value) {
  // The size counts the terminating NUL, as REG_SZ data should; GetValue strips it again.
  return m_key && RegSetValueExA(AsKey(m_key), name.GetText(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(value.GetText()), value.Length() + 1) == ERROR_SUCCESS;
}

unsigned long CQxRegistryKey::EnumValues(unsigned long index, CQxString& name) const {
  if (!m_key) return 0;
  // A value name has at most 16383 characters, so the longest fits with its terminator.
  char buffer[16384];
  DWORD size = sizeof(buffer);
  if (RegEnumValueA(AsKey(m_key), index, buffer, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return 0;
  // On return size counts the name without its terminator.
  name = CQxString(buffer, size);
  return 1;
}

unsigned long CQxRegistryKey::EnumSubKeys(unsigned long index, CQxString& name) const {
  if (!m_key) return 0;
  // A key name has at most 255 characters, plus the terminator. Deleting while counting index up
  // shifts the later keys and skips some.
  char buffer[256];
  DWORD size = sizeof(buffer);
  if (RegEnumKeyExA(AsKey(m_key), index, buffer, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return 0;
  name = CQxString(buffer, size);
  return 1;
}

unsigned long CQxRegistryKey::DeleteValue(const CQxString& name) {
  // Deleting an absent value gives 0, unlike DeleteSubKey, where an absent key counts as done.
  return m_key && RegDeleteValueA(AsKey(m_key), name.GetText()) == ERROR_SUCCESS;
}

unsigned long CQxRegistryKey::DeleteSubKey(const CQxString& name) {
  // The empty name is refused because it would stand for this key itself, and the tree delete
  // would then empty it.
  if (!m_key || name.IsEmpty()) return 0;
  LONG result = RegDeleteTreeA(AsKey(m_key), name.GetText());
  if (result == ERROR_FILE_NOT_FOUND) return 1;
  return result == ERROR_SUCCESS ? 1 : 0;
}
