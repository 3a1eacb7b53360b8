// CQxDummyWindow: the target bound while no real window is; every operation does nothing and reads
// give an empty text and the selection 0, 0.
#ifndef FRONTEND_COMMANDS_DUMMY_WINDOW_H
#define FRONTEND_COMMANDS_DUMMY_WINDOW_H

#include "clients/dictalink/window.h"

class CQxDummyWindow : public CQxWindow {
 public:
  CQxString GetObjectType() const override { return "CQxDummyWindow"; }

  using CQxWindow::ReplaceSelection;
  void Enable() override {}
  void Disable() override {}
  void SetSelection(long, long) override {}
  void GetSelection(long* start, long* end) override {
    *start = 0;
    *end = 0;
  }
  void ReplaceSelection(const char*) override {}
  void AppendText(const char*) override {}
  long GetTextLen() override { return 0; }
  long GetText(char* buffer, long size) override {
    if (size > 0) buffer[0] = 0;
    return 0;
  }
  int GetTargetKind() override { return 2; }
};

#endif  // FRONTEND_COMMANDS_DUMMY_WINDOW_H
