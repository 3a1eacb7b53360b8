/*
 * Turns each 15888 posted to a message-only window into one GetNextMessage call on the thread that
 * created the window. The constructor stores the client in the window's user data, where the
 * window procedure finds it again.
 */
#include "platform/telvanport/client_window.h"

#include "platform/telvanport/broker_protocol.h"

namespace {

constexpr const char* kWindowClass = "QxClientTarget";

}  // namespace

CQxClientWindow::CQxClientWindow(CQxApplicationClient* client) : m_client(client) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = kWindowClass;
  RegisterClassA(&window_class);  // fails harmlessly when another client registered it
  m_handle = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                             nullptr);
  if (m_handle == nullptr) return;
  SetWindowLongPtrA(m_handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_client));
  m_client->SetTargetWindow(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(m_handle)));
}

CQxClientWindow::~CQxClientWindow() {
  if (m_handle == nullptr) return;
  // Clearing the target before the window goes leaves later arrivals waiting in the inbox, with no
  // post to a dead handle.
  m_client->SetTargetWindow(0);
  DestroyWindow(m_handle);
}

LRESULT CALLBACK CQxClientWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_QXBROKERMESSAGE) {
    // One post takes one message: three arrivals give three calls here.
    if (auto* client = reinterpret_cast<CQxApplicationClient*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
      client->GetNextMessage();
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}
