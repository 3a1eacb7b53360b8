/*
 * Shows a short text in a small topmost popup by the mouse pointer and takes it away after a set
 * time. ShowCommandHint measures the text, makes the window object and places it; the window then
 * starts its own timer, whose tick calls HideCommandHint. At most one hint exists at a time, held
 * in a file-wide pointer. The object belongs to its window: destroying the window deletes the
 * object, and its destructor clears the pointer, which allows the next hint.
 */
#include "frontend/app/text_wnd.h"

#include <algorithm>

namespace {

CQxTextWnd* g_current_hint = nullptr;

constexpr UINT_PTR kHideTimer = 1;

// Made once, kept for the whole run. The face name is the one the front-end always asked for; the
// font mapper substitutes a similar face.
HFONT HintFont() {
  // The negative height asks for a character height of 13, without the font's internal leading.
  // Measuring and painting share this font, so the window fits its text.
  static HFONT font = ::CreateFontA(-13, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                    "MS Sans Seriff");
  return font;
}

bool MeasureText(const CQxString& text, SIZE* size) {
  HDC screen = ::GetDC(nullptr);
  if (!screen) return false;
  HGDIOBJ old = ::SelectObject(screen, HintFont());
  const BOOL measured = ::GetTextExtentPoint32A(screen, text.GetText(), static_cast<int>(text.Length()), size);
  ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  return measured != FALSE;
}

}  // namespace

bool CQxTextWnd::RegisterWindowClass() {
  // Runs once and keeps its result, so a failed registration is not tried again. A class that
  // exists already counts as success.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &StaticWindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = CQxTextWnd::kWindowClass;
    return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

CQxTextWnd::CQxTextWnd(const CQxString& text, unsigned long display_time_ms, SIZE text_size)
    : m_text(text), m_display_time_ms(display_time_ms), m_text_height(text_size.cy), m_text_width(text_size.cx) {}

CQxTextWnd::~CQxTextWnd() {
  if (g_current_hint == this) g_current_hint = nullptr;
}

CQxTextWnd* CQxTextWnd::GetCurrent() { return g_current_hint; }

// Puts the hint's lower right corner at the pointer, two pixels larger than the text each way. For
// pointer (500, 400) and text 100 by 13, that is 102 by 15 at (398, 385). Near the left or top
// edge it starts at 0 instead. The right and bottom limits are applied last, so they win.
RECT CQxTextWnd::Place(POINT pointer, SIZE text_size, SIZE screen_size) {
  const long width = text_size.cx + 2, height = text_size.cy + 2;
  long left = std::max(0L, pointer.x - width), top = std::max(0L, pointer.y - height);
  if (left + width > screen_size.cx) left = screen_size.cx - width;
  if (top + height > screen_size.cy) top = screen_size.cy - height;
  return RECT{left, top, left + width, top + height};
}

LRESULT CQxTextWnd::WindowProc(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CREATE: SetTimer(kHideTimer, m_display_time_ms); return 0;
    case WM_PAINT: OnPaint(); return 0;
    default: return CWnd::WindowProc(message, w, l);
  }
}

void CQxTextWnd::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ old = ::SelectObject(dc, HintFont());
  ::TextOutA(dc, 1, 0, m_text.GetText(), static_cast<int>(m_text.Length()));
  ::SelectObject(dc, old);
  ::EndPaint(m_hWnd, &paint);
}

void CQxTextWnd::OnTimer(UINT_PTR id) {
  // Hiding destroys the window and with it this object, so no member may be used after the call.
  if (id == kHideTimer) HideCommandHint();
}

void CQxTextWnd::PostNcDestroy() { delete this; }

void ShowCommandHint(CWnd* owner, unsigned long display_time_ms, const CQxString& text) {
  // While a hint is up a new one is dropped; the text and timer of the first stay as they are.
  if (g_current_hint) return;
  SIZE text_size{};
  if (!MeasureText(text, &text_size) || !CQxTextWnd::RegisterWindowClass()) return;
  auto* hint = new CQxTextWnd(text, display_time_ms, text_size);
  // Set before the window is made, so that the failure path below can tell by the pointer whether
  // the object still exists or has already deleted itself.
  g_current_hint = hint;
  POINT pointer{};
  if (!::GetCursorPos(&pointer)) pointer = POINT{0, 0};
  const RECT place = CQxTextWnd::Place(
      pointer, text_size, SIZE{::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN)});
  if (!hint->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, CQxTextWnd::kWindowClass, "",
                      WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER, place, owner ? owner->GetSafeHwnd() : nullptr)) {
    // A window made part-way has deleted the hint with itself, which cleared the pointer.
    if (g_current_hint == hint) delete hint;
    return;
  }
  // Shown without activation, so the keyboard focus stays where the user is working.
  hint->ShowWindow(SW_SHOWNOACTIVATE);
  ::UpdateWindow(hint->GetSafeHwnd());
}

void HideCommandHint() {
  if (!g_current_hint) return;
  ::DestroyWindow(g_current_hint->GetSafeHwnd());  // the hint deletes itself with its window
  // Repaints the main window at once where the hint had covered it, without waiting for the
  // message loop.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
    ::UpdateWindow(app->m_pMainWnd->GetSafeHwnd());
}
