// The control bar's layout: toolbar, LED window and level meter in a row (top, bottom, floating) or a
// column (left, right), the size limits that follow from it, the information area and painting.
#include "frontend/app/ctl_bar.h"

namespace {

constexpr long kMeterLength = 126;
constexpr long kMeterThickness = 15;
constexpr long kMeterColumnThickness = 16;
constexpr long kMeterAdvance = 132;

bool IsHorizontal(int edge) { return edge != CQxDockBlock::kLeft && edge != CQxDockBlock::kRight; }

RECT ClientRectOf(HWND window, HWND parent) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

void CQxCtlBar::AttachToEdge(int edge) {
  ApplyState(edge);
  DrawControls(FALSE);
  ApplyState(edge);
}

void CQxCtlBar::HideFloatAdornments(BOOL docked) {
  const LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
  const LONG adornments = WS_CAPTION | WS_SYSMENU;
  SetWindowLongA(m_hWnd, GWL_STYLE, docked ? style & ~adornments : style | adornments);
  SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQxCtlBar::OnAppBarStateChange(BOOL, int state) { HideFloatAdornments(state != CQxDockBlock::kFloating); }

void CQxCtlBar::LayOut(int edge, bool move, long* x, long* y) {
  const bool horizontal = IsHorizontal(edge);
  SIZE size{};
  m_tool_bar->CalcSize(&size, horizontal);
  if (move) {
    const HWND tool_bar = m_tool_bar->GetSafeHwnd();
    ::ShowWindow(tool_bar, SW_HIDE);
    MoveWindow(tool_bar, 3, 2, size.cx + 1, size.cy + 2, TRUE);
    ::ShowWindow(tool_bar, SW_SHOW);
  }
  *x = horizontal ? size.cx + 9 : 3;
  *y = horizontal ? 2 : size.cy + 8;
  if (move) {
    if (edge == CQxDockBlock::kLeft)
      m_led->SetLayoutHL(*x, *y);
    else if (edge == CQxDockBlock::kRight)
      m_led->SetLayoutHR(*x, *y);
    else
      m_led->SetLayoutV(*x, *y);
    if (m_tool_tip != nullptr) {
      TOOLINFOA tool{};
      tool.cbSize = TTTOOLINFOA_V2_SIZE;
      tool.hwnd = m_hWnd;
      tool.uId = kLedTool;
      tool.rect = ClientRectOf(m_led->GetSafeHwnd(), m_hWnd);
      ::SendMessageA(m_tool_tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  // By the LED's width in both directions: on a side edge its picture is wider than high, and the
  // meter keeps that gap below it.
  const RECT led = ClientRectOf(m_led->GetSafeHwnd(), m_hWnd);
  if (horizontal)
    *x += led.right - led.left + 6;
  else
    *y += led.right - led.left + 6;
  if (move) {
    const RECT meter = horizontal ? RECT{*x, *y + 4, *x + kMeterLength, *y + 4 + kMeterThickness}
                                  : RECT{*x + 3, *y, *x + 3 + kMeterColumnThickness, *y + kMeterLength};
    SetLevelMeterTool(FALSE);
    m_level_meter->Create(m_hWnd, meter);
    SetLevelMeterTool(TRUE);
  }
  if (horizontal)
    *x += kMeterAdvance;
  else
    *y += kMeterAdvance;
}

void CQxCtlBar::DrawControls(BOOL force) {
  if (!m_led || !m_level_meter || !m_tool_bar) return;
  const int edge = GetCurrentEdge();
  if (!force && edge == m_last_edge) return;
  m_last_edge = edge;
  long x = 0, y = 0;
  LayOut(edge, true, &x, &y);
  CalcSize(x, y, TRUE, edge);
}

void CQxCtlBar::CalcSize(long x, long y, BOOL layout_done, int edge) {
  if (edge == -1) edge = m_last_edge;
  if (!layout_done && m_led && m_level_meter && m_tool_bar) LayOut(edge, false, &x, &y);
  // The toolbar's size at edge, which LayOut gives its window: the window may still be laid out for
  // another edge (a drag computes the floating size while the bar is docked).
  RECT tool_bar{0, 0, 50, 50};
  if (m_tool_bar) {
    SIZE size{};
    m_tool_bar->CalcSize(&size, IsHorizontal(edge));
    tool_bar = RECT{0, 0, size.cx + 1, size.cy + 2};
  }
  const long frame_x = GetSystemMetrics(SM_CXFRAME), frame_y = GetSystemMetrics(SM_CYFRAME);
  if (edge == CQxDockBlock::kLeft || edge == CQxDockBlock::kRight) {
    m_max_track = {2 * frame_x + tool_bar.right + 6, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFULLSCREEN)};
  } else if (edge == CQxDockBlock::kTop || edge == CQxDockBlock::kBottom) {
    m_max_track = {GetSystemMetrics(SM_CXFULLSCREEN), 2 * frame_y + tool_bar.bottom + 4};
  } else {
    m_max_track = {x + 2 * frame_x + 6, GetSystemMetrics(SM_CYSMCAPTION) + 2 * frame_y + tool_bar.bottom + 4};
  }
  m_floating_min = m_max_track;
}

void CQxCtlBar::GetInfoRect(RECT* rect) const {
  GetClientRect(m_hWnd, rect);
  const HWND meter = m_level_meter ? m_level_meter->GetSafeHwnd() : nullptr;
  const int edge = GetCurrentEdge();
  if (meter == nullptr || edge == CQxDockBlock::kFloating) {
    SetRectEmpty(rect);
    return;
  }
  const RECT place = ClientRectOf(meter, m_hWnd);
  if (edge == CQxDockBlock::kLeft || edge == CQxDockBlock::kRight)
    rect->top = place.bottom + 5;
  else
    rect->left = place.right + 5;
}

void CQxCtlBar::OnGetMinMaxInfo(MINMAXINFO* info) {
  const int edge = GetCurrentEdge();
  if (edge == CQxDockBlock::kLeft || edge == CQxDockBlock::kRight) {
    info->ptMaxTrackSize.x = m_max_track.cx;
  } else if (edge == CQxDockBlock::kTop || edge == CQxDockBlock::kBottom) {
    info->ptMaxTrackSize.y = m_max_track.cy;
  } else if (edge == CQxDockBlock::kFloating) {
    info->ptMinTrackSize = {m_floating_min.cx, m_floating_min.cy};
    info->ptMaxTrackSize = {m_max_track.cx, m_max_track.cy};
  }
}

void CQxCtlBar::OnEnterSizeMove() {
  RECT& drag = FloatingDragSize();
  if (!IsRectEmpty(&drag)) return;
  CalcSize(0, 0, FALSE, CQxDockBlock::kFloating);
  drag = RECT{0, 0, m_max_track.cx, m_max_track.cy};
}

void CQxCtlBar::OnPaint() {
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(m_hWnd, &paint);
  if (m_hidden) {
    EndPaint(m_hWnd, &paint);
    ShowWindow(SW_HIDE);
    UpdateWindow(m_hWnd);
    return;
  }
  const int edge = GetCurrentEdge();
  // The meter is cleared when the paint reaches it, not for a redraw of the title area alone (each
  // state change makes one): repainting the meter then costs the change more than the title does.
  const HWND meter = m_level_meter ? m_level_meter->GetSafeHwnd() : nullptr;
  const RECT meter_place = meter != nullptr ? ClientRectOf(meter, m_hWnd) : RECT{};
  RECT overlap{};
  if (meter != nullptr && IntersectRect(&overlap, &paint.rcPaint, &meter_place))
    m_level_meter->Clear(edge == CQxDockBlock::kRight ? 1 : edge == CQxDockBlock::kLeft ? 2 : 0);
  if (edge != CQxDockBlock::kFloating) {
    RECT info{};
    GetInfoRect(&info);
    m_painter.Draw(dc, GetWindowText(), info, edge);
  }
  EndPaint(m_hWnd, &paint);
}
