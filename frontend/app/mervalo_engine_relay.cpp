// The engine's relay of the system hook's notifications, the windows it supports and its timers.
#include <algorithm>

#include "frontend/app/mervalo_engine.h"
#include "frontend/app/splash_wnd.h"
#include "frontend/app/system_speaker.h"
#include "frontend/app/text_wnd.h"
#include "platform/focustap.h"

namespace {

// "Focus Track" of the trace switches.
constexpr unsigned long kFocusTrack = 0x2;
// Room for 255 characters and the closing null; GetClassNameA cuts a longer name to fit.
constexpr std::size_t kClassNameSize = 256;

// The text starts filled with zeros, so a null window or a failed call leaves an empty name, which
// matches none of the classes tested below.
struct ClassName {
  char text[kClassNameSize] = {};
  explicit ClassName(HWND window) {
    if (window != nullptr) GetClassNameA(window, text, sizeof(text));
  }
  bool Is(const char* name) const { return _stricmp(text, name) == 0; }
};

// Whether a message of this number waits in window's queue, left there.
bool NewerWaiting(HWND window, UINT message) {
  MSG waiting;
  return window != nullptr && PeekMessageA(&waiting, window, message, message, PM_NOREMOVE);
}

// For the trace's %8.8lX, which takes an unsigned long of 32 bits on Windows. Window handles carry
// no more significant bits than that, even in a 64-bit process.
unsigned long Handle32(HWND window) { return static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)); }

}  // namespace

// Asks for a preview on every fifth tick of recognition: the counter climbs from 0 to 4 in four
// calls, and the fifth sets it back and fires. Other states leave the counter alone, so a count of
// 3 carries over to the next recognition.
QxPreviewTimerAction QxPreviewTimerTick(unsigned long state, unsigned long* ticks) {
  switch (state) {
    case QXRA_LISTENING:
    case QXRA_RECOGNISING:
      if (*ticks == 4) {
        *ticks = 0;
        return QxPreviewTimerAction::kForcePreview;
      }
      ++*ticks;
      return QxPreviewTimerAction::kNone;
    case QXRA_WINDING_FORWARD:
    case QXRA_WINDING_BACKWARD:
      return QxPreviewTimerAction::kWindingTick;
    default:
      return QxPreviewTimerAction::kNone;
  }
}

// Speech output is cut off when the focus moves. Before the window manager exists the window is
// only kept in m_early_focus_window, while the command manager can still be told.
LRESULT CQxMervaloEngine::OnUserSetFocus(HWND window, LPARAM value) {
  CQxMvTracer trace("CQxMervaloEngine::OnUserSetFocus");
  int dictation = 0, commands = 0;
  if (m_window_manager) {
    CQxSystemSpeaker* speaker = CQxSystemSpeaker::GetInstance();
    if (speaker->IsSpeaking()) speaker->Stop();
    IsWindowSupported(window, &dictation, &commands);
    // The window may have gone since the hook reported it. A window without dictation is passed on
    // as well, with dictation 0, so that the manager knows where the focus is.
    if (IsWindow(window)) m_window_manager->OnUserSetFocus(window, static_cast<unsigned long>(value), dictation);
  } else {
    m_early_focus_window = window;
    IsWindowSupported(window, &dictation, &commands);
  }
  // A newer focus change supersedes this one for the commands, which are rebuilt per window.
  if (commands && m_command_manager && m_bar != nullptr && !NewerWaiting(m_bar->GetSafeHwnd(), kQxTapSetFocus))
    m_command_manager->OnUserSetFocus(window, value);
  return 0;
}

LRESULT CQxMervaloEngine::OnUserDestroy(HWND window) {
  CQxMvTracer trace("CQxMervaloEngine::OnUserDestroy");
  if (m_bar != nullptr && m_window_manager) {
    const HWND bar = m_bar->GetSafeHwnd();
    const HWND parent = GetParent(window);
    // The bar, its children and its grandchildren count as the front end's own: for a button
    // inside the toolbar, the parent's parent is the bar. The window manager is not told of these,
    // the command manager is.
    const bool own = window == bar || (parent != nullptr && (parent == bar || GetParent(parent) == bar));
    if (!own) m_window_manager->OnUserDestroy(window);
  }
  if (m_command_manager) m_command_manager->OnUserDestroy(window);
  return 0;
}

LRESULT CQxMervaloEngine::OnUserMSOMenuPopup(WPARAM window, LPARAM flag) {
  if (m_command_manager) m_command_manager->OnUserMSOMenuPopup(window, flag);
  return 0;
}

