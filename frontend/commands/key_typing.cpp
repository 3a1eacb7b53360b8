/*
 * Translates a character into key events and plays event lists on the system.
 * QxKeyEventsForCharacter only builds a list; QxSendKeyEvents carries one out in order on the
 * calling thread, so each pause blocks the caller. Keys and Unicode input alike carry
 * kQxSentKeyMark, by which the key release watch tells them from the user's own.
 */
#include "frontend/commands/key_typing.h"

#include "platform/focustap.h"

namespace {

constexpr WORD kModifierPauseMs = 50;

// VkKeyScan's shift state bits and their keys, pressed in this order and released in reverse.
constexpr struct {
  int bit;
  WORD key;
} kModifiers[] = {{1, VK_SHIFT}, {2, VK_CONTROL}, {4, VK_MENU}};

}  // namespace

std::vector<QxKeyEvent> QxKeyEventsForCharacter(char c, SHORT key_scan) {
  // Must come before the bytes are split: -1 would read as key 0xFF with every modifier bit set.
  if (key_scan == -1) {
    wchar_t unit = 0;
    MultiByteToWideChar(1252, 0, &c, 1, &unit, 1);
    return {{QxKeyEvent::kUnicode, static_cast<WORD>(unit), false}, {QxKeyEvent::kUnicode, static_cast<WORD>(unit), true}};
  }
  // The low byte is the key, the high byte the shift state. 0x0141 gives Shift down, pause, A
  // down, A up, pause, Shift up.
  const WORD key = LOBYTE(key_scan);
  const int shift_state = HIBYTE(key_scan);
  std::vector<QxKeyEvent> events;
  for (const auto& modifier : kModifiers) {
    if (shift_state & modifier.bit) events.push_back({QxKeyEvent::kKey, modifier.key, false});
  }
  const bool modified = !events.empty();
  if (modified) events.push_back({QxKeyEvent::kPause, kModifierPauseMs, false});
  events.push_back({QxKeyEvent::kKey, key, false});
  events.push_back({QxKeyEvent::kKey, key, true});
  if (modified) events.push_back({QxKeyEvent::kPause, kModifierPauseMs, false});
  for (auto modifier = std::rbegin(kModifiers); modifier != std::rend(kModifiers); ++modifier) {
    if (shift_state & modifier->bit) events.push_back({QxKeyEvent::kKey, modifier->key, true});
  }
  return events;
}

void QxSendKeyEvents(const std::vector<QxKeyEvent>& events) {
  for (const QxKeyEvent& event : events) {
    switch (event.kind) {
      case QxKeyEvent::kKey:
        keybd_event(static_cast<BYTE>(event.code), 0, event.up ? KEYEVENTF_KEYUP : 0, kQxSentKeyMark);
        break;
      case QxKeyEvent::kUnicode: {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        // For KEYEVENTF_UNICODE the UTF-16 unit travels in wScan and wVk has to be 0, which the
        // zeroed structure provides.
        input.ki.wScan = event.code;
        input.ki.dwFlags = KEYEVENTF_UNICODE | (event.up ? KEYEVENTF_KEYUP : 0);
        input.ki.dwExtraInfo = kQxSentKeyMark;
        SendInput(1, &input, sizeof(input));
        break;
      }
      case QxKeyEvent::kPause:
        Sleep(event.code);
        break;
    }
  }
}
