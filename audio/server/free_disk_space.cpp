/*
 * Answers free-space queries through one replaceable function pointer, atomic so that swapping and
 * calling it need no lock.
 */
#include "audio/server/free_disk_space.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace {

unsigned long long DriveFreeBytes(const CQxString& path) {
  // Keeps the drive part only: "D:\rec\a.wav" becomes "D:\".
  const std::string root = path.str().substr(0, 3);
  ULARGE_INTEGER free_bytes{};
  if (!GetDiskFreeSpaceExA(root.c_str(), &free_bytes, nullptr, nullptr)) return 0;
  return free_bytes.QuadPart;
}

std::atomic<QxFreeBytesQuery> g_query{&DriveFreeBytes};

}  // namespace

unsigned long long QxGetFreeBytes(const CQxString& path) { return g_query.load()(path); }

void QxSetFreeBytesQuery(QxFreeBytesQuery query) { g_query = query ? query : &DriveFreeBytes; }
