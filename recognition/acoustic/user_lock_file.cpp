/*
 * Uses the existence of a file as a lock. The constructor only settles the name, Create makes the
 * file, and Remove, also called by the destructor, deletes it. m_held tells this object's file
 * from one made elsewhere, so that a failed Create never leads to deleting another holder's lock.
 */
#include "recognition/acoustic/user_lock_file.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr size_t kMaxUserNameBytes = 200;

}  // namespace

CQxUserLockFile::CQxUserLockFile(const CQxFileName& data_file, const CQxString& user_name)
    : m_valid(IsValidUserName(user_name)) {
  if (!m_valid) return;
  m_name.SetFolder(data_file.GetFolder());
  m_name.SetName(user_name);
  m_name.SetExtension("lck");
}

CQxUserLockFile::~CQxUserLockFile() { Remove(); }

bool CQxUserLockFile::IsValidUserName(const CQxString& user_name) {
  const std::string name = user_name.GetText();
  if (name.empty() || name.size() > kMaxUserNameBytes || name == "." || name == "..") return false;
  if (name.back() == ' ' || name.back() == '.') return false;
  // As unsigned char, bytes above 127 stay positive; negative values would fall below 32 and be
  // refused as control characters.
  for (unsigned char c : name)
    if (c < 32 || std::strchr("\\/:*?\"<>|", c)) return false;
  return true;
}

unsigned long CQxUserLockFile::Create() {
  if (m_held) return 1;
  if (!m_valid) return 0;
  HANDLE handle = CreateFileA(m_name.GetOSString().GetText(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(handle);
  m_held = true;
  return 1;
}

unsigned long CQxUserLockFile::Remove() {
  if (!m_held) return 0;
  m_held = false;
  return CQxFileSystemFile(m_name).DeleteFromDisk();
}
