/*
 * Docks a dialog to a screen edge through the shell's appbar messages, lets it float, or hides it
 * at the edge and slides it out again. m_block holds the settled placement: state, sizes, floating
 * rectangle, auto-hide and topmost flags. m_proposed holds the candidate state during a move or
 * size loop and is -1 outside one. Messages enter through HandleMessage; a finished drag or a
 * taskbar change ends in ApplyState, which informs the shell, places the window and then sets its
 * order among the others.
 */
#include "frontend/app/app_bar.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "platform/basalk/message_box.h"
#include "clients/dictalink/mv_tracer.h"

namespace {

constexpr UINT_PTR kRevealTimer = 1;
constexpr DWORD kSlideMs = 400;

SIZE ScreenSize() { return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}; }

RECT WindowRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

// Relies on the edges being numbered without gaps from left to bottom. The same numbers, 0 to 3
// for left, top, right and bottom, also serve as the shell's edge codes and as indexes into
// docked_size.
bool IsEdge(int state) { return state >= CQxDockBlock::kLeft && state <= CQxDockBlock::kBottom; }

RECT WorkArea(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (::GetMonitorInfoA(monitor, &info)) return info.rcWork;
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Where the pointer was at the message being handled: in a move loop, the point of the step it takes,
// wherever the pointer has gone since.
POINT MessagePoint() {
  const DWORD position = ::GetMessagePos();
  // The casts to short keep the sign, because monitors left of or above the primary one have
  // negative coordinates: 0xFFF6 must read as -10, not 65526.
  return POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
}

}  // namespace

bool CQxAppBar::s_switched_drag_full_windows = false;

UINT CQxAppBar::NotifyMessage() {
  static const UINT message = ::RegisterWindowMessageA("AppBarNotify");
  return message;
}

CQxAppBar::CQxAppBar(UINT template_id, CWnd* parent) : CDialog(template_id, parent) {
  // Remembers the taskbar's state, so that OnInitDialog can adopt it and the first change notice
  // has something to be compared with.
  m_taskbar_state = static_cast<DWORD>(SendAppBarMessage(ABM_GETSTATE, 0, 0, nullptr));
}

CQxAppBar::~CQxAppBar() {
  if (!m_hWnd) return;
  ::KillTimer(m_hWnd, kRevealTimer);
  SendAppBarMessage(ABM_REMOVE, 0, 0, nullptr);
}

UINT_PTR CQxAppBar::SendAppBarMessage(DWORD message, UINT edge, LPARAM l, RECT* rect) {
  APPBARDATA data{};
  data.cbSize = kRecordSize;
  data.hWnd = m_hWnd;
  data.uCallbackMessage = NotifyMessage();
  data.uEdge = edge;
  if (rect) data.rc = *rect;
  data.lParam = l;
  const UINT_PTR result = ::SHAppBarMessage(message, &data);
  // The rectangle goes both ways: the shell may adjust the proposal, and callers work on with what
  // it returned.
  if (rect) *rect = data.rc;
  return result;
}

int CQxAppBar::EdgeFromPoint(DWORD options, long x, long y) {
  // Where floating is allowed, a point inside the work area, shrunk by a scroll bar's thickness on
  // each side, floats the bar. So does a point elsewhere when the low two option bits are both
  // clear.
  if (options & kAllowFloat) {
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    ::InflateRect(&work, -::GetSystemMetrics(SM_CXVSCROLL), -::GetSystemMetrics(SM_CYHSCROLL));
    if (::PtInRect(&work, POINT{x, y}) || (options & 3) == 0) return CQxDockBlock::kFloating;
  }
  const SIZE screen = ScreenSize();
  const long dx = x - screen.cx / 2, dy = y - screen.cy / 2;
  const bool left_right = options & kAllowLeftRight, top_bottom = options & kAllowTopBottom;
  // Compares the distances from the centre as shares of the screen size, cross-multiplied to avoid
  // division and in 64 bits to avoid overflow. On a 1920 x 1080 screen the point (100, 300) has dx
  // -860 and dy -240; 1080 * 860 exceeds 1920 * 240, so the left edge wins. If just one pair of
  // edges is allowed, that pair is used whatever the shares say.
  if ((static_cast<long long>(screen.cy) * std::labs(dx) >= static_cast<long long>(screen.cx) * std::labs(dy) &&
       left_right) ||
      !top_bottom)
    return dx < 0 ? CQxDockBlock::kLeft : CQxDockBlock::kRight;
  return dy < 0 ? CQxDockBlock::kTop : CQxDockBlock::kBottom;
}

