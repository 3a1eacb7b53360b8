// CQxSelectingEditWindow: the edit-control target for an older editor class ("WinEd80"), which answers
// EM_GETSEL only in its result (start in the low word, end in the high word) and keeps inserted text
// selected.
#ifndef FRONTEND_COMMANDS_SELECTING_EDIT_WINDOW_H
#define FRONTEND_COMMANDS_SELECTING_EDIT_WINDOW_H

#include "frontend/commands/edit_window.h"

class CQxSelectingEditWindow : public CQxEditWindow {
 public:
  explicit CQxSelectingEditWindow(HWND window) : CQxEditWindow(window, 0) {}
  CQxString GetObjectType() const override { return "CQxSelectingEditWindow"; }

  using CQxEditWindow::ReplaceSelection;
  void GetSelection(long* start, long* end) override;
  // Replaces (start, end) by text and selects the inserted text.
  void ReplaceSelection(const char* text, long start, long end) override;
};

#endif  // FRONTEND_COMMANDS_SELECTING_EDIT_WINDOW_H
