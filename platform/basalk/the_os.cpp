/*
 * Answers questions about the system through Win32 calls and keeps no state, so each call asks
 * again. Both version queries take one route: ReadFixedInfo copies the fixed block out of a
 * module's version resource, and VersionText turns a pair of its 32-bit fields into text. When the
 * version or temporary folder can't be read, the caller gets an empty string, with no exception or
 * error code.
 */
#include "platform/basalk/the_os.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Reads the fixed file information of a module's version resource.
bool ReadFixedInfo(const CQxString& module_path, VS_FIXEDFILEINFO* info) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(module_path.GetText(), &ignored);
  if (size == 0) return false;
  std::string block(size, '\0');
  if (!GetFileVersionInfoA(module_path.GetText(), 0, size, block.data())) return false;
  // VerQueryValueA points fixed into block, so the structure has to be copied out before block is
  // destroyed.
  void* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\", &fixed, &length) || length < sizeof(VS_FIXEDFILEINFO)) return false;
  *info = *static_cast<VS_FIXEDFILEINFO*>(fixed);
  return true;
}

// Each DWORD packs two 16-bit parts, high word first: 0x00050001 and 0x0A280000 give "5.1.2600.0".
CQxString VersionText(DWORD high, DWORD low) {
  char text[64];
  std::snprintf(text, sizeof(text), "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(high)),
                static_cast<unsigned long>(LOWORD(high)), static_cast<unsigned long>(HIWORD(low)),
                static_cast<unsigned long>(LOWORD(low)));
  return CQxString(text);
}

}  // namespace

CQxOperatingSystem& TheOS() {
  static CQxOperatingSystem os;
  return os;
}

unsigned long CQxOperatingSystem::GetSystemType() const {
  // Every system this build runs on belongs to the NT family.
  return SYSTEM_WINDOWS_NT;
}

CQxString CQxOperatingSystem::GetTempDirectoryName() const {
  char path[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof(path), path);
  // For a buffer that is too small GetTempPathA returns the size it needs, which is above MAX_PATH
  // and counts as failure.
  if (length == 0 || length > MAX_PATH) return CQxString();
  return CQxString(path, length);
}

CPU_TYPE CQxOperatingSystem::GetCpuType() const {
  return IsProcessorFeaturePresent(PF_MMX_INSTRUCTIONS_AVAILABLE) ? CPU_TYPE_MMX : CPU_TYPE_PLAIN;
}

CQxString CQxOperatingSystem::GetFileVersion(const CQxString& module_path) const {
  VS_FIXEDFILEINFO info;
  return ReadFixedInfo(module_path, &info) ? VersionText(info.dwFileVersionMS, info.dwFileVersionLS) : CQxString();
}

CQxString CQxOperatingSystem::GetProductVersion(const CQxString& module_path) const {
  VS_FIXEDFILEINFO info;
  return ReadFixedInfo(module_path, &info) ? VersionText(info.dwProductVersionMS, info.dwProductVersionLS)
                                           : CQxString();
}
