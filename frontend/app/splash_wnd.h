// CSplashWnd: a bitmap of the program's resources shown centred while the front-end starts and while
// it closes, optionally with lines of white text drawn on it. At most one splash exists; it goes after
// its display time, at a key press or click anywhere in the application (PreTranslateAppMessage), or
// when asked. Splashes are shown only once enabled. The splash owns itself: it deletes itself when its
// window is gone. User-interface thread only.
#ifndef FRONTEND_APP_SPLASH_WND_H
#define FRONTEND_APP_SPLASH_WND_H

#include <windows.h>

#include <vector>

#include "containers/chunk_value_list.h"
#include "platform/mfc.h"

class CSplashWnd : public CWnd {
 public:
  static constexpr const char* kWindowClass = "CSplashWnd";

  CQxString GetObjectType() const override { return "CSplashWnd"; }

  static void EnableSplashScreen(BOOL enable);
  // When enabled and no splash is shown: shows bitmap bitmap_id of the program for seconds, topmost
  // or not, owned by parent's window when there is one, with lines (may be null) at positions (one
  // point per line, pixels in the bitmap). Nothing when the bitmap is not among the resources or the
  // window cannot be made.
  static void ShowSplashScreen(CWnd* parent, unsigned long seconds, unsigned long bitmap_id, BOOL topmost,
                               const CQxChunkValueList<CQxString>* lines, const POINT* positions);
  static void HideSplashScreen();
  // 1 when a splash was shown and message is a key press or a click, which hides it; else 0.
  static int PreTranslateAppMessage(const MSG* message);
  // The splash shown now, or null.
  static CSplashWnd* GetCurrent();

  BOOL HasPalette() const { return m_has_palette; }
  unsigned long GetBitmapId() const { return m_bitmap_id; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;
  void OnTimer(UINT_PTR id) override;
  void PostNcDestroy() override;

 private:
  // Registers the window class once (the arrow cursor); false when it cannot be.
  static bool RegisterWindowClass();
  CSplashWnd(unsigned long bitmap_id, unsigned long seconds, const CQxChunkValueList<CQxString>* lines,
             const POINT* positions);
  ~CSplashWnd() override;
  BOOL LoadResourceBitmap();
  BOOL Create(CWnd* parent, BOOL topmost);
  void Hide();
  void OnPaint();

  HPALETTE m_palette = nullptr;
  HBITMAP m_bitmap = nullptr;
  BOOL m_has_palette = FALSE;
  unsigned long m_bitmap_id;
  unsigned long m_display_seconds;
  std::vector<POINT> m_positions;
  CQxChunkValueList<CQxString> m_lines;
  bool m_hidden = false;
};

#endif  // FRONTEND_APP_SPLASH_WND_H
