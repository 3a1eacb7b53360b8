/*
 * Makes a test's folder beside a reservation file that GetTempFileNameA creates; a failed step
 * leaves m_folder empty.
 */
#include "testing/scratch_folder.h"

#include <windows.h>

QxScratchFolder::QxScratchFolder(const char* prefix, const CQxString& base) {
  char reservation[MAX_PATH] = {};
  const CQxString where = base.IsEmpty() ? TheOS().GetTempDirectoryName() : base;
  if (!GetTempFileNameA(where.GetText(), prefix, 0, reservation)) return;
  m_reservation = reservation;
  CQxString folder = m_reservation + CQxString(".d\\");
  CQxFileSystemDirectory(folder).DeleteFromDisk();  // left by a test that died; the reservation is ours now
  if (CQxFileSystemDirectory(folder).CreateOnDisk()) m_folder = folder;
}

QxScratchFolder::~QxScratchFolder() {
  if (!m_folder.IsEmpty()) CQxFileSystemDirectory(m_folder).DeleteFromDisk();
  // Goes last, so that the name stays taken until the folder is gone.
  if (!m_reservation.IsEmpty()) DeleteFileA(m_reservation.GetText());
}
