// CQxSharedMemory: a named block of memory shared between processes, created or opened by name (the
// current system instance's name for it, QxInstanceName in instance.h).
#ifndef PLATFORM_BASALK_SHARED_MEMORY_H
#define PLATFORM_BASALK_SHARED_MEMORY_H

#include "platform/basalk/qx_string.h"

class CQxSharedMemory : public CQxObject {
 public:
  // Creates the block (zero-filled) or opens it when it exists. Afterwards the Win32 last error is
  // the create call's (183 when the block existed).
  CQxSharedMemory(const CQxString& name, unsigned long size);
  ~CQxSharedMemory() override;
  CQxSharedMemory(const CQxSharedMemory&) = delete;
  CQxSharedMemory& operator=(const CQxSharedMemory&) = delete;
  CQxString GetObjectType() const override { return "CQxSharedMemory"; }

  bool IsValid() const { return m_view != nullptr; }
  // Whether another holder had created the block before.
  bool Existed() const { return m_existed; }
  void* GetPointer() const { return m_view; }
  unsigned long GetSize() const { return m_size; }

 private:
  void* m_mapping = nullptr;
  void* m_view = nullptr;
  unsigned long m_size;
  bool m_existed = false;
};

#endif  // PLATFORM_BASALK_SHARED_MEMORY_H
