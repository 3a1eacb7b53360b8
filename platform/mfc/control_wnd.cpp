/*
 * Makes system controls and routes their messages through the owning object. CreateControl stores
 * the object as a window property and swaps in SubclassProc, which finds the object by that
 * property and calls ControlProc. Unsubclass undoes both, from the destructor or at WM_NCDESTROY,
 * whichever comes first.
 */
#include "platform/mfc/control_wnd.h"

#include <commctrl.h>

namespace {
constexpr const char* kObjectProperty = "QxControlWnd";
}  // namespace

CControlWnd::~CControlWnd() {
  Unsubclass();
  DestroyWindow();
}

BOOL CControlWnd::CreateControl(const char* class_name, const char* text, DWORD style, const RECT& place,
                                HWND parent, UINT id) {
  if (m_hWnd) return FALSE;
  HWND hwnd = ::CreateWindowExA(0, class_name, text, style, place.left, place.top, place.right - place.left,
                                place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                ::GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) return FALSE;
  m_hWnd = hwnd;
  ::SetPropA(hwnd, kObjectProperty, this);
  // Swapped only after the property is set: SubclassProc gives messages of a window without it to
  // DefWindowProcA, past the control. Messages sent during creation do not reach ControlProc.
  m_control_proc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CControlWnd::SubclassProc)));
  return TRUE;
}

LRESULT CControlWnd::Default(UINT message, WPARAM w, LPARAM l) {
  return m_control_proc ? ::CallWindowProcA(m_control_proc, m_hWnd, message, w, l)
                        : ::DefWindowProcA(m_hWnd, message, w, l);
}

void CControlWnd::Unsubclass() {
  if (!m_hWnd || !m_control_proc) return;
  ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_control_proc));
  ::RemovePropA(m_hWnd, kObjectProperty);
  m_control_proc = nullptr;
}

LRESULT CALLBACK CControlWnd::SubclassProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  auto* self = static_cast<CControlWnd*>(::GetPropA(hwnd, kObjectProperty));
  if (!self) return ::DefWindowProcA(hwnd, message, w, l);
  if (message == WM_NCDESTROY) {
    // Saved first because Unsubclass clears the member, and the control still needs this last
    // message to clean up after itself.
    const WNDPROC control_proc = self->m_control_proc;
    self->Unsubclass();
    self->m_hWnd = nullptr;
    return ::CallWindowProcA(control_proc, hwnd, message, w, l);
  }
  return self->ControlProc(message, w, l);
}

BOOL CToolBarCtrl::Create(DWORD style, const RECT& place, HWND parent, UINT id) {
  if (!CreateControl(TOOLBARCLASSNAMEA, "", style, place, parent, id)) return FALSE;
  // A toolbar made through CreateWindowExA must be told the size of TBBUTTON before buttons are
  // added.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  return TRUE;
}