LRESULT CQxMervaloEngine::OnUserMenuPopup(WPARAM menu, LPARAM value) {
  CQxMvTracer trace("CQxMervaloEngine::OnUserMenuPopup");
  // A popup is skipped when a newer one already waits in the bar's queue, since that one will be
  // handled in its turn.
  if (m_bar != nullptr && m_command_manager && !NewerWaiting(m_bar->GetSafeHwnd(), kQxTapMenuPopup))
    m_command_manager->OnInitMenuPopup(menu, value);
  return 0;
}

LRESULT CQxMervaloEngine::OnUserMenuSelect(WPARAM first, LPARAM second) {
  if (m_bar != nullptr && m_command_manager) m_command_manager->OnUserMenuSelect(first, second);
  return 0;
}

LRESULT CQxMervaloEngine::OnUserInitMenu(WPARAM first, LPARAM second) {
  m_in_menu = 1;
  if (m_bar != nullptr && m_command_manager) m_command_manager->OnInitMenu(first, second);
  return 0;
}

LRESULT CQxMervaloEngine::OnUserEnterMenu(WPARAM first, LPARAM second) {
  if (m_command_manager) m_command_manager->OnUserEnterMenu(first, second);
  return 0;
}

LRESULT CQxMervaloEngine::OnUserExitMenu(WPARAM first, LPARAM second) {
  // An exit is passed on only while m_in_menu is set, which OnUserInitMenu does.
  if (m_command_manager && m_in_menu) m_command_manager->OnExitMenu(first, second);
  return 0;
}

LRESULT CQxMervaloEngine::OnUserNPChangeEdit(HWND old_edit, HWND new_edit) {
  CQxMvTracer trace("CQxMervaloEngine::OnUserNPChangeEdit");
  if (m_window_manager) m_window_manager->OnUserNPChangeEdit(old_edit, new_edit);
  return 0;
}

// Keeps the list that IsWindowSupported checks ancestors against. Withdrawing a window removes all
// its entries, so one withdrawal undoes several registrations.
LRESULT CQxMervaloEngine::OnInterfaceOwner(HWND window, int flag) {
  CQxMvTracer trace("CQxMervaloEngine::OnInterfaceOwner");
  if (flag)
    m_own_windows.push_back(window);
  else
    m_own_windows.erase(std::remove(m_own_windows.begin(), m_own_windows.end(), window), m_own_windows.end());
  return 0;
}

// Decides whether a window takes dictation, commands, both or neither. Both answers start at 0, so
// each early return means neither. The tests run from the front end's own windows to particular
// classes, and what is left gets both.
void CQxMervaloEngine::IsWindowSupported(HWND window, int* dictation, int* commands) {
  CQxMvTracer trace("CQxMervaloEngine::IsWindowSupported ");
  *dictation = 0;
  *commands = 0;
  if (m_bar == nullptr) return;
  const CQxTextWnd* hint = CQxTextWnd::GetCurrent();
  const CSplashWnd* splash = CSplashWnd::GetCurrent();
  // The hint and the splash screen are dropped before the ancestors are looked up, and without a
  // trace line.
  if ((hint != nullptr && hint->GetSafeHwnd() == window) || (splash != nullptr && splash->GetSafeHwnd() == window))
    return;
  const ClassName own_class(window);
  const HWND parent = GetParent(window);
  const ClassName parent_class(parent);
  HWND top = nullptr;
  ClassName top_class(nullptr);
  // Captures by reference, so it prints top as far as the walk has come: on the early return that
  // is the last ancestor below the registered window.
  const auto log = [&] {
    trace.Log(kFocusTrack, "hWndFocus (%8.8lX %s), hWndParent (%8.8lX %s), hWndTop (%8.8lX %s)", Handle32(window),
              own_class.text, Handle32(parent), parent_class.text, Handle32(top), top_class.text);
  };
  // Starts at the parent, so the window's own entry in m_own_windows is not looked at. For a
  // window without a parent top stays null and its class name empty. GetParent gives the owner of
  // a popup, so the walk goes through owners too.
  for (HWND ancestor = parent; ancestor != nullptr; ancestor = GetParent(ancestor)) {
    if (std::find(m_own_windows.begin(), m_own_windows.end(), ancestor) != m_own_windows.end()) {
      log();
      return;
    }
    top = ancestor;
    top_class = ClassName(ancestor);
  }
  log();
  const HWND bar = m_bar->GetSafeHwnd();
  const HWND what_can_i_say = m_application ? m_application->GetWhatCanISayHwnd() : nullptr;
  if (bar != nullptr && (window == bar || parent == bar)) {
    trace.Log(kFocusTrack, "Not Supported:: Mervalo or its first child, cFALSE dFALSE");
  } else if (what_can_i_say != nullptr && (window == what_can_i_say || parent == what_can_i_say)) {
    trace.Log(kFocusTrack, "Not Supported:: What (else) can i say, cFALSE dFALSE");
  } else if (top_class.Is("Progman")) {
    *commands = 1;
    trace.Log(kFocusTrack, "Not Supported:: Desktop cTRUE dFALSE");
  } else if (own_class.Is("Notepad")) {
    *commands = 1;
    // The window's own class counts here, not the top one: an edit control inside Notepad has
    // another class and falls through to the last case, with dictation.
    trace.Log(kFocusTrack, "Not Supported:: Notepad cTRUE dFALSE");
  } else if (top_class.Is("Shell_TrayWnd")) {
    *commands = 1;
    trace.Log(kFocusTrack, "Not Supported:: System toolbar cTRUE dFALSE");
  } else {
    *dictation = 1;
    *commands = 1;
    trace.Log(kFocusTrack, "OK cTRUE dTRUE");
  }
}

