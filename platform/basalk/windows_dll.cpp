/*
 * Loads a library from an absolute path, looks up its entries and owns the module handle until
 * destruction.
 */
#include "platform/basalk/windows_dll.h"

#include <windows.h>

CQxWindowsDLL::CQxWindowsDLL(const CQxString& file_name, int load_now) : m_file_name(file_name) {
  if (load_now) Load();
}

CQxWindowsDLL::~CQxWindowsDLL() {
  if (m_module) FreeLibrary(static_cast<HMODULE>(m_module));
}

unsigned long CQxWindowsDLL::Load() {
  // A repeated call takes no second module reference, which keeps the count matched to the
  // destructor's single FreeLibrary.
  if (m_module) return 1;
  if (!CQxFileName(m_file_name).IsAbsolute()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The library's own dependencies are looked up beside it.
  m_module = LoadLibraryExA(m_file_name.GetText(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return m_module ? 1 : 0;
}

void* CQxWindowsDLL::GetFuncAddress(const char* entry_name) const {
  if (!m_module || !entry_name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_module), entry_name));
}
