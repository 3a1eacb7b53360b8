// CQxWindowsDLL: a library loaded at run time by absolute path. Relative names are refused, so a
// library is never picked up from the current folder or the search path; callers build the path
// from QxGetProgramFolder(). The library is released when the object is destroyed.
#ifndef PLATFORM_BASALK_WINDOWS_DLL_H
#define PLATFORM_BASALK_WINDOWS_DLL_H

#include "platform/basalk/file_name.h"

class CQxWindowsDLL : public CQxObject {
 public:
  // With load_now nonzero the library is loaded at once.
  CQxWindowsDLL(const CQxString& file_name, int load_now = 1);
  ~CQxWindowsDLL() override;
  CQxWindowsDLL(const CQxWindowsDLL&) = delete;
  CQxWindowsDLL& operator=(const CQxWindowsDLL&) = delete;
  CQxString GetObjectType() const override { return "CQxWindowsDLL"; }

  // Nonzero when loaded; 0 for a relative name or a failed load.
  unsigned long Load();
  bool IsLoaded() const { return m_module != nullptr; }
  // The entry's address, or null when absent or not loaded.
  void* GetFuncAddress(const char* entry_name) const;
  void* GetHandle() const { return m_module; }
  const CQxString& GetFileName() const { return m_file_name; }

 private:
  CQxString m_file_name;
  void* m_module = nullptr;
};

#endif  // PLATFORM_BASALK_WINDOWS_DLL_H
