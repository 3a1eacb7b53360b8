/*
 * Types text into the window as queued characters; the variants that place the selection first do
 * so before the first character is posted.
 */
#include "frontend/commands/paint_brush_edit_window.h"

void CQxPaintBrushEditWindow::ReplaceSelection(const char* text) {
  if (!HasWindow()) return;
  for (const char* c = text; *c != 0; ++c) {
    // Without the cast a signed char would be sign-extended: byte 0xE9 must arrive as 233.
    PostMessageA(GetWindowHandle(), WM_CHAR, static_cast<unsigned char>(*c), 0);
  }
}

void CQxPaintBrushEditWindow::ReplaceSelection(const char* text, long start, long end) {
  if (!HasWindow()) return;
  SendMessageA(GetWindowHandle(), EM_SETSEL, start, end);
  SendMessageA(GetWindowHandle(), EM_SCROLLCARET, 0, 0);
  ReplaceSelection(text);
}

void CQxPaintBrushEditWindow::AppendText(const char* text) {
  if (!HasWindow()) return;
  const long length = GetTextLen();
  SetSelection(length, length);
  ReplaceSelection(text);
}
