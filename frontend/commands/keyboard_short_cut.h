// CQxKeyboardShortCut: one system-wide hot key of the front-end, parsed from its settings text
// ("Ctrl+Shift+P", "Ctrl+Shift+A;Hold"), with the window and the three command identifiers it triggers.
// The system-hook library matches the keys and sends the commands (see CQxMvKeyboardHook).
//
// Text: modifier words and the key joined by '+', optionally one separator and "Hold"; compared without
// case. "CTRL" or "CONTROL", "SHIFT", "ALT" and "HOLD" count anywhere in the text. The key is the last
// character, or with "HOLD" the character before the separator that precedes it. A text too short to hold
// its key gives key 0, which no key stroke matches (and a log line).
#ifndef FRONTEND_COMMANDS_KEYBOARD_SHORT_CUT_H
#define FRONTEND_COMMANDS_KEYBOARD_SHORT_CUT_H

#include <windows.h>

#include "platform/basalk.h"

class CQxKeyboardShortCut : public CQxObject {
 public:
  // An empty text keeps only the identifiers (flags, key and window 0). A second identifier of -1 gives
  // the second and the third the first's value.
  CQxKeyboardShortCut(const CQxString& text, HWND window, long first, long second, long third);
  CQxString GetObjectType() const override { return "CQxKeyboardShortCut"; }

  int GetCtrl() const { return m_ctrl; }
  int GetShift() const { return m_shift; }
  int GetAlt() const { return m_alt; }
  // Upper case; 0 when the text names no key.
  char GetKey() const { return m_key; }
  int GetHold() const { return m_hold; }
  HWND GetWindow() const { return m_window; }
  long GetFirst() const { return m_first; }
  long GetSecond() const { return m_second; }
  long GetThird() const { return m_third; }

 private:
  int m_ctrl = 0;
  int m_shift = 0;
  int m_alt = 0;
  char m_key = 0;
  int m_hold = 0;
  HWND m_window = nullptr;
  long m_first;
  long m_second;
  long m_third;
};

#endif  // FRONTEND_COMMANDS_KEYBOARD_SHORT_CUT_H
