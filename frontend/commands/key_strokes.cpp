#include "frontend/commands/key_strokes.h"

namespace {

QxKeyStrokeSink& Sink() {
  static QxKeyStrokeSink sink;
  return sink;
}

}  // namespace

QxKeyStrokes& QxKeyStrokes::Press(WORD key) {
  m_events.push_back({QxKeyEvent::kKey, key, false});
  return *this;
}

QxKeyStrokes& QxKeyStrokes::Release(WORD key) {
  m_events.push_back({QxKeyEvent::kKey, key, true});
  return *this;
}

QxKeyStrokes& QxKeyStrokes::Wait() {
  m_events.push_back({QxKeyEvent::kPause, kWaitMs, false});
  return *this;
}

QxKeyStrokes& QxKeyStrokes::Tap(WORD key) { return Press(key).Wait().Release(key); }

QxKeyStrokes& QxKeyStrokes::Chord(WORD modifier, WORD key) { return Press(modifier).Wait().Tap(key).Wait().Release(modifier); }

QxKeyStrokes& QxKeyStrokes::Repeat(WORD key, long count) {
  for (long i = 0; i < count; ++i) Tap(key);
  return *this;
}

QxKeyStrokes& QxKeyStrokes::Character(char c, SHORT key_scan) {
  const std::vector<QxKeyEvent> events = QxKeyEventsForCharacter(c, key_scan);
  m_events.insert(m_events.end(), events.begin(), events.end());
  return *this;
}

void QxKeyStrokes::Send() const {
  const std::vector<QxKeyEvent> events = QxWithModifiersLifted(m_events, QxHeldModifiers());
  if (Sink())
    Sink()(events);
  else
    QxSendKeyEvents(events);
}

std::vector<WORD> QxHeldModifiers() {
  std::vector<WORD> held;
  for (WORD key : {VK_LCONTROL, VK_RCONTROL, VK_LSHIFT, VK_RSHIFT, VK_LMENU, VK_RMENU})
    if (GetAsyncKeyState(key) & 0x8000) held.push_back(key);
  return held;
}

std::vector<QxKeyEvent> QxWithModifiersLifted(const std::vector<QxKeyEvent>& events, const std::vector<WORD>& held) {
  if (events.empty() || held.empty()) return events;
  std::vector<QxKeyEvent> lifted;
  for (WORD key : held) lifted.push_back({QxKeyEvent::kKey, key, true});
  lifted.insert(lifted.end(), events.begin(), events.end());
  for (WORD key : held) lifted.push_back({QxKeyEvent::kKey, key, false});
  return lifted;
}

void QxSetKeyStrokeSink(const QxKeyStrokeSink& sink) { Sink() = sink; }