RECT CQxAppBar::MovedInto(const RECT& rect, const RECT& work) {
  const long width = rect.right - rect.left, height = rect.bottom - rect.top;
  // A window 300 wide at 1800 in a work area ending at 1920 moves to 1620. The maximum is taken
  // last, so a window larger than the area keeps its left and top edges visible.
  const long left = std::max(work.left, std::min(rect.left, work.right - width));
  const long top = std::max(work.top, std::min(rect.top, work.bottom - height));
  return RECT{left, top, left + width, top + height};
}

RECT CQxAppBar::FloatingRectAt(POINT cursor, SIZE size, const RECT& work) {
  // Centres the window on the pointer horizontally and puts its top edge at the pointer, before
  // pushing it back inside the work area.
  const long left = cursor.x - size.cx / 2;
  return MovedInto(RECT{left, cursor.y, left + size.cx, cursor.y + size.cy}, work);
}

void CQxAppBar::CancelSizeMove() {
  if (m_proposed == -1) return;
  ::SendMessageA(m_hWnd, WM_CANCELMODE, 0, 0);
  // A loop that does not end with the capture ends on the key, whichever window it was meant for.
  ::PostThreadMessageA(::GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
}

int CQxAppBar::EdgeUnderCursor(POINT point) const {
  // Holding Ctrl overrides the position and floats the bar, provided floating is allowed.
  if ((::GetKeyState(VK_CONTROL) & 0x8000) && (m_options & kAllowFloat)) return CQxDockBlock::kFloating;
  return EdgeFromPoint(m_options, point.x, point.y);
}

int CQxAppBar::FindAutoHideEdge() {
  for (UINT edge = 0; edge < 4; ++edge) {
    // The check for a window matters because the shell answers null for an edge without an
    // auto-hidden bar, which would equal a null handle.
    if (reinterpret_cast<HWND>(SendAppBarMessage(ABM_GETAUTOHIDEBAR, edge, 0, nullptr)) == m_hWnd && m_hWnd)
      return static_cast<int>(edge);
  }
  return -1;
}

void CQxAppBar::ComputeDockRect(int state, RECT* rect) {
  if (!IsEdge(state)) return;
  const SIZE screen = ScreenSize();
  *rect = RECT{0, 0, screen.cx, screen.cy};
  // The shell moves the proposal clear of the taskbar and other bars, and the thickness is then
  // measured from the edge it granted: a bottom of 1040 with a docked size of 100 gives a top of
  // 940. An auto-hidden bar reserves no space and starts from the whole screen.
  if (!m_block.auto_hide) SendAppBarMessage(ABM_QUERYPOS, state, 0, rect);
  switch (state) {
    case CQxDockBlock::kLeft: rect->right = rect->left + m_block.docked_size[0]; break;
    case CQxDockBlock::kTop: rect->bottom = rect->top + m_block.docked_size[1]; break;
    case CQxDockBlock::kRight: rect->left = rect->right - m_block.docked_size[2]; break;
    default: rect->top = rect->bottom - m_block.docked_size[3]; break;
  }
}

int CQxAppBar::PlaceAutoHidden(BOOL shown, RECT* rect) const {
  // Returns 0 and leaves the rectangle alone unless the bar is docked with auto-hide and is not
  // being dragged off as a floating one.
  if (!IsEdge(m_block.state) || m_proposed == CQxDockBlock::kFloating || !m_block.auto_hide) return 0;
  const SIZE screen = ScreenSize();
  const long width = rect->right - rect->left, height = rect->bottom - rect->top;
  const int edge = GetCurrentEdge();
  POINT at{0, 0};
  if (shown) {
    if (edge == CQxDockBlock::kRight) at = {screen.cx - width, rect->top};
    else if (edge == CQxDockBlock::kBottom) at = {rect->left, screen.cy - height};
  } else {
    // A hidden bar leaves a strip two borders wide on the screen for the mouse to find. With a
    // width of 200 and a border of 1, a left bar goes to x = -198.
    const long border_x = 2 * ::GetSystemMetrics(SM_CXBORDER), border_y = 2 * ::GetSystemMetrics(SM_CYBORDER);
    switch (edge) {
      case CQxDockBlock::kLeft: at = {border_x - width, 0}; break;
      case CQxDockBlock::kTop: at = {0, border_y - height}; break;
      case CQxDockBlock::kRight: at = {screen.cx - border_x, 0}; break;
      default: at = {0, screen.cy - border_y}; break;
    }
  }
  *rect = RECT{at.x, at.y, at.x + width, at.y + height};
  return 1;
}

void CQxAppBar::RevealAutoHidden(BOOL show) {
  // Stays TRUE when PlaceAutoHidden declines, so a bar that does not hide itself counts as shown.
  m_shown = TRUE;
  RECT rect = WindowRect(m_hWnd);
  if (PlaceAutoHidden(show, &rect)) {
    m_shown = show;
    SlideTo(rect);
  }
}

void CQxAppBar::SlideTo(const RECT& rect) {
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
  BOOL full_windows = FALSE;
  ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &full_windows, 0);
  const RECT from = WindowRect(m_hWnd);
  // Slides when the system drags windows with their contents; otherwise the window goes straight
  // to its target.
  if (full_windows && !::EqualRect(&from, &rect)) {
    const long dx = rect.left - from.left, dy = rect.top - from.top;
    const long dw = (rect.right - rect.left) - (from.right - from.left);
    const long dh = (rect.bottom - rect.top) - (from.bottom - from.top);
    const DWORD start = ::GetTickCount();
    // Steps follow the clock rather than a count, so a slow machine draws fewer of them in the
    // same 400 ms. After 100 ms a move of -200 has covered -50. The loop ends short of the target,
    // which the last SetWindowPos then sets exactly. The unsigned difference also survives a wrap
    // of the tick count.
    for (DWORD t = 0; t < kSlideMs; t = ::GetTickCount() - start) {
      const long f = static_cast<long>(t);
      ::SetWindowPos(m_hWnd, nullptr, from.left + dx * f / static_cast<long>(kSlideMs),
                     from.top + dy * f / static_cast<long>(kSlideMs),
                     from.right - from.left + dw * f / static_cast<long>(kSlideMs),
                     from.bottom - from.top + dh * f / static_cast<long>(kSlideMs), flags);
      ::UpdateWindow(m_hWnd);
    }
  }
  ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags);
  ::UpdateWindow(m_hWnd);
}

