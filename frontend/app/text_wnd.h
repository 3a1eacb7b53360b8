// CQxTextWnd: the hint, a small bordered popup that shows one line of text next to the mouse pointer
// for a while (a recognised command, "Please repeat!", an error text). At most one hint exists; it is
// reachable through GetCurrent so that the engine can ignore focus changes to it. The hint owns itself:
// it deletes itself when its window is gone. User-interface thread only.
#ifndef FRONTEND_APP_TEXT_WND_H
#define FRONTEND_APP_TEXT_WND_H

#include <windows.h>

#include "platform/mfc.h"

class CQxTextWnd : public CWnd {
 public:
  static constexpr const char* kWindowClass = "CQxTextWnd";

  CQxString GetObjectType() const override { return "CQxTextWnd"; }

  // The hint shown now, or null.
  static CQxTextWnd* GetCurrent();

  // The hint's window rectangle for a text of text_size pixels: two pixels more each way, ending at
  // the pointer (left and up of it), clamped at 0 and moved back inside a screen of screen_size.
  static RECT Place(POINT pointer, SIZE text_size, SIZE screen_size);

  const CQxString& GetText() const { return m_text; }
  unsigned long GetDisplayTime() const { return m_display_time_ms; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;
  void OnTimer(UINT_PTR id) override;
  void PostNcDestroy() override;

 private:
  // Registers the window class once (the arrow cursor); false when it cannot be.
  static bool RegisterWindowClass();
  friend void ShowCommandHint(CWnd* owner, unsigned long display_time_ms, const CQxString& text);
  CQxTextWnd(const CQxString& text, unsigned long display_time_ms, SIZE text_size);
  ~CQxTextWnd() override;
  void OnPaint();

  CQxString m_text;
  unsigned long m_display_time_ms;
  long m_text_height;
  long m_text_width;
};

// Shows text for display_time_ms next to the pointer, owned by owner's window when there is one;
// nothing when a hint is shown already or the text cannot be measured or shown.
void ShowCommandHint(CWnd* owner, unsigned long display_time_ms, const CQxString& text);
// Removes the current hint at once, if any, and repaints the application's main window.
void HideCommandHint();

#endif  // FRONTEND_APP_TEXT_WND_H
