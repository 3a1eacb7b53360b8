/*
 * Keeps a short list of program files in the order they were stored. Finding an entry does not
 * move it, so the one dropped from a full list is the one stored longest ago, not the one least
 * used.
 */
#include "frontend/commands/process_file_cache.h"

namespace {

bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

bool CQxProcessFileCache::Find(DWORD process_id, const FILETIME& created, CQxFileName* file) const {
  for (const Entry& entry : m_entries) {
    if (entry.process_id != process_id || !SameTime(entry.created, created)) continue;
    *file = entry.file;
    return true;
  }
  return false;
}

void CQxProcessFileCache::Store(DWORD process_id, const FILETIME& created, const CQxFileName& file) {
  // A later process with the same id replaces the earlier one's entry.
  std::erase_if(m_entries, [&](const Entry& entry) { return entry.process_id == process_id; });
  // The same id was erased above, so storing a known id again never pushes out another process.
  if (m_entries.size() >= kSize) m_entries.erase(m_entries.begin());
  m_entries.push_back({process_id, created, file});
}
