/*
 * Reads a file's version resource through the Windows version API and turns the two fixed product
 * version words into text.
 */
#include "control/bin_version.h"

#include <windows.h>

#include <string>
#include <vector>

CQxBinVersion::CQxBinVersion(const CQxString& file) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(file.GetText(), &ignored);
  if (size == 0) return;
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(file.GetText(), 0, size, data.data())) return;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || length < sizeof(*info)) return;
  // Each 32-bit word holds two 16-bit numbers: 0x00010002 and 0x00030004 give "V 1.2 R 3.4". info
  // points into data.
  m_product_version = "V " + std::to_string(HIWORD(info->dwProductVersionMS)) + "." +
                      std::to_string(LOWORD(info->dwProductVersionMS)) + " R " +
                      std::to_string(HIWORD(info->dwProductVersionLS)) + "." +
                      std::to_string(LOWORD(info->dwProductVersionLS));
}