void CQxMervaloEngine::OnTimer(UINT_PTR id) {
  // Kept between calls, as the preview needs several timer messages to come due. The other two
  // timers do not touch it.
  static unsigned long ticks = 0;
  switch (id) {
    case kQxPreviewTimer:
      if (!m_application) return;
      switch (QxPreviewTimerTick(m_application->GetState(), &ticks)) {
        case QxPreviewTimerAction::kForcePreview:
          m_application->ForcePreview();
          break;
        case QxPreviewTimerAction::kWindingTick:
          m_application->WindingTick();
          break;
        case QxPreviewTimerAction::kNone:
          break;
      }
      return;
    case kQxFlashTimer: {
      HWND window = nullptr;
      if (m_flash_destination && DestinationToShow(&window)) FlashDestination(window);
      return;
    }
    case kQxFrameTimer: {
      HWND window = nullptr;
      if (m_frame_destination && DestinationToShow(&window)) FrameDestination(window);
      return;
    }
    default:
      return;
  }
}

// True only when the application is idle and the focussed record's window is not the one that had
// the focus last. The window is written only then.
bool CQxMervaloEngine::DestinationToShow(HWND* window) const {
  if (!m_application || !m_window_manager) return false;
  const unsigned long state = m_application->GetState();
  if (state != QXRA_READY && state != QXRA_NO_DOCUMENT) return false;
  const CQxWindowData* record = m_window_manager->GetFocussedWindowData();
  if (record == nullptr || record->GetHwnd() == m_window_manager->GetLastFocusWindow()) return false;
  *window = record->GetHwnd();
  return true;
}

// WS_CAPTION consists of two style bits, border and dialog frame, so the whole mask is compared; a
// child with just a border does not end the climb.
void CQxMervaloEngine::FlashDestination(HWND window) {
  // The first window upward with a caption, or the top-level one.
  while ((GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION && GetParent(window) != nullptr)
    window = GetParent(window);
  // Each call with TRUE inverts the caption. With the loop that makes four, an even number, so the
  // caption ends as it began, after about 225 ms in which this thread waits.
  FlashWindow(window, TRUE);
  for (int i = 0; i < 3; ++i) {
    Sleep(75);
    FlashWindow(window, TRUE);
  }
}

void CQxMervaloEngine::FrameDestination(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  // The strips lie inside the client area, 2 pixels wide and 3 at the right. For a client area of
  // 100 by 50 the right strip runs from x = 97 to 100 and the bottom one from y = 48 to 50.
  const RECT strips[] = {
      {client.left, client.top, client.right, client.top + 2},
      {client.right - 3, client.top, client.right, client.bottom},
      {client.left, client.bottom - 2, client.right, client.bottom},
      {client.left, client.top, client.left + 2, client.bottom},
  };
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  // Inverting twice gives the pixels back: the first pass shows the frame, the second, 15 ms
  // later, removes it. The corners, where strips overlap, come out right as well, since both
  // passes treat them alike.
  for (int pass = 0; pass < 2; ++pass) {
    for (const RECT& strip : strips) InvertRect(dc, &strip);
    if (pass == 0) Sleep(15);
  }
  ReleaseDC(window, dc);
}
