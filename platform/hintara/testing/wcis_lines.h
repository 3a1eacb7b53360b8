// What a "What can I say" window's list shows, line by line, for tests; empty without a window.
#ifndef PLATFORM_HINTARA_TESTING_WCIS_LINES_H
#define PLATFORM_HINTARA_TESTING_WCIS_LINES_H

#include <windows.h>

#include <string>
#include <vector>

#include "platform/hintara/wcis_dlg.h"

inline std::vector<std::string> QxWhatCanISayLines(HWND window) {
  std::vector<std::string> lines;
  const HWND list = window ? GetDlgItem(window, CQxWCISDlg::kListId) : nullptr;
  if (!list) return lines;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::string line(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    line.resize(line.find('\0'));
    lines.push_back(line);
  }
  return lines;
}

#endif  // PLATFORM_HINTARA_TESTING_WCIS_LINES_H
