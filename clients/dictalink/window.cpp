/*
 * Implements the ranged replace through the target's own overrides and hands out the shared format
 * strings.
 */
#include "clients/dictalink/window.h"

void CQxWindow::ReplaceSelection(const char* text, long start, long end) {
  SetSelection(start, end);
  ReplaceSelection(text);
}

const CQxFormatStrings& CQxWindow::GetFormatStrings() { return TheFormatStrings(); }
