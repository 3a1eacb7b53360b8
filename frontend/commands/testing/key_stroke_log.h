// For the tests of key-stroke groups: catches what QxKeyStrokes::Send would send while it lives, and
// writes key sequences as readable text ("+Ctrl wait +Right -Right wait -Ctrl") for the tables.
#ifndef FRONTEND_COMMANDS_TESTING_KEY_STROKE_LOG_H
#define FRONTEND_COMMANDS_TESTING_KEY_STROKE_LOG_H

#include <windows.h>

#include <string>
#include <vector>

#include "frontend/commands/key_strokes.h"
#include "frontend/commands/testing/key_recorder.h"

// A key's name: "Ctrl", "Shift", "Alt", "Right", "F1", "A", "Num0", else its code in hex.
inline std::string QxKeyName(DWORD key) {
  static const struct {
    DWORD key;
    const char* name;
  } kNames[] = {
      {VK_SHIFT, "Shift"}, {VK_LSHIFT, "Shift"}, {VK_RSHIFT, "Shift"}, {VK_CONTROL, "Ctrl"}, {VK_LCONTROL, "Ctrl"},
      {VK_RCONTROL, "Ctrl"}, {VK_MENU, "Alt"}, {VK_LMENU, "Alt"}, {VK_RMENU, "Alt"}, {VK_LWIN, "Win"},
      {VK_BACK, "Back"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
      {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"},
      {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
      {VK_APPS, "Apps"}, {VK_PACKET, "Packet"},
  };
  for (const auto& n : kNames)
    if (n.key == key) return n.name;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return "Num" + std::to_string(key - VK_NUMPAD0);
  if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
  char hex[8];
  wsprintfA(hex, "0x%02X", static_cast<unsigned>(key));
  return hex;
}

// "+Key" down, "-Key" up, "wait" a 50 ms pause (other pauses "wait<ms>"), "u+XXXX" / "u-XXXX" Unicode.
inline std::string QxDescribeKeys(const std::vector<QxKeyEvent>& events) {
  std::string text;
  for (const QxKeyEvent& event : events) {
    if (!text.empty()) text += ' ';
    switch (event.kind) {
      case QxKeyEvent::kKey:
        text += (event.up ? "-" : "+") + QxKeyName(event.code);
        break;
      case QxKeyEvent::kUnicode: {
        char unit[16];
        wsprintfA(unit, "u%c%04X", event.up ? '-' : '+', event.code);
        text += unit;
        break;
      }
      case QxKeyEvent::kPause:
        text += event.code == QxKeyStrokes::kWaitMs ? std::string("wait") : "wait" + std::to_string(event.code);
        break;
    }
  }
  return text;
}

// The keys a low-level hook saw, as above without waits; Unicode input as "u+XXXX".
inline std::string QxDescribeKeys(const std::vector<QxRecordedKey>& keys) {
  std::vector<QxKeyEvent> events;
  for (const QxRecordedKey& key : keys) {
    if (key.key == VK_PACKET)
      events.push_back({QxKeyEvent::kUnicode, static_cast<WORD>(key.scan), key.up});
    else
      events.push_back({QxKeyEvent::kKey, static_cast<WORD>(key.key), key.up});
  }
  return QxDescribeKeys(events);
}

// Collects every sequence sent while it lives, in place of the system.
class QxKeyStrokeLog {
 public:
  QxKeyStrokeLog() {
    QxSetKeyStrokeSink([this](const std::vector<QxKeyEvent>& events) {
      m_events.insert(m_events.end(), events.begin(), events.end());
    });
  }
  ~QxKeyStrokeLog() { QxSetKeyStrokeSink({}); }
  QxKeyStrokeLog(const QxKeyStrokeLog&) = delete;
  QxKeyStrokeLog& operator=(const QxKeyStrokeLog&) = delete;

  const std::vector<QxKeyEvent>& Events() const { return m_events; }
  // The events logged since the last call, as text; forgets them.
  std::string Take() {
    std::string text = QxDescribeKeys(m_events);
    m_events.clear();
    return text;
  }

 private:
  std::vector<QxKeyEvent> m_events;
};

#endif  // FRONTEND_COMMANDS_TESTING_KEY_STROKE_LOG_H
