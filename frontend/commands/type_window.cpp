#include "frontend/commands/type_window.h"

#include "frontend/commands/foreground.h"
#include "frontend/commands/key_typing.h"

void CQxTypeWindow::GetSelection(long* start, long* end) {
  *start = 0;
  *end = 0;
}

void CQxTypeWindow::AppendText(const char* text) {
  QxBringTopLevelForward(m_window);
  for (const char* c = text; *c != 0; ++c) {
    // A line break is one Return, whether written CR LF, CR or LF (LF's own key is Ctrl+Return).
    if (*c == '\n' && c != text && c[-1] == '\r') continue;
    const char typed = *c == '\n' ? '\r' : *c;
    QxSendKeyEvents(QxKeyEventsForCharacter(typed, VkKeyScanA(typed)));
  }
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
