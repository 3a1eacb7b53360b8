// TheOS: what the kernel knows of the operating system it runs on.
#ifndef PLATFORM_BASALK_THE_OS_H
#define PLATFORM_BASALK_THE_OS_H

#include "platform/basalk/qx_string.h"

enum CPU_TYPE { CPU_TYPE_PLAIN = 0, CPU_TYPE_MMX = 1 };

class CQxOperatingSystem : public CQxObject {
 public:
  // System kinds: the Windows 95 family and the Windows NT family (Wine reports the latter).
  enum { SYSTEM_WINDOWS_95 = 1, SYSTEM_WINDOWS_NT = 2 };

  CQxString GetObjectType() const override { return "CQxOperatingSystem"; }
  unsigned long GetSystemType() const;
  // The system's temporary folder, with a trailing backslash.
  CQxString GetTempDirectoryName() const;
  CPU_TYPE GetCpuType() const;
  // "major.minor.build.revision" of a module's version resource; empty when it has none.
  CQxString GetFileVersion(const CQxString& module_path) const;
  CQxString GetProductVersion(const CQxString& module_path) const;
};

// The process-wide instance.
CQxOperatingSystem& TheOS();
inline CPU_TYPE GetCpuType() { return TheOS().GetCpuType(); }

#endif  // PLATFORM_BASALK_THE_OS_H
