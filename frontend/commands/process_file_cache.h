// The program files of recent processes, so that a focus change does not read another process's module
// list again for each group that asks. A process is known by its id and its creation time together:
// an id alone may come back for a later process.
#ifndef FRONTEND_COMMANDS_PROCESS_FILE_CACHE_H
#define FRONTEND_COMMANDS_PROCESS_FILE_CACHE_H

#include <windows.h>

#include <vector>

#include "platform/basalk.h"

class CQxProcessFileCache {
 public:
  // The file stored for the process, true; false (file unchanged) when it is not known.
  bool Find(DWORD process_id, const FILETIME& created, CQxFileName* file) const;
  // Remembers the process's file; the oldest of more than kSize entries goes.
  void Store(DWORD process_id, const FILETIME& created, const CQxFileName& file);

  static constexpr size_t kSize = 8;

 private:
  struct Entry {
    DWORD process_id;
    FILETIME created;
    CQxFileName file;
  };
  std::vector<Entry> m_entries;  // oldest first
};

#endif  // FRONTEND_COMMANDS_PROCESS_FILE_CACHE_H
