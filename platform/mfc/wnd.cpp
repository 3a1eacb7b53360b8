/*
 * Ties a window to a C++ object: CreateEx passes the object's pointer through window creation, the
 * window procedure stores it in the window's user data, and later messages go from there through
 * Dispatch to the virtual handlers. Handle and stored pointer are set together on WM_NCCREATE and
 * cleared together on WM_NCDESTROY, so a window destroyed from outside also leaves its object with
 * a null handle. This needs a window class registered with one of the two static procedures.
 */
#include "platform/mfc/wnd.h"

#include <algorithm>

#include "platform/mfc/app.h"

namespace {
constexpr const char* kFrameClass = "QxFrameWnd";
}  // namespace

// The derived part is already gone here, so messages sent during this destruction reach CWnd's own
// handlers, not a subclass's overrides.
CWnd::~CWnd() { DestroyWindow(); }

CQxString CWnd::GetWindowText() const {
  // Room for 511 characters and the zero: a longer title is cut, and a failed call gives an empty
  // text.
  char text[512] = {};
  int length = ::GetWindowTextA(m_hWnd, text, sizeof(text));
  return CQxString(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  BOOL done = ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  return done;
}

void CWnd::CenterWindow() {
  RECT box{};
  if (!::GetWindowRect(m_hWnd, &box)) return;
  const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  const bool over_owner = owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!::GetMonitorInfoA(::MonitorFromWindow(over_owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT work = monitor.rcWork;
  RECT area = work;
  if (over_owner) ::GetWindowRect(owner, &area);
  // With an owner from 900 to 1100 and a window 200 wide, centring gives 900, which a work area
  // ending at 1000 pulls back to 800.
  const long width = box.right - box.left, height = box.bottom - box.top;
  // A window larger than the work area keeps its top left corner in it.
  const long left = std::max(work.left, std::min(area.left + (area.right - area.left - width) / 2, work.right - width));
  const long top = std::max(work.top, std::min(area.top + (area.bottom - area.top - height) / 2, work.bottom - height));
  ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM w, LPARAM l) { return ::DefWindowProcA(m_hWnd, message, w, l); }

void CWnd::OnDestroy() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) ::PostQuitMessage(0);
}

LRESULT CWnd::Dispatch(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_TIMER: OnTimer(w); return 0;
    case WM_COMMAND:
      if (OnCommand(w, l)) return 0;
      return WindowProc(message, w, l);
    // Not passed on to DefWindowProc, which would destroy the window even after an OnClose
    // override refused.
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    default: return WindowProc(message, w, l);
  }
}

LRESULT CALLBACK CWnd::StaticWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(l);
    auto* self = static_cast<CWnd*>(create->lpCreateParams);
    self->m_hWnd = hwnd;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<CWnd*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when no object is bound
  // yet.
  if (!self) return ::DefWindowProcA(hwnd, message, w, l);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->m_hWnd = nullptr;
    // The object's handle is null by now, so the default call takes the hwnd argument; WindowProc
    // would pass null.
    return ::DefWindowProcA(hwnd, message, w, l);
  }
  return self->Dispatch(message, w, l);
}

LRESULT CALLBACK CWnd::SelfOwnedWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  // Read before StaticWindowProc clears the user data on this message; the delete waits until that
  // call is done with the object, whose destructor then finds a null handle.
  CWnd* owned = message == WM_NCDESTROY ? reinterpret_cast<CWnd*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA)) : nullptr;
  const LRESULT result = StaticWindowProc(hwnd, message, w, l);
  delete owned;
  return result;
}

BOOL CWnd::CreateEx(DWORD ex_style, const char* class_name, const char* title, DWORD style, HWND parent) {
  HWND hwnd = ::CreateWindowExA(ex_style, class_name, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, parent, nullptr, ::GetModuleHandleA(nullptr), this);
  return hwnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD ex_style, const char* class_name, const char* title, DWORD style, const RECT& place,
                    HWND parent) {
  HWND hwnd = ::CreateWindowExA(ex_style, class_name, title, style, place.left, place.top, place.right - place.left,
                                place.bottom - place.top, parent, nullptr, ::GetModuleHandleA(nullptr), this);
  return hwnd != nullptr;
}

BOOL CFrameWnd::Create(const char* title) {
  // Runs once per process and keeps its result: if the registration fails, each later Create fails
  // too.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &CWnd::StaticWindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kFrameClass;
    return ::RegisterClassA(&wc) != 0;
  }();
  return registered && CreateEx(0, kFrameClass, title, WS_OVERLAPPEDWINDOW, nullptr);
}
