// How one character is typed as key events: its key from the keyboard layout (VkKeyScanA's answer)
// with every modifier the layout names pressed around it and 50 ms pauses around a modified key; a
// character that no key types goes as one Unicode input (its code page 1252 value in UTF-16).
#ifndef FRONTEND_COMMANDS_KEY_TYPING_H
#define FRONTEND_COMMANDS_KEY_TYPING_H

#include <windows.h>

#include <vector>

struct QxKeyEvent {
  enum Kind { kKey, kUnicode, kPause } kind;
  WORD code;  // virtual key, UTF-16 unit, or milliseconds
  bool up;
  bool operator==(const QxKeyEvent&) const = default;
};

// The events for character c, given key_scan = VkKeyScanA (c) (-1: no key types it).
std::vector<QxKeyEvent> QxKeyEventsForCharacter(char c, SHORT key_scan);
// Makes the events (keybd_event, SendInput for Unicode, Sleep for pauses), marked as sent by the system
// (kQxSentKeyMark).
void QxSendKeyEvents(const std::vector<QxKeyEvent>& events);

#endif  // FRONTEND_COMMANDS_KEY_TYPING_H
