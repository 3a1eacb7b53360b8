/*
 * Shows one bitmap window at a time and takes it down again. EnableSplashScreen must come before
 * ShowSplashScreen, which makes the splash, records it in g_current_splash and has Create load the
 * bitmap, register the class and open the window. The timer, a key press or click, and
 * HideSplashScreen all end in Hide, which destroys the window. The destructor clears
 * g_current_splash, and only then can another splash be shown.
 */
#include "frontend/app/splash_wnd.h"

#include "clients/dictalink/mv_tracer.h"

namespace {

bool g_enabled = false;
CSplashWnd* g_current_splash = nullptr;

constexpr UINT_PTR kSplashHideTimer = 1;

HFONT SplashFont() {
  // Made at first use and kept for the process, so OnPaint selects it out again but must not
  // delete it. The negative height asks for 12-pixel characters rather than 12-pixel cells.
  static HFONT font = ::CreateFontA(-12, 0, 0, 0, 600, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
  return font;
}

// The rectangle to centre over: the owner's window while it is shown, else the work area.
RECT CentreArea(HWND owner) {
  RECT area{};
  // A minimised window still counts as visible, but its rectangle lies off the screen, hence the
  // IsIconic test.
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner) && ::GetWindowRect(owner, &area)) return area;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace

bool CSplashWnd::RegisterWindowClass() {
  // The static runs the registration once and keeps its result, a failure included. A class
  // already registered under this name counts as success.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &SelfOwnedWindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = CSplashWnd::kWindowClass;
    return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

CSplashWnd::CSplashWnd(unsigned long bitmap_id, unsigned long seconds, const CQxChunkValueList<CQxString>* lines,
                       const POINT* positions)
    : m_bitmap_id(bitmap_id), m_display_seconds(seconds) {
  if (lines) {
    m_lines = *lines;
    // positions must hold at least as many points as there are lines. Without it m_positions stays
    // empty and OnPaint draws no text.
    if (positions) m_positions.assign(positions, positions + lines->Length());
  }
}

CSplashWnd::~CSplashWnd() {
  if (g_current_splash == this) g_current_splash = nullptr;
  if (m_bitmap) ::DeleteObject(m_bitmap);
  if (m_palette) ::DeleteObject(m_palette);
}

void CSplashWnd::EnableSplashScreen(BOOL enable) {
  CQxMvTracer trace("CSplashWnd::EnableSplashScreen");
  g_enabled = enable != FALSE;
}

CSplashWnd* CSplashWnd::GetCurrent() { return g_current_splash; }

void CSplashWnd::ShowSplashScreen(CWnd* parent, unsigned long seconds, unsigned long bitmap_id, BOOL topmost,
                                  const CQxChunkValueList<CQxString>* lines, const POINT* positions) {
  CQxMvTracer trace("CSplashWnd::ShowSplashScreen");
  if (!g_enabled || g_current_splash) return;
  auto* splash = new CSplashWnd(bitmap_id, seconds, lines, positions);
  // Set before Create, so that the failure path can tell from it whether there is still an object
  // to delete.
  g_current_splash = splash;
  if (!splash->Create(parent, topmost)) {
    // A window made part-way has deleted the splash with itself, which cleared the pointer.
    if (g_current_splash == splash) delete splash;
    return;
  }
  ::UpdateWindow(splash->GetSafeHwnd());
}

void CSplashWnd::HideSplashScreen() {
  CQxMvTracer trace("CSplashWnd::HideSplashScreen");
  if (g_current_splash) g_current_splash->Hide();
}

int CSplashWnd::PreTranslateAppMessage(const MSG* message) {
  if (!g_current_splash || !message) return 0;
  switch (message->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      // Hide ends the splash, so the next key or click finds g_current_splash null and gets 0.
      g_current_splash->Hide();
      return 1;
    default:
      return 0;
  }
}

// The resource holds a header, a colour table and the pixels, one after the other. With a 40-byte
// header and 8 bits a pixel, the table has 256 entries of 4 bytes, so the pixels start at 40 +
// 1024 = 1064.
BOOL CSplashWnd::LoadResourceBitmap() {
  CQxMvTracer trace("CSplashWnd::LoadResourceBitmap");
  HMODULE program = ::GetModuleHandleA(nullptr);
  HRSRC found = ::FindResourceA(program, MAKEINTRESOURCEA(m_bitmap_id), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (!found) return FALSE;
  HGLOBAL loaded = ::LoadResource(program, found);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(loaded ? ::LockResource(loaded) : nullptr);
  const DWORD size = ::SizeofResource(program, found);
  // The resource's size is tested before biSize is read, because a shorter block would not hold a
  // whole header.
  if (!header || size < sizeof(BITMAPINFOHEADER) || header->biSize < sizeof(BITMAPINFOHEADER) ||
      header->biSize > size)
    return FALSE;
  // CreateDIBPalette: a colour table of 2^bits entries for bitmaps of up to 8 bits.
  const DWORD colours = header->biBitCount <= 8 ? 1u << header->biBitCount : 0;
  if (header->biSize + colours * sizeof(RGBQUAD) > size) return FALSE;
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
  if (colours) {
    // LOGPALETTE already contains one entry, so the block has room for one more than needed. The
    // table stores blue first and the palette red first, so the loop copies each colour by
    // component.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + colours * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(colours);
    for (DWORD i = 0; i < colours; ++i)
      palette->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    m_palette = ::CreatePalette(palette);
  }
  m_has_palette = m_palette != nullptr;
  HDC screen = ::GetDC(nullptr);
  HPALETTE old_palette = nullptr;
  // CreateDIBitmap matches the pixels to the palette selected in the screen context, so the
  // bitmap's own goes in first and the old one returns before the context is released.
  if (m_has_palette) {
    old_palette = ::SelectPalette(screen, m_palette, FALSE);
    ::RealizePalette(screen);
  }
  m_bitmap = ::CreateDIBitmap(screen, header, CBM_INIT, reinterpret_cast<const BYTE*>(table) + colours * sizeof(RGBQUAD),
                              reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
  if (m_has_palette) ::SelectPalette(screen, old_palette, FALSE);
  ::ReleaseDC(nullptr, screen);
  return m_bitmap != nullptr;
}

BOOL CSplashWnd::Create(CWnd* parent, BOOL topmost) {
  CQxMvTracer trace("CSplashWnd::Create");
  if (!LoadResourceBitmap() || !RegisterWindowClass()) return FALSE;
  BITMAP info{};
  ::GetObjectA(m_bitmap, sizeof(info), &info);
  HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
  const RECT area = CentreArea(owner);
  // An area from 0 to 1920 and a bitmap 400 wide give left = (1920 - 400) / 2 = 760.
  const long left = (area.left + area.right - info.bmWidth) / 2, top = (area.top + area.bottom - info.bmHeight) / 2;
  return CreateEx(topmost ? WS_EX_TOPMOST : 0, kWindowClass, "", WS_POPUP | WS_VISIBLE,
                  RECT{left, top, left + info.bmWidth, top + info.bmHeight}, owner);
}

LRESULT CSplashWnd::WindowProc(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    // SetTimer counts in milliseconds: 3 seconds become 3000.
    case WM_CREATE: SetTimer(kSplashHideTimer, m_display_seconds * 1000); return 0;
    case WM_PAINT: OnPaint(); return 0;
    default: return CWnd::WindowProc(message, w, l);
  }
}

void CSplashWnd::OnPaint() {
  CQxMvTracer trace("CSplashWnd::OnPaint");
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  HDC memory = ::CreateCompatibleDC(dc);
  BITMAP info{};
  ::GetObjectA(m_bitmap, sizeof(info), &info);
  HPALETTE old_palette = nullptr, old_memory_palette = nullptr;
  if (m_has_palette) {
    old_palette = ::SelectPalette(dc, m_palette, FALSE);
    ::RealizePalette(dc);
    old_memory_palette = ::SelectPalette(memory, m_palette, FALSE);
    ::RealizePalette(memory);
  }
  // The previous bitmap is put back before the memory context is deleted, which leaves m_bitmap
  // free for the next paint.
  HGDIOBJ old_bitmap = ::SelectObject(memory, m_bitmap);
  ::BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old_bitmap);
  if (m_has_palette) {
    ::SelectPalette(memory, old_memory_palette, FALSE);
    ::SelectPalette(dc, old_palette, FALSE);
  }
  ::DeleteDC(memory);
  HGDIOBJ old_font = ::SelectObject(dc, SplashFont());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(255, 255, 255));
  for (unsigned long i = 0; i < m_lines.Length() && i < m_positions.size(); ++i) {
    const CQxString& line = m_lines[static_cast<long>(i)];
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, line.GetText(), static_cast<int>(line.Length()), &extent);
    const RECT clip{m_positions[i].x, m_positions[i].y, m_positions[i].x + extent.cx, m_positions[i].y + extent.cy};
    ::ExtTextOutA(dc, m_positions[i].x, m_positions[i].y, ETO_CLIPPED, &clip, line.GetText(),
                  static_cast<UINT>(line.Length()), nullptr);
  }
  ::SelectObject(dc, old_font);
  ::EndPaint(m_hWnd, &paint);
}

void CSplashWnd::OnTimer(UINT_PTR id) {
  if (id == kSplashHideTimer) Hide();
}

void CSplashWnd::Hide() {
  CQxMvTracer trace("CSplashWnd::HideSplashWindow");
  if (m_hidden) return;
  // Set before the window is destroyed, so a Hide that arrives during the destruction does
  // nothing.
  m_hidden = true;
  ::DestroyWindow(m_hWnd);  // the splash deletes itself with its window
  // The splash may be deleted by now, so no member is used from here on. UpdateWindow repaints
  // what the splash covered at once.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
    ::UpdateWindow(app->m_pMainWnd->GetSafeHwnd());
}

