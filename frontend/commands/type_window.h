// CQxTypeWindow: the target of every window that is neither an edit control nor a word-processor
// document. It cannot select or read: text is typed as key strokes into the window, whose top-level
// window is brought to the foreground first (QxBringTopLevelForward); a line break in the text (CR LF,
// CR or LF) is one Return. CQxTypeReturnWindow also types Return for a new line.
#ifndef FRONTEND_COMMANDS_TYPE_WINDOW_H
#define FRONTEND_COMMANDS_TYPE_WINDOW_H

#include <windows.h>

#include "clients/dictalink/window.h"

class CQxTypeWindow : public CQxWindow {
 public:
  explicit CQxTypeWindow(HWND window) : m_window(window) {}
  CQxString GetObjectType() const override { return "CQxTypeWindow"; }

  using CQxWindow::ReplaceSelection;
  void Enable() override {}
  void Disable() override {}
  void SetSelection(long, long) override {}
  void GetSelection(long* start, long* end) override;
  void ReplaceSelection(const char* text) override { AppendText(text); }
  void AppendText(const char* text) override;
  long GetTextLen() override { return 0; }
  long GetText(char* buffer, long size) override;
  int GetTargetKind() override { return 2; }
  int CanSelect() override { return 0; }

 private:
  HWND m_window;
};

class CQxTypeReturnWindow : public CQxTypeWindow {
 public:
  explicit CQxTypeReturnWindow(HWND window) : CQxTypeWindow(window) {}
  CQxString GetObjectType() const override { return "CQxTypeReturnWindow"; }
  // Return down, 50 ms, Return up.
  void NewLine() override;
};

#endif  // FRONTEND_COMMANDS_TYPE_WINDOW_H
