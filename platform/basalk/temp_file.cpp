/*
 * Keeps scratch data in a file that Windows deletes when its handle is closed. Create closes a
 * file held from before, then tries fresh names until one is free. WriteAt and ReadAt first move
 * the single file pointer and then transfer in chunks, so calls on one object must not overlap
 * between threads. A null handle means that no file is open, and reads and writes then fail in
 * Seek.
 */
#include "platform/basalk/temp_file.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "platform/basalk/the_os.h"

namespace {

std::atomic<unsigned long> g_next_serial{0};
constexpr int kCreateAttempts = 100;
// Win32 transfer lengths are 32-bit, so larger requests are split: 2.5 GiB goes as 1 GiB, 1 GiB
// and 0.5 GiB.
constexpr DWORD kMaxTransfer = 1u << 30;

}  // namespace

CQxTemporaryFile::~CQxTemporaryFile() { Close(); }

bool CQxTemporaryFile::Create(const CQxString& prefix) {
  Close();
  const CQxString folder = TheOS().GetTempDirectoryName();
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    char name[64];
    // At most eight characters of the prefix are used. The process id separates running processes,
    // the serial separates files within one process, and the tick count helps when a process id is
    // used again.
    std::snprintf(name, sizeof(name), "%.8s%lx-%lx-%lx.tmp", prefix.GetText(), GetCurrentProcessId(),
                  g_next_serial.fetch_add(1), static_cast<unsigned long>(GetTickCount()));
    const CQxString path = folder + CQxString(name);
    // CREATE_NEW makes the name ours alone; another file of that name makes us pick the next one.
    HANDLE handle = CreateFileA(path.GetText(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_SEQUENTIAL_SCAN,
                                nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      m_handle = handle;
      m_path = path;
      return true;
    }
    const DWORD error = GetLastError();
    // Another name helps just when this one is taken; other errors, such as a missing folder, end
    // the search at once.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool CQxTemporaryFile::Seek(uint64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  return m_handle && SetFilePointerEx(static_cast<HANDLE>(m_handle), position, nullptr, FILE_BEGIN);
}

bool CQxTemporaryFile::WriteAt(uint64_t offset, const void* data, std::size_t count) {
  if (!Seek(offset)) return false;
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    const DWORD chunk = count > kMaxTransfer ? kMaxTransfer : static_cast<DWORD>(count);
    DWORD written = 0;
    // A failure here can come after earlier chunks were written, and those stay in the file.
    if (!WriteFile(static_cast<HANDLE>(m_handle), p, chunk, &written, nullptr) || written != chunk) return false;
    p += chunk;
    count -= chunk;
  }
  return true;
}

bool CQxTemporaryFile::ReadAt(uint64_t offset, void* data, std::size_t count) {
  if (!Seek(offset)) return false;
  char* p = static_cast<char*>(data);
  while (count > 0) {
    const DWORD chunk = count > kMaxTransfer ? kMaxTransfer : static_cast<DWORD>(count);
    DWORD read = 0;
    // ReadFile reports success with fewer bytes at the end of the file, so the count must be
    // compared too. The buffer may then be partly filled.
    if (!ReadFile(static_cast<HANDLE>(m_handle), p, chunk, &read, nullptr) || read != chunk) return false;
    p += chunk;
    count -= chunk;
  }
  return true;
}

void CQxTemporaryFile::Close() {
  if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));
  // Clearing the handle lets Close run again, as the destructor does after an explicit Close.
  m_handle = nullptr;
  m_path.Empty();
}
