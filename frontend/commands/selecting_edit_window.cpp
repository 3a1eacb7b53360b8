/*
 * Unpacks the selection from the result of EM_GETSEL and, after a replacement, selects the
 * inserted text again.
 */
#include "frontend/commands/selecting_edit_window.h"

#include <cstring>

void CQxSelectingEditWindow::GetSelection(long* start, long* end) {
  *start = 0;
  *end = 0;
  if (!HasWindow()) return;
  // A result of 0x00070003 means start 3 and end 7.
  const LRESULT both = SendMessageA(GetWindowHandle(), EM_GETSEL, 0, 0);
  *start = LOWORD(both);
  *end = HIWORD(both);
}

void CQxSelectingEditWindow::ReplaceSelection(const char* text, long start, long end) {
  if (!HasWindow()) return;
  SetSelection(start, end);
  SendMessageA(GetWindowHandle(), EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text));
  // Replacing (3, 7) by "abc" leaves (3, 6) selected.
  SetSelection(start, start + static_cast<long>(std::strlen(text)));
}
