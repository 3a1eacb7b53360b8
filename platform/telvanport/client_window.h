// CQxClientWindow: the hidden message-only window through which a client handles its messages on the
// thread that made it. The broker endpoint posts 15888 to it for each arriving message, and the window
// hands each one to the client's GetNextMessage, so every handler runs on that thread.
#ifndef PLATFORM_TELVANPORT_CLIENT_WINDOW_H
#define PLATFORM_TELVANPORT_CLIENT_WINDOW_H

#include <windows.h>

#include "platform/telvanport/application_client.h"

class CQxClientWindow {
 public:
  // Makes the window on the calling thread and sets it as client's target window.
  explicit CQxClientWindow(CQxApplicationClient* client);
  // Takes the window from the client and destroys it.
  ~CQxClientWindow();
  CQxClientWindow(const CQxClientWindow&) = delete;
  CQxClientWindow& operator=(const CQxClientWindow&) = delete;

  // Null when the window could not be made (GetLastError tells why).
  HWND GetHandle() const { return m_handle; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  CQxApplicationClient* m_client;
  HWND m_handle = nullptr;
};

#endif  // PLATFORM_TELVANPORT_CLIENT_WINDOW_H
