// CQxPaintBrushEditWindow: the target of a paint program's text box, which does not take EM_REPLACESEL:
// text goes in as posted WM_CHAR messages, one per character, without waiting for them. Selection,
// length and text reading are the edit-control target's.
#ifndef FRONTEND_COMMANDS_PAINT_BRUSH_EDIT_WINDOW_H
#define FRONTEND_COMMANDS_PAINT_BRUSH_EDIT_WINDOW_H

#include "frontend/commands/edit_window.h"

class CQxPaintBrushEditWindow : public CQxEditWindow {
 public:
  explicit CQxPaintBrushEditWindow(HWND window) : CQxEditWindow(window, 0) {}
  CQxString GetObjectType() const override { return "CQxPaintBrushEditWindow"; }

  void Enable() override {}
  void Disable() override {}
  // Each character's byte value, 0 to 255, as WM_CHAR's wParam.
  void ReplaceSelection(const char* text) override;
  void ReplaceSelection(const char* text, long start, long end) override;
  void AppendText(const char* text) override;
  int CanReadText() override { return 0; }
  int IsDirectEdit() override { return 0; }
};

#endif  // FRONTEND_COMMANDS_PAINT_BRUSH_EDIT_WINDOW_H
