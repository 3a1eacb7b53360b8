/*
 * Backs a memory block with the paging file rather than a disk file and maps it for the lifetime
 * of the object. The constructor stops early when the mapping fails, so the destructor releases
 * just what was obtained.
 */
#include "platform/basalk/shared_memory.h"

#include <windows.h>

#include "platform/basalk/instance.h"

CQxSharedMemory::CQxSharedMemory(const CQxString& name, unsigned long size) : m_size(size) {
  const CQxString object_name = QxInstanceName(name);
  m_mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                 object_name.IsEmpty() ? nullptr : object_name.GetText());
  DWORD create_error = GetLastError();
  if (!m_mapping) return;
  m_existed = create_error == ERROR_ALREADY_EXISTS;
  m_view = MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
  // MapViewOfFile can change the last error, so the create call's value is put back.
  SetLastError(create_error);
}

CQxSharedMemory::~CQxSharedMemory() {
  if (m_view) UnmapViewOfFile(m_view);
  if (m_mapping) CloseHandle(m_mapping);
}
