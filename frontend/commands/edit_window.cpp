/*
 * Reads and edits a control's text by sending it window messages, checking first in the public
 * text operations that the window still exists. Selection calls take one of two routes: plain
 * messages, or, once SetSelection has turned on m_class_procedure_mode, messages sent through
 * SendThroughClassProcedure. Nothing here turns that mode off again. NewLine stands apart: it
 * works through keyboard input.
 */
#include "frontend/commands/edit_window.h"

namespace {

constexpr DWORD kFirstVersion4 = 0x40000;

// GetProcessVersion packs the major version into the high word and the minor into the low one, so
// 3.10 reads as 0x3000A and falls below 0x40000. A result of 0 means the call failed, and such a
// process does not count as old.
bool IsOldProcess(HWND window) {
  DWORD process_id = 0;
  if (GetWindowThreadProcessId(window, &process_id) == 0) return false;
  const DWORD version = GetProcessVersion(process_id);
  return version != 0 && version < kFirstVersion4;
}

bool IsOwnProcess(HWND window) {
  DWORD process_id = 0;
  return GetWindowThreadProcessId(window, &process_id) != 0 && process_id == GetCurrentProcessId();
}

}  // namespace

CQxEditWindow::CQxEditWindow(HWND window, int new_line_key_down) : m_new_line_key_down(new_line_key_down != 0) {
  SetWindow(window);
  m_old_process = IsOldProcess(window);
}

void CQxEditWindow::SetWindow(HWND window) {
  m_window = window;
  // The new control has its own read-only state, so the remembered one is sent to it again.
  // m_enabled starts as true, so the constructor's call makes the control writable.
  if (m_enabled) {
    Enable();
  } else {
    Disable();
  }
  char class_name[256] = {};
  const HWND parent = GetParent(window);
  m_notepad_parent =
      parent != nullptr && GetClassNameA(parent, class_name, sizeof(class_name)) > 0 && lstrcmpiA(class_name, "notepad") == 0
          ? parent
          : nullptr;
}

void CQxEditWindow::Enable() {
  if (!HasWindow()) return;
  m_enabled = true;
  SendMessageA(m_window, EM_SETREADONLY, 0, 0);
}

void CQxEditWindow::Disable() {
  if (!HasWindow()) return;
  // Changed only after the window check: a call on a vanished window keeps the state that
  // SetWindow will apply to the next one.
  m_enabled = false;
  SendMessageA(m_window, EM_SETREADONLY, 1, 0);
}

// The class procedure can only stand in for a window of this process, and only pointer-sized window
// longs hold its address on x64.
LRESULT CQxEditWindow::SendThroughClassProcedure(UINT message, WPARAM w, LPARAM l) {
  const LONG_PTR class_procedure = static_cast<LONG_PTR>(GetClassLongPtrA(m_window, GCLP_WNDPROC));
  // The swap lasts for one synchronous SendMessage. The saved procedure has to go back afterwards,
  // or the window's own handling would stay bypassed.
  const LONG_PTR own_procedure = SetWindowLongPtrA(m_window, GWLP_WNDPROC, class_procedure);
  const LRESULT result = SendMessageA(m_window, message, w, l);
  SetWindowLongPtrA(m_window, GWLP_WNDPROC, own_procedure);
  return result;
}

void CQxEditWindow::SetSelection(long start, long end) {
  if (!HasWindow()) return;
  if (m_class_procedure_mode) {
    SendThroughClassProcedure(EM_SETSEL, start, end);
    return;
  }
  int attempts = 0;
  while (attempts < kSelectionAttempts) {
    ++attempts;
    SendMessageA(m_window, EM_SETSEL, start, end);
    SendMessageA(m_window, EM_SCROLLCARET, 0, 0);
    // The selection is read back to learn whether the control took it; a match ends the attempts
    // early.
    long got_start = 0, got_end = 0;
    GetSelection(&got_start, &got_end);
    if (got_start == start && got_end == end) break;
  }
  if (attempts == kSelectionAttempts && m_old_process && IsOwnProcess(m_window)) {
    m_class_procedure_mode = true;
    SendThroughClassProcedure(EM_SETSEL, 0, MAKELPARAM(start, end));
  }
}

void CQxEditWindow::GetSelection(long* start, long* end) {
  *start = 0;
  *end = 0;
  if (!HasWindow()) return;
  if (m_class_procedure_mode) {
    DWORD both = 0;
    SendThroughClassProcedure(EM_GETSEL, 0, reinterpret_cast<LPARAM>(&both));
    *start = LOWORD(both);
    *end = HIWORD(both);
    return;
  }
  DWORD got_start = 0, got_end = 0;
  SendMessageA(m_window, EM_GETSEL, reinterpret_cast<WPARAM>(&got_start), reinterpret_cast<LPARAM>(&got_end));
  *start = static_cast<long>(got_start);
  *end = static_cast<long>(got_end);
}

void CQxEditWindow::ReplaceSelection(const char* text) {
  if (!HasWindow()) return;
  SendMessageA(m_window, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text));
}

void CQxEditWindow::ReplaceSelection(const char* text, long start, long end) {
  if (!HasWindow()) return;
  if (m_class_procedure_mode) {
    SetSelection(start, end);
    ReplaceSelection(text);
    return;
  }
  // Selecting first makes EM_REPLACESEL overwrite start to end; with start equal to end it
  // inserts. Its 1 lets the user undo the change.
  SendMessageA(m_window, EM_SETSEL, start, end);
  SendMessageA(m_window, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text));
  SendMessageA(m_window, EM_SCROLLCARET, 0, 0);
}

void CQxEditWindow::AppendText(const char* text) {
  if (!HasWindow()) return;
  // An empty range at the end inserts without overwriting: a text of 10 characters gets the range
  // 10 to 10.
  const long length = GetTextLen();
  ReplaceSelection(text, length, length);
}

long CQxEditWindow::GetTextLen() {
  if (!HasWindow()) return 0;
  return static_cast<long>(SendMessageA(m_window, WM_GETTEXTLENGTH, 0, 0));
}

long CQxEditWindow::GetText(char* buffer, long size) {
  if (size <= 0) return 0;
  // Emptied before the window check, so the caller gets a terminated string even when the window
  // is gone. size counts the terminating null, the returned length does not.
  buffer[0] = 0;
  if (!HasWindow()) return 0;
  return static_cast<long>(SendMessageA(m_window, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer)));
}

void CQxEditWindow::NewLine() {
  // keybd_event feeds the system's keyboard input, not m_window, so the key goes to whichever
  // window has the focus.
  if (m_new_line_key_down) keybd_event(VK_RETURN, 0, 0, 0);
  Sleep(50);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
}
