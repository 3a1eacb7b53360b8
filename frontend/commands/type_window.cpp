#include "frontend/commands/type_window.h"

#include "frontend/commands/key_typing.h"

void CQxTypeWindow::GetSelection(long* start, long* end) {
  *start = 0;
  *end = 0;
}

void CQxTypeWindow::AppendText(const char* text) {
  SetForegroundWindow(m_window);
  for (const char* c = text; *c != 0; ++c) QxSendKeyEvents(QxKeyEventsForCharacter(*c, VkKeyScanA(*c)));
}

long CQxTypeWindow::GetText(char* buffer, long size) {
  if (size > 0) buffer[0] = 0;
  return 0;
}

void CQxTypeReturnWindow::NewLine() {
  keybd_event(VK_RETURN, 0, 0, 0);
  Sleep(50);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
}
