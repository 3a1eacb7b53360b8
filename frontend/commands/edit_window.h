// CQxEditWindow: the text target of standard edit and rich-edit controls, driven by edit messages
// (which also reach controls of other programs). A control that does not take EM_SETSEL gets five
// attempts; a control of this process written for a Windows version before 4.0 is then driven through
// its class's own window procedure in the 16-bit message form for the rest of the target's life.
// Every operation except SetWindow and NewLine does nothing (or answers 0 and an empty text) once the
// window is gone.
#ifndef FRONTEND_COMMANDS_EDIT_WINDOW_H
#define FRONTEND_COMMANDS_EDIT_WINDOW_H

#include <windows.h>

#include "clients/dictalink/window.h"

class CQxEditWindow : public CQxWindow {
 public:
  // new_line_key_down: NewLine presses Return (else it only releases it).
  CQxEditWindow(HWND window, int new_line_key_down);
  CQxString GetObjectType() const override { return "CQxEditWindow"; }

  // Re-points the target (a program replaced its edit control); keeps the enabled state.
  void SetWindow(HWND window);
  HWND GetWindowHandle() const { return m_window; }
  // The window's parent when that is a notepad, else null.
  HWND GetNotepadParent() const { return m_notepad_parent; }

  void Enable() override;
  void Disable() override;
  void SetSelection(long start, long end) override;
  void GetSelection(long* start, long* end) override;
  void ReplaceSelection(const char* text, long start, long end) override;
  void ReplaceSelection(const char* text) override;
  void AppendText(const char* text) override;
  long GetTextLen() override;
  long GetText(char* buffer, long size) override;
  int GetTargetKind() override { return 1; }
  void NewLine() override;
  int CanReadText() override { return 1; }
  int IsDirectEdit() override { return 1; }

 protected:
  static constexpr int kSelectionAttempts = 5;

  bool HasWindow() const { return IsWindow(m_window) != FALSE; }
  bool InClassProcedureMode() const { return m_class_procedure_mode; }
  // Sends message with the window's class procedure in place of its own.
  LRESULT SendThroughClassProcedure(UINT message, WPARAM w, LPARAM l);

 private:
  HWND m_window = nullptr;
  HWND m_notepad_parent = nullptr;
  bool m_enabled = true;
  bool m_class_procedure_mode = false;
  bool m_old_process = false;
  bool m_new_line_key_down;
};

#endif  // FRONTEND_COMMANDS_EDIT_WINDOW_H