void CQxAppBar::ApplyState(int state) {
  CQxMvTracer trace("CQxAppBar::ApplyState");
  const int auto_hide_edge = FindAutoHideEdge();
  // Gives up the old edge before another is claimed, since the shell grants an edge to one
  // auto-hidden bar at a time.
  if (auto_hide_edge >= 0) SendAppBarMessage(ABM_SETAUTOHIDEBAR, auto_hide_edge, 0, nullptr);
  m_block.state = state;
  if (state == CQxDockBlock::kFloating) {
    // An empty rectangle hands back the desktop space the bar had reserved, while the bar stays
    // registered.
    RECT nothing{};
    SendAppBarMessage(ABM_SETPOS, 0, 0, &nothing);
    const RECT& f = m_block.floating;
    ::SetWindowPos(m_hWnd, nullptr, f.left, f.top, f.right - f.left, f.bottom - f.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (state == CQxDockBlock::kUnknown) {
    SendAppBarMessage(ABM_REMOVE, 0, 0, nullptr);
  } else {
    const int edge = GetCurrentEdge();
    // The shell can refuse because another bar holds the edge. Auto-hide is then dropped before
    // the rectangle is computed, so the bar docks here as an ordinary one with reserved space.
    if (m_block.auto_hide && !SendAppBarMessage(ABM_SETAUTOHIDEBAR, edge, 1, nullptr)) {
      m_block.auto_hide = 0;
      OnDockRefused();
    }
    RECT rect{};
    ComputeDockRect(edge, &rect);
    if (m_block.auto_hide) {
      RECT nothing{};
      SendAppBarMessage(ABM_SETPOS, 0, 0, &nothing);
    } else {
      SendAppBarMessage(ABM_SETPOS, state, 0, &rect);
    }
    PlaceAutoHidden(m_shown, &rect);
    SlideTo(rect);
  }
  // Placing the window above leaves its order among the others alone, so that is set separately
  // here.
  ApplyZOrder();
  SendAppBarMessage(ABM_ACTIVATE, 0, 0, nullptr);
  // FALSE reports a settled state; during a drag, WM_MOVING passes TRUE with a proposed one.
  OnAppBarStateChange(FALSE, state);
}

void CQxAppBar::ApplyZOrder() {
  // While another application fills the screen, a topmost bar goes to the bottom so that it does
  // not cover it.
  const HWND after = m_block.always_on_top ? (m_full_screen ? HWND_BOTTOM : HWND_TOPMOST) : HWND_NOTOPMOST;
  ::SetWindowPos(m_hWnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CQxAppBar::LoadDockBlock(const void* block, unsigned long size) {
  CQxMvTracer trace("CQxAppBar::LoadDockBlock");
  const int refused = QxReadDockBlock(static_cast<const unsigned char*>(block), size,
                                      [](const RECT& rect) {
                                        return ::MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr;
                                      },
                                      &m_block);
  if (refused) trace.Log(CQxMvTracer::kErrors, "%d stored docking fields out of range; defaults kept", refused);
  // Without a window the block is just stored. OnInitDialog applies it later through
  // FollowTaskbar.
  if (m_hWnd) ApplyState(GetCurrentEdge());
}

void CQxAppBar::FollowTaskbar(DWORD changed, DWORD taskbar_state) {
  if ((changed & ABS_AUTOHIDE) && (m_options & kFollowTaskbarAutoHide)) {
    const int32_t taskbar_auto_hide = (taskbar_state & ABS_AUTOHIDE) ? 1 : 0;
    if ((m_block.auto_hide != 0) != (taskbar_auto_hide != 0)) m_block.auto_hide = taskbar_auto_hide;
  }
  if ((changed & ABS_ALWAYSONTOP) && (m_options & kFollowTaskbarAlwaysOnTop))
    m_block.always_on_top = (taskbar_state & ABS_ALWAYSONTOP) ? 1 : 0;
  if (changed & (ABS_AUTOHIDE | ABS_ALWAYSONTOP)) {
    ApplyState(GetCurrentEdge());
    RevealAutoHidden(FALSE);
  }
}

void CQxAppBar::OnDockRefused() {
  QxMessageBox(m_hWnd,
               "There is already an auto hidden window on this edge.\nOnly one auto hidden window is allowed on each "
               "edge.",
               GetWindowText().GetText(), MB_ICONERROR);
}

void CQxAppBar::OnFullScreenApp(BOOL open) {
  // Set before ApplyState, because ApplyZOrder reads it.
  m_full_screen = open;
  ApplyState(GetCurrentEdge());
}

void CQxAppBar::OnTaskbarPosChanged() {
  // Floating and auto-hidden bars reserve no desktop space, so a moved taskbar does not displace
  // them.
  if (m_block.state != CQxDockBlock::kFloating && !m_block.auto_hide) ApplyState(GetCurrentEdge());
}

void CQxAppBar::OnTaskbarStateChanged(DWORD changed, DWORD state) { FollowTaskbar(changed, state); }

void CQxAppBar::OnAppBarNotify(WPARAM notification, LPARAM l) {
  switch (notification) {
    case ABN_STATECHANGE: {
      const DWORD state = static_cast<DWORD>(SendAppBarMessage(ABM_GETSTATE, 0, 0, nullptr));
      // The exclusive or leaves the bits that changed: from 2 to 3 gives 1, so auto-hide is
      // followed and always-on-top is left alone. The remembered state is updated afterwards,
      // ready for the next notice.
      OnTaskbarStateChanged((state ^ m_taskbar_state) & 3, state);
      m_taskbar_state = state;
      break;
    }
    case ABN_POSCHANGED: OnTaskbarPosChanged(); break;
    case ABN_FULLSCREENAPP: OnFullScreenApp(static_cast<BOOL>(l)); break;
    case ABN_WINDOWARRANGE: OnWindowsArranged(static_cast<BOOL>(l)); break;
    default: break;
  }
}

RECT CQxAppBar::SizedRect(const RECT& dragged, UINT side, const RECT& frame, long width_step, long height_step) {
  long width = (dragged.right - dragged.left) - (frame.right - frame.left);
  long height = (dragged.bottom - dragged.top) - (frame.bottom - frame.top);
  // Rounds the client size to the nearest step with the frame taken off. An outer width of 215
  // with a frame of 16 and a step of 50 gives 199, rounded to 200, so 216 outside. A step of zero
  // leaves the size as dragged.
  if (width_step > 0) width = (width + width_step / 2) / width_step * width_step;
  if (height_step > 0) height = (height + height_step / 2) / height_step * height_step;
  width += frame.right - frame.left;
  height += frame.bottom - frame.top;
  RECT result = dragged;
  // The side opposite the dragged one stays put, so rounding moves the border under the pointer
  // and not the whole window.
  if (side == WMSZ_LEFT || side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMLEFT) result.left = result.right - width;
  if (side == WMSZ_RIGHT || side == WMSZ_TOPRIGHT || side == WMSZ_BOTTOMRIGHT) result.right = result.left + width;
  if (side == WMSZ_TOP || side == WMSZ_TOPLEFT || side == WMSZ_TOPRIGHT) result.top = result.bottom - height;
  if (side == WMSZ_BOTTOM || side == WMSZ_BOTTOMLEFT || side == WMSZ_BOTTOMRIGHT) result.bottom = result.top + height;
  return result;
}

LRESULT CQxAppBar::DockedHitTest(LRESULT result, int state, long width_step, long height_step, POINT point,
                                 const RECT& client, bool primary_down) {
  // While the button is down the face of the bar acts as a caption, which lets the system's own
  // move loop drag it. Without a press it remains ordinary client area.
  if (result == HTCLIENT && primary_down) result = HTCAPTION;
  if (!IsEdge(state) || result < HTLEFT || result > HTBOTTOMRIGHT) return result;
  const bool vertical_edge = state == CQxDockBlock::kLeft || state == CQxDockBlock::kRight;
  // A docked bar can be resized just at the border facing the desktop. A step of zero for that
  // direction rules out resizing altogether.
  if ((vertical_edge ? width_step : height_step) == 0) return HTBORDER;
  switch (state) {
    // A corner hit on the inner side becomes a plain side hit, so dragging it cannot change the
    // length along the edge.
    case CQxDockBlock::kLeft: return point.x >= client.right ? HTRIGHT : HTBORDER;
    case CQxDockBlock::kTop: return point.y >= client.bottom ? HTBOTTOM : HTBORDER;
    case CQxDockBlock::kRight: return point.x < client.left ? HTLEFT : HTBORDER;
    default: return point.y < client.top ? HTTOP : HTBORDER;
  }
}

BOOL CQxAppBar::OnInitDialog() {
  CQxMvTracer trace("CQxAppBar::OnInitDialog");
  SetTimer(kRevealTimer, 400);
  // The bar must be registered before FollowTaskbar, whose ApplyState already asks the shell for a
  // position. The 3 treats both taskbar flags as changed, so the placement is applied even if the
  // options follow neither.
  SendAppBarMessage(ABM_NEW, 0, 0, nullptr);
  FollowTaskbar(3, m_taskbar_state);
  return TRUE;
}

BOOL CQxAppBar::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  LRESULT result = 0;
  // A dialog procedure's return value just says whether the message was handled; the result itself
  // travels through DWLP_MSGRESULT.
  if (!HandleMessage(message, w, l, &result)) return FALSE;
  ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
  return TRUE;
}

// Returning false lets the usual handling go on, and several messages do so after acting here.
// Where it returns true for a message whose answer matters, *result has been set.
bool CQxAppBar::HandleMessage(UINT message, WPARAM w, LPARAM l, LRESULT* result) {
  if (message == NotifyMessage()) {
    OnAppBarNotify(w, l);
    return true;
  }
  switch (message) {
    case WM_DESTROY:
      ::KillTimer(m_hWnd, kRevealTimer);
      // Withdraws the registration while the window handle is still valid.
      ApplyState(CQxDockBlock::kUnknown);
      return false;
    case WM_WINDOWPOSCHANGED:
      SendAppBarMessage(ABM_WINDOWPOSCHANGED, 0, 0, nullptr);
      return false;
    case WM_ACTIVATE:
      if (LOWORD(w) == WA_INACTIVE) RevealAutoHidden(FALSE);
      SendAppBarMessage(ABM_ACTIVATE, 0, 0, nullptr);
      return false;
    case WM_TIMER: {
      if (w != kRevealTimer) return false;
      const POINT cursor = MessagePoint();
      RECT around = WindowRect(m_hWnd);
      ::InflateRect(&around, 2 * ::GetSystemMetrics(SM_CXDOUBLECLK), 2 * ::GetSystemMetrics(SM_CYDOUBLECLK));
      // Hides the bar again once it is inactive and the pointer is outside a margin of twice the
      // double-click distance, so brushing past the border does not make it flicker.
      if (::GetActiveWindow() != m_hWnd && !::PtInRect(&around, cursor)) RevealAutoHidden(FALSE);
      return false;
    }
    case WM_NCMOUSEMOVE:
      RevealAutoHidden(TRUE);
      return false;
    case WM_NCLBUTTONDOWN: {
      BOOL full_windows = FALSE;
      ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &full_windows, 0);
      // Drags with window contents are needed during the loop, but the setting belongs to the
      // whole system. The flag records that it was switched on here, so WM_EXITSIZEMOVE can switch
      // it off. If a press ended without that message the flag is still set, and the restoration
      // remains due.
      if (!full_windows || s_switched_drag_full_windows) {
        s_switched_drag_full_windows = true;
        ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, 1, nullptr, SPIF_SENDWININICHANGE);
      }
      return false;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A press on the face drags the bar, the second press of a double click too. The hit test makes a press a caption press by the button's
      // state, which the system may report a moment late (a press right after a move): the drag then
      // starts from the press itself.
      POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      ::ClientToScreen(m_hWnd, &at);
      ::SendMessageA(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
      return true;
    }
    case WM_NCHITTEST: {
      const LRESULT standard = ::DefWindowProcA(m_hWnd, message, w, l);
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
      // GetAsyncKeyState reports the physical buttons, so with swapped buttons the primary one is
      // the right.
      const int primary = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
      *result = DockedHitTest(standard, m_block.state, m_width_step, m_height_step,
                              POINT{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))}, client,
                              (::GetAsyncKeyState(primary) & 0x8000) != 0);
      return true;
    }
    case WM_ENTERSIZEMOVE:
      // Starting from the current state means that a loop which merely resizes ends with the same
      // state and has its new thickness saved.
      if (m_proposed == -1) m_proposed = m_block.state;
      return false;
    case WM_MOVING: {
      auto* rect = reinterpret_cast<RECT*>(l);
      const POINT cursor = MessagePoint();
      const int edge = EdgeUnderCursor(cursor);
      // True just for the step in which the bar leaves an edge. It compares with the previous
      // proposal, so m_proposed must be updated after it.
      const bool off_edge = IsEdge(m_proposed) && edge == CQxDockBlock::kFloating;
      if (off_edge) {
        const RECT& size = ::IsRectEmpty(&m_floating_drag_size) ? m_block.floating : m_floating_drag_size;
        *rect = FloatingRectAt(cursor, SIZE{size.right - size.left, size.bottom - size.top},
                               WorkArea(::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST)));
      }
      m_proposed = edge;
      if (IsEdge(edge)) ComputeDockRect(edge, rect);
      OnAppBarStateChange(TRUE, m_proposed);
      // A move loop may take only the corner of the rectangle and keep the window's size: a docked bar's
      // long side would then hang off the screen, away from the cursor.
      if (off_edge)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, rect->right - rect->left, rect->bottom - rect->top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      *result = TRUE;
      return true;
    }
    case WM_SIZING: {
      // Adjusting an empty rectangle yields the frame's overhang alone: left and top come out
      // negative or zero, so right minus left is the total frame width.
      RECT frame{};
      ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
      auto* rect = reinterpret_cast<RECT*>(l);
      *rect = SizedRect(*rect, static_cast<UINT>(w), frame, m_width_step, m_height_step);
      *result = TRUE;
      return true;
    }
    case WM_EXITSIZEMOVE: {
      if (s_switched_drag_full_windows) {
        s_switched_drag_full_windows = false;
        ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, 0, nullptr, SPIF_SENDWININICHANGE);
      }
      const int proposal = m_proposed;
      // Cleared before ApplyState, so the calls made from there no longer see a drag in progress.
      m_proposed = -1;
      const RECT window = WindowRect(m_hWnd);
      // Released on its own edge, the bar keeps its new thickness: the width at left and right,
      // the height at top and bottom. After a move to another edge the size stored for that edge
      // applies instead.
      if (proposal == m_block.state && IsEdge(proposal)) {
        const bool vertical_edge = proposal == CQxDockBlock::kLeft || proposal == CQxDockBlock::kRight;
        m_block.docked_size[proposal] = vertical_edge ? window.right - window.left : window.bottom - window.top;
      } else if (proposal == CQxDockBlock::kFloating) {
        // Let go partly off the screen, the bar comes back onto the work area.
        m_block.floating = MovedInto(window, WorkArea(::MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST)));
      }
      ApplyState(proposal);
      return true;
    }
    default: return false;
  }
}
