// CQxTemporaryFile: a scratch file in the user's temporary folder, created exclusively under a fresh
// unique name, marked temporary and deleted by the system when it is closed (also when the process
// dies). For data that lives only as long as the object; never for anything read back later.
// Never throws; failed operations return false.
#ifndef PLATFORM_BASALK_TEMP_FILE_H
#define PLATFORM_BASALK_TEMP_FILE_H

#include <cstddef>
#include <cstdint>

#include "platform/basalk/qx_string.h"

class CQxTemporaryFile {
 public:
  CQxTemporaryFile() = default;
  ~CQxTemporaryFile();
  CQxTemporaryFile(const CQxTemporaryFile&) = delete;
  CQxTemporaryFile& operator=(const CQxTemporaryFile&) = delete;

  // Creates the file; the name begins with prefix. False when no file could be created.
  bool Create(const CQxString& prefix);
  bool IsOpen() const { return m_handle != nullptr; }
  const CQxString& GetPath() const { return m_path; }
  // True only when all count bytes were written at / read from offset.
  bool WriteAt(uint64_t offset, const void* data, std::size_t count);
  bool ReadAt(uint64_t offset, void* data, std::size_t count);
  // Closes and thereby deletes the file.
  void Close();

 private:
  bool Seek(uint64_t offset);

  void* m_handle = nullptr;
  CQxString m_path;
};

#endif  // PLATFORM_BASALK_TEMP_FILE_H
